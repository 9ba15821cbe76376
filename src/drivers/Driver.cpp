/*
 * Stores and copies a driver's values and estimates them from its measured impedance. The estimate
 * copies the chosen range of the free-air curve into a working dataset, reads start values from
 * its resonance peak and its high end, refines them with the model fit and derives the
 * Thiele-Small values from the result. The driver's values change only after the fitted model has
 * passed its check. Datasets are linked by id and looked up at each use, so a link may find
 * nothing.
 */
#include "drivers/Driver.h"

#include <cmath>

#include "charts/SubChart.h"
#include "core/Progress.h"
#include "datasets/DataSet.h"

CALV_IMPLEMENT_CLASS(CDriver, CGraphed, CDriver::kSchema, true, 200)

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kStrCalculating = 6095;
}  // namespace

// Success and a missing free-air curve both fall to the default and show no message.
uint32_t EstimateMessageId(int result) {
    switch (result) {
        case kEstimateReversedRange: return 6400;
        case kEstimateTooFewPoints: return 6401;
        case kEstimateNoResonance: return 6402;
        case kEstimateNoPeak: return 6403;
        case kEstimateNoBandwidth: return 6404;
        case kEstimateInvalidModel: return 6405;
        default: return 0;
    }
}

CDriver::CDriver() = default;
CDriver::~CDriver() = default;

void CDriver::Serialize(CArchive& ar) {
    CGraphed::Serialize(ar);
    if (ar.IsStoring()) {
        // This order is the file format and differs from the declaration order; the reading half
        // below must follow it value by value.
        for (float v : {Qms, Qes, Qts, Fs, Le, Re, Diameter, Vas, XMax, SealedVolume, DcResistance})
            ar.WriteFloat(v);
        ar.WriteInt(UseDcResistance);
        ar.WriteFloat(BL);
        ar.WriteFloat(Pe);
        // The sealed-box link comes before the free-air link in the file.
        for (uint32_t id : {OnAxisId, ImpedanceId, SealedId, FreeAirId, PulseId, NearFieldId,
                            Response30Id, Response60Id})
            ar.WriteDWord(id);
        for (double p : Model) ar.WriteDouble(p);
        return;
    }
    // A clipboard copy (no recorded schema) is in the current layout.
    const uint32_t schema = GetLoadedSchema();
    const bool old = schema < kSchemaWithMotor;
    Qms = ar.ReadFloat();
    Qes = ar.ReadFloat();
    Qts = ar.ReadFloat();
    Fs = ar.ReadFloat();
    if (old) {
        // The value has to be read even though it is dropped, or every later read would be one
        // float off.
        ar.ReadFloat();  // an unused value sits where Le is now
        Le = 0.001f;
    } else {
        Le = ar.ReadFloat();
    }
    Re = ar.ReadFloat();
    Diameter = ar.ReadFloat();
    Vas = ar.ReadFloat();
    XMax = ar.ReadFloat();
    SealedVolume = ar.ReadFloat();
    DcResistance = ar.ReadFloat();
    UseDcResistance = ar.ReadInt();
    if (old) {
        BL = 1.0f;
        Pe = 1.0f;
    } else {
        BL = ar.ReadFloat();
        Pe = ar.ReadFloat();
    }
    OnAxisId = ar.ReadDWord();
    ImpedanceId = ar.ReadDWord();
    SealedId = ar.ReadDWord();
    FreeAirId = ar.ReadDWord();
    PulseId = ar.ReadDWord();
    NearFieldId = ar.ReadDWord();
    Response30Id = ar.ReadDWord();
    Response60Id = ar.ReadDWord();
    for (double& p : Model) p = ar.ReadDouble();
    // Not in the stream, so it is reset here; otherwise an object loaded over would keep its
    // previous value.
    Efficiency = 1.0f;
}

std::unique_ptr<CNamed> CDriver::Duplicate() const {
    auto copy = std::make_unique<CDriver>();
    copy->CopyFrom(*this);
    return copy;
}

void CDriver::CopyFrom(const CNamed& source) {
    CGraphed::CopyFrom(source);
    const auto* src = dynamic_cast<const CDriver*>(&source);
    // A source that is no driver has passed on its base part only.
    if (!src || src == this) return;
    Fs = src->Fs;
    Le = src->Le;
    Qms = src->Qms;
    Qes = src->Qes;
    Qts = src->Qts;
    Re = src->Re;
    Vas = src->Vas;
    Diameter = src->Diameter;
    XMax = src->XMax;
    Efficiency = src->Efficiency;
    SealedVolume = src->SealedVolume;
    DcResistance = src->DcResistance;
    UseDcResistance = src->UseDcResistance;
    BL = src->BL;
    Pe = src->Pe;
    OnAxisId = src->OnAxisId;
    ImpedanceId = src->ImpedanceId;
    FreeAirId = src->FreeAirId;
    SealedId = src->SealedId;
    PulseId = src->PulseId;
    NearFieldId = src->NearFieldId;
    Response30Id = src->Response30Id;
    Response60Id = src->Response60Id;
    for (int i = 0; i < kModelSize; ++i) Model[i] = src->Model[i];
}

