// Data protection for Windows: DPAPI (CryptProtectData) for the current user, the
// blob stored as base64 behind the marker (see protect.h).

#include "platform/protect.h"

#include "platform/error.h"

#include <string>
#include <string_view>
#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>

namespace platform {

namespace {

constexpr std::string_view kMarker = kProtectedMarker;

// crypt32 is loaded from System32 when a password is first protected or read rather than
// with the program: it and the libraries it pulls in cost every start under Wine.
// Nothing when it cannot be had.
template <class Function> Function Crypt32(const char* name) {
    static const HMODULE module =
        LoadLibraryExA("crypt32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
               : nullptr;
}

std::string ToBase64(const BYTE* data, DWORD size) {
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    const auto binaryToString = Crypt32<decltype(&CryptBinaryToStringA)>("CryptBinaryToStringA");
    DWORD length = 0;
    if (!binaryToString || !binaryToString(data, size, flags, nullptr, &length))
        return {};
    std::string text(length, '\0');
    if (!binaryToString(data, size, flags, text.data(), &length))
        return {};
    text.resize(length);
    return text;
}

// Strict: only what ToBase64 writes for the same bytes is accepted, as the decoder
// itself skips blanks and line breaks.
bool FromBase64(std::string_view text, std::string& bytes) {
    const auto stringToBinary = Crypt32<decltype(&CryptStringToBinaryA)>("CryptStringToBinaryA");
    DWORD size = 0;
    if (text.empty() || !stringToBinary ||
        !stringToBinary(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr,
                        &size, nullptr, nullptr))
        return false;
    bytes.assign(size, '\0');
    if (!stringToBinary(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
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
    const auto protect = Crypt32<decltype(&CryptProtectData)>("CryptProtectData");
    if (!protect ||
        !protect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw Error("Failed to set data for 'CryptProtectData'");
    std::string text = ToBase64(out.pbData, out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    if (text.empty())
        throw Error("Failed to set data for 'CryptProtectData'");
    return std::string(kMarker) + text;
}

UnprotectResult UnprotectStored(const std::string& stored) {
    if (!IsProtected(stored))
        return {};
    std::string blob;
    if (!FromBase64(std::string_view(stored).substr(kMarker.size()), blob))
        return {};
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(blob.data())};
    DATA_BLOB out{};
    const auto unprotect = Crypt32<decltype(&CryptUnprotectData)>("CryptUnprotectData");
    if (!unprotect ||
        !unprotect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return {};
    UnprotectResult result{UnprotectStatus::Opened,
                           std::string(reinterpret_cast<const char*>(out.pbData), out.cbData)};
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

} // namespace platform
