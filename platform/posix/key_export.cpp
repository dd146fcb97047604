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
#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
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

// Session files are read, and the export written, in pieces of this size, so that a
// large value is never held whole.
constexpr std::size_t kPiece = 64 * 1024;
// The registry holds value names of at most 16,383 characters, and the registry editor
// imports no longer one; UTF-8 spends at most four bytes on a character.
constexpr std::size_t kMaxValueNameLength = 16383;
constexpr std::size_t kMaxValueNameBytes = 4 * kMaxValueNameLength;

// The text of stored bytes: UTF-8 when they are valid UTF-8, else Windows-1252.
std::u32string TextOf(const std::string& bytes) {
    if (auto text = DecodeUtf8(bytes))
        return *text;
    std::u32string text;
    for (const char b : bytes)
        text += FromWindows1252(static_cast<unsigned char>(b));
    return text;
}

std::size_t Utf16Length(const std::u32string& text) {
    return text.size() + std::size_t(std::count_if(text.begin(), text.end(),
                                                   [](char32_t c) { return c >= 0x10000; }));
}

// What PuTTY for Unix reads from an integer setting, fed a byte at a time: atoi (glibc:
// strtol clamped to the range of long, then cut to int), as the 32-bit pattern a DWORD
// holds.
class AtoiDword {
public:
    void Feed(char c) {
        const bool digit = c >= '0' && c <= '9';
        if (m_state == State::Blanks) {
            if (c == ' ' || (c >= '\t' && c <= '\r'))
                return;
            m_state = State::Digits;
            if (c == '+' || c == '-') {
                m_negative = c == '-';
                return;
            }
        }
        if (m_state != State::Digits)
            return;
        if (!digit) {
            m_state = State::Done;
            return;
        }
        const auto value = static_cast<std::uint64_t>(c - '0');
        m_magnitude = m_magnitude > (kClamp - value) / 10 ? kClamp : m_magnitude * 10 + value;
    }

    std::uint32_t Value() const {
        std::int64_t value;
        if (m_negative)
            value = m_magnitude > kMaxMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                : -static_cast<std::int64_t>(m_magnitude);
        else
            value = m_magnitude > kMaxMagnitude ? std::numeric_limits<std::int64_t>::max()
                                                : static_cast<std::int64_t>(m_magnitude);
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
    }

private:
    static constexpr std::uint64_t kMaxMagnitude =
        std::uint64_t(std::numeric_limits<std::int64_t>::max());
    static constexpr std::uint64_t kClamp = kMaxMagnitude + 1; // past the range either way

    enum class State { Blanks, Digits, Done };
    State m_state = State::Blanks;
    bool m_negative = false;
    std::uint64_t m_magnitude = 0;
};

// The export's text as UTF-16LE, handed on a piece at a time.
class RegText {
public:
    explicit RegText(const PutPiece& put)
        : m_put(put) {
        m_buffer.reserve(kPiece + 4);
    }

    void Char(char32_t c) {
        if (c >= 0x10000) {
            Unit(0xD800 + ((c - 0x10000) >> 10));
            Unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            Unit(c);
        }
    }
    void Ascii(std::string_view text) {
        for (const char c : text)
            Unit(static_cast<unsigned char>(c));
    }
    // Registry-editor quoting: "\" and """ with a backslash before them.
    void QuotedChar(char32_t c) {
        if (c == U'\\' || c == U'"')
            Unit(U'\\');
        Char(c);
    }
    void Quoted(const std::u32string& text) {
        Unit(U'"');
        for (const char32_t c : text)
            QuotedChar(c);
        Unit(U'"');
    }
    bool Flush() {
        if (m_ok && !m_buffer.empty())
            m_ok = m_put(m_buffer);
        m_buffer.clear();
        return m_ok;
    }

private:
    void Unit(char32_t unit) {
        m_buffer += static_cast<char>(unit & 0xFF);
        m_buffer += static_cast<char>((unit >> 8) & 0xFF);
        if (m_buffer.size() >= kPiece)
            Flush();
    }

    const PutPiece& m_put;
    std::string m_buffer;
    bool m_ok = true;
};

// Closes its descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() { close(fd); }
};

