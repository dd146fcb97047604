#pragma once

namespace platform {

// Lowers the calling thread's scheduling priority as far as an ordinary user may, for
// work in the background that nobody is waiting for, so that the window's own thread
// and the rest of the desktop run first. Nothing happens where the system refuses.
void LowerThisThreadsPriority();

} // namespace platform
