#include "ui/win32/error_handler.h"

#include "app/face.h"
#include "ui/win32/dialogs.h"

namespace ui {

void ShowDefaultError(const std::exception& error) {
    ShowErrorBox(app::DefaultErrorText(error.what()));
}

} // namespace ui
