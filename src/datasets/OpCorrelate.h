// Turns a recorded MLS period in place into the impulse response of the system it went through.
#pragma once

#include "datasets/OpModify.h"

class COpCorrelate : public COpModify {
public:
    explicit COpCorrelate(CNamed* target) : COpModify(target) {}

    uint32_t GetNameID() const override;
    // Never asked interactively: the measurement sets the size.
    int QueryParameters() override { return 1; }
    uint32_t GetDialogID() const override { return 0; }
    // 0 done; 1 for a target that is not a dataset or a size the sequence table cannot serve
    // (not a power of two from 4 up), leaving the target as it was.
    int Perform() override;

    int Size = 0;  // the sequence size L; the sequence has L - 1 points
};
