#include "support/other_x_client.h"
#include "support/test_home.h"
#include "support/xdotool.h"
#include "support/xvfb.h"
#include "ui/qt/hot_key.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <vector>

namespace {

using ui::kModWin;
constexpr quint32 kId = 0xC000;
constexpr unsigned kVirtualKeyQ = 81;
using testing_support::OtherXClient;

class HotKeyWindow : public QWidget {
public:
    std::vector<quint32> received;

protected:
    bool event(QEvent* event) override {
        if (event->type() == ui::HotKeyEvent::EventType()) {
            received.push_back(static_cast<ui::HotKeyEvent*>(event)->id());
            return true;
        }
        return QWidget::event(event);
    }
};

void Xdotool(const std::vector<std::string>& arguments) {
    QCOMPARE(testing_support::RunXdotool(arguments).first, 0);
}

} // namespace

class HotKeyTest : public QObject {
    Q_OBJECT

private slots:
    void keyReachesTheWindowWhateverLocksAreOn_data() {
        QTest::addColumn<QString>("lockKey");
        QTest::newRow("no lock") << QString();
        QTest::newRow("NumLock on") << QStringLiteral("Num_Lock");
        QTest::newRow("CapsLock on") << QStringLiteral("Caps_Lock");
    }

    void keyReachesTheWindowWhateverLocksAreOn() {
        QFETCH(QString, lockKey);
        HotKeyWindow window;
        QVERIFY(ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
        if (!lockKey.isEmpty())
            Xdotool({"key", lockKey.toStdString()});
        // Other keys are left alone: were Super+W taken, its event would come first.
        Xdotool({"key", "super+w", "q", "super+q"});
        if (!lockKey.isEmpty())
            Xdotool({"key", lockKey.toStdString()});
        QTRY_COMPARE(window.received.size(), std::size_t(1));
        QCOMPARE(window.received.front(), kId);
        QVERIFY(ui::UnregisterHotKey(&window, kId));
    }

    void keyHeldByAnotherClientCannotBeRegistered() {
        HotKeyWindow window;
        {
            OtherXClient other;
            QVERIFY(other.GrabSuperQ());
            QVERIFY(!ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
            QVERIFY(!ui::UnregisterHotKey(&window, kId));
        }
        // The other client is gone, and with it its grab.
        QVERIFY(ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
        QVERIFY(ui::UnregisterHotKey(&window, kId));
    }

    void keyIsRegisteredOnlyOnce() {
        HotKeyWindow first;
        HotKeyWindow second;
        QVERIFY(ui::RegisterHotKey(&first, kId, kModWin, kVirtualKeyQ));
        QVERIFY(!ui::RegisterHotKey(&second, kId + 1, kModWin, kVirtualKeyQ));
        QVERIFY(ui::UnregisterHotKey(&first, kId));
    }

    void unregisteredKeyIsFreeForOtherClients() {
        HotKeyWindow window;
        QVERIFY(ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
        QVERIFY(!OtherXClient().GrabSuperQ());
        QVERIFY(ui::UnregisterHotKey(&window, kId));
        QVERIFY(OtherXClient().GrabSuperQ());
    }
};

int main(int argc, char** argv) {
    testing_support::TestHome home;
    testing_support::Xvfb xvfb;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    HotKeyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hot_key_test.moc"
