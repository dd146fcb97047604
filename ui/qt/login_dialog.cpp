#include "ui/qt/login_dialog.h"

#include "app/design.h"
#include "app/login_dialog.h"
#include "ui/qt/key_codes.h"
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

// Names `widget` and places it where the design has it.
template <typename Widget> Widget* Place(Widget* widget, const app::DesignedControl& design) {
    widget->setObjectName(QString::fromLatin1(design.name));
    widget->setGeometry(design.rect.left, design.rect.top, design.rect.width, design.rect.height);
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
// leave room and keep their right edge; the buttons keep theirs, and the notice beside
// them ends where they leave room.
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
    c.lbl_Notice->resize(
        std::min(c.lbl_Notice->width(), c.btn_Open->x() - kButtonGap - c.lbl_Notice->x()),
        c.lbl_Notice->height());
}

} // namespace

Tfrm_InputUser::Tfrm_InputUser(app::LoginDialog& behaviour, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_behaviour(behaviour) {
    setObjectName(QStringLiteral("frm_InputUser"));
    setWindowTitle(QString::fromLatin1(app::kLoginCaption));
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(app::kLoginWidth, app::kLoginHeight);

    auto* pnl_InputUser = new QFrame(this);
    pnl_InputUser->setObjectName(QStringLiteral("pnl_InputUser"));
    pnl_InputUser->setGeometry(0, 0, app::kLoginWidth, app::kLoginHeight);
    pnl_InputUser->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QGroupBox* gb_UserName = nullptr;
    Controls& c = m_controls;
    for (const app::DesignedControl& design : app::LoginControls()) {
        const QString caption = QString::fromLatin1(design.caption);
        switch (design.control) {
        case app::LoginControl::GroupBox:
            gb_UserName = Place(new QGroupBox(caption, pnl_InputUser), design);
            break;
        case app::LoginControl::Label1:
            c.Label1 = Place(new QLabel(caption, gb_UserName), design);
            break;
        case app::LoginControl::UserName:
            c.edt_UserName = Place(new QLineEdit(gb_UserName), design);
            break;
        case app::LoginControl::SaveName:
            c.cb_SaveName = Place(new QCheckBox(caption, gb_UserName), design);
            break;
        case app::LoginControl::Label2:
            c.Label2 = Place(new QLabel(caption, gb_UserName), design);
            break;
        case app::LoginControl::UserPW:
            c.edt_UserPW = Place(new QLineEdit(gb_UserName), design);
            c.edt_UserPW->setEchoMode(QLineEdit::Password);
            break;
        case app::LoginControl::SavePW:
            c.cb_SavePW = Place(new QCheckBox(caption, gb_UserName), design);
            break;
        case app::LoginControl::Open:
            c.btn_Open = Place(new QPushButton(caption, pnl_InputUser), design);
            break;
        case app::LoginControl::Cancel:
            c.btn_Cancel = Place(new QPushButton(caption, pnl_InputUser), design);
            break;
        case app::LoginControl::Notice:
            c.lbl_Notice = Place(new QLabel(caption, pnl_InputUser), design);
            c.lbl_Notice->setWordWrap(true);
            c.lbl_Notice->hide();
            break;
        }
    }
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
    c.lbl_Notice->setText(ui::Text(view.notice));
    c.lbl_Notice->setVisible(!view.notice.empty());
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
                                   ui::KeyCode(static_cast<QKeyEvent*>(event)->key()));
}

void Tfrm_InputUser::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter never reach QDialog, which would treat them as reject and default button.
    m_behaviour.FormKeyDown(FieldOf(focusWidget()), ui::KeyCode(event->key()));
    event->accept();
}

void Tfrm_InputUser::closeEvent(QCloseEvent* event) {
    m_behaviour.FormCloseQuery();
    QDialog::closeEvent(event);
}
