// The .reg export of any set of session files: valid UTF-16LE with a byte-order mark,
// the header line, the sessions key and one block per session (but one per Windows
// key), each value a well-formed line with no line break or NUL inside it, and what
// was left out counted; plain ASCII names and values come out as they are stored.

#include "fuzz/fuzz_support.h"
#include "platform/posix/session_files.h"
#include "putty_names/file_names.h"
#include "putty_names/key_names.h"
#include "sessions/reg_export.h"

#include <cstdint>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const std::u32string kRoot = U"[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions";

// Strict UTF-16LE after the byte-order mark: whole units, surrogates only in pairs.
std::optional<std::u32string> DecodeUtf16Le(const std::string& bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return std::nullopt;
    std::u32string text;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char32_t unit =
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            i += 2;
            if (i >= bytes.size())
                return std::nullopt;
            const char32_t low = static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8;
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        text += unit;
    }
    return text;
}

std::vector<std::u32string> SplitLines(const std::u32string& text) {
    std::vector<std::u32string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find(U"\r\n", at)) != std::u32string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    lines.push_back(text.substr(at));
    return lines;
}

// Reads a registry-editor string ("..." with \\ and \" escapes) at `at`, or nothing.
std::optional<std::u32string> ReadQuoted(const std::u32string& line, std::size_t& at) {
    if (at >= line.size() || line[at] != U'"')
        return std::nullopt;
    std::u32string text;
    for (++at; at < line.size(); ++at) {
        if (line[at] == U'"')
            return ++at, text;
        if (line[at] == U'\\') {
            if (++at == line.size() || (line[at] != U'\\' && line[at] != U'"'))
                return std::nullopt;
        }
        text += line[at];
    }
    return std::nullopt;
}

struct ValueLine {
    std::u32string name;
    std::optional<std::u32string> text; // nothing for a dword
};

// "name"="text", @="text", "name"=dword:8 hex digits; nothing for anything else.
std::optional<ValueLine> ParseValueLine(const std::u32string& line) {
    ValueLine value;
    std::size_t at = 0;
    if (line.rfind(U"@", 0) == 0) {
        at = 1;
    } else if (auto name = ReadQuoted(line, at)) {
        value.name = *name;
    } else {
        return std::nullopt;
    }
    if (at >= line.size() || line[at++] != U'=')
        return std::nullopt;
    if (line.compare(at, 6, U"dword:") == 0) {
        const std::u32string digits = line.substr(at + 6);
        if (digits.size() != 8 || digits.find_first_not_of(U"0123456789abcdef") != digits.npos)
            return std::nullopt;
        return value;
    }
    value.text = ReadQuoted(line, at);
    if (!value.text || at != line.size())
        return std::nullopt;
    return value;
}

// What the export carries of a session: its value names without a line break or NUL.
std::vector<std::string> CarriedNames(const std::string& content, std::size_t& leftOut) {
    std::vector<std::string> names;
    for (std::string& name : platform::posix::SessionValueNames(content)) {
        if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            ++leftOut;
        else
            names.push_back(std::move(name));
    }
    return names;
}

bool IsPlainAscii(const std::string& text) {
    for (const char c : text)
        if (c < 0x01 || c > 0x7E)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string home = fuzz_support::Home().root();
    const std::string directory = fuzz_support::Home().sessionsDir();
    const std::string exportPath = home + "/home/sessions.reg";
    FuzzedDataProvider in(data, size);

    // Session files by key name: their content.
    std::map<std::string, std::string> sessions;
    const int count = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        std::string session = in.ConsumeRandomLengthString(60);
        session = session.substr(0, session.find('\0'));
        const std::string content = in.ConsumeRandomLengthString(400);
        const std::string fileName = SessionFileName(session);
        // "." and ".." name the directory itself, so no session can be kept there.
        if (session.empty() || fileName == "." || fileName == ".." ||
            sessions.count(UrlEncode(session)))
            continue;
        sessions[UrlEncode(session)] = content;
        testing_support::WriteFile(directory + "/" + fileName, content);
    }
    std::filesystem::create_directories(directory); // the sessions key exists

    const ExportResult result = ExportSessions(exportPath);
    FUZZ_CHECK(result.written);
    const auto text = DecodeUtf16Le(testing_support::ReadFile(exportPath));
    FUZZ_CHECK(text);
    // Nothing but a line end holds CR or LF, and nothing holds NUL.
    FUZZ_CHECK(text->find(U'\0') == std::u32string::npos);
    for (std::size_t at = 0; (at = text->find_first_of(U"\r\n", at)) != std::u32string::npos;
         at += 2)
        FUZZ_CHECK(text->compare(at, 2, U"\r\n") == 0);
    // Every session is exported or named as left out; so is every value not carried.
    std::size_t leftOut = 0;
    std::set<std::string> leftOutKeys;
    for (const auto& session : result.sessionsLeftOut) {
        FUZZ_CHECK(session.why == platform::LeftOutSession::Why::SameKeyOnWindows);
        leftOutKeys.insert(UrlEncode(session.name));
    }
    for (const auto& [key, stored] : sessions)
        if (!leftOutKeys.count(key))
            CarriedNames(stored, leftOut);
    FUZZ_CHECK(result.valuesLeftOut == leftOut);
    const std::vector<std::u32string> lines = SplitLines(*text);
    // Header, blank, sessions key, then per session blank, key and values; blank, "".
    FUZZ_CHECK(lines.size() >= 5);
    FUZZ_CHECK(lines[0] == U"Windows Registry Editor Version 5.00");
    FUZZ_CHECK(lines[1].empty() && lines[2] == kRoot + U"]");
    FUZZ_CHECK(lines[lines.size() - 2].empty() && lines.back().empty());

    std::size_t blocks = 0;
    const std::string* content = nullptr; // of a block whose key is plain ASCII
    std::vector<std::string> names;
    std::size_t valueIndex = 0;
    for (std::size_t i = 3; i + 2 < lines.size(); ++i) {
        if (lines[i].empty()) {
            FUZZ_CHECK(!content || valueIndex == names.size());
            const std::u32string& header = lines[++i];
            FUZZ_CHECK(header.rfind(kRoot + U"\\", 0) == 0 && header.back() == U']');
            ++blocks;
            const std::u32string key32 =
                header.substr(kRoot.size() + 1, header.size() - kRoot.size() - 2);
            const std::string key(key32.begin(), key32.end());
            const auto found = sessions.find(key);
            content =
                found != sessions.end() && IsPlainAscii(UrlDecode(key)) ? &found->second : nullptr;
            std::size_t ignored = 0;
            if (content)
                names = CarriedNames(*content, ignored);
            valueIndex = 0;
            continue;
        }
        const auto value = ParseValueLine(lines[i]);
        FUZZ_CHECK(value && blocks > 0);
        if (!content)
            continue;
        FUZZ_CHECK(valueIndex < names.size());
        const std::string& name = names[valueIndex++];
        if (IsPlainAscii(name))
            FUZZ_CHECK(value->name == std::u32string(name.begin(), name.end()));
        const std::string stored = *platform::posix::FindSessionValue(*content, name);
        if (value->text && IsPlainAscii(stored))
            FUZZ_CHECK(*value->text == std::u32string(stored.begin(), stored.end()));
    }
    FUZZ_CHECK(!content || valueIndex == names.size());
    FUZZ_CHECK(blocks + leftOutKeys.size() == sessions.size());

    for (const auto& [key, unused] : sessions)
        std::remove((directory + "/" + FileNameForKey(key)).c_str());
    return 0;
}
