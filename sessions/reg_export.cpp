#include "sessions/reg_export.h"

#include "platform/file.h"
#include "platform/registry.h"
#include "sessions/session_store.h"
#include "sessions/url_codec.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The settings PuTTY reads only from a REG_DWORD (write_setting_i / write_setting_b
// in settings.c), so the export writes them as dword: values.
const std::unordered_set<std::string_view>& IntegerSettings() {
    static const std::unordered_set<std::string_view> names = {
        // Saved by PuTTY 0.78 on every platform.
        "Present",
        "LogType",
        "LogFileClash",
        "LogFlush",
        "LogHeader",
        "SSHLogOmitPasswords",
        "SSHLogOmitData",
        "PortNumber",
        "CloseOnExit",
        "WarnOnClose",
        "PingInterval",
        "PingIntervalSecs",
        "TCPNoDelay",
        "TCPKeepalives",
        "AddressFamily",
        "ProxyDNS",
        "ProxyLocalhost",
        "ProxyMethod",
        "ProxyPort",
        "ProxyLogToTerm",
        "UserNameFromEnvironment",
        "NoPTY",
        "Compression",
        "TryAgent",
        "AgentFwd",
        "GssapiFwd",
        "ChangeUsername",
        "PreferKnownHostKeys",
        "RekeyTime",
        "GssapiRekey",
        "SshNoAuth",
        "SshNoTrivialAuth",
        "SshBanner",
        "AuthTIS",
        "AuthKI",
        "AuthGSSAPI",
        "AuthGSSAPIKEX",
        "SshNoShell",
        "SshProt",
        "SSH2DES",
        "RFCEnviron",
        "PassiveTelnet",
        "BackspaceIsDelete",
        "RXVTHomeEnd",
        "LinuxFunctionKeys",
        "ShiftedArrowKeys",
        "NoApplicationKeys",
        "NoApplicationCursors",
        "NoMouseReporting",
        "NoRemoteResize",
        "NoAltScreen",
        "NoRemoteWinTitle",
        "NoRemoteClearScroll",
        "RemoteQTitleAction",
        "NoDBackspace",
        "NoRemoteCharset",
        "ApplicationCursorKeys",
        "ApplicationKeypad",
        "NetHackKeypad",
        "AltF4",
        "AltSpace",
        "AltOnly",
        "ComposeKey",
        "CtrlAltKeys",
        "TelnetKey",
        "TelnetRet",
        "LocalEcho",
        "LocalEdit",
        "AlwaysOnTop",
        "FullScreenOnAltEnter",
        "HideMousePtr",
        "SunkenEdge",
        "WindowBorder",
        "CurType",
        "BlinkCur",
        "Beep",
        "BeepInd",
        "BellOverload",
        "BellOverloadN",
        "BellOverloadT",
        "BellOverloadS",
        "ScrollbackLines",
        "DECOriginMode",
        "AutoWrapMode",
        "LFImpliesCR",
        "CRImpliesLF",
        "DisableArabicShaping",
        "DisableBidi",
        "WinNameAlways",
        "TermWidth",
        "TermHeight",
        "FontQuality",
        "FontVTMode",
        "UseSystemColours",
        "TryPalette",
        "ANSIColour",
        "Xterm256Colour",
        "TrueColour",
        "BoldAsColour",
        "RawCNP",
        "UTF8linedraw",
        "PasteRTF",
        "MouseIsXterm",
        "RectSelect",
        "PasteControls",
        "MouseOverride",
        "MouseAutocopy",
        "CJKAmbigWide",
        "UTF8Override",
        "CapsLockCyr",
        "ScrollBar",
        "ScrollBarFullScreen",
        "ScrollOnKey",
        "ScrollOnDisp",
        "EraseToScrollback",
        "LockSize",
        "BCE",
        "BlinkText",
        "X11Forward",
        "X11AuthType",
        "LocalPortAcceptAll",
        "RemotePortAcceptAll",
        "BugIgnore1",
        "BugPlainPW1",
        "BugRSA1",
        "BugIgnore2",
        "BugHMAC2",
        "BugDeriveKey2",
        "BugRSAPad2",
        "BugPKSessID2",
        "BugRekey2",
        "BugMaxPkt2",
        "BugOldGex2",
        "BugWinadj",
        "BugChanReq",
        "BugDropStart",
        "BugFilterKexinit",
        "StampUtmp",
        "LoginShell",
        "ScrollbarOnLeft",
        "ShadowBold",
        "ShadowBoldOffset",
        "SerialSpeed",
        "SerialDataBits",
        "SerialStopHalfbits",
        "SerialParity",
        "SerialFlowControl",
        "ConnectionSharing",
        "ConnectionSharingUpstream",
        "ConnectionSharingDownstream",
        "SUPDUPCharset",
        "SUPDUPMoreProcessing",
        "SUPDUPScrolling",
        // macOS builds only.
        "OSXOptionMeta",
        "OSXCommandMeta",
        // Legacy names that PuTTY still reads.
        "BugDHGEx2",
        "BuggyMAC",
        "NoRemoteQTitle",
        "ProxySOCKSVersion",
        "ProxyType",
        // The numeric parts of PuTTY for Windows' font settings.
        "FontIsBold",
        "FontCharSet",
        "FontHeight",
        "BoldFontIsBold",
        "BoldFontCharSet",
        "BoldFontHeight",
        "WideFontIsBold",
        "WideFontCharSet",
        "WideFontHeight",
        "WideBoldFontIsBold",
        "WideBoldFontCharSet",
        "WideBoldFontHeight",
    };
    return names;
}

