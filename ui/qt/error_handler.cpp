#include "ui/qt/error_handler.h"

#include "app/face.h"
#include "ui/qt/text.h"

#include <QMessageBox>

namespace ui {

void ShowDefaultError(const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    ui::Text(app::DefaultErrorText(error.what())), QMessageBox::Ok);
    box.exec();
}

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowDefaultError(error);
    }
    return true;
}

} // namespace ui
