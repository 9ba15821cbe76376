// The application object's model: the profile values and settings records that more than
// one subsystem reads, the busy flag, the last active resource view and the hook for the
// fonts of charts and schematics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/SettingsRecords.h"

class SettingsStore;

// The seven application fonts live with the charts, above the core. The charts code derives
// from this, fills it in with CDaxlabApp::SetFonts at start-up and reaches its own class back
// through GetFonts; the application only owns it and forwards the calls it must make itself.
class CAppFonts {
public:
    virtual ~CAppFonts() = default;
    // Every font drops its cached printer fonts so they are made again for the next printer.
    virtual void ResetPrinterFonts() = 0;
};

class CDaxlabApp {
public:
    CDaxlabApp();
    ~CDaxlabApp();

    // Reads the profile values, then the "Measure", "Marker" and "EnclosureInfo" records,
    // each taking its defaults when it cannot be read. The store is kept for later writes.
    void LoadSettings(SettingsStore* store);

    // Profile values.
    int GetShowLongTitle() const { return m_showLongTitle; }
    int GetShowPath() const { return m_showPath; }
    void SetShowLongTitleForTest(int v) { m_showLongTitle = v; }
    void SetShowPathForTest(int v) { m_showPath = v; }
    int GetIsMetric() const { return m_isMetric; }
    void SetIsMetric(int value);  // writes the profile value only when it changed
    int GetSingleClick() const { return m_singleClick; }
    void SetSingleClick(int value);  // writes the profile value only when it changed
    int GetNetworkPrecision(int index) const;  // index 0 only; others answer 0
    void SetNetworkPrecision(int index, int value);
    int GetShowChannels() const { return m_showChannels; }
    void SetShowChannels(int value);
    // Startup/UseLast as read at start-up.
    int GetUseLast() const { return m_useLast; }

    int GetAppBusyFlag() const { return m_busy; }
    void SetAppBusyFlag(int value) { m_busy = value; }

    void* GetActiveResourceView() const { return m_activeView; }
    void SetActiveResourceView(void* view) { m_activeView = view; }

    // Fonts (owned).
    void SetFonts(std::unique_ptr<CAppFonts> fonts) { m_fonts = std::move(fonts); }
    CAppFonts* GetFonts() const { return m_fonts.get(); }
    void DeleteFonts() { m_fonts.reset(); }
    void ResetPrinterFonts();

    // Settings records: 0 on success, 1 on any failure. A stored record longer than `size`
    // fails; a shorter one fills only its own length and leaves the rest of `buffer` alone.
    int ReadBinary(const std::string& name, void* buffer, size_t size);
    int WriteBinary(const std::string& name, const void* data, size_t size);
    // The same with the record name taken from the string table.
    int ReadStructure(uint32_t stringId, void* buffer, size_t size);
    int WriteStructure(uint32_t stringId, const void* data, size_t size);

    void GetMeasureSettings(MeasureSettings& out) const { out = m_measure; }
    void SetMeasureSettings(const MeasureSettings& in);  // writes "Measure" at once
    int GetMarkerFlag(int kind) const;
    // The entry of kind 0 to 2, writable in place; null for any other kind.
    MarkerEntry* GetMarkerSettings(int kind);
    // Stores the entry for kinds 0 to 2 and writes the whole "Marker" record in every case.
    void SetMarkerSettings(int kind, const MarkerEntry& entry);
    EnclosureInfo GetEnclosureInfo() const { return m_enclosureInfo; }
    void SetEnclosureInfo(EnclosureInfo word);  // writes "EnclosureInfo"
    // Words 3 to 12 take their defaults when the record is unreadable; words 0 to 2 are
    // always cleared.
    void GetRecordingInfo(RecordingInfo& out);
    void SetRecordingInfo(const RecordingInfo& in);

private:
    SettingsStore* Store() const;

    SettingsStore* m_store = nullptr;
    int m_showLongTitle = 0;
    int m_showPath = 0;
    int m_singleClick = 0;
    int m_isMetric = 0;
    int m_busy = 0;
    void* m_activeView = nullptr;
    int m_networkPrecision = 3;
    int m_showChannels = 4;
    int m_useLast = 1;
    std::unique_ptr<CAppFonts> m_fonts;
    MeasureSettings m_measure;
    MarkerSettings m_marker;
    EnclosureInfo m_enclosureInfo = 0;
};

// The one application object; null until the program (or a test) makes one.
CDaxlabApp* GetApp();
void SetApp(CDaxlabApp* app);
