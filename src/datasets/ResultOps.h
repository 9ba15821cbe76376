// The spectral result transforms: FFT, inverse FFT, frequency response and group delay,
// each written into a dataset named after its source ("Woofer.Fft", ...).
#pragma once

#include "datasets/OpCreateResult.h"

class CDataSet;

// The range of the result transforms: StartIndex .. EndIndex (end included), both 0 for
// the whole dataset. False for an empty range; else s .. e - 1 are the points to use.
bool ResultRange(int startIndex, int endIndex, int count, int& s, int& e);

class COpCalcFft : public COpCreateResult {
public:
    using COpCreateResult::COpCreateResult;
    uint32_t GetNameID() const override;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;

    int StartIndex = 0;
    int EndIndex = 0;
    int Window = 8;  // no window
};

class COpCalcIfft : public COpCreateResult {
public:
    using COpCreateResult::COpCreateResult;
    uint32_t GetNameID() const override;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;

    int StartIndex = 0;
    int EndIndex = 0;
    int Rate = 0;  // Hz
    int UseRate = 0;
};

class COpCalcResponse : public COpCreateResult {
public:
    using COpCreateResult::COpCreateResult;
    uint32_t GetNameID() const override;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;

    int StartIndex = 0;
    int EndIndex = 0;
    int UseReference = 0;
    uint32_t ReferenceId = 0;
    int Calibration = 0;  // 0 none, 1 channel, 2 channel and microphone
    int Window = 0;
};

class COpCalcGroupDelay : public COpCreateResult {
public:
    using COpCreateResult::COpCreateResult;
    uint32_t GetNameID() const override;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;

    int StartIndex = 0;
    int EndIndex = 0;
};

// The group delay of source points s .. e - 1 into result points 0 .. e - s - 1.
void GroupDelayCurve(CDataSet& result, const CDataSet& source, int s, int e);
