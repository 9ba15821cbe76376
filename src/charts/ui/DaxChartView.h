// The view of a chart resource: everything it does it inherits from the chart-capable view;
// it also repaints when its resource changes, and takes the stored chart again when that
// changed (an undone property edit, a refill by Make Chart).
#pragma once

#include <cstdint>
#include <vector>

#include "charts/ui/DaxchView.h"

class CDaxChartView : public CDaxchView {
    Q_OBJECT
public:
    explicit CDaxChartView(CDaxlabDoc* doc, QWidget* parent = nullptr);
    void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) override;

private:
    // The stored form of the resource's chart when the copy last followed it.
    std::vector<uint8_t> m_followed;
    std::vector<uint8_t> StoredChart() const;
};
