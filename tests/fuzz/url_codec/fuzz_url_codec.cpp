// Session names, key names and file names: every mapping between them takes any bytes
// and the ones meant to be reversible come back to what went in.

#include "fuzz/fuzz_support.h"
#include "putty_names/file_names.h"
#include "putty_names/key_names.h"

#include <cstdint>
#include <string>

namespace {

bool IsKeyNameByte(unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '\\' && c != '*' && c != '?';
}

bool IsFileNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.' || c == '@' || c == '_' || c == '%';
}

std::string Hex(std::uint64_t value, bool lower) {
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz_support::Bytes(data, size);

    // Any text, taken as each kind of name.
    HexToInt64(bytes);
    UrlDecode(bytes);
    SessionNameFromFileName(bytes);
    FileNameForKey(bytes);
    if (const auto key = KeyForFileName(bytes)) {
        // A listed file opens the file its session name maps to.
        FUZZ_CHECK(FileNameForKey(*key) == SessionFileName(SessionNameFromFileName(bytes)));
    }

    // Display name -> key name -> display name, for every byte string.
    const std::string key = UrlEncode(bytes);
    FUZZ_CHECK(UrlDecode(key) == bytes);
    for (std::size_t i = 0; i < key.size(); ++i)
        FUZZ_CHECK(IsKeyNameByte(static_cast<unsigned char>(key[i])) && (i > 0 || key[i] != '.'));

    // A session name as PuTTY for Unix keeps it (up to a NUL) -> file name -> session
    // name, and key name -> file name -> key name.
    const std::string name = bytes.substr(0, bytes.find('\0'));
    const std::string file = SessionFileName(name);
    for (const char c : file)
        FUZZ_CHECK(IsFileNameByte(static_cast<unsigned char>(c)));
    if (!name.empty()) {
        FUZZ_CHECK(SessionNameFromFileName(file) == name);
        FUZZ_CHECK(FileNameForKey(UrlEncode(name)) == file);
        FUZZ_CHECK(KeyForFileName(file) == UrlEncode(name));
    }

    // Hex text of the first eight bytes, in either case and with the optional "H".
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size && i < 8; ++i)
        value = (value << 8) | data[i];
    FUZZ_CHECK(HexToInt64(Hex(value, false)) == value);
    FUZZ_CHECK(HexToInt64(Hex(value, true) + "h") == value);
    return 0;
}
