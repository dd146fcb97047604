#include "other_x_client.h"
#include "platform/ui/hot_key.h"
#include "support/test_home.h"
#include "support/xvfb.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <vector>

namespace {

using platform::ui::kModWin;
constexpr quint32 kId = 0xC000;
constexpr unsigned kVirtualKeyQ = 81;
using testing_support::OtherXClient;

class HotKeyWindow : public QWidget {
public:
    std::vector<quint32> received;

protected:
    bool event(QEvent* event) override {
        if (event->type() == platform::ui::HotKeyEvent::EventType()) {
            received.push_back(static_cast<platform::ui::HotKeyEvent*>(event)->id());
            return true;
        }
        return QWidget::event(event);
    }
};

void Xdotool(const QStringList& arguments) {
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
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
        QVERIFY(platform::ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
        if (!lockKey.isEmpty())
            Xdotool({QStringLiteral("key"), lockKey});
        // Other keys are left alone: were Super+W taken, its event would come first.
        Xdotool({QStringLiteral("key"), QStringLiteral("super+w"), QStringLiteral("q"),
                 QStringLiteral("super+q")});
        if (!lockKey.isEmpty())
            Xdotool({QStringLiteral("key"), lockKey});
        QTRY_COMPARE(window.received.size(), std::size_t(1));
        QCOMPARE(window.received.front(), kId);
        QVERIFY(platform::ui::UnregisterHotKey(&window, kId));
    }

    void keyHeldByAnotherClientCannotBeRegistered() {
        HotKeyWindow window;
        {
            OtherXClient other;
            QVERIFY(other.GrabSuperQ());
            QVERIFY(!platform::ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
            QVERIFY(!platform::ui::UnregisterHotKey(&window, kId));
        }
        // The other client is gone, and with it its grab.
        QVERIFY(platform::ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
        QVERIFY(platform::ui::UnregisterHotKey(&window, kId));
    }

    void keyIsRegisteredOnlyOnce() {
        HotKeyWindow first;
        HotKeyWindow second;
        QVERIFY(platform::ui::RegisterHotKey(&first, kId, kModWin, kVirtualKeyQ));
        QVERIFY(!platform::ui::RegisterHotKey(&second, kId + 1, kModWin, kVirtualKeyQ));
        QVERIFY(platform::ui::UnregisterHotKey(&first, kId));
    }

    void unregisteredKeyIsFreeForOtherClients() {
        HotKeyWindow window;
        QVERIFY(platform::ui::RegisterHotKey(&window, kId, kModWin, kVirtualKeyQ));
        QVERIFY(!OtherXClient().GrabSuperQ());
        QVERIFY(platform::ui::UnregisterHotKey(&window, kId));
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