// Windows-1252 bytes 0x80..0x9F as Windows maps them; the five bytes the code page
// leaves undefined map to the control character of the same number, as on Windows.
const char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t FromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

std::optional<unsigned char> ToWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), or nothing.
std::optional<std::u32string> DecodeUtf8(const std::string& bytes) {
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length;
        char32_t c;
        char32_t least;
        if (lead < 0x80) {
            out += lead;
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < static_cast<std::size_t>(length))
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        out += c;
        i += length;
    }
    return out;
}

// The text of a stored value: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
// A value stops at its first NUL byte, as PuTTY reads it.
std::u32string ValueText(const std::string& stored) {
    const std::string bytes = stored.substr(0, stored.find('\0'));
    if (auto text = DecodeUtf8(bytes))
        return *text;
    std::u32string text;
    for (const char b : bytes)
        text += FromWindows1252(static_cast<unsigned char>(b));
    return text;
}

// The key name PuTTY for Windows gives the session that `keyName` stands for: the
// session name in Windows-1252 when it is UTF-8 that Windows-1252 can hold (else its
// bytes unchanged), escaped by PuTTY for Windows' rule.
std::string WindowsKeyName(const std::string& keyName) {
    const std::string name = UrlDecode(keyName);
    if (const auto text = DecodeUtf8(name)) {
        std::string ansi;
        for (const char32_t c : *text) {
            const auto byte = ToWindows1252(c);
            if (!byte)
                return UrlEncode(name);
            ansi += static_cast<char>(*byte);
        }
        return UrlEncode(ansi);
    }
    return UrlEncode(name);
}

// What PuTTY for Unix reads from an integer setting: atoi (glibc: strtol clamped to
// the range of long, then cut to int), here as the 32-bit pattern a DWORD holds.
std::uint32_t AtoiDword(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    constexpr std::uint64_t kClamp = kMaxMagnitude + 1; // past the range either way
    std::uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        magnitude = magnitude > (kClamp - digit) / 10 ? kClamp : magnitude * 10 + digit;
    }
    std::int64_t value;
    if (negative)
        value = magnitude > kMaxMagnitude ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(magnitude);
    else
        value = magnitude > kMaxMagnitude ? std::numeric_limits<std::int64_t>::max()
                                          : static_cast<std::int64_t>(magnitude);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

// Registry-editor quoting: "\" and """ with a backslash before them.
std::u32string Quoted(const std::u32string& text) {
    std::u32string out = U"\"";
    for (const char32_t c : text) {
        if (c == U'\\' || c == U'"')
            out += U'\\';
        out += c;
    }
    return out + U'"';
}

std::u32string Ascii(const std::string& text) {
    return std::u32string(text.begin(), text.end());
}

// One key's block: a blank line, "[path]", then each value in stored order.
void AppendKey(std::u32string& out, const platform::Registry& registry, const std::string& path) {
    out += U"\r\n[" + Ascii(path) + U"]\r\n";
    for (const std::string& name : registry.GetValueNames()) {
        const std::string value = registry.ReadString(name);
        out += name.empty() ? U"@" : Quoted(ValueText(name));
        out += U'=';
        if (IntegerSettings().count(name)) {
            static const char kHex[] = "0123456789abcdef";
            const std::uint32_t dword = AtoiDword(value);
            out += U"dword:";
            for (int shift = 28; shift >= 0; shift -= 4)
                out += static_cast<char32_t>(kHex[(dword >> shift) & 0xF]);
        } else {
            out += Quoted(ValueText(value));
        }
        out += U"\r\n";
    }
}

std::string Utf16LeWithBom(const std::u32string& text) {
    std::string out = "\xFF\xFE";
    out.reserve(2 + 2 * text.size());
    const auto unit = [&out](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

bool ExportSessions(const std::string& path) {
    const std::string root = "HKEY_CURRENT_USER" + std::string(SessionsKey);
    std::u32string text = U"Windows Registry Editor Version 5.00\r\n";
    {
        platform::Registry registry;
        if (!registry.OpenKey(SessionsKey, false))
            return false;
        AppendKey(text, registry, root);

        // Sessions in the order the registry editor lists keys: by the Windows key
        // name compared in upper case (byte order between names that differ only in
        // case, which Windows would merge into one key).
        struct Session {
            std::string sortKey, windowsName, keyName;
            bool operator<(const Session& other) const {
                return std::tie(sortKey, windowsName, keyName) <
                       std::tie(other.sortKey, other.windowsName, other.keyName);
            }
        };
        std::vector<Session> sessions;
        for (const std::string& keyName : registry.GetKeyNames()) {
            std::string windowsName = WindowsKeyName(keyName);
            sessions.push_back({UpperAscii(windowsName), std::move(windowsName), keyName});
        }
        std::sort(sessions.begin(), sessions.end());
        for (const auto& [sortKey, windowsName, keyName] : sessions)
            if (registry.OpenKey(std::string(SessionsKey) + "\\" + keyName, false))
                AppendKey(text, registry, root + "\\" + windowsName);
    }
    text += U"\r\n";
    return platform::ReplaceFile(path, Utf16LeWithBom(text));
}
