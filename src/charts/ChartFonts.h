// The application's seven font settings: 0 chart title, 1 subtitle, 2 axis title, 3 axis
// scale, 4 legend, 5 network values, 6 network labels. The application object owns them.
#pragma once

#include <array>

#include "charts/FxFont.h"
#include "core/DaxlabApp.h"

class CChartFonts : public CAppFonts {
public:
    static constexpr int kCount = 7;
    enum : int { kTitle = 0, kSubtitle = 1, kAxisTitle = 2, kAxisScale = 3, kLegend = 4, kNetworkValues = 5, kNetworkLabels = 6 };

    // Each font loads its own record.
    void LoadAll();
    void ResetPrinterFonts() override;

    // An index above 6 answers font 0.
    CFxFont& Get(int index);
    // Index 0 to 6: the font copies `font` and saves its record; larger indexes do nothing.
    void Set(int index, const CFxFont& font);

private:
    std::array<CFxFont, kCount> m_fonts;
};

// Makes the seven fonts for `app`, each from its record, and hands them to it.
void InstallChartFonts(CDaxlabApp& app);
// The application's fonts; made (from their records) when the application has none yet.
// Without an application object a process-wide set with the defaults answers.
CChartFonts& GetChartFonts();
CFxFont& GetChartFont(int index);
void SetChartFont(int index, const CFxFont& font);
