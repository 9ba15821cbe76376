// The settings store on an INI file in the user's configuration folder (organisation
// "Ruvelle", application "Calvenor"); binary records live under "Structures".
#pragma once

#include <memory>

#include "platform/SettingsStore.h"

class QSettings;

class QtSettingsStore : public SettingsStore {
public:
    // The user's own settings file.
    QtSettingsStore();
    // A settings file at `path` (tests, or a portable setup).
    explicit QtSettingsStore(const std::string& path);
    ~QtSettingsStore() override;

    int GetInt(const std::string& section, const std::string& name, int def) override;
    bool SetInt(const std::string& section, const std::string& name, int value) override;
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& def) override;
    bool SetString(const std::string& section, const std::string& name,
                   const std::string& value) override;
    std::optional<std::vector<uint8_t>> GetBinary(const std::string& name) override;
    bool SetBinary(const std::string& name, const std::vector<uint8_t>& data) override;

    void Sync();
    std::string FileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
