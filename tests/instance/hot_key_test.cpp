#include "platform/ui/hot_key.h"
#include "support/test_home.h"
#include "support/xvfb.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace {

using platform::ui::kModWin;
constexpr quint32 kId = 0xC000;
constexpr unsigned kVirtualKeyQ = 81;
constexpr xcb_keysym_t kKeysymQ = 'q';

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

// Another X client on the same server, trying the same key combination.
class OtherClient {
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count),
            nullptr);
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(reply); ++i) {
            if (keysyms[i] == kKeysymQ) {
                m_keycodeQ = setup->min_keycode + i / reply->keysyms_per_keycode;
                break;
            }
        }
        std::free(reply);
    }
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Super+Q with CapsLock and NumLock (Mod2 in the server's default map) in every
    // combination, as a hot key must be grabbed.
    bool GrabSuperQ() {
        bool granted = true;
        for (int locks :
             {0, XCB_MOD_MASK_LOCK + 0, XCB_MOD_MASK_2 + 0, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}) {
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(
                m_connection, 0, m_root, static_cast<std::uint16_t>(XCB_MOD_MASK_4 | locks),
                m_keycodeQ, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                granted = false;
            }
        }
        return granted;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_keycodeQ = 0;
};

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
            OtherClient other;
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
        QVERIFY(!OtherClient().GrabSuperQ());
        QVERIFY(platform::ui::UnregisterHotKey(&window, kId));
        QVERIFY(OtherClient().GrabSuperQ());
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
