#pragma once

#include <xcb/xcb.h>

// The few X11 requests the face makes itself, beside Qt's own.
namespace ui {

// This application's X11 connection; null where Qt runs on another platform (Wayland,
// offscreen, which offers the interface without a connection).
xcb_connection_t* X11Connection();

// The atom of `name`, interned if need be; XCB_ATOM_NONE when the server gives none.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

} // namespace ui
