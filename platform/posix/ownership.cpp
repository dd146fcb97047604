#include "platform/ownership.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

Ownership OwnershipOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Ownership::Missing : Ownership::Shared;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Ownership::Shared;
    if (st.st_uid == geteuid())
        return Ownership::User;
    return st.st_uid == 0 ? Ownership::System : Ownership::Shared;
}

} // namespace platform
