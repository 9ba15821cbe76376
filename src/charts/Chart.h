// The chart resource: a named chart in the project tree that, unlike every other chartable
// resource, stores its chart in the project file.
#pragma once

#include <memory>

#include "core/Named.h"

class CSubChart;

class CChart : public CGraphed {
    CALV_DECLARE_CLASS(CChart)
public:
    // Attaches an empty frequency chart.
    CChart();
    ~CChart() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kTypeChart; }
    std::unique_ptr<CNamed> Duplicate() const override;
    void CopyFrom(const CNamed& source) override;
    // Replaces the whole chart: empty for no source, one line for a dataset. Answers 1.
    int CreateChart(CNamed* source) override;

    CSubChart* GetSubChart() const;
};
