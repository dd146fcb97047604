#pragma once

#include "sessions/session_list.h"

namespace app {

// The list and the "&Sessions" submenu draw the store's entries as they are.
using ::SessionEntry;

} // namespace app
