/*
 * Holds the font settings and hands them out through the application object, building them on
 * first request if none are installed. Set writes each change back to the font's record.
 */
#include "charts/ChartFonts.h"

#include <memory>

void CChartFonts::LoadAll() {
    for (int i = 0; i < kCount; ++i) m_fonts[i].LoadSettings(i);
}

void CChartFonts::ResetPrinterFonts() {
    for (CFxFont& f : m_fonts) f.DeleteFonts();
}

CFxFont& CChartFonts::Get(int index) {
    if (index < 0 || index >= kCount) index = 0;
    return m_fonts[index];
}

void CChartFonts::Set(int index, const CFxFont& font) {
    if (index < 0 || index >= kCount) return;
    m_fonts[index].CopyFrom(font);
    m_fonts[index].SaveSettings(index);
}

void InstallChartFonts(CDaxlabApp& app) {
    auto fonts = std::make_unique<CChartFonts>();
    fonts->LoadAll();
    app.SetFonts(std::move(fonts));
}

CChartFonts& GetChartFonts() {
    CDaxlabApp* app = GetApp();
    if (!app) {
        static CChartFonts fallback;
        return fallback;
    }
    // The cast gives null both when no fonts are set and when they are of another class; either
    // way a new set is installed.
    auto* fonts = dynamic_cast<CChartFonts*>(app->GetFonts());
    if (!fonts) {
        InstallChartFonts(*app);
        fonts = static_cast<CChartFonts*>(app->GetFonts());
    }
    return *fonts;
}

CFxFont& GetChartFont(int index) { return GetChartFonts().Get(index); }
void SetChartFont(int index, const CFxFont& font) { GetChartFonts().Set(index, font); }