int CDriver::CreateChart(CNamed*) {
    if (OnAxisId == 0) {
        SetChart(nullptr);
        return 1;
    }
    SetFrequencyChart(*this, OnAxisId);
    return 1;
}

void SetFrequencyChart(CGraphed& owner, uint32_t datasetId) {
    CSubChart chart;
    chart.SetRoot(owner.GetRoot());
    chart.SetChartType(owner.GetName(), kChartFrequency);
    chart.AddLine(datasetId, false);
    owner.SetChart(&chart);
}

CDataSet* CDriver::FindDataSet(uint32_t id) const {
    if (id == 0) return nullptr;
    CNamed* found = FindById(id);
    // An id can belong to an object of another type, so the type is checked before the static
    // cast.
    return found && found->GetType() == kTypeDataSet ? static_cast<CDataSet*>(found) : nullptr;
}

ImpedanceCurve CDriver::CurveOf(const CDataSet& data) {
    ImpedanceCurve c;
    c.xStart = data.GetXStart();
    c.xStep = data.GetXStep();
    c.amplitude = data.Amplitudes();
    c.phase = data.Phases();
    return c;
}

double CDriver::ModelError(const double model[kModelSize], const CDataSet& measured) {
    // The leading :: is needed here and for FitImpedanceModel: inside the class the plain name
    // finds the member and hides the free function.
    return ::ModelError(model, ModelSamples(CurveOf(measured)));
}

// Changes Model alone. The validity check, the Thiele-Small values and the modified mark are
// handled in CalculateParameters.
void CDriver::FitImpedanceModel(const CDataSet& measured, bool fixSeriesResistance) {
    CProgressGuard progress(kStrCalculating, 150);
    ::FitImpedanceModel(Model, ModelSamples(CurveOf(measured)), fixSeriesResistance,
                        [] { StepProgress(); });
}

void CDriver::WriteModelCurve(CDataSet* result, const double model[kModelSize],
                              const CDataSet& grid) {
    if (!result || !IsValidModel(model)) return;
    result->CopyHeader(grid);
    const int n = grid.GetCount();
    result->SetSize(n);
    for (int i = 0; i < n; ++i) {
        const double x = grid.GetValue(0, i);
        // The model has no value at or below 0 Hz.
        if (!(x > 0.0)) {
            result->SetRawPoint(i, 0, 0);
            continue;
        }
        // The model takes angular frequency: 50 Hz goes in as about 314.16.
        CComplex z = ModelImpedance(model, kTwoPi * x);
        result->SetComplex(i, z.Re(), z.Im());
    }
}

int CDriver::CalculateFromImpedance(CDataSet* result) {
    CDataSet* freeAir = FindDataSet(FreeAirId);
    if (!freeAir) return kEstimateNoFreeAir;
    return CalculateParameters(result, freeAir->GetMinimum(0), freeAir->GetMaximum(0));
}

