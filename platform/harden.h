#pragma once

#include <functional>

namespace platform {

// Keeps the secrets this process holds (passwords, the key that protects them) out of
// reach of other processes of the same user and out of core files, as far as the
// system allows. Called first thing at start, before any secret is read.
// Linux: the process is made not dumpable (prctl PR_SET_DUMPABLE 0), so it leaves no
// core file and cannot be traced or have its memory read through /proc by processes
// of the same user; the setting does not pass to the programs it starts. Elsewhere
// it does nothing.
void HardenProcess();

// Runs `call` with the process open to the user's other processes, as any ordinary
// process of theirs is, and closes it again before returning (Linux: dumpable for the
// length of the call). For a desktop service that checks its callers through
// /proc/PID: the XDG desktop portal opens /proc/PID/root on a caller's first request,
// refuses the request when it cannot, and remembers the answer for the rest of that
// caller's connection. `call` must block until the service has answered, so that
// nothing else runs on this thread meanwhile, and must come before any secret is in
// memory. Once a secret has been handled (NoteSecretHandled) the process stays closed
// and `call` runs all the same. Elsewhere `call` just runs.
void RunInspectable(const std::function<void()>& call);

// Notes that a secret has entered the process: from then on RunInspectable never opens
// it again, since what was wiped may still lie in memory freed since. Protect and
// Unprotect call it before they touch the key.
void NoteSecretHandled();

} // namespace platform
