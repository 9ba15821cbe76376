#include "core/DaxlabApp.h"

#include "platform/SettingsStore.h"

namespace {
CDaxlabApp* g_app = nullptr;
}

CDaxlabApp* GetApp() { return g_app; }
void SetApp(CDaxlabApp* app) { g_app = app; }

CDaxlabApp::CDaxlabApp() = default;
CDaxlabApp::~CDaxlabApp() {
    if (g_app == this) g_app = nullptr;
}

void CDaxlabApp::LoadSettings(SettingsStore* store) {
    m_store = store;
    if (!store) return;
    m_showLongTitle = store->GetInt("Display", "ShowLongTitle", 0);
    m_showPath = store->GetInt("Display", "ShowPath", 0);
    m_busy = 0;
}
