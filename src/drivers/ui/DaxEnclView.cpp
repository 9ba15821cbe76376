/*
 * Handles the enclosure view's two groups of commands, the response switches and the box
 * calculators. ToggleBit and IsCalculator sort the ids for both OnCommand and OnUpdateCommand, and
 * unmatched ids go to the base class. A switch is a bit held by the application, not by the
 * enclosure, so ToggleResponse changes it first and then recalculates the enclosure shown.
 */
#include "drivers/ui/DaxEnclView.h"

#include "core/DaxlabApp.h"
#include "core/Operation.h"
#include "drivers/Enclosure.h"
#include "drivers/ui/DlgBoxCalc.h"

namespace {
constexpr uint32_t kStrCalculateEnclosure = 4005;

struct Toggle {
    uint32_t command;
    int bit;
};
const Toggle kToggles[] = {{32774, 0}, {32779, 1}, {32780, 2}, {32782, 3}, {32791, 4}};

// Bit 0 is a real answer, so callers test for bit >= 0; -1 means the command is no switch.
int ToggleBit(uint32_t command) {
    for (const Toggle& t : kToggles)
        if (t.command == command) return t.bit;
    return -1;
}

bool IsCalculator(uint32_t command) {
    return command == 32795 || command == 32796 || command == 32792 || command == 32793;
}
}  // namespace

CEnclosure* CDaxEnclView::GetEnclosure() const {
    CNamed* r = GetObject();
    return r && r->GetType() == kTypeEnclosure ? static_cast<CEnclosure*>(r) : nullptr;
}

void CDaxEnclView::OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) {
    CEnclosure* e = GetEnclosure();
    if (e && (id == 0 || id == e->GetID() || id == e->Chamber1.DriverId)) ResyncLines();
    CDaxchView::OnUpdate(sender, id, hint);
}

bool CDaxEnclView::OnCommand(uint32_t id) {
    if (int bit = ToggleBit(id); bit >= 0) {
        ToggleResponse(bit);
        return true;
    }
    if (IsCalculator(id)) {
        RunCalculator(id);
        return true;
    }
    return CDaxchView::OnCommand(id);
}

bool CDaxEnclView::OnUpdateCommand(CmdUI& ui) {
    if (int bit = ToggleBit(ui.id); bit >= 0) {
        CDaxlabApp* app = GetApp();
        ui.Enable(true);
        ui.SetCheck(app && (app->GetEnclosureInfo() & (1u << bit)) != 0);
        return true;
    }
    if (IsCalculator(ui.id)) {
        ui.Enable(GetEnclosure() != nullptr);
        return true;
    }
    return CDaxchView::OnUpdateCommand(ui);
}

void CDaxEnclView::ToggleResponse(int bit) {
    CDaxlabApp* app = GetApp();
    if (!app) return;
    // The exclusive or flips one bit only: with bit 2, a value of 5 becomes 1, and a second call
    // brings back 5. The switch is changed even when no enclosure is shown.
    app->SetEnclosureInfo(app->GetEnclosureInfo() ^ (1u << bit));
    // Recalculate at once, so that a response just switched on is there to see.
    CEnclosure* e = GetEnclosure();
    if (!e) return;
    auto group = std::make_unique<COpNamedGroup>(e);
    group->SetNameID(kStrCalculateEnclosure);
    // Run takes the group over, but CalculateWithUndo still needs it, so its address is kept
    // first.
    COpNamedGroup* g = group.get();
    if (COperation::Run(std::move(group)) != kOpDone) return;
    e->CalculateWithUndo(g);
    e->UpdateDocument();
}

void CDaxEnclView::RunCalculator(uint32_t command) {
    CEnclosure* e = GetEnclosure();
    if (!e) return;
    std::unique_ptr<CDlgBoxCalc> dlg;
    switch (command) {
        case 32795: dlg = std::make_unique<CDlgCalcSealed>(this); break;
        case 32796: dlg = std::make_unique<CDlgCalcVented>(this); break;
        case 32792: dlg = std::make_unique<CDlgCalcBandpass>(1, this); break;
        // This is 32793: OnCommand lets only the four ids of IsCalculator through.
        default: dlg = std::make_unique<CDlgCalcBandpass>(2, this); break;
    }
    RunBoxCalculator(*dlg, *e);
}
