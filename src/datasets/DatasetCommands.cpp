/*
 * Decides which dataset commands are available and turns a chosen command into an operation.
 * Commands split into two routes: in-place ones are only built here and handed back for the caller
 * to run, while result ones go through a dialog and are run here. On the result route the markers
 * are fetched first, the dialog is shown, the chosen range becomes an index pair, and the filled
 * operation is passed to COperation::Run. Availability depends on the dataset's domain, and the
 * result route checks it again before any dialog appears.
 */
#include "datasets/DatasetCommands.h"

#include <algorithm>

#include "core/DaxlabApp.h"
#include "core/Folder.h"
#include "datasets/AnalysisOps.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetDialogs.h"
#include "datasets/InPlaceOps.h"
#include "datasets/OpFilter.h"
#include "datasets/ResultOps.h"

namespace {
// Id 0 stands for no choice and skips the lookup. An id can also belong to another kind of CNamed,
// so the class is checked before the static_cast; a mismatch gives null.
const CDataSet* FindDataSet(const CDataSet& from, uint32_t id) {
    CNamed* found = id ? from.FindById(id) : nullptr;
    return found && found->IsKindOf(CDataSet::classInfo) ? static_cast<const CDataSet*>(found) : nullptr;
}

// The range a dialog chose, as the operations' index fields (both 0: the whole dataset).
void SetRange(const CDataSet& ds, int mode, float m1, float m2, float start, float end, int& first, int& last) {
    // Mode 0, or any unknown mode, leaves the pair at 0, 0 instead of 0 and count - 1, so
    // RangeIndices' own default branch is not reached from here. CheckRangeChoice uses the same
    // convention, so keep the two in step.
    first = last = 0;
    if (mode == 1 || mode == 2) RangeIndices(ds, mode, m1, m2, start, end, first, last);
}

// Chart kinds as GetMarkers numbers them; a command uses the kind that matches the domain of its
// source dataset.
constexpr int kTimeMarkers = 0;
constexpr int kFrequencyMarkers = 1;
}  // namespace

const std::vector<uint32_t>& DatasetCommands() {
    // Built once on the first call, so the returned reference stays valid for later callers. The
    // order here is also the order EnabledDatasetCommands returns.
    static const std::vector<uint32_t> commands{
        kCmdFft,   kCmdIfft,   kCmdGroupDelay, kCmdFrequencyResponse, kCmdImpedance,
        kCmdCombine, kCmdSplice, kCmdDelay,    kCmdLimit,             kCmdInvert,
        kCmdScale, kCmdTruncate, kCmdFilter,   kCmdSmooth,            kCmdMakeChart};
    return commands;
}

bool IsDatasetCommandEnabled(uint32_t command, const CDataSet* ds) {
    switch (command) {
        case kCmdFft:
        case kCmdFrequencyResponse:
            return ds && ds->GetDomain() == DatasetDomain::Time;
        case kCmdIfft:
        case kCmdGroupDelay:
        case kCmdImpedance:
        case kCmdSplice:
        case kCmdDelay:
            return ds && ds->GetDomain() == DatasetDomain::Frequency;
        default:
            // Commands without a domain rule are enabled if they are in the list, even when ds is
            // null; an unknown id is refused. A new command bound to a domain needs its own case
            // above, or it would be enabled for both domains.
            return std::find(DatasetCommands().begin(), DatasetCommands().end(), command) != DatasetCommands().end();
    }
}

// Filters the list without reordering it. With a null dataset 8 of the 15 commands remain; a time
// dataset adds two and a frequency dataset adds five.
std::vector<uint32_t> EnabledDatasetCommands(const CDataSet* ds) {
    std::vector<uint32_t> out;
    for (uint32_t c : DatasetCommands()) {
        if (IsDatasetCommandEnabled(c, ds)) out.push_back(c);
    }
    return out;
}

// Does not consult IsDatasetCommandEnabled, so a caller has to do so first: kCmdDelay yields an
// operation here whatever the domain of ds.
std::unique_ptr<COpSnapshot> MakeInPlaceOperation(uint32_t command, CDataSet& ds) {
    switch (command) {
        case kCmdCombine: return std::make_unique<COpCombine>(&ds);
        case kCmdDelay: return std::make_unique<COpDelay>(&ds);
        case kCmdLimit: return std::make_unique<COpLimit>(&ds);
        case kCmdInvert: return std::make_unique<COpInvert>(&ds);
        case kCmdScale: return std::make_unique<COpScale>(&ds);
        case kCmdTruncate: return std::make_unique<COpTruncate>(&ds);
        case kCmdFilter: return std::make_unique<COpFilter>(&ds);
        case kCmdSmooth: return std::make_unique<COpSmooth>(&ds);
        default: return nullptr;
    }
}

