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

// The behaviour's key codes for the keys the dialog looks at; 0 for the rest.
int KeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return app::kKeyEnter;
    case Qt::Key_Escape:
        return app::kKeyEscape;
    default:
        return 0;
    }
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
    }
    for (QWidget* field : std::initializer_list<QWidget*>{
             c.edt_UserName, c.cb_SaveName, c.edt_UserPW, c.cb_SavePW, c.btn_Open, c.btn_Cancel})
        field->installEventFilter(this);

    setTabOrder(c.edt_UserName, c.cb_SaveName);
    setTabOrder(c.cb_SaveName, c.edt_UserPW);
    setTabOrder(c.edt_UserPW, c.cb_SavePW);
    setTabOrder(c.cb_SavePW, c.btn_Open);
    setTabOrder(c.btn_Open, c.btn_Cancel);

    connect(c.btn_Open, &QPushButton::clicked, this, [this] { m_behaviour.btn_OpenClick(); });
    connect(c.btn_Cancel, &QPushButton::clicked, this, [this] { m_behaviour.btn_CancelClick(); });
}

void Tfrm_InputUser::Present(const app::LoginView& view) {
    Fill(view);
    ui::DropMinimiseAndMaximise(this);
    show();
    raise();
    activateWindow();
    Focus(view.focus);
}

void Tfrm_InputUser::Fill(const app::LoginView& view) {
    const Controls& c = m_controls;
    c.edt_UserName->setText(ui::Text(view.userName));
    c.cb_SaveName->setChecked(view.saveName);
    c.edt_UserPW->setText(ui::Text(view.userPW));
    c.cb_SavePW->setChecked(view.savePW);
}

void Tfrm_InputUser::Focus(app::LoginField field) {
    const Controls& c = m_controls;
    const std::pair<app::LoginField, QWidget*> fields[] = {
        {app::LoginField::UserName, c.edt_UserName}, {app::LoginField::SaveName, c.cb_SaveName},
        {app::LoginField::UserPW, c.edt_UserPW},     {app::LoginField::SavePW, c.cb_SavePW},
        {app::LoginField::Open, c.btn_Open},         {app::LoginField::Cancel, c.btn_Cancel}};
    for (const auto& [each, widget] : fields)
        if (each == field)
            widget->setFocus();
}

std::optional<app::LoginField> Tfrm_InputUser::FieldOf(const QObject* widget) const {
    const Controls& c = m_controls;
    const std::pair<const QObject*, app::LoginField> fields[] = {
        {c.edt_UserName, app::LoginField::UserName}, {c.cb_SaveName, app::LoginField::SaveName},
        {c.edt_UserPW, app::LoginField::UserPW},     {c.cb_SavePW, app::LoginField::SavePW},
        {c.btn_Open, app::LoginField::Open},         {c.btn_Cancel, app::LoginField::Cancel}};
    for (const auto& [each, field] : fields)
        if (each == widget)
            return field;
    return std::nullopt;
}

app::LoginInput Tfrm_InputUser::Input() const {
    const Controls& c = m_controls;
    const app::LoginView& shown = m_behaviour.Shown();
    return {ui::EditedBytes(c.edt_UserName->text(), shown.userName),
            ui::EditedSecret(c.edt_UserPW->text(), shown.userPW), c.cb_SaveName->isChecked(),
            c.cb_SavePW->isChecked()};
}

bool Tfrm_InputUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The dialog sees every key before the focused field does.
    return m_behaviour.FormKeyDown(FieldOf(watched),
                                   KeyCode(static_cast<QKeyEvent*>(event)->key()));
}

void Tfrm_InputUser::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter never reach QDialog, which would treat them as reject and default button.
    m_behaviour.FormKeyDown(FieldOf(focusWidget()), KeyCode(event->key()));
    event->accept();
}

void Tfrm_InputUser::closeEvent(QCloseEvent* event) {
    m_behaviour.FormCloseQuery();
    QDialog::closeEvent(event);
}
