#pragma once

#include <QApplication>
#include <QString>
#include <exception>

namespace ui {

// The application's default error handler: a message box captioned with the
// application title, with the error icon and one OK button, showing
// app::DefaultErrorText() of the error's message.
void ShowDefaultError(const std::exception& error);

// Every event, and so every slot a user action reaches, is delivered through
// notify(): an exception stops the handler that raised it and is shown by the
// default error handler, so none ever crosses Qt's event loop.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
