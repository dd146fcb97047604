// The registry editor's export, written in process: the sessions directory as the
// .reg file that PuTTY for Windows' sessions key would give (see key_export.h).

#include "platform/key_export.h"

#include "platform/file.h"
#include "platform/posix/file_util.h"
#include "platform/posix/session_files.h"
#include "platform/registry.h"
#include "putty_names/file_names.h"
#include "putty_names/key_names.h"
#include "putty_names/windows_1252.h"
#include "text/ascii.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

using namespace platform::posix;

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

// One value's line; nothing when its name holds what a .reg line cannot carry (a
// line break, or a NUL, which would cut the name short). A value cannot hold a line
// break (the line ends there), and it ends at a NUL as PuTTY reads it.
bool AppendValue(std::u32string& out, std::string_view name, std::string_view value) {
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    out += name.empty() ? U"@" : Quoted(ValueText(std::string(name)));
    out += U'=';
    if (IntegerSettings().count(name)) {
        const std::uint32_t dword = AtoiDword(std::string(value));
        out += U"dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            out += static_cast<char32_t>(kLowerHexDigits[(dword >> shift) & 0xF]);
    } else {
        out += Quoted(ValueText(std::string(value)));
    }
    out += U"\r\n";
    return true;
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

bool IsSessionsKey(const std::string& keyPath) {
    std::string_view path = keyPath;
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    return EqualNoCase(path, std::string_view(SessionsKey).substr(1));
}

} // namespace

KeyExport ExportKey(const std::string& path, const std::string& keyPath) {
    KeyExport result;
    const std::string directory = SessionsDirectoryFromEnvironment();
    struct stat st {};
    if (!IsSessionsKey(keyPath) || stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return result;

    const std::string root = "HKEY_CURRENT_USER" + std::string(SessionsKey);
    std::u32string text = U"Windows Registry Editor Version 5.00\r\n";
    text += U"\r\n[" + Ascii(root) + U"]\r\n";

    // Sessions in the order the registry editor lists keys: by the Windows key name
    // compared in upper case (byte order between names that differ only in case).
    struct Session {
        std::string sortKey, windowsName, keyName;
        bool operator<(const Session& other) const {
            return std::tie(sortKey, windowsName, keyName) <
                   std::tie(other.sortKey, other.windowsName, other.keyName);
        }
    };
    std::vector<Session> sessions;
    for (std::string& keyName : ListSessionKeys(directory)) {
        std::string windowsName = WindowsKeyName(keyName);
        sessions.push_back({UpperAscii(windowsName), std::move(windowsName), std::move(keyName)});
    }
    std::sort(sessions.begin(), sessions.end());

    // Names that share a Windows key lie next to each other in this order.
    const Session* kept = nullptr;
    for (const Session& session : sessions) {
        if (kept && kept->sortKey == session.sortKey) {
            result.sessionsLeftOut.push_back({UrlDecode(session.keyName),
                                              LeftOutSession::Why::SameKeyOnWindows,
                                              UrlDecode(kept->keyName)});
            continue;
        }
        std::string content;
        if (!ReadWholeFile(JoinPath(directory, FileNameForKey(session.keyName)), content,
                           kSessionFileSizeCap)) {
            result.sessionsLeftOut.push_back(
                {UrlDecode(session.keyName), LeftOutSession::Why::Unreadable, {}});
            continue;
        }
        kept = &session;
        text += U"\r\n[" + Ascii(root + "\\" + session.windowsName) + U"]\r\n";
        for (const auto& [name, value] : SessionValues(content))
            if (!AppendValue(text, name, value))
                ++result.valuesLeftOut;
    }
    text += U"\r\n";
    result.written = ReplaceFile(path, Utf16LeWithBom(text));
    return result;
}

} // namespace platform
