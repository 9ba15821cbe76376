// The jig fit, the mean resistance and capacitance, the passive classification and the
// harmonic analysis on small datasets made here.
#include <gtest/gtest.h>

#include <cmath>

#include "MeasureFixture.h"
#include "measure/DistortionOps.h"
#include "measure/JigCalc.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// An impedance dataset of `n` points every `step` Hz with z(f).
std::unique_ptr<CDataSet> Impedance(int n, float step, const std::function<std::complex<double>(double)>& z) {
    auto p = std::make_unique<CDataSet>();
    CDataSet& d = *p;
    d.SetDomain(DatasetDomain::Impedance);
    d.SetMode(AmplitudeMode::Volts);
    d.SetXStart(step);
    d.SetXStep(step);
    d.SetSize(n);
    for (int i = 0; i < n; ++i) {
        std::complex<double> v = z(d.GetX(i));
        d.SetComplex(i, v.real(), v.imag());
    }
    return p;
}

TEST(FitJig, StraightLineThroughTheMeasuredResistors) {
    struct Case {
        const char* what;
        std::vector<float> known, measured;
        float reference, series;
    };
    const Case cases[] = {
        {"measured as known", {6, 15}, {6, 15}, 10, 0},
        {"0.1 ohm more each", {6, 15}, {6.1f, 15.1f}, 10, 0.1f},
        {"reference 4 % high", {4, 8, 16}, {4 * 10 / 10.4f, 8 * 10 / 10.4f, 16 * 10 / 10.4f}, 10.4f, 0},
    };
    for (const Case& c : cases) {
        float reference = 0, series = 0;
        ASSERT_TRUE(FitJig(c.known, c.measured, 10.0f, reference, series)) << c.what;
        EXPECT_NEAR(reference, c.reference, 1e-4) << c.what;
        EXPECT_NEAR(series, c.series, 1e-4) << c.what;
    }
    // Equal resistors (or one) leave the line undetermined: nothing is written.
    float reference = -1, series = -1;
    EXPECT_FALSE(FitJig({8, 8}, {8.1f, 8.1f}, 10.0f, reference, series));
    EXPECT_FALSE(FitJig({8}, {8.1f}, 10.0f, reference, series));
    EXPECT_EQ(reference, -1);
    EXPECT_EQ(series, -1);
}

TEST(FitJig, ResultLines) {
    JigResultLines lines = MakeJigResultLines({4, 8}, {4.3f, 8.5f}, 10.0f, 0.2f, 10.5f, 0.1f);
    EXPECT_EQ(lines.known, (std::vector<std::string>{"4.000", "8.000"}));
    EXPECT_EQ(lines.original, (std::vector<std::string>{"4.100", "8.300"}));
    EXPECT_EQ(lines.corrected, (std::vector<std::string>{"4.415", "8.825"}));
}

TEST(MeanValues, ResistanceAndCapacitanceOfImpedanceCurves) {
    auto r = Impedance(1000, 20.0f, [](double) { return std::complex<double>(47000, 0); });
    float ohms = 0;
    ASSERT_TRUE(MeanResistance(*r, ohms));
    EXPECT_NEAR(ohms, 47000, 47 * 0.01);

    const double c = 1e-9;
    auto cap = Impedance(1000, 20.0f, [c](double f) { return std::complex<double>(0, -1 / (kTwoPi * f * c)); });
    float farads = 0;
    ASSERT_TRUE(MeanCapacitance(*cap, farads));
    EXPECT_NEAR(farads, c, c * 0.01);

    // No reactance: no capacitance, and the old value stays.
    farads = 5;
    EXPECT_FALSE(MeanCapacitance(*r, farads));
    EXPECT_EQ(farads, 5);

    CDataSet empty;
    EXPECT_TRUE(MeanResistance(empty, ohms));
    EXPECT_EQ(ohms, 0);
}

TEST(Passive, ClassificationByMeanPhase) {
    // Eight points: the first pass reads points 2 and 3 only; their phases sum to 90 over
    // e - a + 1 = 3, a mean of exactly 30 degrees, which is a resistor.
    auto d = Impedance(8, 100.0f, [](double) { return std::polar(10.0, kTwoPi / 4); });
    d->SetRawPhase(2, 45000);
    d->SetRawPhase(3, 45000);
    PassiveResult result;
    ASSERT_TRUE(ClassifyPassive(*d, 8 / 4, 2 * 8 / 4, result));
    EXPECT_EQ(result.kind, 2);
    d->SetRawPhase(3, 45001);
    ASSERT_TRUE(ClassifyPassive(*d, 2, 4, result));
    EXPECT_EQ(result.kind, 1);

    // A dataset with no points gives no value rather than a division by zero.
    CDataSet empty;
    EXPECT_FALSE(AnalysePassive(empty, 10.0f, result));
}

TEST_F(MeasureTest, HarmonicsAboveHalfTheRateAreSkipped) {
    CGenerator* target = Add<CGenerator>("Amp");
    COpMsrDistortion op(target, nullptr);
    for (int k = 0; k < 4; ++k) op.HarmonicSets[k] = Add<CDataSet>("H" + std::to_string(k))->GetID();
    // A spectrum to 10 kHz with its fundamental at 4 kHz and a component at 12 kHz that
    // aliasing would pick up; 2f = 8 kHz is in, 3f and 4f are not.
    CDataSet s;
    s.SetDomain(DatasetDomain::Frequency);
    s.SetMode(AmplitudeMode::Volts);
    s.SetXStart(100);
    s.SetXStep(100);
    s.SetSize(100);
    s.SetPoint(39, 1.0, 0);
    s.SetPoint(79, 0.1, 0);
    op.AnalyseHarmonics(s, 4000);
    EXPECT_EQ(DataSetNamed("H0")->GetRawAmplitude(0), 10000);  // 10 % in thousandths
    EXPECT_EQ(DataSetNamed("H1")->GetRawAmplitude(0), 0);
    EXPECT_EQ(DataSetNamed("H2")->GetRawAmplitude(0), 0);
    EXPECT_EQ(DataSetNamed("H3")->GetCount(), 1);
}

}  // namespace
