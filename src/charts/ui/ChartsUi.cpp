#include "charts/ui/ChartsUi.h"

#include "charts/ui/DaxChartView.h"
#include "charts/ui/DlgLocation.h"
#include "core/Named.h"
#include "shell/LocationBar.h"
#include "shell/ViewTemplates.h"

void RegisterChartsUi() {
    RegisterViewFactory(kTypeChart, [](CDaxlabDoc* doc) -> CDaxlabView* { return new CDaxChartView(doc); });
    // Datasets show as charts until their own view is registered.
    if (!HasViewFactory(kTypeDataSet))
        RegisterViewFactory(kTypeDataSet, [](CDaxlabDoc* doc) -> CDaxlabView* { return new CDaxchView(doc); });
    CLocationBar::SetChildMaker([](CLocationBar* bar) -> QWidget* { return new CDlgLocation(bar); });
}
