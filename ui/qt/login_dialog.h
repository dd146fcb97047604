#pragma once

#include "app/face.h"

#include <QDialog>
#include <optional>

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
    explicit Tfrm_InputUser(app::LoginDialog& behaviour);

    // Fills the fields with `view`, and shows the dialog with the focus where it says.
    void Present(const app::LoginView& view);
    // Fills the fields with `view`.
    void Fill(const app::LoginView& view);
    // What the fields hold, a text left as it was shown in its very bytes.
    app::LoginInput Input() const;
    void Focus(app::LoginField field);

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
        QLabel* lbl_Notice;
    };
    const Controls& controls() const { return m_controls; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The field that is, or holds, `widget`; nothing for any other widget.
    std::optional<app::LoginField> FieldOf(const QObject* widget) const;

    app::LoginDialog& m_behaviour;
    Controls m_controls{};
};

extern Tfrm_InputUser* frm_InputUser;
