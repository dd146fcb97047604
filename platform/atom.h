#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Global atoms: a 16-bit number that stands for a name, used as the identifier of a
// hot key. Win32: the system's global atom table (GlobalAddAtomA / GlobalDeleteAtom).
// POSIX: a table of this process alone, which is all a hot key's identifier needs.
//
// Adding a name that is already present (compared without regard to ASCII letter
// case) returns its atom and counts one more reference; each GlobalDeleteAtom drops
// one reference, and the atom is free again when none is left. Atoms for names lie
// in 0xC000..0xFFFF. GlobalAddAtom returns 0, and adds nothing, for an empty name or
// when no atom is left. Neither function raises an error.
std::uint16_t GlobalAddAtom(const std::string& name);
void GlobalDeleteAtom(std::uint16_t atom);

} // namespace platform
