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
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ui {

namespace {

// What a message box needs beside its text: the icon, the margins and the window frame.
constexpr int kBesideText = 200;

// Shows `text` in `box`, wrapped where a word would not fit on the screen: a box as wide
// as its longest word would run off it.
void SetMessage(QMessageBox& box, const QString& text) {
    const qreal room = box.screen()->availableGeometry().width() - kBesideText;
    box.setText(WrappableText(text, QFontMetricsF(box.font()), room));
}

} // namespace

void ShowPlainMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), {}, QMessageBox::Ok);
    SetMessage(box, text);
    box.exec();
}

void ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), {}, QMessageBox::Ok);
    SetMessage(box, text);
    box.exec();
}

void ShowWarningBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), {}, QMessageBox::NoButton);
    SetMessage(box, text);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool ConfirmBox(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), {}, QMessageBox::NoButton);
    SetMessage(box, text);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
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
    return dialog.exec() == QDialog::Accepted ? edit->text() : defaultText;
}

std::optional<QString> ChooseFile(QWidget* parent, const QString& title, const QString& startPath) {
    QFileDialog dialog(parent, title, startPath);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> ChoosePuttyFile(const QString& title, const QString& defaultName) {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("putty"));
    if (auto chosen = ChooseFile(nullptr, title, onPath.isEmpty() ? defaultName : onPath))
        return QFileInfo(*chosen).absoluteFilePath();
    return std::nullopt;
}

} // namespace ui
