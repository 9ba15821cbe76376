// The impedance model's fit against a plain re-statement of its coordinate search over the
// reference error function, and the error function's walk over a curve.
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/DriverFixtures.h"
#include "drivers/ImpedanceModel.h"

namespace {

// The coordinate search written out directly on ModelError, weighted about resonance f0.
void ReferenceFit(double p[7], const std::vector<ModelSample>& s, bool fix, double f0) {
    const int param[7] = {3, 0, 4, 5, 6, 2, 1};
    const double defaults[7] = {1e-6, 0.001, 0.001, 1e-6, 1e-8, 0.001, 1e-6};
    double steps[7];
    for (int m = 0; m < 7; ++m) steps[m] = p[param[m]] != 0.0 ? 0.001 * p[param[m]] : defaults[m];
    auto shift = [](double t[7], int m, double by) {
        if (m == 3) {
            t[6] = t[6] / ((t[5] + by) / t[5]);
            t[5] += by;
        } else if (m == 4) {
            t[5] = t[5] * ((t[6] + by) / t[6]);
            t[6] += by;
        } else {
            const int single[7] = {3, 0, 4, -1, -1, 2, 1};
            t[single[m]] += by;
        }
    };
    double best = ModelError(p, s, f0);
    for (;;) {
        const double prev = best;
        for (int m = 0; m < 7; ++m) {
            if (m == 1 && fix) continue;
            double t[7];
            std::copy(p, p + 7, t);
            shift(t, m, steps[m]);
            const double e = ModelError(t, s, f0);
            if (e == best) continue;
            const float g = static_cast<float>(0.1 * (-e / ((e - best) / steps[m]) - steps[m]));
            shift(t, m, g);
            const double e2 = ModelError(t, s, f0);
            if (e2 < best && IsValidModel(t)) {
                best = e2;
                std::copy(t, t + 7, p);
            }
        }
        if (!(best < prev * 0.9999)) break;
    }
}

TEST(ImpedanceModel, FitConvergesBeyondTheSearch) {
    // A driver with a lossy voice coil, fitted from rough starts, one with no voice-coil branch.
    const double truth[7] = {6.0, 0.0008, 12.0, 0.0002, 42.0, 0.0418, 0.000379};
    const std::vector<ModelSample> samples = ModelSamples(CDriver::CurveOf(*MakeCurve("Z", truth, 5.0, 2.0, 600)));
    const double starts[2][7] = {{6.0, 0.001, 5.0, 0.0001, 40.0, 0.04, 0.0004},
                                 {6.5, 0.0, 0.0, 0.0, 38.0, 0.045, 0.00035}};
    for (const auto& start : starts) {
        for (bool fix : {false, true}) {
            SCOPED_TRACE(testing::Message() << "from Re " << start[0] << (fix ? " fixed" : ""));
            const double f0 = ModelResonance(start);
            double fast[7], slow[7];
            std::copy(start, start + 7, fast);
            std::copy(start, start + 7, slow);
            int passes = 0;
            FitImpedanceModel(fast, samples, fix, [&] { ++passes; });
            ReferenceFit(slow, samples, fix, f0);
            EXPECT_GT(passes, 1);
            // Never worse than the search alone, by the fit's own measure.
            EXPECT_TRUE(IsValidModel(fast));
            EXPECT_LE(ModelError(fast, samples, f0), ModelError(slow, samples, f0));
            if (fix) EXPECT_EQ(fast[0], start[0]);
            // From the rough start, every element of the circuit (the open voice-coil branch
            // of the other start is no start the estimate makes).
            if (&start != &starts[0]) continue;
            EXPECT_LT(ModelError(fast, samples, f0), 0.01 * ModelError(slow, samples, f0));
            for (int i = 0; i < 7; ++i) EXPECT_NEAR(fast[i], truth[i], 2e-3 * truth[i]) << i;
        }
    }
}

// A tweeter fitted from starts whose resonance is well off: weights that followed the trial's
// resonance let it run to 0 Hz, where every weight and so the error vanish.
TEST(ImpedanceModel, FitHoldsATweeterFromStartsOffItsResonance) {
    double truth[7];
    ModelOf({4.0, 800.0, 3.0, 0.6}, truth);
    truth[3] = 0.05e-3;
    const std::vector<ModelSample> samples = ModelSamples(CDriver::CurveOf(*MakeCurve("Z", truth, 1.0, 0.5, 40000)));
    for (double off : {0.3, 0.5, 2.0}) {
        SCOPED_TRACE(off);
        double p[7] = {truth[0], 0.001, 5.0, truth[3], truth[4], truth[5] / off, truth[6] / off};
        FitImpedanceModel(p, samples, false);
        EXPECT_NEAR(ModelResonance(p), 800.0, 800.0 * 0.005);
        EXPECT_NEAR(p[0], truth[0], truth[0] * 0.01);
        EXPECT_NEAR(p[4], truth[4], truth[4] * 0.01);
    }
}

TEST(ImpedanceModel, ErrorWalkAndValidity) {
    ImpedanceCurve c;
    c.xStart = 1.0f;
    c.xStep = 1.0f;
    c.amplitude.assign(1000, 6000);
    c.phase.assign(1000, 0);
    std::vector<ModelSample> s = ModelSamples(c);
    // Every point up to 32 Hz, then a stride that grows by one each time f doubles.
    ASSERT_GT(s.size(), 40u);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(s[i].f, i + 1.0);
    EXPECT_EQ(s[33].f, 35.0);  // 33 passed twice the mark of 16: the stride is now 2
    EXPECT_LT(s.size(), 400u);
    EXPECT_LT(s.back().f, 1000.0);

    // No walk without a positive step; points at or below 0 Hz are left out.
    c.xStep = 0.0f;
    EXPECT_TRUE(ModelSamples(c).empty());
    c.xStep = 1.0f;
    c.xStart = -3.0f;
    s = ModelSamples(c);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front().f, 1.0);

    // The walk stops at the dataset's last x, which is computed in double and rounded once.
    // On this grid the summed frequency reaches the last point just below that x (4.6999998
    // against 4.7000003), so the last point is visited too.
    CDataSet fine;
    fine.SetXStart(1.0f);
    fine.SetXStep(0.05f);
    fine.SetSize(75);
    s = ModelSamples(CDriver::CurveOf(fine));
    EXPECT_EQ(s.size(), 75u);
    EXPECT_LT(s.back().f, fine.GetMaximum(0));

    double p[7] = {6.0, 0.0, 1.0, 0.0, 42.0, 0.04, 0.0004};
    EXPECT_TRUE(IsValidModel(p));
    EXPECT_LT(ModelError(p, {}), 1e-300);
    for (int i = 0; i < 7; ++i) {
        double q[7];
        std::copy(p, p + 7, q);
        q[i] = i < 4 ? -1e-9 : 0.0;
        EXPECT_FALSE(IsValidModel(q)) << i;
        EXPECT_EQ(ModelError(q, s), kInvalidModelError) << i;
    }
    p[4] = std::nan("");
    EXPECT_FALSE(IsValidModel(p));
}

}  // namespace