// Reads `fd` from `offset` into `piece`, up to `length` bytes or the end of the file, and
// hands each piece to `take(data, size, offset)`, which returns false to stop. False on a
// read error.
template <typename Take>
bool ReadPieces(int fd, std::uint64_t offset, std::uint64_t length, std::vector<char>& piece,
                Take take) {
    while (length > 0) {
        const ssize_t got = pread(
            fd, piece.data(), std::size_t(std::min<std::uint64_t>(length, kPiece)), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0 || !take(piece.data(), std::size_t(got), offset))
            return true;
        offset += std::uint64_t(got);
        length -= std::uint64_t(got);
    }
    return true;
}

// Where a value lies in its session file. Each line holding '=' is a value: its name is
// what stands before the first '=', its text what follows, up to the first CR or LF (the
// line's end) or NUL (where PuTTY's reading stops).
struct StoredValue {
    std::string name;
    bool carried = true; // false when its name holds CR or NUL or is too long for the registry
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool utf8 = true; // whether its bytes are valid UTF-8
};

// The values of a session file in stored order, each name once (the first line of a name
// wins), found in one pass over the file without holding it. Names are kept, values only
// located, so memory grows with the names alone. Nothing when the file cannot be read
// or grows past the size limit.
std::optional<std::vector<StoredValue>> ScanValues(int fd, std::vector<char>& piece) {
    std::vector<StoredValue> values;
    std::unordered_set<std::string> seen;
    // Names too long to keep are told apart by a hash of their bytes (FNV-1a).
    std::unordered_set<std::uint64_t> seenLong;
    enum class State { Name, Value, Rest } state = State::Name;
    std::string name;
    bool nameTooLong = false;
    std::uint64_t nameHash = 0xCBF29CE484222325ull;
    Utf8Decoder decoder;
    std::uint64_t total = 0;

    const auto startName = [&] {
        name.clear();
        nameTooLong = false;
        nameHash = 0xCBF29CE484222325ull;
        state = State::Name;
    };
    const auto endValue = [&](std::uint64_t at) {
        StoredValue& value = values.back();
        value.length = at - value.offset;
        value.utf8 = value.utf8 && decoder.AtBoundary();
    };
    const bool read = ReadPieces(
        fd, 0, std::numeric_limits<std::uint64_t>::max(), piece,
        [&](const char* data, std::size_t size, std::uint64_t offset) {
            total += size;
            if (total > kSessionFileSizeCap)
                return false;
            for (std::size_t i = 0; i < size; ++i) {
                const char c = data[i];
                const std::uint64_t at = offset + i;
                switch (state) {
                case State::Name:
                    if (c == '\n') {
                        startName(); // a line without '=' is no value
                    } else if (c == '=') {
                        const bool fresh = nameTooLong ? seenLong.insert(nameHash).second
                                                       : seen.insert(name).second;
                        if (!fresh) {
                            state = State::Rest;
                            break;
                        }
                        StoredValue value;
                        value.carried =
                            !nameTooLong &&
                            name.find_first_of(std::string_view("\r\0", 2)) == std::string::npos;
                        if (value.carried)
                            value.name = name;
                        value.offset = at + 1;
                        values.push_back(std::move(value));
                        decoder = Utf8Decoder();
                        state = State::Value;
                    } else {
                        nameHash = (nameHash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
                        if (name.size() < kMaxValueNameBytes)
                            name += c;
                        else
                            nameTooLong = true;
                    }
                    break;
                case State::Value:
                    if (c == '\n' || c == '\r' || c == '\0') {
                        endValue(at);
                        if (c == '\n')
                            startName();
                        else
                            state = State::Rest;
                    } else if (values.back().utf8) {
                        char32_t ignored;
                        if (decoder.Feed(static_cast<unsigned char>(c), ignored) ==
                            Utf8Decoder::Step::Invalid)
                            values.back().utf8 = false;
                    }
                    break;
                case State::Rest:
                    if (c == '\n')
                        startName();
                    break;
                }
            }
            return true;
        });
    if (!read || total > kSessionFileSizeCap)
        return std::nullopt;
    if (state == State::Value)
        endValue(total);
    return values;
}

// Writes one value's line, reading its text from `fd` in pieces; a value the export
// cannot carry is counted in `leftOut` instead. Should the file have changed since it
// was scanned, the value still ends at the first CR, LF or NUL, so the line stays whole.
// False on a read error.
bool WriteValue(RegText& text, int fd, std::vector<char>& piece, const StoredValue& value,
                std::size_t& leftOut) {
    const std::u32string name = value.carried ? TextOf(value.name) : std::u32string();
    if (!value.carried || Utf16Length(name) > kMaxValueNameLength) {
        ++leftOut;
        return true;
    }
    if (name.empty())
        text.Ascii("@");
    else
        text.Quoted(name);
    text.Ascii("=");

    const bool integer = IntegerSettings().count(value.name) > 0;
    AtoiDword atoi;
    Utf8Decoder decoder;
    bool utf8 = value.utf8;
    if (!integer)
        text.Ascii("\"");
    const bool read = ReadPieces(fd, value.offset, value.length, piece,
                                 [&](const char* data, std::size_t size, auto) {
                                     for (std::size_t i = 0; i < size; ++i) {
                                         const char c = data[i];
                                         if (c == '\n' || c == '\r' || c == '\0')
                                             return false;
                                         if (integer) {
                                             atoi.Feed(c);
                                             continue;
                                         }
                                         const auto byte = static_cast<unsigned char>(c);
                                         char32_t decoded;
                                         if (!utf8) {
                                             text.QuotedChar(FromWindows1252(byte));
                                             continue;
                                         }
                                         switch (decoder.Feed(byte, decoded)) {
                                         case Utf8Decoder::Step::Character:
                                             text.QuotedChar(decoded);
                                             break;
                                         case Utf8Decoder::Step::Invalid:
                                             utf8 = false;
                                             text.QuotedChar(FromWindows1252(byte));
                                             break;
                                         case Utf8Decoder::Step::More:
                                             break;
                                         }
                                     }
                                     return true;
                                 });
    if (integer) {
        const std::uint32_t dword = atoi.Value();
        text.Ascii("dword:");
        for (int shift = 28; shift >= 0; shift -= 4)
            text.Ascii(std::string_view(&kLowerHexDigits[(dword >> shift) & 0xF], 1));
    } else {
        text.Ascii("\"");
    }
    text.Ascii("\r\n");
    return read;
}

bool IsSessionsKey(const std::string& keyPath) {
    std::string_view path = keyPath;
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    return EqualNoCase(path, std::string_view(SessionsKey).substr(1));
}

enum class SessionWritten { Yes, Unreadable, Failed };

// One session's block: its key line and its values.
SessionWritten WriteSession(RegText& text, const std::string& file, const std::string& keyLine,
                            std::size_t& valuesLeftOut) {
    const int fd = OpenRegularFile(file, kSessionFileSizeCap);
    if (fd < 0)
        return SessionWritten::Unreadable;
    const Descriptor closer{fd};
    std::vector<char> piece(kPiece);
    const std::optional<std::vector<StoredValue>> values = ScanValues(fd, piece);
    if (!values)
        return SessionWritten::Unreadable;
    text.Ascii("\r\n[" + keyLine + "]\r\n");
    for (const StoredValue& value : *values)
        if (!WriteValue(text, fd, piece, value, valuesLeftOut))
            return SessionWritten::Failed;
    return SessionWritten::Yes;
}

} // namespace

