#include "ui/qt/error_handler.h"

#include "app/face.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/text.h"

namespace ui {

void ShowDefaultError(const std::exception& error) {
    ShowErrorBox(ui::Text(app::DefaultErrorText(error.what())));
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
