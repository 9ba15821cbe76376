/*
 * Computes new data sets from a target and, for impedance and splice, a second operand. Each
 * Calculate refuses missing inputs with 1 before it touches the result, then sets up the result
 * and fills its points in order. The two-input methods read their sources by x and not by index,
 * so the inputs may have different grids; the distortion and intermodulation methods copy part of
 * the target's own points and rescale them.
 */
#include "datasets/AnalysisOps.h"

#include <algorithm>
#include <cmath>

#include "core/Complex.h"
#include "datasets/DatasetProgress.h"
#include "core/SettingsRecords.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetStrings.h"
#include "platform/CFormat.h"
#include "platform/NumericCast.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Splices longer than this are refused rather than allocated.
constexpr double kMaxSplicePoints = 1 << 24;
}  // namespace

// ---- Impedance

uint32_t COpCalcImpedance::GetNameID() const { return dsstr::kCalcImpedance; }
uint32_t COpCalcImpedance::GetSuffixID() const { return dsstr::kSuffixImpedance; }

// Copies the values, so a later change to the settings needs another call.
void COpCalcImpedance::SetParameters(const MeasureSettings& m) {
    ReferenceResistor = m.referenceResistor;
    SeriesResistance = m.seriesResistance;
    InputResistance = m.inputResistance;
    InputCapacitance = m.inputCapacitance;
}

int COpCalcImpedance::Calculate(CDataSet& result) {
    const CDataSet* v = GetTargetDataSet();
    const CDataSet* r = GetOperand();
    if (!v || !r) return 1;
    result.SetDescription(CFormat("The impedance of %s based on %s with reference %s", v->GetName().c_str(),
                                  r->GetName().c_str(), CFormat("%f", double(ReferenceResistor)).c_str()));
    result.SetDomain(DatasetDomain::Impedance);
    result.SetMode(AmplitudeMode::Volts);
    result.SetXStart(v->GetXStart());
    result.SetXStep(v->GetXStep());
    const int n = v->GetCount();
    result.SetSize(n);
    CProgressGuard progress(dsstr::kProgressCalculating, 100);
    const CComplex rRef(ReferenceResistor, 0);
    for (int i = 0; i < n; ++i) {
        ReportEvery100(i, n);
        const double f = v->GetX(i);
        const CComplex vi = v->GetComplexValueAt(f);
        const CComplex ri = r->GetComplexValueAt(f);
        // The divider of reference resistor and device, then the measuring input in parallel
        // with the device taken out, then the series resistance.
        CComplex z = rRef * vi / (ri - vi);
        // With a 10 ohm reference, ri = 2 and vi = 1, z starts at 10. A 1 megohm input raises it
        // to about 10.0001, and 0.2 ohm of series resistance leaves about 9.8001.
        CComplex zin(InputResistance, 0);
        // Zero capacitance would divide by zero here, so the input resistance then stands alone.
        if (InputCapacitance > 0) zin = Parallel(zin, CComplex(0, -1.0 / (kTwoPi * f * InputCapacitance)));
        z = z * zin / (zin - z);
        z -= CComplex(SeriesResistance, 0);
        result.SetComplex(i, z.Re(), z.Im());
    }
    return 0;
}

// ---- Splice

uint32_t COpCalcSplice::GetNameID() const { return dsstr::kCalcSplice; }
uint32_t COpCalcSplice::GetSuffixID() const { return dsstr::kSuffixSplice; }

