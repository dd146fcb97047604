// ProfileFile for POSIX: our own reader and writer with the rules of Windows'
// GetPrivateProfileString / WritePrivateProfileString (see profile.h).

#include "platform/profile.h"

#include "platform/error.h"
#include "platform/posix/file_util.h"
#include "text/ascii.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kMaxReadLength = 2047; // what a 2048-byte buffer holds

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One line of the file: its text without the terminator, and where it lies.
struct Line {
    std::size_t begin = 0; // offset of the first byte
    std::size_t end = 0;   // offset just past the text (before "\r\n" or "\n")
    std::size_t next = 0;  // offset of the following line
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    std::string_view name;  // section name, or key name (trimmed)
    std::string_view value; // key value (trimmed, quotes not yet removed)
};

std::vector<Line> SplitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < content.size()) {
        Line line;
        line.begin = at;
        const std::size_t newline = content.find('\n', at);
        line.next = newline == std::string_view::npos ? content.size() : newline + 1;
        line.end = newline == std::string_view::npos ? content.size() : newline;
        if (line.end > line.begin && content[line.end - 1] == '\r')
            --line.end;
        const std::string_view text = TrimBlanks(content.substr(line.begin, line.end - line.begin));
        if (!text.empty() && text.front() == '[') {
            const std::size_t close = text.rfind(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Kind::Section;
                line.name = TrimBlanks(text.substr(1, close - 1));
            }
        }
        if (line.kind == Line::Kind::Other && !text.empty() && text.front() != ';') {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos) {
                line.kind = Line::Kind::Key;
                line.name = TrimBlanks(text.substr(0, equals));
                line.value = TrimBlanks(text.substr(equals + 1));
            }
        }
        lines.push_back(line);
        at = line.next;
    }
    return lines;
}

// Index of the first header of `section`, or nothing.
std::optional<std::size_t> FindSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Kind::Section && EqualNoCase(lines[i].name, section))
            return i;
    return std::nullopt;
}

// The line terminator the file already uses; "\n" for a new file.
std::string_view LineEnding(std::string_view content) {
    const std::size_t newline = content.find('\n');
    if (newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

// Ends an unterminated last line of `text` before more lines go after it. A lone CR
// there already ends the line's text, so it only needs its LF: another CR would
// become part of that line's value.
void EndLastLine(std::string& text, std::string_view eol) {
    if (text.empty() || text.back() == '\n')
        return;
    text.append(text.back() == '\r' ? "\n" : eol);
}

} // namespace

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    std::string_view result;
    std::string content;
    bool found = false;
    if (posix::ReadWholeFile(m_path, content)) {
        const std::vector<Line> lines = SplitLines(content);
        if (const auto header = FindSection(lines, TrimBlanks(section))) {
            const std::string_view wanted = TrimBlanks(key);
            for (std::size_t i = *header + 1; i < lines.size(); ++i) {
                if (lines[i].kind == Line::Kind::Section)
                    break;
                if (lines[i].kind == Line::Kind::Key && EqualNoCase(lines[i].name, wanted)) {
                    result = lines[i].value;
                    found = true;
                    break;
                }
            }
        }
    }
    if (!found) {
        // GetPrivateProfileString strips trailing spaces (not tabs) from the default
        // and then treats it as a stored value, quotes included.
        result = defaultValue;
        while (!result.empty() && result.back() == ' ')
            result.remove_suffix(1);
    }
    if (result.size() >= 2 && (result.front() == '"' || result.front() == '\'') &&
        result.back() == result.front()) {
        result.remove_prefix(1);
        result.remove_suffix(1);
    }
    return std::string(result.substr(0, kMaxReadLength));
}

void ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    RefuseWhatLinesCannotHold(section, key, value);

    std::string content;
    if (!posix::ReadWholeFile(m_path, content) && errno != ENOENT)
        ThrowUnableToWrite(m_path);

    const std::vector<Line> lines = SplitLines(content);
    const std::string_view eol = LineEnding(content);
    const std::string_view sectionName = TrimBlanks(section);
    const std::string_view keyName = TrimBlanks(key);

    std::string updated;
    if (const auto header = FindSection(lines, sectionName)) {
        std::optional<std::size_t> keyLine;
        std::size_t lastFilled = *header; // last non-blank line of the section
        for (std::size_t i = *header + 1; i < lines.size(); ++i) {
            if (lines[i].kind == Line::Kind::Section)
                break;
            if (lines[i].kind == Line::Kind::Key && EqualNoCase(lines[i].name, keyName)) {
                keyLine = i;
                break;
            }
            if (!TrimBlanks(std::string_view(content).substr(lines[i].begin,
                                                             lines[i].end - lines[i].begin))
                     .empty())
                lastFilled = i;
        }
        if (keyLine) {
            // Keep the stored spelling of the key; replace the rest of the line.
            const Line& line = lines[*keyLine];
            updated = content.substr(0, line.begin);
            updated.append(line.name);
            updated += '=';
            updated += value;
            updated.append(content, line.end, std::string::npos);
        } else {
            const Line& after = lines[lastFilled];
            updated = content.substr(0, after.next);
            EndLastLine(updated, eol);
            updated.append(keyName);
            updated += '=';
            updated += value;
            updated.append(eol);
            updated.append(content, after.next, std::string::npos);
        }
    } else {
        updated = content;
        EndLastLine(updated, eol);
        updated += '[';
        updated.append(sectionName);
        updated += ']';
        updated.append(eol);
        updated.append(keyName);
        updated += '=';
        updated += value;
        updated.append(eol);
    }

    // The settings file is where the user keeps it: a stranger's link there is refused,
    // not replaced, so no setting lands anywhere but in the user's own file. A write that
    // changes no byte replaces nothing (the window's place is written at every hide, most
    // often as it was, and a replacement costs two fsyncs), but is refused all the same
    // where a replacement would be.
    const bool written =
        updated == content
            ? posix::Replaceable(m_path, posix::ForeignLink::Refuse)
            : posix::ReplaceFileAtomically(m_path, updated, 0666, posix::ForeignLink::Refuse);
    if (!written)
        ThrowUnableToWrite(m_path);
}

} // namespace platform
