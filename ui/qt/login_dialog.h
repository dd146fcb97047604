#pragma once

#include "app/face.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {
class LoginDialog;
}

// The login dialog's widgets. Created at start and reused; every event goes to the
// behaviour (app::LoginDialog), which decides.
class Tfrm_InputUser : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_InputUser(app::LoginDialog& behaviour, QWidget* parent = nullptr);

    // Shows the dialog with what the behaviour asked for.
    void Present(const app::LoginView& view);
    // Runs on every close, and when the desktop session ends: starts PuTTY if the dialog
    // was confirmed, then empties the edits and unticks the boxes.
    void FormCloseQuery();

    // The widgets, for the tests.
    struct Controls {
        QLineEdit* edt_UserName;
        QCheckBox* cb_SaveName;
        QLineEdit* edt_UserPW;
        QCheckBox* cb_SavePW;
        QPushButton* btn_Open;
        QPushButton* btn_Cancel;
        QLabel* Label1;
        QLabel* Label2;
    };
    const Controls& controls() const { return m_controls; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    app::LoginInput Input() const;
    void btn_OpenClick();
    void FormKeyDown(int key);

    app::LoginDialog& m_behaviour;
    Controls m_controls{};
    // The values the dialog opened with, so that a text the user left alone hands back
    // its own bytes.
    app::LoginView m_shown;
};

extern Tfrm_InputUser* frm_InputUser;
