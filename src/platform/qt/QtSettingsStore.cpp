/*
 * Stores settings through one QSettings object, with each value under a "section/name" key.
 * Getters fall back to the caller's default, or to no value, when a key is missing or does not
 * convert. Setters change the object in memory and then report its status; Sync and the destructor
 * push pending changes to the file.
 */
#include "platform/qt/QtSettingsStore.h"

#include <QSettings>

namespace {
// The slash is the group separator of QSettings, so section "View" and name "Zoom" give
// "View/Zoom", which is Zoom in the group View.
QString Key(const std::string& section, const std::string& name) {
    return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}
}  // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             "Ruvelle", "Calvenor")) {}

QtSettingsStore::QtSettingsStore(const std::string& path)
    : m_settings(std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() { m_settings->sync(); }

int QtSettingsStore::GetInt(const std::string& section, const std::string& name, int def) {
    QVariant v = m_settings->value(Key(section, name));
    if (!v.isValid()) return def;
    bool ok = false;
    // INI values are read back as text, so the number is parsed from it: " 42 " gives 42, while
    // "4x" gives def.
    int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}

bool QtSettingsStore::SetInt(const std::string& section, const std::string& name, int value) {
    m_settings->setValue(Key(section, name), value);
    // The status reflects errors met so far, not a finished write of this value.
    return m_settings->status() == QSettings::NoError;
}

std::string QtSettingsStore::GetString(const std::string& section, const std::string& name,
                                       const std::string& def) {
    QVariant v = m_settings->value(Key(section, name));
    return v.isValid() ? v.toString().toStdString() : def;
}

bool QtSettingsStore::SetString(const std::string& section, const std::string& name,
                                const std::string& value) {
    m_settings->setValue(Key(section, name), QString::fromStdString(value));
    return m_settings->status() == QSettings::NoError;
}

std::optional<std::vector<uint8_t>> QtSettingsStore::GetBinary(const std::string& name) {
    QVariant v = m_settings->value(Key("Structures", name));
    if (!v.isValid() || !v.canConvert<QByteArray>()) return std::nullopt;
    QByteArray bytes = v.toByteArray();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool QtSettingsStore::SetBinary(const std::string& name, const std::vector<uint8_t>& data) {
    // This constructor copies the bytes, so data need not outlive the call.
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    m_settings->setValue(Key("Structures", name), bytes);
    return m_settings->status() == QSettings::NoError;
}

void QtSettingsStore::Sync() { m_settings->sync(); }

std::string QtSettingsStore::FileName() const { return m_settings->fileName().toStdString(); }