int RunResultCommand(uint32_t command, CDataSet& ds) {
    CDatasetDialogs* dialogs = GetDatasetDialogs();
    // In-place commands and kCmdMakeChart can pass this test too; they end in the default branch
    // below and also answer kCommandCancelled.
    if (!dialogs || !IsDatasetCommandEnabled(command, &ds)) return kCommandCancelled;
    switch (command) {
        case kCmdFft: {
            FftDialog d;
            d.dataset = &ds;
            // Markers are set before the dialog so that it can show them. AskDialog replaces only
            // d.values, so they survive the call and are still there for SetRange.
            GetMarkers(kTimeMarkers, d.marker1, d.marker2);
            if (AskDialog(kFftRecord, d, &CDatasetDialogs::Fft) != 1) return kCommandCancelled;
            auto op = std::make_unique<COpCalcFft>(&ds);
            SetRange(ds, d.values.rangeMode, d.marker1, d.marker2, d.values.startMs, d.values.endMs, op->StartIndex,
                     op->EndIndex);
            op->Window = d.values.window;
            // Ownership moves into Run, so each field has to be set before this line.
            return COperation::Run(std::move(op));
        }
        case kCmdIfft: {
            InverseFftDialog d;
            d.dataset = &ds;
            GetMarkers(kFrequencyMarkers, d.marker1, d.marker2);
            // The suggestion is only an input for the dialog; the operation takes its rate and
            // rate source from the values the dialog returns.
            d.suggestedRate = SuggestedRate(ds);
            if (AskDialog(kInverseFftRecord, d, &CDatasetDialogs::InverseFft) != 1) return kCommandCancelled;
            auto op = std::make_unique<COpCalcIfft>(&ds);
            SetRange(ds, d.values.rangeMode, d.marker1, d.marker2, d.values.startHz, d.values.endHz, op->StartIndex,
                     op->EndIndex);
            op->Rate = d.values.sampleRate;
            op->UseRate = d.values.rateSource;
            return COperation::Run(std::move(op));
        }
        case kCmdGroupDelay: {
            GroupDelayDialog d;
            d.dataset = &ds;
            GetMarkers(kFrequencyMarkers, d.marker1, d.marker2);
            if (AskDialog(kGroupDelayRecord, d, &CDatasetDialogs::GroupDelay) != 1) return kCommandCancelled;
            auto op = std::make_unique<COpCalcGroupDelay>(&ds);
            SetRange(ds, d.values.rangeMode, d.marker1, d.marker2, d.values.startHz, d.values.endHz, op->StartIndex,
                     op->EndIndex);
            return COperation::Run(std::move(op));
        }
        case kCmdFrequencyResponse: {
            FrequencyDialog d;
            d.dataset = &ds;
            GetMarkers(kTimeMarkers, d.marker1, d.marker2);
            d.root = ds.GetRoot();
            if (AskDialog(kFrequencyRecord, d, &CDatasetDialogs::Frequency) != 1) return kCommandCancelled;
            auto op = std::make_unique<COpCalcResponse>(&ds);
            SetRange(ds, d.values.rangeMode, d.marker1, d.marker2, d.values.startMs, d.values.endMs, op->StartIndex,
                     op->EndIndex);
            op->Calibration = d.values.calibration;
            op->Window = d.values.window;
            op->UseReference = d.values.useReference;
            // The reference travels as an id here, whereas impedance and splice look the dataset
            // up and hand over a pointer.
            op->ReferenceId = d.values.referenceId;
            return COperation::Run(std::move(op));
        }
        case kCmdImpedance: {
            ImpedanceDialog d;
            // This dialog has no stored record, so it bypasses AskDialog and starts from the
            // reference last used in this run.
            d.referenceId = GetLastImpedanceReference();
            d.root = ds.GetRoot();
            // The choice is checked again after OK, because an id can be 0 or name something other
            // than a frequency dataset. The remembered reference changes only after both tests
            // pass, so a cancelled or rejected choice keeps the earlier one.
            if (dialogs->Impedance(d) != 1 || !CheckFrequencyChoice(d.root, d.referenceId).empty()) return kCommandCancelled;
            SetLastImpedanceReference(d.referenceId);
            auto op = std::make_unique<COpCalcImpedance>(&ds, const_cast<CDataSet*>(FindDataSet(ds, d.referenceId)));
            // Without an application object the operation receives the settings as MeasureSettings
            // constructs them.
            MeasureSettings m;
            if (CDaxlabApp* app = GetApp()) app->GetMeasureSettings(m);
            op->SetParameters(m);
            return COperation::Run(std::move(op));
        }
        case kCmdSplice: {
            SpliceDialog d;
            d.root = ds.GetRoot();
            d.datasetA = ds.GetID();
            GetMarkers(kFrequencyMarkers, d.marker1, d.marker2);
            if (AskDialog(kSpliceRecord, d, &CDatasetDialogs::Splice) != 1) return kCommandCancelled;
            // AskDialog has already written the record by now, so a rejected dataset B stops the
            // operation but not the saving of the choices.
            if (!CheckFrequencyChoice(d.root, d.values.datasetB).empty()) return kCommandCancelled;
            auto op = std::make_unique<COpCalcSplice>(&ds, const_cast<CDataSet*>(FindDataSet(ds, d.values.datasetB)));
            // With markers at 200 and 2000 and a typed 500, choice 0 gives 200, choice 1 gives
            // 2000 and any other value gives 500.
            op->SpliceFreq = d.values.freqChoice == 0   ? d.marker1
                             : d.values.freqChoice == 1 ? d.marker2
                                                        : d.values.spliceFreq;
            op->PartOrder = d.values.highFromB;
            op->UseBResolution = d.values.useBResolution;
            return COperation::Run(std::move(op));
        }
        default:
            return kCommandCancelled;
    }
}
