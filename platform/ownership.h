#pragma once

#include <string>

namespace platform {

// Who can change what a path names, as far as trusting what it holds goes.
enum class Ownership {
    Missing, // nothing is there
    User,    // the current user's, and nobody but the user and the system may change it
    System,  // the system's, and nobody but the system may change it
    Shared,  // another user's, or one that someone besides the user and the system may change
};

// The ownership of the file or directory at `path` (a symbolic link is followed).
// POSIX: the owner and the mode's write bits; a group or others who may write make it
// Shared whoever owns it. The system is root; for root itself, root's things are the
// user's. Windows: the owner and the access list; the system is LocalSystem, the
// Administrators and TrustedInstaller, and an entry that lets anyone else write, delete,
// or change the access or owner makes it Shared, as does having no access list at all.
// Anything that cannot be read counts as Shared.
Ownership OwnershipOf(const std::string& path);

} // namespace platform
