#pragma once

#include <string>

// Writes every saved session to `path` as the .reg file that "regedit /E" writes for
// HKEY_CURRENT_USER\Software\SimonTatham\PuTTY\Sessions: UTF-16LE with a byte-order
// mark, CRLF line ends, the "Windows Registry Editor Version 5.00" header, then a
// block per key (the sessions key, then each session), each after a blank line, and
// a blank line at the end.
//
// On Windows the registry editor itself writes the file (platform/regedit.h), and
// the result says whether this call wrote it. Elsewhere the in-process exporter
// described below stands in for the editor.
//
// - Key names are PuTTY for Windows' names: the session name in Windows-1252 when it
//   is UTF-8 that Windows-1252 can hold (else its bytes as they are), escaped with
//   UrlEncode. Sessions come in the registry editor's order: by that key name
//   compared in upper case.
// - Values come in their stored order. PuTTY's integer settings are written as
//   "Name"=dword:xxxxxxxx (PuTTY for Windows reads them only from a DWORD), with the
//   value PuTTY for Unix reads from the text: atoi, so " 80x" is 80, "junk" and ""
//   are 0, and -1 is ffffffff. Every other value is "Name"="text" with "\" and """
//   escaped; its bytes are read as UTF-8 when they are valid UTF-8, else as
//   Windows-1252, and end at a NUL byte.
//
// The file is replaced atomically (a temporary file beside it, fsync, rename): an
// earlier file keeps its mode, a new one is private (0600), and when the export fails
// an earlier file is left as it was. Returns whether this call wrote the file; false
// also when the sessions key does not exist (as regedit fails on a missing key).
// Raises platform::Error as the registry does while the sessions are read.
bool ExportSessions(const std::string& path);
