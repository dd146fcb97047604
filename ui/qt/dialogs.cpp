#include "ui/qt/dialogs.h"

#include "ui/qt/wrappable_text.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ui {

HeldWindow::HeldWindow(QWidget* window) {
    if (!window || !window->isVisible() || !window->isEnabled())
        return;
    m_window = window;
    m_control = window->focusWidget();
    m_active = QApplication::activeWindow() == window;
    window->setEnabled(false);
}

HeldWindow::~HeldWindow() {
    if (!m_window)
        return;
    m_window->setEnabled(true);
    // Disabling the window took the focus from its control.
    if (m_control)
        m_control->setFocus();
    if (!m_active)
        return;
    // Once the dialog's close is through, which may still take its native window; the
    // window manager may have handed the keyboard elsewhere (openbox passes over tool
    // windows).
    QMetaObject::invokeMethod(
        m_window,
        [window = m_window] {
            if (window && window->isVisible() && !window->isMinimized())
                window->activateWindow();
        },
        Qt::QueuedConnection);
}

namespace {

// What a message box needs beside its text: the icon, the margins and the window frame.
constexpr int kBesideText = 200;

QPointer<QWidget> g_boxOwner;

// Runs `dialog` until it closes; its result. Only the window the user was in waits with
// it: modal towards no window in Qt's sense, since application modality would block the
// tray icon as well, whose window is the program's too, and a transient parent would
// centre the dialog on that window rather than on the screen.
int Wait(QDialog& dialog) {
    QWidget* userWasIn = QApplication::activeWindow();
    const HeldWindow held(userWasIn ? userWasIn : g_boxOwner.data());
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}

// Shows `text` in `box`, wrapped where a word would not fit on the screen: a box as wide
// as its longest word would run off it.
void SetMessage(QMessageBox& box, const QString& text) {
    const qreal room = box.screen()->availableGeometry().width() - kBesideText;
    box.setText(WrappableText(text, QFontMetricsF(box.font()), room));
}

} // namespace

void SetBoxOwner(QWidget* window) {
    g_boxOwner = window;
}

void ShowPlainMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), {}, QMessageBox::Ok);
    SetMessage(box, text);
    Wait(box);
}

void ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), {}, QMessageBox::Ok);
    SetMessage(box, text);
    Wait(box);
}

void ShowWarningBox(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, {}, QMessageBox::NoButton);
    SetMessage(box, text);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    Wait(box);
}

bool ConfirmBox(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), {}, QMessageBox::NoButton);
    SetMessage(box, text);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    Wait(box);
    return box.clickedButton() == yes;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText) {
    QDialog dialog;
    dialog.setWindowTitle(caption);
    auto* label = new QLabel(prompt, &dialog);
    auto* edit = new QLineEdit(&dialog);
    edit->setMaxLength(255);
    edit->setText(defaultText);
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    return Wait(dialog) == QDialog::Accepted ? edit->text() : defaultText;
}

std::optional<QString> ChoosePuttyFile(const QString& title, const QString& defaultName) {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("putty"));
    // Starts in that directory with the file's name filled in; the file need not exist.
    QFileDialog dialog(nullptr, title, onPath.isEmpty() ? defaultName : onPath);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (Wait(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

} // namespace ui
