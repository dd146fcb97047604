#pragma once

#include <string>

namespace platform {

// POSIX only: the path to give bind() and connect() for a local socket at `path`.
//
// A socket address holds a path of fewer than 108 bytes, and the directory where the
// copies of the program meet (InstanceDirectory) lies in the user's home, which may be
// deeper than that. The result is `path` itself when it fits; otherwise a short path of
// this process that names the same entry through a descriptor of its directory, held
// open for the rest of the run: /proc/self/fd/N/<name>, which both calls follow as they
// would the full path. Empty when even that does not fit or the directory cannot be
// opened. Removing the socket file still goes by `path`.
std::string SocketAddressPath(const std::string& path);

} // namespace platform
