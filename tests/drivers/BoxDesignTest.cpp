// The box calculators against textbook closed forms and worked designs, and the cases where
// no physical design exists.
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/BoxDesign.h"
#include "drivers/EnclosureModel.h"

namespace {
const BoxDriverValues kDriver{30.0, 6.0, 0.35, 0.05};

double Db(const CComplex& c) { return 20.0 * std::log10(c.Magnitude()); }
}  // namespace

TEST(SealedDesign, WorkedExampleAndClosedForms) {
    auto d = DesignSealedBox(kDriver, 0.707, 0.0);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->ratio, 2.02, 1e-9);
    EXPECT_NEAR(d->volumeLitres, 16.2317, 5e-5);
    EXPECT_NEAR(d->fc, 60.6, 1e-9);
    EXPECT_NEAR(d->f3, 60.6092, 5e-5);

    // A series resistance raises the driver's Q: Q' = Qts (Re + Rs) / Re.
    auto r = DesignSealedBox(kDriver, 0.707, 2.0);
    ASSERT_TRUE(r);
    const double q = 0.35 * 8.0 / 6.0;
    EXPECT_NEAR(r->ratio, 0.707 / q, 1e-12);
    EXPECT_NEAR(r->volumeLitres, 50.0 / (r->ratio * r->ratio - 1.0), 1e-9);
    // Textbook second-order high-pass: at Qtc = 1/sqrt(2) the 3 dB point is fc itself.
    auto b = DesignSealedBox(kDriver, std::sqrt(0.5), 0.0);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->f3, b->fc, 1e-9);
}

TEST(SealedDesign, AlignmentsAndRefusals) {
    EXPECT_EQ(SealedAlignmentQ(0), 0.5);
    EXPECT_EQ(SealedAlignmentQ(1), 0.577);
    EXPECT_EQ(SealedAlignmentQ(2), 0.707);
    EXPECT_EQ(SealedAlignmentQ(3), 1.0);
    EXPECT_FALSE(SealedAlignmentQ(4));   // Custom keeps the typed Q
    EXPECT_FALSE(SealedAlignmentQ(-1));  // nothing chosen

    struct Case {
        const char* what;
        BoxDriverValues driver;
        double q;
    } cases[] = {
        {"Q below 0.05", kDriver, 0.04},
        {"target equal to the driver's Q (r = 1)", kDriver, 0.35},
        {"target below the driver's Q", kDriver, 0.3},
        {"Re of 0", {30.0, 0.0, 0.35, 0.05}, 0.707},
        {"Q not a number", kDriver, std::nan("")},
    };
    for (const Case& c : cases) EXPECT_FALSE(DesignSealedBox(c.driver, c.q, 0.0)) << c.what;
}

TEST(VentedDesign, ButterworthWorkedExample) {
    int steps = 0;
    auto d = DesignVentedBox(kDriver, kVentedB4, 7.0, 0.0, 5.0, [&] { ++steps; });
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->h, 1.0);  // a1 = a3: tuned to fs
    EXPECT_DOUBLE_EQ(d->fb, 30.0);
    EXPECT_NEAR(d->volumeLitres, 47.1117, 5e-5);
    EXPECT_NEAR(d->portLengthCm, 10.2555, 5e-5);
    // B4 does not depend on k: the search halves its step until it is 0.0001 or less.
    EXPECT_EQ(d->searchSteps, 13);
    EXPECT_EQ(steps, 13);
}

