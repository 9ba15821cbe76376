/*
 * Supports the transform dialogs with stored records, input checks and range arithmetic. AskDialog
 * loads a record through ReadDialogRecord, shows the dialog through the registered CDatasetDialogs
 * pointer and saves the answer through WriteDialogRecord. The checks return an empty string for a
 * good choice and a message otherwise. The dialog pointer and the last impedance reference are
 * process-wide state.
 */
#include "datasets/DatasetDialogs.h"

#include <cstring>
#include <optional>
#include <vector>

#include "core/DaxlabApp.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetStrings.h"
#include "datasets/ResultOps.h"
#include "platform/NumericCast.h"
#include "platform/SettingsStore.h"
#include "resources/Strings.h"

namespace {
// Not owned: nothing here deletes it, so whoever registers the dialogs must keep them alive until
// the pointer is replaced or cleared.
CDatasetDialogs* g_dialogs = nullptr;
uint32_t g_lastImpedanceReference = 0;

const CDataSet* FindDataSet(const CFolder* root, uint32_t id) {
    if (!root || id == 0) return nullptr;
    CNamed* found = root->FindById(id, true);
    return found && found->IsKindOf(CDataSet::classInfo) ? static_cast<const CDataSet*>(found) : nullptr;
}
}  // namespace

bool ReadDialogRecord(const char* name, void* into, size_t size) {
    SettingsStore* store = GetSettingsStore();
    if (!store) return false;
    std::optional<std::vector<uint8_t>> value = store->GetBinary(name);
    // A record of another length is not this dialog's: its defaults stand.
    if (!value || value->size() != size) return false;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) std::memcpy(into, value->data(), size);
    return true;
}

void WriteDialogRecord(const char* name, const void* from, size_t size) {
    // Reads go straight to the settings store but writes go through the application; without one
    // the write is silently dropped.
    if (CDaxlabApp* app = GetApp()) app->WriteBinary(name, from, size);
}

CDatasetDialogs* GetDatasetDialogs() { return g_dialogs; }
void SetDatasetDialogs(CDatasetDialogs* dialogs) { g_dialogs = dialogs; }

std::string CheckCombineChoice(const CFolder* root, uint32_t targetId, uint32_t otherId) {
    const CDataSet* target = FindDataSet(root, targetId);
    const CDataSet* other = FindDataSet(root, otherId);
    // A missing target fails just like a missing partner, and so does a null root, since both
    // lookups then give null.
    if (target && other && other->GetDomain() == target->GetDomain()) return {};
    return LoadString(dsstr::kSelectValidReference);
}

std::string CheckFrequencyChoice(const CFolder* root, uint32_t datasetId) {
    const CDataSet* ds = FindDataSet(root, datasetId);
    if (ds && ds->GetDomain() == DatasetDomain::Frequency) return {};
    return LoadString(dsstr::kSelectValidReference);
}

uint32_t CurrentDataset(const CFolder* root, uint32_t id, std::string& name) {
    const CDataSet* ds = FindDataSet(root, id);
    // The name is overwritten in either case, so a stale id cannot leave an old name showing.
    name = ds ? ds->GetName() : std::string();
    return ds ? id : 0;
}

std::string CheckRangeChoice(const CDataSet* ds, int rangeMode, double marker1, double marker2, double start,
                             double end) {
    if (!ds) return {};
    int first = 0, last = 0, s, e;
    // Mode 0 keeps 0, 0, the same pair SetRange gives an operation, so the check judges what will
    // actually run. s and e are outputs that are not needed here.
    if (rangeMode == 1 || rangeMode == 2) RangeIndices(*ds, rangeMode, marker1, marker2, start, end, first, last);
    if (ResultRange(first, last, ds->GetCount(), s, e)) return {};
    return LoadString(dsstr::kEmptyRange);
}

uint32_t GetLastImpedanceReference() { return g_lastImpedanceReference; }
void SetLastImpedanceReference(uint32_t id) { g_lastImpedanceReference = id; }

void GetMarkers(int chartKind, float& marker1, float& marker2) {
    // Zeroed first so that both outputs are defined on the early return.
    marker1 = marker2 = 0;
    CDaxlabApp* app = GetApp();
    const MarkerEntry* entry = app ? app->GetMarkerSettings(chartKind) : nullptr;
    if (!entry) return;
    marker1 = entry->marker1;
    marker2 = entry->marker2;
}

// The ends are not swapped, so an inverted choice can give last below first. For an empty dataset
// the default branch gives 0 and -1, which NumberOfPoints counts as 0.
void RangeIndices(const CDataSet& ds, int rangeMode, double marker1, double marker2, double start, double end,
                  int& first, int& last) {
    switch (rangeMode) {
        case 1:
            first = ds.IndexOf(marker1);
            last = ds.IndexOf(marker2);
            break;
        case 2:
            first = ds.IndexOf(start);
            last = ds.IndexOf(end);
            break;
        default:
            first = 0;
            last = ds.GetCount() - 1;
            break;
    }
}

int NumberOfPoints(const CDataSet& ds, int rangeMode, double marker1, double marker2, double start, double end) {
    int first, last;
    RangeIndices(ds, rangeMode, marker1, marker2, start, end, first, last);
    // Computed in double so that the subtraction cannot overflow int. Indices 10 to 73 give 64
    // points; an inverted 10 to 4 gives -5.
    return SaturatingCast<int>(static_cast<double>(last) - first + 1);
}

int SuggestedRate(const CDataSet& ds) {
    // A highest x of 10000 needs 20000 and is raised to 22050; 24000 needs 48000, above the last
    // step, and is returned as 48000.
    double r = 2.0 * ds.GetMaximum(0);
    if (r <= 11025) return 11025;
    if (r <= 22050) return 22050;
    if (r <= 44100) return 44100;
    return SaturatingCast<int>(r);
}
