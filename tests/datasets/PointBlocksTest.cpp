// The vectorised point conversions and smoothing against the point-by-point path whose stored
// values they must keep bit for bit, and the approximations inside them against the library.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "datasets/InPlaceOps.h"
#include "datasets/PointBlocks.h"
#include "datasets/PointMath.h"
#include "support/TestEnv.h"

namespace {

using namespace pointmath;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Relative error, or the absolute one where the exact value is 0 and a ratio would divide by zero.
double Relative(double approx, double exact) {
    return exact == 0 ? std::abs(approx) : std::abs(approx - exact) / std::abs(exact);
}

// Draws 300000 inputs per function, keeps the worst relative error of each in its own slot, and
// compares the slots with the bound only at the end, so a failure reports the largest error and
// not the first.
TEST(PointMathTest, ApproximationsStayWithinAFewUlpsOfTheLibrary) {
    // Far inside the margin the callers allow (kPointMathError, 2^-40): a wrong coefficient or
    // reduction step shows as an error of 2^-30 or worse.
    constexpr double kBound = 0x1p-49;
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 rng(7);
    // In thousandths: amplitudes up to 600 dB give exponents up to 30 (times 0.05) or 60 (times
    // 0.1). Phases up to 58000 degrees are about 1012 radians, just inside the 1024 tested.
    std::uniform_int_distribution<int32_t> raw(-600000, 600000), rawPhase(-58000000, 58000000);
    std::uniform_real_distribution<double> unit(-1, 1), mantissa(0.5, 1);
    std::uniform_int_distribution<int> exponent(-790, 790), closeness(1, 50);
    double worst[5] = {};
    for (int i = 0; i < 300000; ++i) {
        // 10^y as a dataset's dB20 and dB10 amplitudes give it.
        const double y = raw(rng) * 0.001 * (i % 2 ? 0.05 : 0.1);
        // For example, raw 20000 with the factor 0.05 gives y = 1 and must come out as 10.
        worst[0] = std::max(worst[0], Relative(Exp10(y), std::pow(10.0, y)));
        // Angles as stored phases give them, within a turn mostly and up to 1024 radians.
        const double theta = (i % 4 ? rawPhase(rng) % 360000 : rawPhase(rng)) * 0.001 * kRadiansPerDegree;
        double sine, cosine;
        bool inexact;
        SinCos(theta, sine, cosine, inexact);
        // No accuracy is claimed for a result flagged as inexact, so those angles are left out of
        // the error figures.
        if (!inexact) {
            worst[1] = std::max(worst[1], Relative(sine, std::sin(theta)));
            worst[2] = std::max(worst[2], Relative(cosine, std::cos(theta)));
        }
        // log10 over the range it is used on, and close to 1 where the result is small.
        const double h = i % 5 ? std::ldexp(mantissa(rng), exponent(rng)) : 1 + std::ldexp(unit(rng), -closeness(rng));
        // The argument is always positive: either 2^-791 to 2^790, or 1 plus or minus at most a
        // half. Close to 1 the logarithm nears 0, where a small absolute error is a large relative
        // one.
        worst[3] = std::max(worst[3], Relative(Log10(h), std::log10(h)));
        // Angles in every quadrant, and near the axes.
        const double re = unit(rng) * (i % 7 ? 1 : 1e-9), im = unit(rng) * (i % 3 ? 1 : 1e-12);
        // Angle takes the real part first, atan2 the imaginary part.
        worst[4] = std::max(worst[4], Relative(Angle(re, im), std::atan2(im, re)));
    }
    // The order must match the slots of worst.
    const char* names[] = {"Exp10", "sine", "cosine", "Log10", "Angle"};
    for (int k = 0; k < 5; ++k) EXPECT_LE(worst[k], kBound) << names[k];

    // Values the conversions take exactly as they are.
    double sine, cosine;
    bool inexact;
    SinCos(0.0, sine, cosine, inexact);
    // Compared as bits because -0.0 would pass an ordinary comparison with 0.
    EXPECT_EQ(std::bit_cast<uint64_t>(sine), 0u);
    EXPECT_EQ(cosine, 1.0);
    EXPECT_FALSE(inexact);
    EXPECT_EQ(Exp10(0), 1.0);
    EXPECT_EQ(Log10(1), 0.0);
    EXPECT_EQ(Angle(1, 0), 0.0);
    // On the negative real axis the sign of a zero imaginary part decides between pi and -pi, so
    // both zeros are tried and must match exactly.
    EXPECT_EQ(Angle(-1, 0.0), std::atan2(0.0, -1.0));
    EXPECT_EQ(Angle(-1, -0.0), std::atan2(-0.0, -1.0));
    EXPECT_EQ(Angle(0, 2), std::atan2(2.0, 0.0));
    // 90 degrees lies next to pi/2: what is left after the reduction is not to be trusted.
    SinCos(90000 * 0.001 * kRadiansPerDegree, sine, cosine, inexact);
    EXPECT_TRUE(inexact);
}

class PointBlocksTest : public EnvTest {
protected:
    void SetUp() override { RegisterDatasetClasses(); }

