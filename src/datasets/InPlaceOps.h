// The transforms that change a dataset in place: limit, scale, invert, truncate, smooth,
// delay and combine. Each asks its dialog in QueryParameters; code that builds one for its
// own use sets the fields and runs it.
#pragma once

#include "datasets/OpModify.h"

class CDataSet;

class COpLimit : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override;
    int Perform() override;

    float LimitMin = 0;
    float LimitMax = 0;
    int UseMin = 0;
    int UseMax = 0;
};

class COpScale : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override;
    int Perform() override;

    float DbValue = 0;
    float Factor = 0;
    int InDb = 0;
    int Method = 0;  // 0 add, 1 subtract, 2 multiply, 3 divide
};

class COpInvert : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override;
    int Perform() override;

    int InvertAmplitude = 0;
    int InvertPhase = 0;
};

class COpTruncate : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override;
    int Perform() override;

    float StartX = 0;
    float EndX = 0;
};

class COpSmooth : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override;
    int Perform() override;

    int RangeIndex = 0;  // 0 to 7 from an octave to 1/16 octave, 8 custom
    int Averaging = 0;   // 0 absolute, 1 arithmetic, 2 RMS
    float CustomFraction = 0;
};

class COpDelay : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override;
    int Perform() override;

    float DelayMs = 0;
    int RemoveExcess = 0;
};

class COpCombine : public COpModify2 {
public:
    COpCombine(CNamed* target, CDataSet* operand = nullptr) : COpModify2(target, operand) {}
    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override;
    int Perform() override;

    int Operator = 0;  // 0 add, 1 subtract, 2 multiply, 3 divide
};

// Changes a in place by combining it with b sampled at a's x values (the point of b at or
// below each x); type as COpCombine's Operator.
void CombineDatasets(CDataSet& a, const CDataSet& b, int type);

// Smoothing over 1/fraction-octave windows; averaging 0 absolute, 1 arithmetic, 2 RMS.
// Points at x <= 0 have no octave band and stay as they are.
void SmoothDataset(CDataSet& ds, double fraction, int averaging);
// The same, converting and storing one point at a time: what SmoothDataset must store, bit
// for bit, kept for the tests to hold it to.
void SmoothDatasetPointByPoint(CDataSet& ds, double fraction, int averaging);
// The octave fraction of a smoothing range index (custom for 8 and above).
double SmoothingFraction(int rangeIndex, double customFraction);

// True when the step gives a usable grid (finite and not zero).
bool HasUsableStep(const CDataSet& ds);
