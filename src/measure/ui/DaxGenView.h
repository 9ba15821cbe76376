// The view of a signal generator: a chart of its recordings or its output, and the place
// where the user plays, records and measures with the sound card.
#pragma once

#include "charts/ui/DaxchView.h"
#include "measure/ui/ViewMeasurement.h"

class CGenerator;

class CDaxGenView : public CDaxchView {
    Q_OBJECT
public:
    explicit CDaxGenView(CDaxlabDoc* doc, QWidget* parent = nullptr);

    void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) override;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;
    bool HasPendingMeasurement() const override { return m_measure.HasPending(); }
    void StopMeasurement() override { m_measure.Stop(); }

    void OnRecord();
    void RunRecord(bool loop);
    void OnPlay();
    void RunPlay(bool loop);
    void OnConvert();
    // The measurement with its settings dialog: built only once OK was pressed.
    void OnMeasureDistortion();
    void OnMeasureIntermod();
    void ShowChannels(int setting);

    CViewMeasurement& Measurement() { return m_measure; }

private:
    CGenerator* Generator() const;
    template <class Op>
    void Measure();
    template <class Dialog, class Op, class Params>
    void MeasureWithDialog(Params (*load)(), void (*store)(const Params&));

    CViewMeasurement m_measure{this};
};
