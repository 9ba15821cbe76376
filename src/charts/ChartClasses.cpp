/*
 * Makes the chart classes known to the class registry and gives CDataSet the function that builds
 * its chart. Only CChart is registered under a resource type; the rest are registered by class
 * alone.
 */
#include "charts/ChartClasses.h"

#include "charts/Chart.h"
#include "charts/FxFont.h"
#include "charts/SubChart.h"
#include "datasets/DataSet.h"
#include "platform/Object.h"

void RegisterChartClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    r.RegisterType(kTypeChart, CChart::classInfo);
    for (const ClassInfo* info : {&CSubChart::classInfo, &CDrawObj::classInfo, &CObjColor::classInfo, &CGrid::classInfo,
                                  &CGridZ::classInfo, &CDataLine::classInfo, &CLegend::classInfo, &CMarker::classInfo,
                                  &CBorder::classInfo, &CInside::classInfo, &CFxFont::classInfo})
        r.Register(*info);
    CDataSet::SetChartBuilder(&BuildDataSetChart);
}

int BuildDataSetChart(CDataSet& dataset) {
    if (dataset.GetCount() == 0) {
        dataset.SetChart(nullptr);
        return 1;
    }
    CSubChart chart;
    // The line added below holds just the dataset's ID, so the chart needs the project root to
    // find the data.
    chart.SetRoot(dataset.GetRoot());
    chart.SetChartType("", static_cast<int>(dataset.GetDomain()));
    chart.AddLine(dataset.GetID(), dataset.GetDomain() != DatasetDomain::Time);
    dataset.SetChart(&chart);
    return 1;
}
