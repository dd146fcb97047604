#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: asks for the user name and password of the session being opened,
// prefilled with what is stored, and can store what was typed. Created at start and
// reused; PuTTY starts only when it closes through "&OPEN".
class Tfrm_InputUser : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_InputUser(QWidget* parent = nullptr);

    // The dialog was closed through its open button.
    bool LoginConfirmed = false;
    // When the open button was pressed, the session's key did not open.
    bool LoginKeyMissing = false;

    QFrame* pnl_InputUser;
    QGroupBox* gb_UserName;
    QLabel* Label1;
    QLineEdit* edt_UserName;
    QCheckBox* cb_SaveName;
    QLabel* Label2;
    QLineEdit* edt_UserPW;
    QCheckBox* cb_SavePW;
    QPushButton* btn_Open;
    QPushButton* btn_Cancel;

    void FormShow();
    void FormCloseQuery();
    void FormKeyDown(int key);
    void btn_OpenClick();
    void btn_CancelClick();
    void edt_UserNameKeyPress(int key);
    void edt_UserPWKeyPress(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern Tfrm_InputUser* frm_InputUser;
