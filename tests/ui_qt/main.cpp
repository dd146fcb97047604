#include "app_fixture.h"
#include "ui/qt/error_handler.h"

#include <QTest>
#include <memory>

std::vector<std::function<QObject*()>>& TestClasses() {
    static std::vector<std::function<QObject*()>> classes;
    return classes;
}

int main(int argc, char** argv) {
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    for (const auto& make : TestClasses()) {
        std::unique_ptr<QObject> tests(make());
        failures += QTest::qExec(tests.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
