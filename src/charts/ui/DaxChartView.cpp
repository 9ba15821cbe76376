/*
 * Keeps a chart window in step with its resource by comparing serialized bytes, so a mere repaint
 * request does not cost the user the zoom.
 */
#include "charts/ui/DaxChartView.h"

#include "charts/Chart.h"
#include "charts/SubChart.h"
#include "platform/Archive.h"

CDaxChartView::CDaxChartView(CDaxlabDoc* doc, QWidget* parent) : CDaxchView(doc, parent) {}

std::vector<uint8_t> CDaxChartView::StoredChart() const {
    auto* resource = dynamic_cast<CChart*>(GetObject());
    CSubChart* chart = resource ? resource->GetSubChart() : nullptr;
    if (!chart) return {};
    CArchive ar;
    chart->Serialize(ar);
    return ar.TakeBytes();
}

void CDaxChartView::OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) {
    const uint32_t own = GetObjectId();
    if (own != 0 && (id == 0 || id == own)) {
        // The copy keeps its zoom until the stored chart itself changes.
        std::vector<uint8_t> stored = StoredChart();
        // Without a copy yet, only the bytes are noted, since EnsureChart will take the stored
        // chart later. The base update runs last and handles the readout and the general repaint.
        if (GetChart() && stored != m_followed) {
            if (auto* resource = dynamic_cast<CChart*>(GetObject())) SetChart(resource->GetSubChart());
        }
        m_followed = std::move(stored);
        update();
    }
    CDaxchView::OnUpdate(sender, id, hint);
}
