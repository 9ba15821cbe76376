/*
 * Keeps a chart resource supplied with a CSubChart through construction, loading and copying.
 * CreateChart builds a chart on the stack and hands it to SetChart; Serialize reaches the attached
 * one through GetSubChart, which also passes on the current project root.
 */
#include "charts/Chart.h"

#include "charts/SubChart.h"
#include "datasets/DataSet.h"
#include "platform/Archive.h"

CALV_IMPLEMENT_CLASS(CChart, CGraphed, 239, false, 44)

CChart::CChart() { CreateChart(nullptr); }
CChart::~CChart() = default;

CSubChart* CChart::GetSubChart() const {
    auto* chart = dynamic_cast<CSubChart*>(m_chart.get());
    // The chart finds its datasets through this resource's project, wherever it was moved.
    if (chart && m_root && chart->GetRoot() != m_root) chart->SetRoot(m_root);
    return chart;
}

void CChart::Serialize(CArchive& ar) {
    CGraphed::Serialize(ar);
    // Loading needs an object to read the stored chart into, so a missing one is made first.
    if (ar.IsLoading() && !GetSubChart()) m_chart = std::make_unique<CSubChart>();
    if (CSubChart* chart = GetSubChart()) {
        chart->Serialize(ar);
        if (ar.IsLoading()) chart->SetRoot(m_root);
    }
}

std::unique_ptr<CNamed> CChart::Duplicate() const {
    // The new object starts with the constructor's empty chart, which CopyFrom replaces when the
    // source has one.
    auto copy = std::make_unique<CChart>();
    copy->CopyFrom(*this);
    return copy;
}

void CChart::CopyFrom(const CNamed& source) {
    CGraphed::CopyFrom(source);
    // A chart resource always keeps a chart.
    if (const auto* other = dynamic_cast<const CGraphed*>(&source); other && other != this && other->GetChartObject())
        SetChart(other->GetChartObject());
}

int CChart::CreateChart(CNamed* source) {
    CSubChart chart;
    chart.SetRoot(m_root);
    if (!source) {
        chart.SetChartType("", kChartFrequency);
    } else if (source->GetType() == kTypeDataSet) {
        if (auto* d = dynamic_cast<CDataSet*>(source)) {
            // The dataset's domain number serves directly as the chart type.
            chart.SetChartType(d->GetName(), static_cast<int>(d->GetDomain()));
            chart.AddLine(d->GetID(), d->HasPhase());
        }
    } else {
        chart.SetChartType(source->GetName(), kChartFrequency);
    }
    SetChart(&chart);
    return 1;
}
