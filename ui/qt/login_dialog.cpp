#include "ui/qt/login_dialog.h"

#include "app/design.h"
#include "app/login_dialog.h"
#include "ui/qt/key_codes.h"
#include "ui/qt/text.h"
#include "ui/qt/title_buttons.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <stdexcept>

Tfrm_InputUser* frm_InputUser = nullptr;

namespace {

// Names `widget` as the design does, for the tests and a screen reader.
template <typename Widget> Widget* Named(Widget* widget, const app::DesignedControl& design) {
    widget->setObjectName(QString::fromLatin1(design.name));
    if (design.accessibleName)
        widget->setAccessibleName(QString::fromLatin1(design.accessibleName));
    return widget;
}

const app::Rect& Designed(app::LoginControl control) {
    for (const app::DesignedControl& design : app::LoginControls())
        if (design.control == control)
            return design.rect;
    throw std::logic_error("a login control without a design");
}

} // namespace

Tfrm_InputUser::Tfrm_InputUser(app::LoginDialog& behaviour)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_behaviour(behaviour) {
    setObjectName(QStringLiteral("frm_InputUser"));
    // Modal towards no window in Qt's sense (it has no parent), which blocks nothing, the
    // tray icon included; but as the program's modal window it is what bringing the
    // program forward brings. The main window holds itself while it is open.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QString::fromLatin1(app::kLoginCaption));

    auto* pnl_InputUser = new QFrame(this);
    pnl_InputUser->setObjectName(QStringLiteral("pnl_InputUser"));
    pnl_InputUser->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QGroupBox* gb_UserName = nullptr;
    Controls& c = m_controls;
    for (const app::DesignedControl& design : app::LoginControls()) {
        const QString caption = QString::fromLatin1(design.caption);
        switch (design.control) {
        case app::LoginControl::GroupBox:
            gb_UserName = Named(new QGroupBox(caption, pnl_InputUser), design);
            break;
        case app::LoginControl::Label1:
            c.Label1 = Named(new QLabel(caption, gb_UserName), design);
            break;
        case app::LoginControl::UserName:
            c.edt_UserName = Named(new QLineEdit(gb_UserName), design);
            break;
        case app::LoginControl::SaveName:
            c.cb_SaveName = Named(new QCheckBox(caption, gb_UserName), design);
            break;
        case app::LoginControl::Label2:
            c.Label2 = Named(new QLabel(caption, gb_UserName), design);
            break;
        case app::LoginControl::UserPW:
            c.edt_UserPW = Named(new QLineEdit(gb_UserName), design);
            c.edt_UserPW->setEchoMode(QLineEdit::Password);
            break;
        case app::LoginControl::SavePW:
            c.cb_SavePW = Named(new QCheckBox(caption, gb_UserName), design);
            break;
        case app::LoginControl::Open:
            c.btn_Open = Named(new QPushButton(caption, pnl_InputUser), design);
            break;
        case app::LoginControl::Cancel:
            c.btn_Cancel = Named(new QPushButton(caption, pnl_InputUser), design);
            break;
        case app::LoginControl::Notice:
            c.lbl_Notice = Named(new QLabel(caption, pnl_InputUser), design);
            c.lbl_Notice->setWordWrap(true);
            c.lbl_Notice->hide();
            break;
        }
    }

    // The design's layout, its margins and gaps as drawn, each control as large as the
    // design has it or as its style needs at the desktop's font, whichever is more; the
    // dialog keeps a fixed size that holds them all.
    using Control = app::LoginControl;
    const app::Rect& group = Designed(Control::GroupBox);
    const app::Rect& label = Designed(Control::Label1);
    const app::Rect& edit = Designed(Control::UserName);
    const app::Rect& save = Designed(Control::SaveName);
    const app::Rect& lastSave = Designed(Control::SavePW);
    const app::Rect& open = Designed(Control::Open);
    const app::Rect& cancel = Designed(Control::Cancel);
    // Under the group's title as between its rows.
    const int rowGap = save.top - (edit.top + edit.height);
    auto* grid = new QGridLayout(gb_UserName);
    grid->setContentsMargins(label.left, rowGap, group.width - (edit.left + edit.width),
                             group.height - (lastSave.top + lastSave.height));
    grid->setHorizontalSpacing(edit.left - (label.left + label.width));
    grid->setVerticalSpacing(rowGap);
    grid->addWidget(c.Label1, 0, 0);
    grid->addWidget(c.edt_UserName, 0, 1);
    grid->addWidget(c.cb_SaveName, 1, 1);
    grid->addWidget(c.Label2, 2, 0);
    grid->addWidget(c.edt_UserPW, 2, 1);
    grid->addWidget(c.cb_SavePW, 3, 1);
    for (QLineEdit* field : {c.edt_UserName, c.edt_UserPW})
        field->setMinimumWidth(edit.width);
    // The notice, when there is one, along the bottom left, as wide as the design has it.
    const app::Rect& notice = Designed(Control::Notice);
    c.lbl_Notice->setFixedWidth(notice.width);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(cancel.left - (open.left + open.width));
    buttons->addWidget(c.lbl_Notice);
    buttons->addStretch();
    for (QPushButton* button : {c.btn_Open, c.btn_Cancel}) {
        button->setMinimumSize(open.width, open.height);
        buttons->addWidget(button);
    }
    auto* column = new QVBoxLayout(pnl_InputUser);
    column->setContentsMargins(group.left, group.top,
                               app::kLoginWidth - (cancel.left + cancel.width),
                               app::kLoginHeight - (cancel.top + cancel.height));
    column->setSpacing(open.top - (group.top + group.height));
    column->addWidget(gb_UserName);
    column->addLayout(buttons);
    pnl_InputUser->setMinimumSize(app::kLoginWidth, app::kLoginHeight);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(pnl_InputUser);
    whole->setSizeConstraint(QLayout::SetFixedSize);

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
