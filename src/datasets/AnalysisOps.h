// Result transforms of two datasets or of a spectrum: impedance, splice, and harmonic and
// intermodulation distortion in percent of the strongest component.
#pragma once

#include "datasets/OpCreateResult.h"

struct MeasureSettings;

class COpCalcImpedance : public COpCreateResult2 {
public:
    COpCalcImpedance(CNamed* response, CDataSet* reference) : COpCreateResult2(response, reference) {}
    uint32_t GetNameID() const override;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;
    // The circuit values of the "Measure" record.
    void SetParameters(const MeasureSettings& m);

    float ReferenceResistor = 1.0f;
    float SeriesResistance = 0.0f;
    float InputResistance = 20000.0f;
    float InputCapacitance = 0.0f;
};

class COpCalcSplice : public COpCreateResult2 {
public:
    COpCalcSplice(CNamed* a, CDataSet* b) : COpCreateResult2(a, b) {}
    uint32_t GetNameID() const override;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;

    float SpliceFreq = 0;
    int PartOrder = 0;  // set: B gives the response above SpliceFreq, else A does
    int UseBResolution = 0;
};

class COpCalcDistortion : public COpCreateResult {
public:
    using COpCreateResult::COpCreateResult;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;

    float Fundamental = 0;
};

class COpCalcIntermod : public COpCreateResult {
public:
    using COpCreateResult::COpCreateResult;
    uint32_t GetSuffixID() const override;
    int Calculate(CDataSet& result) override;

    float Fundamental = 0;
};
