#include "ui/qt/hot_key.h"

#include "ui/qt/x11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace ui {

QEvent::Type HotKeyEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
// Only the eight modifier bits take part in a key grab; the rest of a key event's
// state are pointer buttons.
constexpr std::uint16_t kModifierBits = 0xff;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

struct Registration {
    QPointer<QWidget> window;
    quint32 id;
    xcb_keycode_t keycode;
    std::uint16_t modifiers;
    // NumLock sits on whichever modifier the keyboard map gives it, so each grab
    // remembers the one it was made with.
    std::uint16_t numLock;
};

std::vector<xcb_keycode_t> KeycodesOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const Reply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    std::vector<xcb_keycode_t> keycodes;
    if (!reply || reply->keysyms_per_keycode == 0)
        return keycodes;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    for (int i = 0; i < length; ++i) {
        const auto keycode =
            static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
        if (keysyms[i] == keysym &&
            std::find(keycodes.begin(), keycodes.end(), keycode) == keycodes.end())
            keycodes.push_back(keycode);
    }
    return keycodes;
}

std::uint16_t NumLockMask(xcb_connection_t* connection) {
    const std::vector<xcb_keycode_t> numLockKeys = KeycodesOf(connection, kNumLockKeysym);
    const Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return 0;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (std::find(numLockKeys.begin(), numLockKeys.end(),
                          keycodes[modifier * perModifier + i]) != numLockKeys.end())
                return static_cast<std::uint16_t>(1u << modifier);
    return 0;
}

std::uint16_t X11Modifiers(unsigned modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & kModAlt)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & kModControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kModShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kModWin)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Win32 names letters by their capital and digits by themselves; X11 keysyms for
// the unshifted keys are the lower-case letters and the same digits.
xcb_keysym_t KeysymOf(unsigned virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 'a';
    return 0;
}

std::vector<std::uint16_t> GrabVariants(const Registration& r) {
    std::vector<std::uint16_t> variants{
        r.modifiers, static_cast<std::uint16_t>(r.modifiers | XCB_MOD_MASK_LOCK)};
    if (r.numLock != 0) {
        variants.push_back(r.modifiers | r.numLock);
        variants.push_back(r.modifiers | r.numLock | XCB_MOD_MASK_LOCK);
    }
    return variants;
}

std::vector<xcb_window_t> RootWindows(xcb_connection_t* connection) {
    std::vector<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

void Ungrab(xcb_connection_t* connection, const Registration& r) {
    for (xcb_window_t root : RootWindows(connection))
        for (std::uint16_t modifiers : GrabVariants(r))
            xcb_ungrab_key(connection, r.keycode, root, modifiers);
    xcb_flush(connection);
}

// Every variant must be granted: a combination that another client holds only with
// NumLock on would otherwise work by half.
bool Grab(xcb_connection_t* connection, const Registration& r) {
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_window_t root : RootWindows(connection))
        for (std::uint16_t modifiers : GrabVariants(r))
            cookies.push_back(xcb_grab_key_checked(connection, 0, root, modifiers, r.keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool granted = true;
    for (xcb_void_cookie_t cookie : cookies) {
        if (Reply<xcb_generic_error_t> error{xcb_request_check(connection, cookie)})
            granted = false;
    }
    if (!granted)
        Ungrab(connection, r);
    return granted;
}

class HotKeyFilter : public QAbstractNativeEventFilter {
public:
    std::vector<Registration> registrations;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        for (const Registration& r : registrations) {
            const auto held = static_cast<std::uint16_t>(key->state & kModifierBits &
                                                         ~(XCB_MOD_MASK_LOCK | r.numLock));
            if (r.keycode == key->detail && r.modifiers == held) {
                if (r.window)
                    QCoreApplication::postEvent(r.window, new HotKeyEvent(r.id));
                return true;
            }
        }
        return false;
    }
};

// Created with the first registration and removed with the last, so that no filter
// outlives the application object.
HotKeyFilter* theFilter = nullptr;

} // namespace

bool RegisterHotKey(QWidget* window, quint32 id, unsigned modifiers, unsigned virtualKey) {
    xcb_connection_t* connection = X11Connection();
    const xcb_keysym_t keysym = KeysymOf(virtualKey);
    if (!connection || !window || keysym == 0)
        return false;
    const std::vector<xcb_keycode_t> keycodes = KeycodesOf(connection, keysym);
    if (keycodes.empty())
        return false;
    const Registration registration{window, id, keycodes.front(), X11Modifiers(modifiers),
                                    NumLockMask(connection)};
    if (theFilter) {
        for (const Registration& r : theFilter->registrations)
            if (r.keycode == registration.keycode && r.modifiers == registration.modifiers)
                return false;
    }
    if (!Grab(connection, registration))
        return false;
    if (!theFilter) {
        theFilter = new HotKeyFilter;
        QCoreApplication::instance()->installNativeEventFilter(theFilter);
    }
    theFilter->registrations.push_back(registration);
    return true;
}

bool UnregisterHotKey(QWidget* window, quint32 id) {
    if (!theFilter)
        return false;
    auto& registrations = theFilter->registrations;
    const auto found =
        std::find_if(registrations.begin(), registrations.end(),
                     [&](const Registration& r) { return r.window == window && r.id == id; });
    if (found == registrations.end())
        return false;
    if (xcb_connection_t* connection = X11Connection())
        Ungrab(connection, *found);
    registrations.erase(found);
    if (registrations.empty()) {
        delete theFilter;
        theFilter = nullptr;
    }
    return true;
}

} // namespace ui