    // n random points, amplitudes and phases ranging over `amplitudeSpan` and +/-180 degrees,
    // with the edge values of the conversions spread among them.
    static void Fill(CDataSet& ds, int n, int32_t amplitudeSpan, std::mt19937& rng) {
        // Read as dB20, 770000 is 10^38.5, about 3.2e38 and just under the largest float, while
        // -760000 is 10^-38, just below the smallest normal one. INT32_MIN is there because its
        // negation does not fit an int32_t.
        static const int32_t kEdgeAmplitudes[] = {0,      1,      -1,       20000,     -20000,    600000,    -600000,
                                                  600001, 770000, -760000,  6000000,   7000000,   -7000000,  INT32_MAX,
                                                  INT32_MIN};
        // 58000000 is about 1012 radians and 59000000 about 1030, so the two lie on either side of
        // 1024.
        static const int32_t kEdgePhases[] = {0,      1,       -1,       90000,     -90000,    180000,    -180000,
                                              270000, 360000,  -179999,  58000000,  59000000,  INT32_MAX, INT32_MIN};
        std::uniform_int_distribution<int32_t> amplitude(-amplitudeSpan, amplitudeSpan), phase(-180000, 180000);
        std::uniform_int_distribution<int> pick(0, 9);
        ds.SetSize(n);
        for (int i = 0; i < n; ++i) {
            // About one point in ten takes its values from the edge tables. These have 15 and 14
            // entries, so indexing both by i keeps changing the pairs: i = 14 joins INT32_MIN with
            // phase 0, i = 15 joins amplitude 0 with phase 1.
            const bool edge = pick(rng) == 0;
            const int32_t a = edge ? kEdgeAmplitudes[i % std::size(kEdgeAmplitudes)] : amplitude(rng);
            const int32_t p = edge ? kEdgePhases[i % std::size(kEdgePhases)] : phase(rng);
            ds.SetRawPoint(i, a, p);
        }
    }
};

// Stricter than ==, which treats 0.0 and -0.0 as equal, and also usable for NaN, which never
// equals itself.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// An x axis to test on. Floats near 1e9 are 64 apart, so a step of 0.001 from there vanishes when
// x is rounded to a float.
struct Grid {
    const char* what;
    float start, step;
};

// Grids on which IndexOf and GetComplexAt do their plain work, and ones where they do not.
const Grid kGrids[] = {
    {"first point one step up", 22050.0f / 4096, 22050.0f / 4096},
    {"from 20 Hz in half steps", 20, 0.5f},
    {"x rounds off the grid, so points interpolate", 1e9f, 1e-3f},
    {"starting below zero", -50, 0.7f},
    {"zero step", 5, 0},
    {"falling", 1000, -1.5f},
    {"infinite step", 1, std::numeric_limits<float>::infinity()},
};

// The reference goes through x, asking GetComplexAt for the value at GetX of each point, so the
// block version must also reproduce what the grid's rounding does to the lookup.
TEST_F(PointBlocksTest, ComplexPointsAreThoseOfGetComplexAt) {
    std::mt19937 rng(11);
    for (const Grid& grid : kGrids) {
        for (int mode : {0, 1, 2, 3, 9}) {
            for (int phases : {3000, 1000, 0}) {
                CDataSet ds;
                ds.SetXStart(grid.start);
                ds.SetXStep(grid.step);
                ds.SetModeValue(mode);
                // Modes 0 and 1 store decibels, where 300000 already means 10^15 or 10^30; a wider
                // span would leave the range of a float too often.
                Fill(ds, 3000, mode <= 1 ? 300000 : 3000000, rng);
                // Done after Fill, which sets a phase for every point. With 1000 phases the later
                // points have an amplitude only.
                ds.SetPointCounts(3000, phases);
                // The second range starts off any round index and runs from 17 to 1016, so with
                // 1000 phases it crosses their end close to its own.
                for (auto [first, count] : {std::pair{0, 3000}, std::pair{17, 1000}}) {
                    std::vector<float> re(count), im(count);
                    ds.GetComplexPoints(first, count, re.data(), im.data());
                    for (int k = 0; k < count; ++k) {
                        float r, i;
                        ds.GetComplexAt(ds.GetX(first + k), r, i);
                        ASSERT_TRUE(SameBits(re[k], r) && SameBits(im[k], i))
                            << grid.what << ", mode " << mode << ", " << phases << " phases, point " << first + k << ": "
                            << re[k] << " " << im[k] << " for " << r << " " << i;
                    }
                }
            }
        }
    }
}

TEST_F(PointBlocksTest, ComplexPointsAtAFloatsRoundingEdgeAreThoseOfGetComplexAt) {
    // Raw amplitudes and phases (in volts) whose re or im lies so close to a rounding edge of
    // a float that the approximations, a unit in the last place off, round it the other way.
    const int32_t kEdges[][2] = {{83352125, 47515},   {250597061, 55434},  {88821325, 95029},    {220804911, 118786},
                                 {330337487, 126705}, {1294552269, 166300}, {485849471, 82191},   {27874179, 98029},
                                 {2043464017, 121786}, {203258649, 129705}};
    CDataSet ds;
    // The x values 10, 20 and so on up to 100 are exact in a float, so rounding of x plays no part
    // here.
    ds.SetXStart(10);
    ds.SetXStep(10);
    ds.SetMode(AmplitudeMode::Volts);
    // In volts the first pair is an amplitude of 83352.125 at 47.515 degrees.
    for (const auto& e : kEdges) ds.AppendPoint(e[0], e[1]);
    const int n = ds.GetCount();
    std::vector<float> re(n), im(n);
    ds.GetComplexPoints(0, n, re.data(), im.data());
    for (int k = 0; k < n; ++k) {
        float r, i;
        ds.GetComplexAt(ds.GetX(k), r, i);
        EXPECT_TRUE(SameBits(re[k], r) && SameBits(im[k], i)) << k;
    }
}

// Two datasets with the same setup get the same values, one in a single block and one through
// SetComplex point by point, and their raw integers must agree.
TEST_F(PointBlocksTest, StoredComplexPointsAreThoseOfSetComplex) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> unit(-1, 1), decades(-40, 40);
    std::uniform_int_distribution<int> thousandths(-3000000, 3000000), degrees(-180000, 180000);
    for (int mode : {0, 1, 2, 3, 9}) {
        std::vector<double> re, im;
        // Values right at the edges of the stored thousandths, amplitude and phase, as the
        // mode stores them: the approximations must not decide those.
        for (int k = 0; k < 4000; ++k) {
            const int m = thousandths(rng);
            // Inverts the storing for each mode: m = 20000 gives 10 in mode 0 and 100 in mode 1,
            // and 20 in the linear modes. In mode 1 the magnitude reaches 10^300, whose square no
            // longer fits a double.
            const double magnitude = mode == 0 ? std::pow(10.0, m / 20000.0)
                                     : mode == 1 ? std::pow(10.0, m / 10000.0)
                                                 : std::abs(m) / 1000.0;
            const double angle = degrees(rng) / 1000.0 * kRadiansPerDegree;
            re.push_back(magnitude * std::cos(angle));
            im.push_back(magnitude * std::sin(angle));
        }
        for (int k = 0; k < 4000; ++k) {
            // Magnitudes spread evenly over 80 decades. Every fifth point gets a tiny imaginary
            // part, which puts its angle next to the real axis.
            const double magnitude = std::pow(10.0, decades(rng));
            re.push_back(magnitude * unit(rng));
            im.push_back(magnitude * unit(rng) * (k % 5 ? 1 : 1e-12));
        }
        // Among these, zero has no logarithm, the squares of 1e300 and 1e-200 overflow and
        // underflow a double, 1e-310 is subnormal, and 3e8 and 2.5e6 exceed an int32_t once turned
        // into thousandths.
        const double kEdges[][2] = {{1, 0},       {10, 0},      {-1, 0},   {-1, -0.0},  {0, 1},     {0, -1},
                                    {0, 0},       {-0.0, 0},    {1, 1},    {-1, -1},    {kNan, 1},  {1, kNan},
                                    {kInf, 0},    {0, -kInf},   {kInf, kInf}, {1e-310, 0}, {1e-310, -1e-310},
                                    {1e300, 1e300}, {1e-200, 1e-200}, {3e8, 0}, {-2.5e6, 1}};
        for (const auto& e : kEdges) {
            re.push_back(e[0]);
            im.push_back(e[1]);
        }
        const int n = static_cast<int>(re.size());
        // The first count gives every point a phase. The second stops inside the first batch of
        // values, so the remaining points are stored without one.
        for (int phases : {n + 5, n / 3}) {
            CDataSet blocks, points;
            for (CDataSet* ds : {&blocks, &points}) {
                ds->SetModeValue(mode);
                ds->SetPointCounts(n + 5, phases);
            }
            // Storing starts at point 5, and the check below runs from 0, so the untouched points
            // in front are compared as well.
            blocks.SetComplexPoints(5, n, re.data(), im.data());
            for (int k = 0; k < n; ++k) points.SetComplex(5 + k, re[k], im[k]);
            for (int k = 0; k < n + 5; ++k) {
                ASSERT_EQ(blocks.GetRawAmplitude(k), points.GetRawAmplitude(k))
                    << "mode " << mode << " point " << k << ": " << re[k - 5] << " " << im[k - 5];
                ASSERT_EQ(blocks.GetRawPhase(k), points.GetRawPhase(k))
                    << "mode " << mode << " point " << k << ": " << re[k - 5] << " " << im[k - 5];
            }
        }
    }
}

