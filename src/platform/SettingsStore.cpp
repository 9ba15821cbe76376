/*
 * Keeps settings in two in-memory maps, strings under section and name and binary records under a
 * name alone, and holds the pointer to the store in use. Integers are stored as decimal text, so
 * GetInt parses whatever SetInt or SetString wrote.
 */
#include "platform/SettingsStore.h"

#include <charconv>

namespace {
SettingsStore* g_store = nullptr;
}

SettingsStore* GetSettingsStore() { return g_store; }
void SetSettingsStore(SettingsStore* store) { g_store = store; }

int MemorySettingsStore::GetInt(const std::string& section, const std::string& name, int def) {
    auto it = values.find({section, name});
    if (it == values.end()) return def;
    int v = def;
    const std::string& s = it->second;
    // Parsing stops at the first character that does not fit: "12px" gives 12, while "abc", an
    // empty string or a number too large for int gives def.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : def;
}

bool MemorySettingsStore::SetInt(const std::string& section, const std::string& name, int value) {
    return SetString(section, name, std::to_string(value));
}

std::string MemorySettingsStore::GetString(const std::string& section, const std::string& name,
                                           const std::string& def) {
    auto it = values.find({section, name});
    return it == values.end() ? def : it->second;
}

bool MemorySettingsStore::SetString(const std::string& section, const std::string& name,
                                    const std::string& value) {
    // A refused write leaves the old value and the write count as they were.
    if (failWrites) return false;
    values[{section, name}] = value;
    ++writes;
    return true;
}

std::optional<std::vector<uint8_t>> MemorySettingsStore::GetBinary(const std::string& name) {
    auto it = records.find(name);
    if (it == records.end()) return std::nullopt;
    return it->second;
}

bool MemorySettingsStore::SetBinary(const std::string& name, const std::vector<uint8_t>& data) {
    if (failWrites) return false;
    records[name] = data;
    ++writes;
    return true;
}
