// Persistent user settings: profile integers and strings by section and name, and binary
// records by name (kept together under "Structures").
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int GetInt(const std::string& section, const std::string& name, int def) = 0;
    virtual bool SetInt(const std::string& section, const std::string& name, int value) = 0;
    virtual std::string GetString(const std::string& section, const std::string& name,
                                  const std::string& def) = 0;
    virtual bool SetString(const std::string& section, const std::string& name,
                           const std::string& value) = 0;
    // A binary record, or nothing when it is missing or cannot be read.
    virtual std::optional<std::vector<uint8_t>> GetBinary(const std::string& name) = 0;
    virtual bool SetBinary(const std::string& name, const std::vector<uint8_t>& data) = 0;
};

// The store used by the whole program; set by the composition root (or a test).
SettingsStore* GetSettingsStore();
void SetSettingsStore(SettingsStore* store);

// Keeps everything in memory: for tests and for runs without a settings file.
class MemorySettingsStore : public SettingsStore {
public:
    int GetInt(const std::string& section, const std::string& name, int def) override;
    bool SetInt(const std::string& section, const std::string& name, int value) override;
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& def) override;
    bool SetString(const std::string& section, const std::string& name,
                   const std::string& value) override;
    std::optional<std::vector<uint8_t>> GetBinary(const std::string& name) override;
    bool SetBinary(const std::string& name, const std::vector<uint8_t>& data) override;

    // Test aids.
    int writes = 0;  // successful Set* calls
    bool failWrites = false;
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::map<std::string, std::vector<uint8_t>> records;
};
