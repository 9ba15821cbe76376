/*
 * Connects the chart windows to the shell and the chart model by handing each a small callback
 * that builds a view, runs a dialog or makes the location bar's child.
 */
#include "charts/ui/ChartsUi.h"

#include "charts/FxFont.h"

#include "charts/ui/DaxChartView.h"
#include "charts/ui/DlgChart.h"
#include "charts/ui/DlgFont.h"
#include "charts/ui/DlgLocation.h"
#include "core/Named.h"
#include "shell/LocationBar.h"
#include "shell/ViewTemplates.h"

void RegisterChartsUi() {
    RegisterViewFactory(kTypeChart, [](CDaxlabDoc* doc) -> CDaxlabView* { return new CDaxChartView(doc); });
    // Datasets show as charts until their own view is registered.
    if (!HasViewFactory(kTypeDataSet))
        RegisterViewFactory(kTypeDataSet, [](CDaxlabDoc* doc) -> CDaxlabView* { return new CDaxchView(doc); });
    // The hook carries the parent as a plain void pointer, so a caller must pass a QWidget pointer
    // or null for this cast to hold.
    SetChartPropertiesEditor([](CSubChart& chart, void* parent, CDrawObj* item) {
        return CDlgChart::Edit(chart, static_cast<QWidget*>(parent), item);
    });
    SetFontChooser([](CFxFont& font, void* parent) { return CDlgFont::Choose(font, static_cast<QWidget*>(parent)); });
    CLocationBar::SetChildMaker([](CLocationBar* bar) -> QWidget* { return new CDlgLocation(bar); });
}
