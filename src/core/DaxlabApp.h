// The application object's model: the profile values and settings records that more than
// one subsystem reads, the busy flag and the last active resource view.
#pragma once

#include <cstdint>
#include <string>

class SettingsStore;

class CDaxlabApp {
public:
    CDaxlabApp();
    ~CDaxlabApp();

    // Reads the profile values (and, once they exist, the settings records) from the store.
    void LoadSettings(SettingsStore* store);

    int GetShowLongTitle() const { return m_showLongTitle; }
    int GetShowPath() const { return m_showPath; }
    void SetShowLongTitleForTest(int v) { m_showLongTitle = v; }
    void SetShowPathForTest(int v) { m_showPath = v; }

    int GetAppBusyFlag() const { return m_busy; }
    void SetAppBusyFlag(int value) { m_busy = value; }

    void* GetActiveResourceView() const { return m_activeView; }
    void SetActiveResourceView(void* view) { m_activeView = view; }

private:
    SettingsStore* m_store = nullptr;
    int m_showLongTitle = 0;
    int m_showPath = 0;
    int m_busy = 0;
    void* m_activeView = nullptr;
};

// The one application object; null until the program (or a test) makes one.
CDaxlabApp* GetApp();
void SetApp(CDaxlabApp* app);
