// Data protection for Windows: DPAPI (CryptProtectData) for the current user, the
// blob stored as base64 behind the marker (see protect.h).

#include "platform/protect.h"

#include "platform/error.h"

#include <string_view>
#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>

namespace platform {

namespace {

constexpr std::string_view kMarker = kProtectedMarker;

std::string ToBase64(const BYTE* data, DWORD size) {
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    if (!CryptBinaryToStringA(data, size, flags, nullptr, &length))
        return {};
    std::string text(length, '\0');
    if (!CryptBinaryToStringA(data, size, flags, text.data(), &length))
        return {};
    text.resize(length);
    return text;
}

// Strict: only what ToBase64 writes for the same bytes is accepted, as the decoder
// itself skips blanks and line breaks.
bool FromBase64(std::string_view text, std::string& bytes) {
    DWORD size = 0;
    if (text.empty() ||
        !CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                              nullptr, &size, nullptr, nullptr))
        return false;
    bytes.assign(size, '\0');
    if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                              reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr))
        return false;
    bytes.resize(size);
    return ToBase64(reinterpret_cast<const BYTE*>(bytes.data()), size) == text;
}

} // namespace

std::string Protect(const std::string& secret) {
    DATA_BLOB in{static_cast<DWORD>(secret.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw Error("Failed to set data for 'CryptProtectData'");
    std::string text = ToBase64(out.pbData, out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    if (text.empty())
        throw Error("Failed to set data for 'CryptProtectData'");
    return std::string(kMarker) + text;
}

std::optional<std::string> Unprotect(const std::string& stored) {
    if (!IsProtected(stored))
        return std::nullopt;
    std::string blob;
    if (!FromBase64(std::string_view(stored).substr(kMarker.size()), blob))
        return std::nullopt;
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(blob.data())};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out))
        return std::nullopt;
    std::string secret(reinterpret_cast<const char*>(out.pbData), out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return secret;
}

} // namespace platform