int COpCalcSplice::Calculate(CDataSet& result) {
    const CDataSet* a = GetTargetDataSet();
    const CDataSet* b = GetOperand();
    if (!a || !b) return 1;
    // With PartOrder set, the target supplies the part up to SpliceFreq and the operand the part
    // above it; otherwise they swap.
    const CDataSet& low = PartOrder ? *a : *b;
    const CDataSet& high = PartOrder ? *b : *a;
    const double start = low.GetXStart();
    const double end = high.GetMaximum(0);
    const double step = UseBResolution ? b->GetXStep() : a->GetXStep();
    // A step or a span that gives no points would divide by zero or size nothing.
    if (!(step > 0) || !std::isfinite(step)) return 1;
    // A span from 20 to 20000 in steps of 10 gives 1998 points, the last at 19990: the end itself
    // is left out.
    const double span = std::trunc((end - start) / step);
    if (!(span >= 1) || span > kMaxSplicePoints) return 1;
    const int count = static_cast<int>(span);
    result.SetDescription(CFormat("%s spliced to %s at %s", a->GetName().c_str(), b->GetName().c_str(),
                                  CFormat("%f", double(SpliceFreq)).c_str()));
    result.SetDomain(DatasetDomain::Frequency);
    result.SetMode(AmplitudeMode::Db20Log);
    result.SetXStart(static_cast<float>(start));
    result.SetXStep(static_cast<float>(step));
    result.SetSize(count);
    CProgressGuard progress(dsstr::kProgressCalculating, 100);
    // Read back from the result because start and step were narrowed to float, so that each x
    // below matches the result's own axis.
    const double xStart = result.GetXStart(), xStep = result.GetXStep();
    for (int i = 0; i < count; ++i) {
        ReportEvery100(i, count);
        const double x = xStep * i + xStart;
        // A point exactly at SpliceFreq comes from the low part; the parts are not blended or
        // matched in level.
        const CDataSet& src = x > SpliceFreq ? high : low;
        result.SetPoint(i, src.GetAmplitudeAt(x, 1), src.GetPhaseAt(x));
    }
    return 0;
}

// ---- Distortion

uint32_t COpCalcDistortion::GetSuffixID() const { return dsstr::kSuffixHarmonic; }

int COpCalcDistortion::Calculate(CDataSet& result) {
    const CDataSet* s = GetTargetDataSet();
    if (!s) return 1;
    result.CopyHeader(*s);
    result.SetMode(AmplitudeMode::Volts);
    const int n = s->GetCount();
    // Starts just below the second harmonic: a fundamental of 1000 cuts at 1950. The clamp keeps
    // an index outside the data usable, and a equal to n leaves an empty result. std::max keeps
    // the upper bound from falling below 0, which std::clamp requires.
    const int a = std::clamp(s->IndexOf(1.95 * Fundamental), 0, std::max(n, 0));
    const double m = s->ConvertAmplitude(s->GetMaximum(1), 3);
    result.SetSize(n - a);
    result.SetXStart(s->GetValue(0, a));
    // Dividing by m * 0.01 gives percent of the target's peak: with m = 2, 0.02 becomes 1. Indexes
    // shift down by a, which is why the x start was moved.
    for (int i = a; i < n; ++i) result.SetPoint(i - a, s->GetAmplitude(i, 1) / (m * 0.01), s->GetPhase(i));
    return 0;
}

uint32_t COpCalcIntermod::GetSuffixID() const { return dsstr::kSuffixIntermod; }

int COpCalcIntermod::Calculate(CDataSet& result) {
    const CDataSet* s = GetTargetDataSet();
    if (!s) return 1;
    result.CopyHeader(*s);
    result.SetMode(AmplitudeMode::Volts);
    const int n = s->GetCount();
    // The points kept lie below the fundamental: at 7000 the cut falls at 6860, so the tone itself
    // is left out.
    const int c = std::clamp(s->IndexOf(0.98 * Fundamental), 0, std::max(n, 0));
    // The reference peak is searched only from 0.9 * Fundamental upwards, so a stronger tone lower
    // down is not taken for it.
    const double m = s->ConvertAmplitude(s->GetMaximumIn(1, 0.9 * Fundamental, s->GetMaximum(0)), 3);
    result.SetSize(c);
    // Point 0 stays point 0, so unlike the distortion result this one needs no new x start.
    for (int i = 0; i < c; ++i) result.SetPoint(i, s->GetAmplitude(i, 1) / (m * 0.01), s->GetPhase(i));
    return 0;
}
