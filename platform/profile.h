#pragma once

#include <string>

namespace platform {

// A Windows profile (INI) file, read and written one key at a time with the rules of
// GetPrivateProfileString / WritePrivateProfileString: section and key names compare
// without regard to case; a read strips surrounding blanks and one pair of enclosing
// quotes and is cut at 2047 bytes; a missing key gives the default less its trailing
// spaces, its quotes stripped the same way; a write creates the file and the section
// when missing and keeps every other line (unknown keys and comments included).
// Nothing is cached: every call opens and closes the file. Windows: those functions
// themselves.
//
// A refused write raises "Unable to write to <path>": a missing or unwritable
// directory, a read-only file, and a section, key or value holding CR, LF or NUL (or
// a key holding '=', or a blank key), which would break the file's lines.
//
// On POSIX every write replaces the file atomically (temporary file, fsync, rename),
// keeping its mode, so a crash never leaves half a file; one that would change no byte
// leaves the file as it is, and is refused wherever a replacement would be. A new key goes after
// the last non-blank line of its section, a new section at the end of the file, with the line
// ending the file already uses.
class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return m_path; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Signed 32-bit integer: decimal, or hexadecimal after "$", "x", "X", "0x" or "0X"
    // (at most eight digits, taken as a 32-bit pattern), with an optional sign after
    // leading blanks. Anything else, trailing text and overflow included, gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Written as "1" or "0".
    void WriteBool(const std::string& section, const std::string& key, bool value);

private:
    // Raises the write refusal for what a file of lines cannot hold.
    void RefuseWhatLinesCannotHold(const std::string& section, const std::string& key,
                                   const std::string& value) const;

    std::string m_path;
};

// The integer rule of ProfileFile::ReadInteger applied to text.
int ParseProfileInteger(const std::string& text, int defaultValue);

} // namespace platform
