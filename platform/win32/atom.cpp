// Global atoms for Windows: the system's global atom table.

#include "platform/atom.h"

#include <windows.h>

// windows.h maps these names onto its A/W functions; ours are the platform's own.
#undef GlobalAddAtom
#undef GlobalDeleteAtom

namespace platform {

std::uint16_t GlobalAddAtom(const std::string& name) {
    return name.empty() ? 0 : GlobalAddAtomA(name.c_str());
}

void GlobalDeleteAtom(std::uint16_t atom) {
    ::GlobalDeleteAtom(atom);
}

} // namespace platform