TEST_F(PointBlocksTest, SmoothingStoresWhatThePointByPointPathStores) {
    struct Size {
        const char* what;
        float start, step;
        int n;
    };
    // Besides the grids, the very short datasets leave a smoothing window with hardly any
    // neighbours to work on.
    const Size sizes[] = {
        {"first point one step up", 22050.0f / 2048, 22050.0f / 2048, 2048},
        {"from 20 Hz", 20, 0.5f, 1500},
        {"x rounds off the grid", 1e9f, 1e-3f, 1000},
        {"starting below zero", -50, 0.7f, 600},
        {"one point", 100, 1, 1},
        {"two points", 100, 1, 2},
        {"zero step", 5, 0, 50},
    };
    std::mt19937 rng(13);
    for (const Size& size : sizes) {
        for (int mode : {0, 1, 3}) {
            for (bool phase : {true, false}) {
                CDataSet original;
                original.SetXStart(size.start);
                original.SetXStep(size.step);
                original.SetModeValue(mode);
                Fill(original, size.n, mode <= 1 ? 40000 : 3000000, rng);
                // Fill always sets phases, so they are dropped afterwards for the runs without
                // them.
                if (!phase) original.SetPointCounts(size.n, 0);
                // 1e-6 and 12 are extremes, a very narrow and a very wide setting around the
                // ordinary ones.
                for (double fraction : {1.0 / 3, 1.0, 1.0 / 24, 1e-6, 12.0}) {
                    for (int averaging : {0, 1, 2}) {
                        CDataSet fast, reference;
                        // Smoothing changes its dataset in place, so each combination starts from
                        // fresh copies of the original.
                        fast.CopyFrom(original);
                        reference.CopyFrom(original);
                        SmoothDataset(fast, fraction, averaging);
                        SmoothDatasetPointByPoint(reference, fraction, averaging);
                        // Compares the stored integers with no tolerance, so a difference of one
                        // thousandth fails.
                        ASSERT_EQ(fast.Amplitudes(), reference.Amplitudes())
                            << size.what << ", mode " << mode << ", phase " << phase << ", fraction " << fraction
                            << ", averaging " << averaging;
                        // Vector equality includes the length, so both paths must also agree on
                        // how many phases there are.
                        ASSERT_EQ(fast.Phases(), reference.Phases())
                            << size.what << ", mode " << mode << ", fraction " << fraction << ", averaging " << averaging;
                    }
                }
            }
        }
    }
}

}  // namespace
