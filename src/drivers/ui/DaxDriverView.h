// The driver view: the driver's chart, its measurements (through the shared measuring part
// of the views) and the estimate of its parameters.
#pragma once

#include <memory>

#include "charts/ui/DaxchView.h"
#include "measure/ui/ViewMeasurement.h"

class CDriver;

class CDaxDriverView : public CDaxchView {
    Q_OBJECT
public:
    explicit CDaxDriverView(CDaxlabDoc* doc, QWidget* parent = nullptr);

    CDriver* GetDriver() const;
    bool HasPendingMeasurement() const override { return m_measure.HasPending(); }
    void StopMeasurement() override { m_measure.Stop(); }
    CViewMeasurement& Measurement() { return m_measure; }

    void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) override;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    void OnEstimate();
    // Starts the measurement of a Measure command; answers the start's result, or -1 when
    // it was not started.
    int Measure(uint32_t command);

private:
    CViewMeasurement m_measure{this};
};