TEST(VentedDesign, FamiliesMatchTheDriversQ) {
    // Each family's search ends on an alignment whose total Q is the driver's effective Q.
    struct Case {
        int alignment;
        double qts;
    } cases[] = {{kVentedBB4, 0.5}, {kVentedC4, 0.45}, {kVentedQB3, 0.3}};
    for (const Case& c : cases) {
        BoxDriverValues drv{30.0, 6.0, c.qts, 0.05};
        auto d = DesignVentedBox(drv, c.alignment, 7.0, 0.0, 5.0);
        ASSERT_TRUE(d) << c.alignment;
        EXPECT_LE(d->error, 0.001) << c.alignment;
        EXPECT_TRUE(AlignmentParameterValid(c.alignment, d->k)) << c.alignment;
        const double q = 7.0 * d->h * d->h / (7.0 * d->coeffs.a3 * d->h - 1.0);
        EXPECT_NEAR(q, c.qts, 0.001) << c.alignment;
        // The tuning ratio is a root of the alignment's polynomial.
        const double h = d->h;
        EXPECT_NEAR(h * h * h * h - 7.0 * d->coeffs.a1 * h * h * h + 7.0 * d->coeffs.a3 * h - 1.0,
                    0.0, 1e-4);
        EXPECT_GT(d->volumeLitres, 0.0);
        EXPECT_GT(d->portLengthCm, 0.0);
    }
    // C4 at k = 1 and QB3 at k = 0 are B4.
    for (auto [alignment, k] : {std::pair{kVentedC4, 1.0}, std::pair{kVentedQB3, 0.0}}) {
        AlignmentCoeffs a = AlignmentCoefficients(alignment, k);
        EXPECT_NEAR(a.a1, 2.6131, 1e-4);
        EXPECT_NEAR(a.a2, 3.4142, 1e-4);
        EXPECT_NEAR(a.a3, 2.6131, 1e-4);
    }
}

TEST(VentedDesign, NoDesignWhereNoneExists) {
    struct Case {
        const char* what;
        BoxDriverValues driver;
        int alignment;
        double portQ;
        double diameter;
    } cases[] = {
        {"port Q of 0", kDriver, kVentedB4, 0.0, 5.0},
        {"Re of 0", {30.0, 0.0, 0.35, 0.05}, kVentedB4, 7.0, 5.0},
        {"Custom", kDriver, 4, 7.0, 5.0},
        {"no alignment", kDriver, -1, 7.0, 5.0},
        // A narrow port in a large box: the end correction outweighs the length.
        {"negative port", kDriver, kVentedB4, 7.0, 1.0},
        // Lossy enough that the box-volume denominator is not positive.
        {"box beyond infinite", kDriver, kVentedB4, 1.0, 5.0},
        {"Vas of 0", {30.0, 6.0, 0.35, 0.0}, kVentedB4, 7.0, 5.0},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DesignVentedBox(c.driver, c.alignment, c.portQ, 0.0, c.diameter)) << c.what;

    // A driver Q no family member reaches still ends within the search bound.
    int steps = 0;
    auto d = DesignVentedBox({30.0, 6.0, 5.0, 0.05}, kVentedC4, 7.0, 0.0, 5.0, [&] { ++steps; });
    EXPECT_LE(steps, kVentedMaxSearchSteps);
    if (d) EXPECT_TRUE(AlignmentParameterValid(kVentedC4, d->k));
}

TEST(VentedDesign, TuningRatioSolver) {
    EXPECT_EQ(SolveTuningRatio(3.0, 3.0), 1.0);
    auto h = SolveTuningRatio(2.0, 2.5);
    ASSERT_TRUE(h);
    double x = *h;
    EXPECT_NEAR(x * x * x * x - 2.0 * x * x * x + 2.5 * x - 1.0, 0.0, 1e-4);
    EXPECT_FALSE(SolveTuningRatio(std::nan(""), 1.0));
}

// The calculator's B4 design, put into the simulation, is 3 dB down at its tuning.
TEST(VentedDesign, SimulatedButterworthDesign) {
    const double portQ = 7.0;
    // The driver Q the lossy B4 alignment asks for: QL / (QL a3 - 1) at h = 1.
    const double qts = portQ / (portQ * 2.6131 - 1.0);
    BoxDriverValues drv{30.0, 6.0, qts, 0.05};
    auto d = DesignVentedBox(drv, kVentedB4, portQ, 0.0, 5.0);
    ASSERT_TRUE(d);
    EXPECT_LE(d->error, 1e-4);

    EnclosureDriver ed{30.0, 6.0, qts, qts * 3.0, qts * 1.5, 0.05};
    EnclosureBox box;
    box.hasPort = true;
    box.volume = d->volumeLitres * 0.001;
    box.portLength = d->portLengthCm * 0.01;
    box.portRadius = 5.0 * 0.005;
    box.portQ = portQ;
    box.dampingQ = 1e12;
    box.leakageQ = 1e12;
    EnclosureResponses out;
    ASSERT_TRUE(ComputeEnclosureModel(ed, box, 30.0, 1.0, 2, out));
    EXPECT_NEAR(Db(out.frequency[0]), -3.01, 0.03);
}
