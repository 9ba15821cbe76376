/*
 * Connects the driver view's commands to the estimate and to the measurements. OnCommand sends the
 * estimate to OnEstimate, the ids listed in IsMeasureCommand to Measure and the rest to the base
 * class; OnUpdateCommand splits the ids the same way to enable them. Measure gets its operation
 * from MeasurementFor and hands it to m_measure, whose change callback repaints the view.
 */
#include "drivers/ui/DaxDriverView.h"

#include "drivers/Driver.h"
#include "drivers/OpEstimateDriver.h"
#include "drivers/ui/DlgEstimateDriver.h"
#include "measure/DistortionOps.h"
#include "measure/MeasureKinds.h"
#include "measure/ui/DlgMsr.h"

namespace {
enum : uint32_t {
    kCmdEstimate = 32776,
    kCmdFreeAir = 32812,
    kCmdSealed = 32825,
    kCmdImpedance = 32817,
    kCmdPulse = 32824,
    kCmdOnAxis = 32840,
    kCmdOffAxis30 = 32831,
    kCmdOffAxis60 = 32839,
    kCmdNearField = 32822,
    kCmdFarField = 32810,
    kCmdDistortion = 32809,
};

// This list and the switch in MeasurementFor must name the same commands: an id found only here is
// claimed by OnCommand, but Measure then answers -1 and starts nothing.
bool IsMeasureCommand(uint32_t command) {
    for (uint32_t c : {kCmdFreeAir, kCmdSealed, kCmdImpedance, kCmdPulse, kCmdOnAxis, kCmdOffAxis30,
                       kCmdOffAxis60, kCmdNearField, kCmdFarField, kCmdDistortion})
        if (c == command) return true;
    return false;
}

// The measurements share a constructor shape and a base type, so each case below differs only in
// its Op.
template <class Op>
std::unique_ptr<COpPlayRecord> Make(CNamed* target, SoundCallback window) {
    return std::make_unique<Op>(target, std::move(window));
}

// The measurement of each Measure command.
std::unique_ptr<COpPlayRecord> MeasurementFor(uint32_t command, CNamed* target, SoundCallback w) {
    switch (command) {
        case kCmdFreeAir: return Make<COpMsrFreeAir>(target, std::move(w));
        case kCmdSealed: return Make<COpMsrSealed>(target, std::move(w));
        case kCmdImpedance: return Make<COpMsrDriverImpedance>(target, std::move(w));
        case kCmdPulse: return Make<COpMsrPulse>(target, std::move(w));
        case kCmdOnAxis: return Make<COpMsrOnAxis>(target, std::move(w));
        case kCmdOffAxis30: return Make<COpMsrOffAxis30>(target, std::move(w));
        case kCmdOffAxis60: return Make<COpMsrOffAxis60>(target, std::move(w));
        case kCmdNearField: return Make<COpMsrNearField>(target, std::move(w));
        case kCmdFarField: return Make<COpMsrFarField>(target, std::move(w));
        case kCmdDistortion: return Make<COpMsrDistortion>(target, std::move(w));
        default: return nullptr;
    }
}
}  // namespace

CDaxDriverView::CDaxDriverView(CDaxlabDoc* doc, QWidget* parent) : CDaxchView(doc, parent) {
    m_measure.SetOnChange([this] { update(); });
}

CDriver* CDaxDriverView::GetDriver() const {
    CNamed* r = GetObject();
    return r && r->GetType() == kTypeDriver ? static_cast<CDriver*>(r) : nullptr;
}

void CDaxDriverView::OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) {
    if (CDriver* d = GetDriver()) {
        // Id 0 only resyncs the lines; a change of the driver, its impedance or its on-axis
        // dataset rebuilds the chart.
        if (id == 0) {
            ResyncLines();
        } else if (id == d->GetID() || id == d->ImpedanceId || id == d->OnAxisId) {
            // A new measurement or estimate: the driver builds its chart afresh.
            SetChart(nullptr);
            d->CreateChart(nullptr);
        }
    }
    // Runs last and for every id, so the base class finds the chart already rebuilt.
    CDaxchView::OnUpdate(sender, id, hint);
}

bool CDaxDriverView::OnCommand(uint32_t id) {
    if (id == kCmdEstimate) {
        OnEstimate();
        return true;
    }
    if (IsMeasureCommand(id)) {
        Measure(id);
        return true;
    }
    return CDaxchView::OnCommand(id);
}

bool CDaxDriverView::OnUpdateCommand(CmdUI& ui) {
    if (ui.id == kCmdEstimate) {
        ui.Enable(GetDriver() != nullptr);
        return true;
    }
    if (IsMeasureCommand(ui.id)) {
        // Unlike the estimate, a measurement asks for an object of no particular type, but it has
        // to wait until a pending one is over.
        ui.Enable(GetObject() != nullptr && !HasPendingMeasurement());
        return true;
    }
    return CDaxchView::OnUpdateCommand(ui);
}

void CDaxDriverView::OnEstimate() {
    CDriver* driver = GetDriver();
    if (!driver) return;
    auto op = std::make_unique<COpEstimateDriver>(driver);
    // Made in a statement of its own because it needs op: inside the DoAction call, where argument
    // order is unspecified, op could already have been moved from.
    std::function<int()> query = EstimateRangeQuery(*op, this);
    DoAction(std::move(op), query);
}

int CDaxDriverView::Measure(uint32_t command) {
    CNamed* target = GetObject();
    if (!target) return -1;
    std::unique_ptr<COpPlayRecord> op = MeasurementFor(command, target, m_measure.Window());
    if (!op) return -1;
    if (command == kCmdDistortion) {
        auto* distortion = static_cast<COpMsrDistortion*>(op.get());
        CDlgMsrDistortion dlg(this);
        dlg.LoadFrom(distortion->DistortionParams);
        // Cancelling destroys the operation before it was started.
        if (dlg.exec() != QDialog::Accepted) return -1;
        // The copy starts from the present parameters, so fields the dialog does not write keep
        // their values.
        MsrDistortionInfo params = distortion->DistortionParams;
        dlg.SaveTo(params);
        distortion->SetParams(params);
    }
    return m_measure.Start(std::move(op));
}
