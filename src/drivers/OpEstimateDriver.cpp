/*
 * Runs the parameter estimate of a driver as an operation and puts the fitted model's curve in a
 * dataset named after the driver. QueryParameters turns the stored range record into UseRange,
 * RangeFrom and RangeTo, which Perform then reads to choose the calculation. The dataset work
 * follows as sub-operations through AddAndDo, once the estimate has succeeded.
 */
#include "drivers/OpEstimateDriver.h"

#include <memory>

#include "core/DaxlabApp.h"
#include "core/GenericOps.h"
#include "core/SettingsRecords.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {
constexpr const char* kRecordName = "DriverEstimateInfo";
constexpr uint32_t kStrEstimate = 6000;
constexpr int kImpedanceChart = 2;
}  // namespace

DriverEstimateInfo ReadDriverEstimateInfo() {
    DriverEstimateInfo info;
    CDaxlabApp* app = GetApp();
    // The defaults are assigned afresh, so nothing a failed read may have left in info survives.
    if (!app || app->ReadBinary(kRecordName, &info, sizeof info) != 0) info = DriverEstimateInfo();
    return info;
}

void WriteDriverEstimateInfo(const DriverEstimateInfo& info) {
    if (CDaxlabApp* app = GetApp()) app->WriteBinary(kRecordName, &info, sizeof info);
}

int COpEstimateDriver::QueryParameters() {
    const DriverEstimateInfo info = ReadDriverEstimateInfo();
    switch (info.RangeMode) {
        case 1: {
            UseRange = 1;
            CDaxlabApp* app = GetApp();
            const MarkerEntry* m = app ? app->GetMarkerSettings(kImpedanceChart) : nullptr;
            // A named copy, so that the pointer taken to it below stays valid; it serves when
            // there is no app or no marker entry.
            const MarkerEntry fallback = MarkerSettings().kinds[kImpedanceChart];
            RangeFrom = (m ? m : &fallback)->marker1;
            RangeTo = (m ? m : &fallback)->marker2;
            break;
        }
        case 2:
            UseRange = 1;
            RangeFrom = info.RangeFrom;
            RangeTo = info.RangeTo;
            break;
        // Mode 0 and any unknown value mean the entire range; the two limits keep their old
        // values, which Perform then does not read.
        default: UseRange = 0; break;
    }
    return 1;
}

int COpEstimateDriver::Perform() {
    CNamed* target = GetTarget();
    if (!target || target->GetType() != kTypeDriver) return kOpFailed;
    auto* driver = static_cast<CDriver*>(target);

    // The estimate first: a refusal adds no dataset.
    CDataSet curve;
    const int result = UseRange ? driver->CalculateParameters(&curve, RangeFrom, RangeTo)
                                : driver->CalculateFromImpedance(&curve);
    if (result != kEstimateDone) {
        if (uint32_t message = EstimateMessageId(result)) ShowMessage(LoadString(message));
        return result;
    }
    auto find = std::make_unique<COpFindOrCreate>(driver, driver->GetName() + "." +
                                                  LoadString(kStrEstimate), kTypeDataSet);
    // The pointer is taken before the move, because the result is read after AddAndDo has taken
    // the operation over.
    COpFindOrCreate* findOp = find.get();
    if (AddAndDo(std::move(find)) != kOpDone) return kOpFailed;
    CNamed* found = findOp->GetResult();
    if (!found || found->GetType() != kTypeDataSet) return kOpFailed;
    auto* r = static_cast<CDataSet*>(found);
    // The curve goes into a duplicate that COpEdit hands over, which keeps the change undoable.
    std::unique_ptr<CDataSet> c = r->DuplicateDataSet();
    if (const CDataSet* grid = driver->FindDataSet(driver->FreeAirId)) CDriver::WriteModelCurve(c.get(), driver->Model, *grid);
    AddAndDo(std::make_unique<COpEdit>(r, std::move(c)));
    return result;
}
