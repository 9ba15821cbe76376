/*
 * Looks up texts by number: the included lists form one array, and the first lookup turns it into
 * a hash map that later calls share.
 */
#include "resources/Strings.h"

#include <unordered_map>

namespace {
struct Entry {
    uint32_t id;
    const char* text;
};

// Each subsystem keeps its texts in its own list; together they are one table.
const Entry kEntries[] = {
#include "resources/strings_core.inc"
#include "resources/strings_datasets.inc"
#include "resources/strings_charts.inc"
#include "resources/strings_measure.inc"
#include "resources/strings_drivers.inc"
#include "resources/strings_network.inc"
#include "resources/strings_shell.inc"
};

const std::unordered_map<uint32_t, const char*>& Table() {
    static const std::unordered_map<uint32_t, const char*> table = [] {
        std::unordered_map<uint32_t, const char*> t;
        // emplace leaves an entry that is already there, so the first of two with the same id
        // wins.
        for (const Entry& e : kEntries) t.emplace(e.id, e.text);
        return t;
    }();
    return table;
}
}  // namespace

std::string LoadString(uint32_t id) {
    auto it = Table().find(id);
    return it == Table().end() ? std::string() : std::string(it->second);
}

bool HasString(uint32_t id) { return Table().count(id) != 0; }

std::vector<uint32_t> DuplicateStringIds() {
    std::unordered_map<uint32_t, int> seen;
    std::vector<uint32_t> twice;
    for (const Entry& e : kEntries) {
        // Testing for exactly 2 reports an id once however often it recurs: three entries count 1,
        // 2, 3 and push only at 2.
        if (++seen[e.id] == 2) twice.push_back(e.id);
    }
    return twice;
}
