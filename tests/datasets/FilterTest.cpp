/*
 * Checks IIR filters at two levels: the design as pure arithmetic, and the operation that applies
 * it to stored datasets. Designs are built directly, and their digital cascades are compared with
 * the analog prototype or with textbook figures such as the -3 dB points. Operations run on
 * datasets owned by a document, and the points they leave are compared with gains read from the
 * operation's own design, so that design has to be read after Perform. Time data goes through the
 * digital recursion and needs a usable sample step, while spectra are multiplied by the analog
 * response. Parameters come from a dialog and a settings record; the dialog is reached through a
 * global pointer, which the fixture clears after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/Operation.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "datasets/IirDesign.h"
#include "datasets/OpFilter.h"
#include "support/TestEnv.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 44100.0;
// Seconds per sample. Time datasets carry their step in milliseconds instead, so they are built
// with 1000 / kRate.
constexpr double kT = 1.0 / kRate;

// A magnitude of 0 gives minus infinity, so this suits only responses that are not exactly zero.
double Db(const CComplex& h) { return 20.0 * std::log10(h.Magnitude()); }

// The parameters have to be set before PrepareTime, which works out the sections for this sample
// period from them; changing a field afterwards calls for another PrepareTime.
CIirDesign Designed(int shape, int type, int order, double f1, double f2, double ripple = 1.0) {
    CIirDesign d;
    d.shape = shape;
    d.type = type;
    d.order = order;
    d.frequency1 = f1;
    d.frequency2 = f2;
    d.ripple = ripple;
    d.PrepareTime(kT);
    return d;
}

// The analog response at the prewarped frequency: what the bilinear transform must give.
CComplex Prewarped(const CIirDesign& d, double f) {
    // The bilinear transform bends the frequency axis by tan(pi f T), so the probe and both edges
    // are bent alike. At 1000 Hz the value is about 0.07136, and a probe at an edge still has the
    // ratio 1 to it.
    const double w = std::tan(kPi * f * kT);
    return d.AnalogResponse(w, std::tan(kPi * d.frequency1 * kT), std::tan(kPi * d.frequency2 * kT));
}

class ScriptedFilterDialogs : public CFilterDialogs {
public:
    // 1 stands for OK and 2 for Cancel, the values QueryParameters passes on.
    int answer = 1;
    FilterInfo shown;
    FilterInfo chosen;
    int Filter(FilterDialog& d) override {
        // The incoming values are saved first, since the next line overwrites them. The chosen
        // values are written even when the answer is Cancel, so an operation that took them over
        // regardless would be caught.
        shown = d.values;
        d.values = chosen;
        return answer;
    }
};

}  // namespace

TEST(IirDesign, DigitalSectionsFollowThePrototypeAtPrewarpedFrequencies) {
    // Mapping, bilinear transform, normalisation and the Bessel roots against the
    // prototype's own transfer function.
    const double probes[] = {20, 300, 950, 1000, 1500, 2500, 5000, 12000, 21000};
    // The orders mix odd and even because an odd prototype has a real pole besides its pole pairs,
    // and that pole takes a path of its own through the mapping.
    for (int shape : {kShapeBessel, kShapeButterworth, kShapeChebychev}) {
        for (int type : {kLowPass, kHighPass, kBandPass, kBandStop}) {
            for (int order : {1, 2, 3, 4, 5, 8, 11}) {
                SCOPED_TRACE(testing::Message() << "shape " << shape << " type " << type << " order " << order);
                const CIirDesign d = Designed(shape, type, order, 1000, 3000);
                // In a band every pole pair of the prototype runs as two second-order sections.
                const bool band = type == kBandPass || type == kBandStop;
                // Low-pass order 5 has two pole pairs and one real pole, hence (5 + 1) / 2 = 3
                // sections. A band filter of order 5 has ten poles, hence 5 sections.
                EXPECT_EQ(static_cast<int>(d.sections.size()), band ? order : (order + 1) / 2);
                // Three coefficients are a second-order denominator, the highest order a section
                // may have.
                for (const CFilterSection& s : d.sections) EXPECT_LE(s.denominator.size(), 3u);
                for (double f : probes) {
                    const CComplex want = Prewarped(d, f), got = d.DigitalResponse(f, kT);
                    // The tolerance is absolute up to a magnitude of 1 and relative above it. A
                    // purely relative one would ask for impossible accuracy deep in the stop band,
                    // where the response is close to 0.
                    const double tolerance = 1e-7 * std::max(1.0, want.Magnitude());
                    EXPECT_NEAR(got.Re(), want.Re(), tolerance) << f;
                    EXPECT_NEAR(got.Im(), want.Im(), tolerance) << f;
                }
            }
        }
    }
}

TEST(IirDesign, HighBesselOrdersStayStableAsCascades) {
    // One section of order n would carry the whole polynomial; from order 5 on it diverges.
    for (int order : {5, 10, 25, 50}) {
        SCOPED_TRACE(order);
        // Not const, because the sections keep the memory of the recursion and Step changes it
        // below.
        CIirDesign d = Designed(kShapeBessel, kLowPass, order, 1000, 1200);
        EXPECT_EQ(static_cast<int>(d.sections.size()), (order + 1) / 2);
        for (double f : {100.0, 1000.0, 4000.0}) {
            const CComplex want = Prewarped(d, f), got = d.DigitalResponse(f, kT);
            EXPECT_NEAR(got.Re(), want.Re(), 1e-6) << f;
            EXPECT_NEAR(got.Im(), want.Im(), 1e-6) << f;
        }
        // The step response: a constant 1 is fed in for 8192 samples, about 186 ms, and the output
        // of each section is the input of the next. Instability would show as growth that the
        // frequency response alone does not reveal.
        double y = 0, peak = 0;
        for (int j = 0; j < 8192; ++j) {
            y = 1.0;
            for (CFilterSection& s : d.sections) y = CIirDesign::Step(s, y);
            peak = std::max(peak, std::fabs(y));
        }
        // With unit gain at 0 Hz the output has to settle at the input value.
        EXPECT_NEAR(y, 1.0, 1e-6);
        EXPECT_LT(peak, 1.2);
    }
}

TEST(IirDesign, ButterworthIsThreeDecibelsDownAtEveryEdge) {
    struct Edge {
        int type;
        double f;
    };
    // Low-pass takes its edge from frequency 1 and high-pass from frequency 2, while a band-pass
    // is 3 dB down at both.
    const Edge edges[] = {{kLowPass, 1000}, {kHighPass, 3000}, {kBandPass, 1000}, {kBandPass, 3000}};
    for (int order : {1, 2, 3, 6}) {
        for (const Edge& e : edges) {
            SCOPED_TRACE(testing::Message() << "type " << e.type << " order " << order << " at " << e.f);
            const CIirDesign d = Designed(kShapeButterworth, e.type, order, 1000, 3000);
            // Half the power is 10 log10(0.5) = -3.0103 dB. The analog response is called with
            // plain hertz here; prewarping brings the digital one to the same level at the same
            // frequency.
            EXPECT_NEAR(Db(d.AnalogResponse(e.f, 1000, 3000)), -3.0103, 1e-4);
            EXPECT_NEAR(Db(d.DigitalResponse(e.f, kT)), -3.0103, 1e-4);
        }
    }
    // The pass band keeps its level, the stop band loses it.
    const CIirDesign lp = Designed(kShapeButterworth, kLowPass, 4, 1000, 0);
    EXPECT_NEAR(Db(lp.AnalogResponse(10, 1000, 0)), 0.0, 1e-6);
    // Ten times the corner at order 4 loses 4 * 20 = 80 dB.
    EXPECT_NEAR(Db(lp.AnalogResponse(10000, 1000, 0)), -80.0, 0.01);
}

TEST(IirDesign, ChebychevRipplesByItsValueAndMeetsTheCutOff) {
    struct Case {
        int order;
        double atCutOff, bandMaximum, bandMinimum;
    };
    // Each section has unit gain at 0 Hz, so even orders rise by the ripple.
    const Case cases[] = {{2, -2.0103, 1.0, 0.0}, {3, -3.0103, 0.0, -1.0}, {4, -2.0103, 1.0, 0.0},
                          {5, -3.0103, 0.0, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const CIirDesign d = Designed(kShapeChebychev, kLowPass, c.order, 1000, 0, 1.0);
        EXPECT_NEAR(Db(d.AnalogResponse(1000, 1000, 0)), c.atCutOff, 1e-3);
        // Inside the band the response swings between its limits; the ripple band ends a
        // little below the cut-off.
        const double eps = std::sqrt(std::pow(10.0, 0.1) - 1.0);
        // With 1 dB of ripple eps is about 0.509, so the ripple band ends near 821 Hz for order 2
        // and near 967 Hz for order 5. Scanning on to 1000 Hz would take in the fall towards the
        // cut-off and spoil the minimum.
        const double edge = 1000 / std::cosh(std::acosh(1 / eps) / c.order);
        // Both start outside the expected range, so the first value replaces them.
        double hi = -100, lo = 100;
        for (double f = 0; f <= edge; f += edge / 2000) {
            const double v = Db(d.AnalogResponse(f, 1000, 0));
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        // The scan has about 2000 steps and can miss the exact extremes, which the tolerance
        // allows for.
        EXPECT_NEAR(hi, c.bandMaximum, 2e-3);
        EXPECT_NEAR(lo, c.bandMinimum, 2e-3);
    }
    // No ripple is the Butterworth filter.
    const CIirDesign flat = Designed(kShapeChebychev, kLowPass, 4, 1000, 0, 0.0);
    const CIirDesign butter = Designed(kShapeButterworth, kLowPass, 4, 1000, 0);
    for (double f : {200.0, 1000.0, 3000.0}) EXPECT_NEAR(Db(flat.AnalogResponse(f, 1000, 0)), Db(butter.AnalogResponse(f, 1000, 0)), 1e-9);
}

TEST(IirDesign, BesselIsNormalisedToUnitDelay) {
    // With unit delay at 0 Hz the -3 dB point sits at these multiples of frequency 1.
    const double points[] = {1.3617, 1.7557, 2.1139, 2.4274};
    for (int order = 2; order <= 5; ++order) {
        const CIirDesign d = Designed(kShapeBessel, kLowPass, order, 1000, 0);
        EXPECT_NEAR(Db(d.AnalogResponse(1000 * points[order - 2], 1000, 0)), -3.0103, 2e-3) << order;
        // Unit group delay: the phase falls by one radian per unit of f / f1 near 0 Hz.
        EXPECT_NEAR(d.AnalogResponse(1, 1000, 0).Phase(), -0.001 * 180 / kPi, 1e-7) << order;
    }
}

class FilterOpTest : public EnvTest {
protected:
    void SetUp() override { RegisterDatasetClasses(); }
    // The scripted dialogs live on the stack of a test. Clearing the pointer here also covers a
    // test that a failed ASSERT ends early; otherwise the next one could call into a dead object.
    void TearDown() override { SetFilterDialogs(nullptr); }

    // The document owns the dataset, and the returned pointer is good for as long as it stays
    // there. Amplitudes and phases are stored thousandths, so 1000 is 1 V or 1 degree.
    CDataSet* Add(DatasetDomain domain, AmplitudeMode mode, float start, float step, std::vector<int32_t> amps,
                  std::vector<int32_t> phases = {}) {
        auto ds = std::make_unique<CDataSet>();
        ds->SetName("Data");
        ds->SetDomain(domain);
        ds->SetMode(mode);
        ds->SetXStart(start);
        ds->SetXStep(step);
        ds->Amplitudes() = std::move(amps);
        ds->Phases() = std::move(phases);
        // Has to be taken before the move, which leaves ds empty.
        CDataSet* raw = ds.get();
        doc.GetRootFolder().AddChild(std::move(ds));
        return raw;
    }
    CDataSet* Sine(double f, double a, int n) {
        std::vector<int32_t> amps(static_cast<size_t>(n));
        // ToRaw brings the sine to whole thousandths of a volt, so the input already carries a
        // small rounding error.
        for (int i = 0; i < n; ++i) amps[static_cast<size_t>(i)] = CDataSet::ToRaw(a * std::sin(2 * kPi * f * i / kRate));
        return Add(DatasetDomain::Time, AmplitudeMode::Volts, 0, static_cast<float>(1000 / kRate), std::move(amps));
    }
    // The ripple is not set here and stays as the constructor loaded it, from the settings record
    // or from the defaults. A test that depends on it sets it itself.
    static std::unique_ptr<COpFilter> Filter(CDataSet* d, int shape, int type, int order, float f1, float f2) {
        auto op = std::make_unique<COpFilter>(d);
        op->Settings.shape = shape;
        op->Settings.type = type;
        op->Settings.order = order;
        op->Settings.frequency1 = f1;
        op->Settings.frequency2 = f2;
        return op;
    }
    // Skips the first points, where the filter is still settling, and returns the largest absolute
    // value of the rest. An empty tail gives 0.
    static double PeakOfTail(const CDataSet& d, int from) {
        double peak = 0;
        for (int i = from; i < d.GetCount(); ++i) peak = std::max(peak, std::fabs(d.GetAmplitude(i, 1)));
        return peak;
    }

    CDaxlabDoc doc;
};

TEST_F(FilterOpTest, TimePathPassesAndStopsSines) {
    struct Case {
        int shape, type, order;
        double f, f1, f2;
    };
    // The band-stop sine lies at the geometric middle of its band, sqrt(1000 * 3000) = 1732 Hz,
    // where next to nothing should come through.
    const Case cases[] = {{kShapeButterworth, kLowPass, 4, 1000, 1000, 0},   {kShapeButterworth, kLowPass, 4, 200, 1000, 0},
                          {kShapeButterworth, kHighPass, 2, 3000, 0, 3000},  {kShapeChebychev, kBandPass, 3, 2000, 1000, 3000},
                          {kShapeButterworth, kBandStop, 2, 1732, 1000, 3000}, {kShapeBessel, kLowPass, 12, 1500, 1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.f);
        CDataSet* d = Sine(c.f, 10.0, 8192);
        // Kept in a variable because its design is read after the run.
        auto op = Filter(d, c.shape, c.type, c.order, static_cast<float>(c.f1), static_cast<float>(c.f2));
        ASSERT_EQ(op->Perform(), 0);
        const double gain = op->GetDesign().DigitalResponse(c.f, kT).Magnitude();
        // Order 4 at its corner lets 10 * 0.7071 = 7.07 V through. The allowance grows with the
        // order: 0.018 V for order 4 and 0.034 V for order 12.
        EXPECT_NEAR(PeakOfTail(*d, 4096), 10.0 * gain, 0.01 + 0.002 * c.order);
    }
}

TEST_F(FilterOpTest, NarrowHighOrderBandsStayWithinTheirRipple) {
    // Order 50 over 100 to 150 Hz puts every pole within a hair of the unit circle; as one
    // fourth-order section per pole pair the recursion ran away to many times the input.
    for (int type : {kBandPass, kBandStop}) {
        SCOPED_TRACE(type);
        // Both sines lie where the filter passes: 120 Hz inside the band of the band-pass, 60 Hz
        // below the band of the band-stop.
        const double f = type == kBandPass ? 120 : 60;
        // So narrow a filter rings for a long time. Of the 49152 samples only the last third is
        // measured.
        CDataSet* d = Sine(f, 10.0, 3 * 16384);
        auto op = Filter(d, kShapeChebychev, type, 50, 100, 150);
        op->Settings.ripple = 1.0f;
        ASSERT_EQ(op->Perform(), 0);
        // Once the start has rung out the sine leaves at the designed gain (even orders pass
        // at up to 1 dB above the prototype's 0 Hz gain).
        const double gain = op->GetDesign().DigitalResponse(f, kT).Magnitude();
        EXPECT_GT(gain, 1.0);
        EXPECT_NEAR(PeakOfTail(*d, 2 * 16384), 10.0 * gain, 0.3);
    }
}

TEST_F(FilterOpTest, FirstOrderButterworthFollowsItsRecursion) {
    std::vector<int32_t> amps{0, 1000, 2000, -500, 0, 7000, 7000, 7000};
    CDataSet* d = Add(DatasetDomain::Time, AmplitudeMode::Volts, 0, static_cast<float>(1000 / kRate), amps);
    ASSERT_EQ(Filter(d, kShapeButterworth, kLowPass, 1, 1000, 0)->Perform(), 0);
    // The dataset keeps its step as a float, so the same rounding is applied here; a step computed
    // in double could shift a result by one thousandth and break the exact comparison.
    const double w = std::tan(kPi * 1000 * static_cast<double>(static_cast<float>(1000 / kRate)) * 0.001);
    double x1 = 0, y1 = 0;
    for (size_t j = 0; j < amps.size(); ++j) {
        const double x = amps[j] * 0.001;
        // The analog w / (s + w) with s = (1 - z^-1) / (1 + z^-1), solved for the newest output.
        // At the second sample x = 1 and both memories are 0, so y = 0.07136 / 1.07136, about
        // 0.0666.
        const double y = (w * (x + x1) - (w - 1) * y1) / (w + 1);
        EXPECT_EQ(d->GetRawAmplitude(static_cast<int>(j)), CDataSet::ToRaw(y)) << j;
        x1 = x;
        // The unrounded output is carried on. Feeding back the stored thousandths would let
        // rounding errors build up.
        y1 = y;
    }
}

TEST_F(FilterOpTest, SpectrumPathMultipliesByTheAnalogResponse) {
    // A flat 1 V response from 0 Hz in 500 Hz steps.
    std::vector<int32_t> amps(41, 1000), phases(41, 0);
    struct Case {
        int type;
        float f1, f2;
        double atZero;  // the limit where S is infinite
    };
    const Case cases[] = {{kLowPass, 1000, 0, 1}, {kHighPass, 0, 1000, 0}, {kBandPass, 1000, 4000, 0}, {kBandStop, 1000, 4000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CDataSet* d = Add(DatasetDomain::Frequency, AmplitudeMode::Volts, 0, 500, amps, phases);
        auto op = Filter(d, kShapeButterworth, c.type, 2, c.f1, c.f2);
        ASSERT_EQ(op->Perform(), 0);
        // The point at 0 Hz has its own check against the known limit, and the loop below starts
        // at 1.
        EXPECT_NEAR(d->GetAmplitude(0, 1), c.atZero, 1e-9);
        for (int i = 1; i < 41; ++i) {
            const CComplex h = op->GetDesign().AnalogResponse(500.0 * i, c.f1, c.f2);
            // One stored unit of tolerance, as the product is rounded to thousandths.
            EXPECT_NEAR(d->GetAmplitude(i, 1), h.Magnitude(), 0.001) << i;
            EXPECT_NEAR(d->GetPhase(i), h.Phase(), 0.002) << i;
        }
    }
    // The spectrum path knows no sample rate: frequencies far up are fine there.
    CDataSet* d = Add(DatasetDomain::Impedance, AmplitudeMode::Volts, 10, 10, {8000, 8000, 8000}, {0, 0, 0});
    ASSERT_EQ(Filter(d, kShapeButterworth, kLowPass, 1, 20, 0)->Perform(), 0);
    // The second point lies at 10 + 10 = 20 Hz, exactly on the corner of a first-order low-pass: 8
    // V falls to 5.657 V and the phase to -45 degrees.
    EXPECT_NEAR(d->GetAmplitude(1, 1), 8 / std::sqrt(2.0), 0.001);
    EXPECT_NEAR(d->GetPhase(1), -45.0, 0.001);
}

TEST_F(FilterOpTest, RefusesWhatWouldDivergeOrIsOutOfRange) {
    struct Case {
        DatasetDomain domain;
        float step;
        int shape, type, order;
        float f1, f2;
    };
    const float ms = static_cast<float>(1000 / kRate);
    // Each row has one fault. The 0 as second frequency of the low-pass rows is not it, since a
    // low-pass does not use that value.
    const Case cases[] = {
        {DatasetDomain::Time, ms, kShapeButterworth, kLowPass, 2, 22050, 0},      // at half the rate
        {DatasetDomain::Time, ms, kShapeButterworth, kLowPass, 2, 30000, 0},      // above it
        {DatasetDomain::Time, ms, kShapeButterworth, kHighPass, 2, 100, 22050},   // high-pass uses f2
        {DatasetDomain::Time, ms, kShapeBessel, kBandPass, 2, 1000, 25000},       // band edge
        {DatasetDomain::Time, ms, kShapeBessel, kBandStop, 2, 0, 2000},           // zero frequency
        {DatasetDomain::Time, ms, kShapeBessel, kLowPass, 2, NAN, 0},
        {DatasetDomain::Time, 0.0f, kShapeBessel, kLowPass, 2, 1000, 0},          // no step
        {DatasetDomain::Time, NAN, kShapeBessel, kLowPass, 2, 1000, 0},
        {DatasetDomain::Time, ms, kShapeBessel, kLowPass, 0, 1000, 0},            // orders 1 .. 50
        {DatasetDomain::Time, ms, kShapeBessel, kLowPass, 51, 1000, 0},
        {DatasetDomain::Frequency, 10, kShapeBessel, kLowPass, 2, INFINITY, 0},
        {DatasetDomain::Frequency, 10, 3, kLowPass, 2, 1000, 0},                  // unknown shape
        {DatasetDomain::Frequency, 10, kShapeBessel, 4, 2, 1000, 0},              // unknown type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " f1 " << c.f1 << " f2 " << c.f2);
        CDataSet* d = Add(c.domain, AmplitudeMode::Volts, 0, c.step, {1000, 2000, 3000});
        EXPECT_EQ(Filter(d, c.shape, c.type, c.order, c.f1, c.f2)->Perform(), 1);
        // A refusal has to come before the first point is written.
        EXPECT_EQ(d->Amplitudes(), (std::vector<int32_t>{1000, 2000, 3000}));
    }
    // An empty dataset is left as it is, and that is no failure.
    CDataSet* empty = Add(DatasetDomain::Time, AmplitudeMode::Volts, 0, 0, {});
    EXPECT_EQ(Filter(empty, kShapeBessel, kLowPass, 2, 1000, 0)->Perform(), 0);
}

TEST_F(FilterOpTest, UndoAndRedoPutTheCopiesBack) {
    CDataSet* d = Sine(5000, 5.0, 512);
    const std::vector<int32_t> before = d->Amplitudes();
    // Run takes over the operation and enters it for undo. The dataset stays with the document, so
    // d remains usable.
    ASSERT_EQ(COperation::Run(Filter(d, kShapeButterworth, kLowPass, 3, 500, 0)), 0);
    const std::vector<int32_t> after = d->Amplitudes();
    // Without a real change the undo and redo checks would pass for an operation that does
    // nothing.
    EXPECT_NE(after, before);
    doc.OnEditUndo();
    EXPECT_EQ(d->Amplitudes(), before);
    doc.OnEditRedo();
    EXPECT_EQ(d->Amplitudes(), after);
}

TEST_F(FilterOpTest, DialogValuesComeFromAndGoToTheRecord) {
    CDataSet* d = Sine(100, 1.0, 16);
    // Defaults while there is no record, or one of another size.
    env.settings.SetBinary(kFilterRecord, std::vector<uint8_t>(27, 0));
    COpFilter fresh(d);
    EXPECT_EQ(fresh.Settings.shape, kShapeBessel);
    EXPECT_EQ(fresh.Settings.type, kLowPass);
    EXPECT_EQ(fresh.Settings.order, 2);
    EXPECT_EQ(fresh.Settings.frequency1, 1000.0f);
    EXPECT_EQ(fresh.Settings.frequency2, 1200.0f);
    EXPECT_EQ(fresh.Settings.ripple, 1.0f);

    ScriptedFilterDialogs dialogs;
    SetFilterDialogs(&dialogs);
    // The first field is the reserved one. Its odd value shows that it is cleared on the way to
    // the record and not copied.
    dialogs.chosen = FilterInfo{77, kShapeChebychev, kBandPass, 7, 300.0f, 900.0f, 0.5f};
    EXPECT_EQ(fresh.QueryParameters(), 1);
    // The dialog opened with the values the operation held, here the defaults.
    EXPECT_EQ(dialogs.shown.order, 2);
    EXPECT_EQ(fresh.Settings.shape, kShapeChebychev);
    EXPECT_EQ(fresh.Settings.order, 7);
    EXPECT_EQ(fresh.Settings.frequency2, 900.0f);
    auto stored = env.settings.GetBinary(kFilterRecord);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), sizeof(FilterInfo));
    FilterInfo read;
    // Copied out because a byte buffer gives no promise of alignment for the structure.
    std::memcpy(&read, stored->data(), sizeof read);
    EXPECT_EQ(read.reserved, 0u);  // written as 0
    EXPECT_EQ(read.type, kBandPass);
    EXPECT_EQ(read.ripple, 0.5f);
    // A new operation starts from the record; Cancel changes neither it nor the record.
    COpFilter next(d);
    EXPECT_EQ(next.Settings.order, 7);
    dialogs.answer = 2;
    dialogs.chosen.order = 40;
    EXPECT_EQ(next.QueryParameters(), 2);
    EXPECT_EQ(next.Settings.order, 7);
    // A further operation reads the record afresh, which shows that it was not rewritten.
    EXPECT_EQ(COpFilter(d).Settings.order, 7);
    // Without a dialog there is nothing to ask.
    SetFilterDialogs(nullptr);
    // Counts as Cancel, so the caller does not go on to run the operation.
    EXPECT_EQ(next.QueryParameters(), 2);
}

TEST_F(FilterOpTest, BandNeedsItsFirstFrequencyBelowTheSecond) {
    FilterInfo v;
    v.type = kBandPass;
    // Equal frequencies are refused too: a band without width is no band.
    v.frequency1 = v.frequency2 = 1000;
    EXPECT_EQ(CheckFilterChoice(v), "Frequency #1 must be less than frequency #2.");
    v.type = kBandStop;
    v.frequency1 = 2000;
    EXPECT_FALSE(CheckFilterChoice(v).empty());
    v.frequency1 = 999;
    EXPECT_TRUE(CheckFilterChoice(v).empty());
    // Low- and high-pass use one frequency only.
    v.type = kLowPass;
    // Frequency 2 is still 1000 here, so a band filter would refuse this order of values.
    v.frequency1 = 5000;
    EXPECT_TRUE(CheckFilterChoice(v).empty());

    // What the run would refuse is refused in the dialog, with the reason.
    for (int order : {0, 51}) {
        // A copy, so that v keeps its valid order for the checks below.
        FilterInfo o = v;
        o.order = order;
        EXPECT_EQ(CheckFilterChoice(o), "The order of the filter must be between 1 and 50.") << order;
    }
    CDataSet time;
    time.SetDomain(DatasetDomain::Time);
    time.SetXStep(static_cast<float>(1000.0 / 44100));
    CDataSet spectrum;
    spectrum.SetDomain(DatasetDomain::Frequency);
    spectrum.SetXStep(10);
    v.frequency1 = 30000;
    // A step of 1000 / 44100 ms gives 44100 samples per second, half of which is 22050 Hz.
    EXPECT_NE(CheckFilterChoice(v, &time).find("half the sample rate of the data (22050 Hz)"), std::string::npos);
    EXPECT_TRUE(CheckFilterChoice(v, &spectrum).empty());  // an analog response has no such limit
    v.frequency1 = 20000;
    EXPECT_TRUE(CheckFilterChoice(v, &time).empty());
}
