#include "ui/qt/login_dialog.h"

#include "app/login_dialog.h"
#include "ui/qt/text.h"
#include "ui/qt/title_buttons.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

Tfrm_InputUser* frm_InputUser = nullptr;

namespace {

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Widens `widget` to what its caption needs at the font in use, keeping its left edge,
// or its right edge when `keepRight`.
void Widen(QWidget* widget, bool keepRight = false) {
    const int right = widget->x() + widget->width();
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
    if (keepRight)
        widget->move(right - widget->width(), widget->y());
}

// The design's widths were measured with a narrower font than Linux has: each caption
// gets the room its text needs, and what stands beside it moves over only as far. The
// labels keep their left edge; the edits and their check boxes start where the labels
// leave room and keep their right edge; the buttons keep theirs.
void FitCaptions(const Tfrm_InputUser::Controls& c) {
    constexpr int kLabelGap = 8;  // between a label and its edit
    constexpr int kButtonGap = 7; // between the two buttons
    for (QWidget* caption :
         std::initializer_list<QWidget*>{c.Label1, c.Label2, c.cb_SaveName, c.cb_SavePW})
        Widen(caption);
    const int left = std::max({c.edt_UserName->x(), c.Label1->x() + c.Label1->width() + kLabelGap,
                               c.Label2->x() + c.Label2->width() + kLabelGap});
    for (QLineEdit* edit : {c.edt_UserName, c.edt_UserPW})
        edit->setGeometry(left, edit->y(), edit->x() + edit->width() - left, edit->height());
    for (QCheckBox* save : {c.cb_SaveName, c.cb_SavePW})
        save->move(left, save->y());
    Widen(c.btn_Cancel, true);
    c.btn_Open->move(c.btn_Cancel->x() - kButtonGap - c.btn_Open->width(), c.btn_Open->y());
    Widen(c.btn_Open, true);
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Tfrm_InputUser::Tfrm_InputUser(app::LoginDialog& behaviour, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_behaviour(behaviour) {
    setObjectName(QStringLiteral("frm_InputUser"));
    setWindowTitle(QStringLiteral("Quorvel - Auto Login"));
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(339, 159);

    auto* pnl_InputUser = Place(new QFrame(this), "pnl_InputUser", 0, 0, 339, 159);
    pnl_InputUser->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* gb_UserName = Place(new QGroupBox(QStringLiteral(" Auto-login Input"), pnl_InputUser),
                              "gb_UserName", 8, 8, 321, 113);
    Controls& c = m_controls;
    c.Label1 =
        Place(new QLabel(QStringLiteral("UserName :"), gb_UserName), "Label1", 8, 24, 56, 13);
    c.edt_UserName = Place(new QLineEdit(gb_UserName), "edt_UserName", 72, 20, 241, 21);
    c.cb_SaveName =
        Place(new QCheckBox(QStringLiteral("Save"), gb_UserName), "cb_SaveName", 72, 45, 49, 17);
    c.Label2 = Place(new QLabel(QStringLiteral("UserPW :"), gb_UserName), "Label2", 8, 72, 46, 13);
    c.edt_UserPW = Place(new QLineEdit(gb_UserName), "edt_UserPW", 72, 68, 241, 21);
    c.edt_UserPW->setEchoMode(QLineEdit::Password);
    c.cb_SavePW =
        Place(new QCheckBox(QStringLiteral("Save"), gb_UserName), "cb_SavePW", 72, 93, 49, 17);
    c.btn_Open = Place(new QPushButton(QStringLiteral("&OPEN"), pnl_InputUser), "btn_Open", 174,
                       128, 75, 25);
    c.btn_Cancel = Place(new QPushButton(QStringLiteral("&Cancel"), pnl_InputUser), "btn_Cancel",
                         256, 128, 75, 25);
    FitCaptions(c);
    // Neither button is the dialog's default: Enter and Esc act only through the
    // handlers below, and Enter on a focused button clicks that button.
    for (QPushButton* button : {c.btn_Open, c.btn_Cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(this);
    }
    c.edt_UserName->installEventFilter(this);
    c.edt_UserPW->installEventFilter(this);

    setTabOrder(c.edt_UserName, c.cb_SaveName);
    setTabOrder(c.cb_SaveName, c.edt_UserPW);
    setTabOrder(c.edt_UserPW, c.cb_SavePW);
    setTabOrder(c.cb_SavePW, c.btn_Open);
    setTabOrder(c.btn_Open, c.btn_Cancel);

    connect(c.btn_Open, &QPushButton::clicked, this, &Tfrm_InputUser::btn_OpenClick);
    connect(c.btn_Cancel, &QPushButton::clicked, this, [this] {
        m_behaviour.btn_CancelClick();
        close();
    });
}

void Tfrm_InputUser::Present(const app::LoginView& view) {
    m_shown = view;
    const Controls& c = m_controls;
    c.edt_UserName->setText(ui::Text(view.userName));
    c.cb_SaveName->setChecked(view.saveName);
    c.edt_UserPW->setText(ui::Text(view.userPW));
    c.cb_SavePW->setChecked(view.savePW);
    ui::DropMinimiseAndMaximise(this);
    show();
    raise();
    activateWindow();
    switch (view.focus) {
    case app::LoginView::Focus::UserName:
        c.edt_UserName->setFocus();
        break;
    case app::LoginView::Focus::UserPW:
        c.edt_UserPW->setFocus();
        break;
    case app::LoginView::Focus::Open:
        c.btn_Open->setFocus();
        break;
    }
}

app::LoginInput Tfrm_InputUser::Input() const {
    const Controls& c = m_controls;
    return {ui::EditedBytes(c.edt_UserName->text(), m_shown.userName),
            ui::EditedBytes(c.edt_UserPW->text(), m_shown.userPW), c.cb_SaveName->isChecked(),
            c.cb_SavePW->isChecked()};
}

void Tfrm_InputUser::btn_OpenClick() {
    // A refused write raises before close(): the dialog stays open.
    m_behaviour.btn_OpenClick(Input());
    close();
}

void Tfrm_InputUser::FormKeyDown(int key) {
    if (key == Qt::Key_Escape && m_behaviour.FormKeyDown(app::kKeyEscape))
        close();
}

bool Tfrm_InputUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The dialog sees every key before the focused control does.
    FormKeyDown(key);
    if (key == Qt::Key_Escape)
        return true;
    if (!IsEnter(key))
        return false;
    if (watched == m_controls.edt_UserName)
        m_controls.edt_UserPW->setFocus();
    else if (watched == m_controls.edt_UserPW)
        m_controls.btn_Open->click();
    else
        static_cast<QPushButton*>(watched)->click();
    return true;
}

void Tfrm_InputUser::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter never reach QDialog, which would treat them as reject and default button.
    FormKeyDown(event->key());
    event->accept();
}

void Tfrm_InputUser::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    QDialog::closeEvent(event);
}

void Tfrm_InputUser::FormCloseQuery() {
    app::LoginInput input = Input();
    // The edits are emptied even when starting PuTTY fails.
    struct Empty {
        const Controls& c;
        ~Empty() {
            c.edt_UserName->clear();
            c.edt_UserPW->clear();
            c.cb_SaveName->setChecked(false);
            c.cb_SavePW->setChecked(false);
        }
    } empty{m_controls};
    m_shown = {};
    m_behaviour.FormCloseQuery(input);
}
