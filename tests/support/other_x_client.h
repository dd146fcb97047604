#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <xcb/xcb.h>

namespace testing_support {

// A second X client on the test's server ($DISPLAY), doing what another program on
// the desktop would: grabbing Super+Q for itself.
class OtherXClient {
public:
    OtherXClient()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count),
            nullptr);
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(reply); ++i) {
            if (keysyms[i] == 'q') {
                m_keycodeQ = setup->min_keycode + i / reply->keysyms_per_keycode;
                break;
            }
        }
        std::free(reply);
    }
    ~OtherXClient() { xcb_disconnect(m_connection); }
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    // Super+Q with CapsLock and NumLock (Mod2 in the server's default map) in every
    // combination, as a hot key must be grabbed. Whether every grab was granted.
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

} // namespace testing_support
