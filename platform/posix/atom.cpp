#include "platform/atom.h"

#include "text/ascii.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr unsigned kFirstAtom = 0xC000;
constexpr unsigned kLastAtom = 0xFFFF;

struct Entry {
    std::string name;
    unsigned references = 0;
};

struct Table {
    std::mutex lock;
    std::map<std::uint16_t, Entry> entries;
};

Table& TheTable() {
    static Table table;
    return table;
}

bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

} // namespace

std::uint16_t GlobalAddAtom(const std::string& name) {
    if (name.empty())
        return 0;
    Table& table = TheTable();
    const std::lock_guard guard(table.lock);
    for (auto& [atom, entry] : table.entries) {
        if (SameName(entry.name, name)) {
            ++entry.references;
            return atom;
        }
    }
    // The map is ordered, so the first gap is found in one pass; freed atoms are
    // reused as Windows reuses them.
    unsigned candidate = kFirstAtom;
    for (const auto& [atom, entry] : table.entries) {
        if (atom != candidate)
            break;
        ++candidate;
    }
    if (candidate > kLastAtom)
        return 0;
    const auto atom = static_cast<std::uint16_t>(candidate);
    table.entries.emplace(atom, Entry{name, 1});
    return atom;
}

void GlobalDeleteAtom(std::uint16_t atom) {
    Table& table = TheTable();
    const std::lock_guard guard(table.lock);
    const auto found = table.entries.find(atom);
    if (found != table.entries.end() && --found->second.references == 0)
        table.entries.erase(found);
}

} // namespace platform
