/*
 * Handles the dataset menu commands on top of the chart view and passes other commands to the base
 * class. A command runs in one of two ways: an in-place operation goes through DoAction, while a
 * result command adds a new object, which is then opened in its own view. Both start from
 * GetDataSet and the same enabling test that greys the menu items.
 */
#include "datasets/ui/DaxDataView.h"

#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetCommands.h"
#include "datasets/DatasetStrings.h"
#include "datasets/OpCreateResult.h"
#include "datasets/OpModify.h"
#include "platform/CFormat.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {
bool IsDatasetMenuCommand(uint32_t id) {
    for (uint32_t c : DatasetCommands()) {
        if (c == id) return id != kCmdMakeChart;  // the chart view's own
    }
    return false;
}

// The undo name of a result command's operation, for the message when it fails.
uint32_t ResultNameId(uint32_t command) {
    switch (command) {
        case kCmdFft: return dsstr::kFft;
        case kCmdIfft: return dsstr::kIfft;
        case kCmdGroupDelay: return dsstr::kCalcDelay;
        case kCmdFrequencyResponse: return dsstr::kCalcResponse;
        case kCmdImpedance: return dsstr::kCalcImpedance;
        case kCmdSplice: return dsstr::kCalcSplice;
        default: return dsstr::kUnknown;
    }
}

void SayFailed(const std::string& name) {
    ShowMessage(CFormat(LoadString(dsstr::kTransformFailed).c_str(), name.c_str()), UserInterface::kWarning);
}
}  // namespace

CDaxDataView::CDaxDataView(CDaxlabDoc* doc, QWidget* parent) : CDaxchView(doc, parent) {}

// Null when the view has no object or the object is of another kind, so callers test the result.
CDataSet* CDaxDataView::GetDataSet() const {
    CNamed* r = GetObject();
    return r && r->IsKindOf(CDataSet::classInfo) ? static_cast<CDataSet*>(r) : nullptr;
}

// Answers true even if the command was cancelled or failed, which keeps the base class from
// handling it a second time.
bool CDaxDataView::OnCommand(uint32_t id) {
    if (!IsDatasetMenuCommand(id)) return CDaxchView::OnCommand(id);
    RunDatasetCommand(id);
    return true;
}

bool CDaxDataView::OnUpdateCommand(CmdUI& ui) {
    if (!IsDatasetMenuCommand(ui.id)) return CDaxchView::OnUpdateCommand(ui);
    CDataSet* ds = GetDataSet();
    ui.Enable(ds && IsDatasetCommandEnabled(ui.id, ds));
    return true;
}

int CDaxDataView::RunDatasetCommand(uint32_t id) {
    CDataSet* ds = GetDataSet();
    if (!ds || !IsDatasetCommandEnabled(id, ds)) return kCommandCancelled;
    // Read before the operation runs, so the view update afterwards does not need ds.
    const uint32_t dsId = ds->GetID();
    if (std::unique_ptr<COpSnapshot> op = MakeInPlaceOperation(id, *ds)) {
        // The operation is moved into DoAction, which leaves op empty. The lambda therefore works
        // through raw, and the name is fetched now for use in a later failure message.
        COpSnapshot* raw = op.get();
        std::string name;
        raw->GetName(name);
        const int r = DoAction(std::move(op), [raw] { return raw->QueryParameters(); });
        // Below zero means cancelled, zero done and above zero failed. The views are refreshed
        // after a failure too.
        if (r < 0) return kCommandCancelled;
        if (r != 0) SayFailed(name);
        if (m_doc) m_doc->UpdateAllViews(nullptr, dsId, nullptr);
        return r;
    }
    const int r = RunResultCommand(id, *ds);
    if (r == kCommandCancelled) return r;
    if (r != 0) {
        SayFailed(LoadString(ResultNameId(id)));
        return r;
    }
    // The result opens in a window of its own; it lies beside its source in the tree.
    auto* done = m_doc ? dynamic_cast<COpCreateResult*>(m_doc->GetUndoOp()) : nullptr;
    // RunResultCommand returns just a status, so the new object is found through the document's
    // current undo operation. If that is of another type, no window opens and the command still
    // counts as done.
    CNamed* result = done && m_doc ? m_doc->FindObject(done->GetResultId()) : nullptr;
    if (result) m_doc->OpenResourceView(result);
    return 0;
}
