// Ownership on Windows: the owner and the access list of a file or folder, read with
// GetNamedSecurityInfoA and set against the current user and the system's accounts.

#include "platform/ownership.h"

#include <aclapi.h>
#include <memory>
#include <sddl.h>
#include <vector>
#include <windows.h>

namespace platform {

namespace {

// Rights that change a file or folder, its contents included, or who may.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD |
                                      DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                      GENERIC_ALL;

// LocalSystem, the Administrators, TrustedInstaller.
constexpr const char* kSystemSids[] = {
    "S-1-5-18", "S-1-5-32-544", "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"};

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

// The current user's SID, in a buffer of its own.
std::vector<BYTE> UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    std::vector<BYTE> sid;
    if (size && GetTokenInformation(token, TokenUser, info.data(), size, &size)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
        const BYTE* bytes = static_cast<const BYTE*>(user);
        sid.assign(bytes, bytes + GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}

bool IsSystemSid(PSID sid) {
    for (const char* text : kSystemSids) {
        PSID known = nullptr;
        if (!ConvertStringSidToSidA(text, &known))
            continue;
        std::unique_ptr<void, LocalFreeDeleter> keep(known);
        if (EqualSid(sid, known))
            return true;
    }
    return false;
}

// Whether an entry of `acl` lets anyone but `user` and the system change the object.
bool OthersMayChange(PACL acl, PSID user) {
    ACL_SIZE_INFORMATION info{};
    if (!GetAclInformation(acl, &info, sizeof info, AclSizeInformation))
        return true;
    for (DWORD i = 0; i < info.AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(acl, i, &entry))
            return true;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // Entries only for what is created inside apply to nothing here.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (!(allowed->Mask & kChangeRights))
            continue;
        PSID who = const_cast<DWORD*>(&allowed->SidStart);
        if (!EqualSid(who, user) && !IsSystemSid(who))
            return true;
    }
    return false;
}

} // namespace

Ownership OwnershipOf(const std::string& path) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Ownership::Missing
                                                                              : Ownership::Shared;
    }
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return Ownership::Shared;
    std::unique_ptr<void, LocalFreeDeleter> keep(descriptor);
    std::vector<BYTE> user = UserSid();
    if (user.empty() || !owner || !dacl || OthersMayChange(dacl, user.data()))
        return Ownership::Shared;
    if (EqualSid(owner, user.data()))
        return Ownership::User;
    return IsSystemSid(owner) ? Ownership::System : Ownership::Shared;
}

} // namespace platform
