#pragma once

#include <string>

// Writes every saved session to `path` as the .reg file that "regedit /E" writes for
// HKEY_CURRENT_USER\Software\SimonTatham\PuTTY\Sessions: UTF-16LE with a byte-order
// mark, CRLF line ends, the "Windows Registry Editor Version 5.00" header, then a
// block per key (the sessions key, then each session). PuTTY's integer settings are
// written as dword: values, so PuTTY for Windows reads them; names are re-escaped for
// the Windows registry. The file is replaced atomically; an earlier file is left as
// it was when the export fails. Returns whether this call wrote the file.
bool ExportSessions(const std::string& path);
