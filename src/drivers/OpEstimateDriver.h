// The undoable estimate of a driver's values and impedance model from its free-air (and
// sealed-box) impedance curves; the fitted model's curve goes to "<driver>.Estimate".
#pragma once

#include <cstdint>

#include "datasets/OpModify.h"

// "DriverEstimateInfo": the estimate's frequency range, as its dialog last left it.
struct DriverEstimateInfo {
    float RangeFrom = 20.0f;    // Hz
    float RangeTo = 1000.0f;    // Hz
    int32_t RangeMode = 0;      // 0 entire range, 1 the impedance chart's markers, 2 typed
};
static_assert(sizeof(DriverEstimateInfo) == 12);

// The record's values, or its defaults when it cannot be read.
DriverEstimateInfo ReadDriverEstimateInfo();
void WriteDriverEstimateInfo(const DriverEstimateInfo& info);

class COpEstimateDriver : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override { return 4003; }
    uint32_t GetDialogID() const override { return 3023; }
    // Takes the range from "DriverEstimateInfo" (the markers from the impedance chart's
    // marker settings); answers 1.
    int QueryParameters() override;
    // 0 done; otherwise the estimate's refusal, shown to the user when it has a message.
    int Perform() override;

    float RangeFrom = 20.0f;
    float RangeTo = 1000.0f;
    int32_t UseRange = 0;
};