KeyExport ExportKey(const std::string& path, const std::string& keyPath) {
    KeyExport result;
    const std::string directory = SessionsDirectoryFromEnvironment();
    struct stat st {};
    if (!IsSessionsKey(keyPath) || stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return result;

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

    const std::string root = "HKEY_CURRENT_USER" + std::string(SessionsKey);
    result.written = ReplaceFile(path, [&](const PutPiece& put) {
        RegText text(put);
        text.Char(0xFEFF);
        text.Ascii("Windows Registry Editor Version 5.00\r\n\r\n[" + root + "]\r\n");
        // Names that share a Windows key lie next to each other in this order.
        const Session* kept = nullptr;
        for (const Session& session : sessions) {
            if (kept && kept->sortKey == session.sortKey) {
                result.sessionsLeftOut.push_back({UrlDecode(session.keyName),
                                                  LeftOutSession::Why::SameKeyOnWindows,
                                                  UrlDecode(kept->keyName)});
                continue;
            }
            switch (WriteSession(text, JoinPath(directory, FileNameForKey(session.keyName)),
                                 root + "\\" + session.windowsName, result.valuesLeftOut)) {
            case SessionWritten::Yes:
                kept = &session;
                break;
            case SessionWritten::Unreadable:
                result.sessionsLeftOut.push_back(
                    {UrlDecode(session.keyName), LeftOutSession::Why::Unreadable, {}});
                break;
            case SessionWritten::Failed:
                return false;
            }
        }
        text.Ascii("\r\n");
        return text.Flush();
    });
    return result;
}

} // namespace platform
