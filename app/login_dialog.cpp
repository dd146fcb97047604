#include "app/login_dialog.h"

#include "app/main_window.h"
#include "platform/protect.h"
#include "sessions/session_store.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrm_InputUser* frm_InputUser = nullptr;

namespace {

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

Tfrm_InputUser::Tfrm_InputUser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_InputUser"));
    setWindowTitle(QStringLiteral("Quorvel - Auto Login"));
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(339, 159);

    pnl_InputUser = Place(new QFrame(this), "pnl_InputUser", 0, 0, 339, 159);
    pnl_InputUser->setFrameStyle(QFrame::Panel | QFrame::Raised);
    gb_UserName = Place(new QGroupBox(QStringLiteral(" Auto-login Input"), pnl_InputUser),
                        "gb_UserName", 8, 8, 321, 113);
    Label1 = Place(new QLabel(QStringLiteral("UserName :"), gb_UserName), "Label1", 8, 24, 56, 13);
    edt_UserName = Place(new QLineEdit(gb_UserName), "edt_UserName", 72, 20, 241, 21);
    cb_SaveName =
        Place(new QCheckBox(QStringLiteral("Save"), gb_UserName), "cb_SaveName", 72, 45, 49, 17);
    Label2 = Place(new QLabel(QStringLiteral("UserPW :"), gb_UserName), "Label2", 8, 72, 46, 13);
    edt_UserPW = Place(new QLineEdit(gb_UserName), "edt_UserPW", 72, 68, 241, 21);
    edt_UserPW->setEchoMode(QLineEdit::Password);
    cb_SavePW =
        Place(new QCheckBox(QStringLiteral("Save"), gb_UserName), "cb_SavePW", 72, 93, 49, 17);
    btn_Open = Place(new QPushButton(QStringLiteral("&OPEN"), pnl_InputUser), "btn_Open", 174, 128,
                     75, 25);
    btn_Cancel = Place(new QPushButton(QStringLiteral("&Cancel"), pnl_InputUser), "btn_Cancel", 256,
                       128, 75, 25);
    // Neither button is the dialog's default: Enter and Esc act only through the
    // handlers below, and Enter on a focused button clicks that button.
    for (QPushButton* button : {btn_Open, btn_Cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(this);
    }
    edt_UserName->installEventFilter(this);
    edt_UserPW->installEventFilter(this);

    setTabOrder(edt_UserName, cb_SaveName);
    setTabOrder(cb_SaveName, edt_UserPW);
    setTabOrder(edt_UserPW, cb_SavePW);
    setTabOrder(cb_SavePW, btn_Open);
    setTabOrder(btn_Open, btn_Cancel);

    connect(btn_Open, &QPushButton::clicked, this, &Tfrm_InputUser::btn_OpenClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_InputUser::btn_CancelClick);
}

void Tfrm_InputUser::FormShow() {
    LoginConfirmed = false;
    if (!frm_Main->LoadedUserName.empty()) {
        edt_UserName->setText(QString::fromStdString(frm_Main->LoadedUserName));
        cb_SaveName->setChecked(true);
        edt_UserPW->setFocus();
    } else {
        edt_UserName->setFocus();
    }
    if (!frm_Main->LoadedUserPW.empty()) {
        edt_UserPW->setText(QString::fromStdString(frm_Main->LoadedUserPW));
        cb_SavePW->setChecked(true);
        btn_Open->setFocus();
    }
}

void Tfrm_InputUser::FormCloseQuery() {
    if (LoginConfirmed) {
        LoginConfirmed = false;
        frm_Main->LaunchPutty(frm_Main->OpenedSession, edt_UserName->text().toStdString(),
                              edt_UserPW->text().toStdString(), LoginKeyMissing);
    }
    edt_UserName->clear();
    edt_UserPW->clear();
    cb_SaveName->setChecked(false);
    cb_SavePW->setChecked(false);
}

void Tfrm_InputUser::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        btn_CancelClick();
}

void Tfrm_InputUser::btn_OpenClick() {
    std::vector<SessionValue> values;
    if (cb_SaveName->isChecked())
        values.push_back({"UserName", edt_UserName->text().toStdString()});
    if (cb_SavePW->isChecked())
        values.push_back({"UserPW", platform::Protect(edt_UserPW->text().toStdString())});
    LoginKeyMissing = !WriteSessionValues(frm_Main->OpenedSession, values);
    LoginConfirmed = true;
    close();
}

void Tfrm_InputUser::btn_CancelClick() {
    LoginConfirmed = false;
    close();
}

void Tfrm_InputUser::edt_UserNameKeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        edt_UserPW->setFocus();
}

void Tfrm_InputUser::edt_UserPWKeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        btn_Open->click();
}

bool Tfrm_InputUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The dialog sees every key before the focused control does.
    FormKeyDown(key);
    if (key == Qt::Key_Escape)
        return true;
    if (watched == edt_UserName)
        edt_UserNameKeyPress(key);
    else if (watched == edt_UserPW)
        edt_UserPWKeyPress(key);
    else if (enter)
        static_cast<QPushButton*>(watched)->click();
    return enter;
}

void Tfrm_InputUser::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter never reach QDialog, which would treat them as reject and default button.
    FormKeyDown(event->key());
    event->accept();
}

void Tfrm_InputUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_InputUser::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    QDialog::closeEvent(event);
}
