/*
 * Loads the profile values and settings records into memory and writes changes back to the
 * settings store as they are made. Getters answer from the copies held here, while the recording
 * record is read from the store on each request. The records all pass through ReadBinary and
 * WriteBinary as raw bytes of their structures, so changing a structure's layout changes what a
 * stored record means.
 */
#include "core/DaxlabApp.h"

#include <cstring>
#include <vector>

#include "platform/SettingsStore.h"
#include "resources/Strings.h"

namespace {
CDaxlabApp* g_app = nullptr;

constexpr uint32_t kIdsRecordingInfo = 6079;
const char kMeasureRecord[] = "Measure";
const char kMarkerRecord[] = "Marker";
const char kEnclosureRecord[] = "EnclosureInfo";
}  // namespace

CDaxlabApp* GetApp() { return g_app; }
void SetApp(CDaxlabApp* app) { g_app = app; }

CDaxlabApp::CDaxlabApp() = default;
CDaxlabApp::~CDaxlabApp() {
    // Another object may have been set since, and its pointer must survive this destructor.
    if (g_app == this) g_app = nullptr;
}

// The store given to LoadSettings wins over the platform's; the answer can still be null, so
// callers test it.
SettingsStore* CDaxlabApp::Store() const { return m_store ? m_store : GetSettingsStore(); }

void CDaxlabApp::LoadSettings(SettingsStore* store) {
    m_store = store;
    m_busy = 0;
    // Without a store the profile values stay as they are, and later writes go to the platform's
    // store if there is one.
    if (!store) return;
    m_showLongTitle = store->GetInt("Display", "ShowLongTitle", 0);
    m_showPath = store->GetInt("Display", "ShowPath", 0);
    m_isMetric = store->GetInt("Display", "IsMetric", 0);
    m_singleClick = store->GetInt("Interface", "SingleClick", 0);
    m_networkPrecision = store->GetInt("Network", "Precision", 3);
    m_showChannels = store->GetInt("Signal", "ShowChannels", 4);
    m_useLast = store->GetInt("Startup", "UseLast", 1);

    // The records start zeroed, so a short stored record leaves the rest at 0.
    std::memset(&m_measure, 0, sizeof m_measure);
    std::memset(&m_marker, 0, sizeof m_marker);
    m_enclosureInfo = 0;
    // A failed read leaves the buffer untouched, so the zeroed record is replaced here by the
    // structure's own defaults.
    if (ReadBinary(kMeasureRecord, &m_measure, sizeof m_measure) != 0) m_measure = MeasureSettings();
    if (ReadBinary(kMarkerRecord, &m_marker, sizeof m_marker) != 0) m_marker = MarkerSettings();
    // The word was cleared above and a failed read does not touch it, so this leaves exactly the
    // default bits.
    if (ReadBinary(kEnclosureRecord, &m_enclosureInfo, sizeof m_enclosureInfo) != 0)
        m_enclosureInfo |= kEnclosureInfoDefaultBits;
}

void CDaxlabApp::SetIsMetric(int value) {
    if (value == m_isMetric) return;
    m_isMetric = value;
    if (SettingsStore* s = Store()) s->SetInt("Display", "IsMetric", value);
}

void CDaxlabApp::SetSingleClick(int value) {
    if (value == m_singleClick) return;
    m_singleClick = value;
    if (SettingsStore* s = Store()) s->SetInt("Interface", "SingleClick", value);
}

int CDaxlabApp::GetNetworkPrecision(int index) const { return index == 0 ? m_networkPrecision : 0; }

void CDaxlabApp::SetNetworkPrecision(int index, int value) {
    if (index != 0) return;
    m_networkPrecision = value;
    if (SettingsStore* s = Store()) s->SetInt("Network", "Precision", value);
}

void CDaxlabApp::SetShowChannels(int value) {
    m_showChannels = value;
    if (SettingsStore* s = Store()) s->SetInt("Signal", "ShowChannels", value);
}

void CDaxlabApp::ResetPrinterFonts() {
    if (m_fonts) m_fonts->ResetPrinterFonts();
}

int CDaxlabApp::ReadBinary(const std::string& name, void* buffer, size_t size) {
    SettingsStore* s = Store();
    if (!s || !buffer) return 1;
    std::optional<std::vector<uint8_t>> value = s->GetBinary(name);
    // A record that is too long is refused whole, not cut: 16 stored bytes fail for a 12-byte
    // buffer, while 8 fill its first 8.
    if (!value || value->size() > size) return 1;
    if (!value->empty()) std::memcpy(buffer, value->data(), value->size());
    return 0;
}

int CDaxlabApp::WriteBinary(const std::string& name, const void* data, size_t size) {
    SettingsStore* s = Store();
    // Null data is accepted with size 0 and stores an empty record.
    if (!s || (!data && size)) return 1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> record(bytes, bytes + size);
    return s->SetBinary(name, record) ? 0 : 1;
}

int CDaxlabApp::ReadStructure(uint32_t stringId, void* buffer, size_t size) {
    const std::string name = LoadString(stringId);
    // An id without text would otherwise read a record with an empty name.
    if (name.empty()) return 1;
    return ReadBinary(name, buffer, size);
}

int CDaxlabApp::WriteStructure(uint32_t stringId, const void* data, size_t size) {
    const std::string name = LoadString(stringId);
    if (name.empty()) return 1;
    return WriteBinary(name, data, size);
}

void CDaxlabApp::SetMeasureSettings(const MeasureSettings& in) {
    m_measure = in;
    WriteBinary(kMeasureRecord, &m_measure, sizeof m_measure);
}

int CDaxlabApp::GetMarkerFlag(int kind) const {
    return kind >= 0 && kind < 3 ? m_marker.kinds[kind].shown : 0;
}

MarkerEntry* CDaxlabApp::GetMarkerSettings(int kind) {
    return kind >= 0 && kind < 3 ? &m_marker.kinds[kind] : nullptr;
}

void CDaxlabApp::SetMarkerSettings(int kind, const MarkerEntry& entry) {
    if (kind >= 0 && kind < 3) m_marker.kinds[kind] = entry;
    // The whole record goes out, so entries edited in place through GetMarkerSettings are stored
    // here too.
    WriteBinary(kMarkerRecord, &m_marker, sizeof m_marker);
}

void CDaxlabApp::SetEnclosureInfo(EnclosureInfo word) {
    m_enclosureInfo = word;
    WriteBinary(kEnclosureRecord, &m_enclosureInfo, sizeof m_enclosureInfo);
}

void CDaxlabApp::GetRecordingInfo(RecordingInfo& out) {
    // A stored record shorter than the structure counts as read, and the words past its end keep
    // what the caller passed in.
    if (ReadStructure(kIdsRecordingInfo, &out, sizeof out) != 0) {
        // Only words 3 to 12 take defaults here; 0 to 2 are cleared below in every case.
        const RecordingInfo defaults;
        // The block copy relies on field order: whatever lies from playOutput to the end takes its
        // default, so a field placed ahead of it would not.
        const size_t from = offsetof(RecordingInfo, playOutput);
        std::memcpy(reinterpret_cast<uint8_t*>(&out) + from, reinterpret_cast<const uint8_t*>(&defaults) + from,
                    sizeof out - from);
    }
    // These describe a running session, so stored values are never handed out.
    out.recording = 0;
    out.continuous = 0;
    out.loopPlay = 0;
}

void CDaxlabApp::SetRecordingInfo(const RecordingInfo& in) { WriteStructure(kIdsRecordingInfo, &in, sizeof in); }