int CDriver::CalculateParameters(CDataSet* result, float from, float to) {
    CDataSet* freeAir = FindDataSet(FreeAirId);
    if (!freeAir) return kEstimateNoFreeAir;
    CDataSet* sealed = FindDataSet(SealedId);
    // The negated form refuses NaN too. Equal ends pass here but leave too few points below.
    if (!(from <= to)) return kEstimateReversedRange;

    // The working range: points a .. b-1, starting at the x of point a itself, so that no
    // frequency moves when the typed start lies between two points.
    const int a = freeAir->IndexOf(from);
    const int b = freeAir->IndexOf(to);
    const int n = b - a;
    // b itself is excluded: a = 10 and b = 30 give the points 10 to 29, just the 20 required.
    if (a < 0 || n < kEstimateMinPoints) return kEstimateTooFewPoints;
    CDataSet w;
    w.CopyHeader(*freeAir);
    w.SetXStart(freeAir->GetValue(0, a));
    const bool hasPhase = freeAir->HasPhase();
    w.SetPointCounts(n, hasPhase ? n : 0);
    for (int i = 0; i < n; ++i) {
        w.SetRawAmplitude(i, freeAir->GetRawAmplitude(a + i));
        if (hasPhase) w.SetRawPhase(i, freeAir->GetRawPhase(a + i));
    }

    // Without a typed resistance, re is the lowest amplitude within the range, so the chosen range
    // influences every value derived from it.
    const float re = UseDcResistance ? DcResistance : w.GetMinimum(1);
    // Resonance is taken where the phase, column 2, crosses zero. A curve without phase is refused
    // before the search runs.
    float fs = 0.0f;
    if (!hasPhase || !w.FindLevelCrossing(fs, 2, 0.0f, 5.0f, 5.0f) || !(fs > 0.0f))
        return kEstimateNoResonance;
    const float zmax = static_cast<float>(w.GetAmplitudeAt(fs));
    const float res = zmax - re;
    if (!(res > 0.0f)) return kEstimateNoPeak;
    // With re 6 and a peak of 40, res is 34 and the level about 30. Crossings at 45 and 55 Hz
    // around an fs of 50 then give qr = 5.
    const float level = re + 0.707f * res;
    float f1 = 0.0f, f2 = 0.0f;
    if (!w.FindLevelCrossing(f1, 1, level, fs, -1.0f) ||
        !w.FindLevelCrossing(f2, 1, level, fs, 1.0f) || !(f2 - f1 > 0.0f))
        return kEstimateNoBandwidth;
    const float qr = fs / (f2 - f1);

    // The high-frequency end gives the voice coil's resistance and inductance.
    const float end = w.GetMaximum(0), d = w.GetXStep();
    float sr = 0.0f, sx = 0.0f;
    // Sums ten points near the end of the range. With the minimum of 20 points, k = 19 reaches
    // exactly the first one.
    for (int k = 10; k <= 19; ++k) {
        const float xk = end - d * static_cast<float>(k);
        float cre = 0.0f, cim = 0.0f;
        w.GetComplexAt(xk, cre, cim);
        sr += cre;
        if (xk > 0.0f) sx += cim / xk;
    }

    double p[kModelSize];
    p[0] = re;
    p[1] = 0.001;
    p[2] = sr * 0.1f - re;
    if (p[2] < 0.0) p[2] = 5.0;
    // The factor is 1 / (10 * 2 pi): it averages the ten values of cim / xk and turns them into an
    // inductance. For 1 mH each is 0.00628, the sum is 0.0628 and p[3] becomes 0.001.
    p[3] = sx * 0.015915494309189534;
    if (p[3] < 0.0) p[3] = 0.0;  // a negative inductance is no circuit
    p[4] = res;
    // p[5] and p[6] are chosen so that their product is 1 / (2 pi fs)^2 and sqrt(p[6] / p[5]) *
    // p[4] is qr, so the fit starts at the measured resonance and Q.
    p[5] = res / (qr * kTwoPi * fs);
    p[6] = qr / (kTwoPi * fs * res);

    {
        CProgressGuard progress(kStrCalculating, 150);
        ::FitImpedanceModel(p, ModelSamples(CurveOf(w)), UseDcResistance != 0,
                            [] { StepProgress(); });
    }
    // p is a local array, so a refusal here leaves Model and the other values as they were.
    if (!IsValidModel(p)) return kEstimateInvalidModel;

    for (int i = 0; i < kModelSize; ++i) Model[i] = p[i];
    Re = static_cast<float>(p[0]);
    Le = static_cast<float>(p[3]);
    Fs = (p[5] != 0.0 && p[6] != 0.0) ? static_cast<float>(ModelResonance(p)) : 1.0f;
    Qms = p[5] != 0.0 ? static_cast<float>(std::sqrt(p[6] / p[5]) * p[4]) : 10.0f;
    // Uses the new Qms, and Qts needs both. p[0] = 6, p[4] = 34 and Qms = 5 give Qes 0.88 and Qts
    // 0.75.
    Qes = static_cast<float>(p[0] / p[4] * Qms);
    Qts = Qes * Qms / (Qes + Qms);

    if (sealed) {
        // Needs the Fs just estimated. Vas keeps its old value unless the resonance in the test
        // box lies above Fs: 50 Hz rising to 70 Hz in 0.02 cubic metre gives 0.96 * 0.02 = 0.0192.
        float fc = 0.0f;
        if (sealed->FindLevelCrossing(fc, 2, 0.0f, 0.75f * Fs, 0.5f) && fc > Fs)
            Vas = (fc * fc / (Fs * Fs) - 1.0f) * SealedVolume;
    }

    // The curve covers the whole free-air grid, not only the fitted range; a null result is
    // accepted and skipped.
    WriteModelCurve(result, Model, *freeAir);
    MarkModified();
    return kEstimateDone;
}
