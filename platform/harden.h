#pragma once

namespace platform {

// Keeps the secrets this process holds (passwords, the key that protects them) out of
// reach of other processes of the same user and out of core files, as far as the
// system allows. Called first thing at start, before any secret is read.
// Linux: the process is made not dumpable (prctl PR_SET_DUMPABLE 0), so it leaves no
// core file and cannot be traced or have its memory read through /proc by processes
// of the same user; the setting does not pass to the programs it starts. Elsewhere
// it does nothing.
void HardenProcess();

} // namespace platform
