// A loudspeaker driver: its Thiele-Small values, links to its measured datasets and the
// seven parameters of its impedance model, with the estimation that fills them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Named.h"
#include "drivers/ImpedanceModel.h"

class CDataSet;

// Gives `owner` a frequency chart titled with its name and one line for `datasetId`
// (phase not shown); a copy is kept, as every resource keeps its chart.
void SetFrequencyChart(CGraphed& owner, uint32_t datasetId);

// Results of the estimate.
enum EstimateResult : int {
    kEstimateDone = 0,
    kEstimateNoFreeAir = 1,       // no free-air curve linked, or the link finds nothing
    kEstimateReversedRange = 2,   // the range starts above its end
    kEstimateTooFewPoints = 3,    // fewer than kEstimateMinPoints points in the range
    kEstimateNoResonance = 4,     // the phase does not cross zero (or the curve has none)
    kEstimateNoPeak = 5,          // the resonance does not rise above Re
    kEstimateNoBandwidth = 6,     // a 70.7 % level crossing is missing, or both coincide
    kEstimateInvalidModel = 7,    // the fitted model is not a valid circuit
};
// The start values read the ten points from the 10th to the 19th before the end.
constexpr int kEstimateMinPoints = 20;
// The string id of the message shown for a refused estimate; 0 when none is shown.
uint32_t EstimateMessageId(int result);

class CDriver : public CGraphed {
    CALV_DECLARE_CLASS(CDriver)
public:
    static constexpr uint32_t kSchema = 272;
    // Stored schemas below this have no Le, BL or Pe.
    static constexpr uint32_t kSchemaWithMotor = 271;

    CDriver();
    ~CDriver() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kTypeDriver; }
    std::unique_ptr<CNamed> Duplicate() const override;
    void CopyFrom(const CNamed& source) override;
    // A frequency chart of the on-axis response; no chart without one. Answers 1.
    int CreateChart(CNamed* source) override;

    // The estimate over the whole free-air curve, and over [from, to).
    int CalculateFromImpedance(CDataSet* result);
    int CalculateParameters(CDataSet* result, float from, float to);
    // Improves `Model` in place against a measured impedance curve.
    void FitImpedanceModel(const CDataSet& measured, bool fixSeriesResistance);
    static double ModelError(const double model[kModelSize], const CDataSet& measured);
    // The model's impedance on the grid of `grid`; an invalid model leaves `result` alone.
    static void WriteModelCurve(CDataSet* result, const double model[kModelSize],
                                const CDataSet& grid);
    // The points of a dataset as the model code reads them.
    static ImpedanceCurve CurveOf(const CDataSet& data);

    // The linked dataset `id`, when it exists and is a dataset.
    CDataSet* FindDataSet(uint32_t id) const;

    // Thiele-Small values (typed: XMax, BL, Pe, Efficiency, Diameter; estimated: the rest).
    float Fs = 50.0f;
    float Le = 0.001f;
    float Qms = 0.5f;
    float Qes = 0.5f;
    float Qts = 0.4f;
    float Re = 1.0f;
    float Vas = 1.0f;           // cubic metre
    float Diameter = 2.0f;      // cm
    float XMax = 1.0f;          // cm
    float Efficiency = 1.0f;    // dB/W; the stored form has no place for it
    float SealedVolume = 1.0f;  // cubic metre, of the sealed test box
    float DcResistance = 8.0f;
    int32_t UseDcResistance = 0;
    float BL = 0.1f;
    float Pe = 10.0f;
    // Links by id to measured datasets (0: none).
    uint32_t OnAxisId = 0;
    uint32_t ImpedanceId = 0;
    uint32_t FreeAirId = 0;
    uint32_t SealedId = 0;
    uint32_t PulseId = 0;
    uint32_t NearFieldId = 0;
    uint32_t Response30Id = 0;
    uint32_t Response60Id = 0;
    double Model[kModelSize] = {10.0, 0.1f, 10.0, 0.1f, 10.0, 0.1f, 0.01f};
};
