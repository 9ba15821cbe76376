// The simulated responses of sealed and vented boxes against their closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/EnclosureModel.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kK = 7.041188504911103e-6;

double Db(const CComplex& c) { return 20.0 * std::log10(c.Magnitude()); }

EnclosureBox Sealed(double volume) {
    EnclosureBox b;
    b.volume = volume;
    return b;
}
}  // namespace

TEST(EnclosureModel, SealedBoxClosedForms) {
    const EnclosureDriver drv{30.0, 6.0, 0.35, 0.4, 2.8, 0.05};
    const double vb = 0.02, alpha = drv.vas / vb;
    const double fc = drv.fs * std::sqrt(1.0 + alpha);
    const double qtc = drv.qts * std::sqrt(1.0 + alpha);
    EnclosureResponses out;
    // Point 0 far below fc, point 1 at fc.
    ASSERT_TRUE(ComputeEnclosureModel(drv, Sealed(vb), 0.05, fc - 0.05, 2, out));
    EXPECT_NEAR(Db(out.frequency[1]), 20.0 * std::log10(qtc), 1e-9);
    EXPECT_NEAR(out.excursion[0], 1.0 / (1.0 + alpha), 1e-4);

    // Impedance without a port: 100 Rae / (Ram + j(w Mas - 1/(w Cas) - 1/(w Cab))), the
    // mechanical loss Ram = Rat Qts/Qms alone damping the motional circuit.
    const double cas = drv.vas * kK, cab = vb * kK;
    const double mas = 1.0 / (drv.fs * drv.fs * cas * 4.0 * kPi * kPi);
    const double rat = 1.0 / (drv.qts * drv.fs * cas * 2.0 * kPi);
    for (int i = 0; i < 2; ++i) {
        double w = 2.0 * kPi * (0.05 + i * (fc - 0.05));
        CComplex expect = CComplex(100.0 * rat * drv.qts / drv.qes, 0.0) /
            CComplex(rat * drv.qts / drv.qms, w * mas - 1.0 / (w * cas) - 1.0 / (w * cab));
        EXPECT_NEAR(out.impedance[i].Re(), expect.Re(), 1e-9 * expect.Magnitude());
        EXPECT_NEAR(out.impedance[i].Im(), expect.Im(), 1e-9 * expect.Magnitude());
    }
}

TEST(EnclosureModel, LosslessButterworthVentedBox) {
    // B4: Qts = 1/a3, Vb = Vas / sqrt 2, tuned to fs.
    const double a3 = std::sqrt(4.0 + 2.0 * std::sqrt(2.0));
    const EnclosureDriver drv{40.0, 6.0, 1.0 / a3, 0.4, 2.0, 0.06};
    EnclosureBox box;
    box.hasPort = true;
    box.volume = drv.vas / std::sqrt(2.0);
    box.portRadius = 0.05;
    const double map = 1.0 / (std::pow(2.0 * kPi * drv.fs, 2) * box.volume * kK);
    box.portLength = map * kPi * box.portRadius * box.portRadius / 1.1955 - 1.46 * box.portRadius;
    box.portQ = box.dampingQ = box.leakageQ = 1e15;
    EnclosureResponses out;
    ASSERT_TRUE(ComputeEnclosureModel(drv, box, drv.fs / 2.0, drv.fs / 2.0, 3, out));
    EXPECT_NEAR(Db(out.frequency[1]), -3.0103, 1e-3);
    EXPECT_NEAR(Db(out.frequency[0]), -24.099, 1e-3);
    EXPECT_NEAR(Db(out.frequency[2]), 10.0 * std::log10(1.0 / (1.0 + std::pow(1.5, -8))), 1e-3);
}

TEST(EnclosureModel, PortWithoutRadiusAndGroupDelay) {
    const EnclosureDriver drv{30.0, 6.0, 0.35, 0.4, 2.8, 0.05};
    // A port of radius 0 leaves a nearly closed box.
    EnclosureBox port = Sealed(0.02);
    port.hasPort = true;
    port.portRadius = 0.0;
    EnclosureResponses a, b;
    ASSERT_TRUE(ComputeEnclosureModel(drv, Sealed(0.02), 10.0, 5.0, 40, a));
    ASSERT_TRUE(ComputeEnclosureModel(drv, port, 10.0, 5.0, 40, b));
    for (int i = 0; i < 40; ++i) EXPECT_NEAR(Db(a.frequency[i]), Db(b.frequency[i]), 1e-3) << i;

    // Group delay: the local slope of the unwrapped phase in ms. A vented box's phase turns
    // through more than a whole turn here.
    EnclosureBox vented = Sealed(0.04);
    vented.hasPort = true;
    vented.portRadius = 0.03;
    vented.portLength = 0.1;
    vented.portQ = vented.dampingQ = vented.leakageQ = 50.0;
    const double start = 2.0, step = 0.25;
    ASSERT_TRUE(ComputeEnclosureModel(drv, vented, start, step, 800, a));
    double unwrapped = 0.0, prev = a.frequency[0].Phase();
    int wraps = 0;
    for (int i = 1; i < 800; ++i) {
        double d = a.frequency[i].Phase() - prev;
        if (std::fabs(d) > 180.0) ++wraps;
        while (d > 180.0) d -= 360.0;
        while (d < -180.0) d += 360.0;
        unwrapped += d;
        prev = a.frequency[i].Phase();
        EXPECT_NEAR(a.groupDelay[i], -d / (360.0 * step) * 1000.0, 1e-6) << i;
    }
    EXPECT_GE(wraps, 1);
    EXPECT_LT(unwrapped, -270.0);
    EXPECT_EQ(a.groupDelay[0], a.groupDelay[1]);
}

// A lossless closed box is a series circuit: Ram, Mas and the compliances in series, driven
// through the electrical loss. Its impedance peak and its second-order high-pass response
// have closed forms.
TEST(EnclosureModel, ClosedBoxImpedancePeakAndGroupDelay) {
    struct Case {
        EnclosureDriver drv;
        double vb;
    };
    const Case cases[] = {
        {{38.0, 6.2, 0.0, 0.42, 3.8, 0.055}, 0.020},
        {{30.0, 6.0, 0.0, 0.40, 2.8, 0.050}, 0.050},
        {{55.0, 3.3, 0.0, 0.30, 6.0, 0.012}, 0.004},
    };
    for (const Case& c0 : cases) {
        EnclosureDriver drv = c0.drv;
        drv.qts = drv.qes * drv.qms / (drv.qes + drv.qms);
        const double alpha = drv.vas / c0.vb;
        const double fc = drv.fs * std::sqrt(1.0 + alpha);
        const double qmc = drv.qms * std::sqrt(1.0 + alpha);
        const double qtc = drv.qts * std::sqrt(1.0 + alpha);
        const double step = fc / 20000.0, start = fc / 4.0;
        const int n = static_cast<int>(3.0 * fc / step);
        EnclosureResponses out;
        ASSERT_TRUE(ComputeEnclosureModel(drv, Sealed(c0.vb), start, step, n, out));

        // Peak height and the width between the -3 dB points of the motional peak.
        int peak = 0;
        for (int i = 0; i < n; ++i)
            if (out.impedance[i].Magnitude() > out.impedance[peak].Magnitude()) peak = i;
        const double top = out.impedance[peak].Magnitude();
        EXPECT_NEAR(top, 100.0 * drv.qms / drv.qes, 1e-3 * top) << fc;
        auto crossing = [&](int dir) {
            const double level = top / std::sqrt(2.0);
            for (int i = peak; i > 0 && i < n - 1; i += dir) {
                double a = out.impedance[i].Magnitude(), b = out.impedance[i + dir].Magnitude();
                if (b < level) return start + step * (i + dir * (a - level) / (a - b));
            }
            return 0.0;
        };
        const double f1 = crossing(-1), f2 = crossing(+1);
        ASSERT_GT(f2, f1);
        EXPECT_NEAR(start + peak * step, fc, step);
        EXPECT_NEAR(fc / (f2 - f1), qmc, 0.01 * qmc) << fc;

        // Group delay of s^2 / (s^2 + s wc/Q + wc^2), read at the middle of each step.
        const double wc = 2.0 * kPi * fc;
        for (int i : {n / 10, n / 4, n / 3, n / 2, n - 1}) {
            const double w = 2.0 * kPi * (start + step * (i - 0.5));
            const double d = wc * wc - w * w, b = w * wc / qtc;
            const double tau = (wc / qtc) * (wc * wc + w * w) / (d * d + b * b) * 1000.0;
            EXPECT_NEAR(out.groupDelay[i], tau, 0.01 * tau) << fc << " " << i;
        }
    }
}

TEST(EnclosureModel, GridPointCount) {
    struct Case {
        double start, end, step;
        int points;
    };
    const Case cases[] = {
        {20.0, 1000.0, 1.0, 980},
        {20.0, 1000.5, 1.0, 981},
        // Float fields: a span that is whole to float precision stays whole.
        {20.0f, 1000.0f, 0.1f, 9800},
        {20.0f, 320.0f, 0.3f, 1000},
        {20.0, 20.5, 1.0, 1},
        // Refused: no step, a falling step, no span, an end below the start.
        {20.0, 1000.0, 0.0, 0},
        {20.0, 1000.0, -1.0, 0},
        {20.0, 20.0, 1.0, 0},
        {1000.0, 20.0, 1.0, 0},
        {0.0, 1e9, 1e-3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnclosureGridPoints(c.start, c.end, c.step), c.points)
            << c.start << ".." << c.end << " by " << c.step;
}

TEST(EnclosureModel, GridRulesAndDifferenceResponses) {
    const EnclosureDriver drv{30.0, 6.0, 0.35, 0.4, 2.8, 0.05};
    EnclosureResponses out;
    // Refused grids leave the output alone.
    out.excursion = {42.0};
    EXPECT_FALSE(ComputeEnclosureModel(drv, Sealed(0.02), 20.0, 0.0, 10, out));
    EXPECT_FALSE(ComputeEnclosureModel(drv, Sealed(0.02), 20.0, -1.0, 10, out));
    EXPECT_FALSE(ComputeEnclosureModel(drv, Sealed(0.02), 20.0, 1.0, 0, out));
    EXPECT_FALSE(ComputeEnclosureModel(drv, Sealed(0.0), 20.0, 1.0, 10, out));
    EXPECT_FALSE(ComputeEnclosureModel({0.0, 6.0, 0.35, 0.4, 2.8, 0.05}, Sealed(0.02), 20.0, 1.0,
                                       10, out));
    // Ports the circuit has no value for: an infinite loss resistance, or no mass.
    for (auto spoil : {+[](EnclosureBox& b) { b.dampingQ = 0.0; },
                       +[](EnclosureBox& b) { b.leakageQ = 0.0; },
                       +[](EnclosureBox& b) { b.portLength = -0.05; }}) {
        EnclosureBox vented = Sealed(0.02);
        vented.hasPort = true;
        vented.portRadius = 0.03;
        vented.portLength = 0.1;
        vented.portQ = vented.dampingQ = vented.leakageQ = 50.0;
        spoil(vented);
        EXPECT_FALSE(ComputeEnclosureModel(drv, vented, 20.0, 1.0, 10, out));
    }
    EXPECT_EQ(out.excursion, std::vector<double>{42.0});

    // One point: group delay a single 0.
    ASSERT_TRUE(ComputeEnclosureModel(drv, Sealed(0.02), 20.0, 1.0, 1, out));
    EXPECT_EQ(out.groupDelay, std::vector<double>{0.0});

    // Points at or below 0 Hz are skipped; the first point above 0 Hz is the reference.
    ASSERT_TRUE(ComputeEnclosureModel(drv, Sealed(0.02), -2.0, 1.0, 8, out));
    for (int i = 0; i <= 2; ++i) {
        EXPECT_FALSE(out.computed[i]);
        EXPECT_EQ(out.frequency[i].Magnitude(), 0.0);
        EXPECT_EQ(out.transient[i], 0);
    }
    EXPECT_TRUE(out.computed[3]);
    EXPECT_TRUE(std::isfinite(out.excursion[3]));
    EXPECT_EQ(out.groupDelay[3], out.groupDelay[4]);
    EXPECT_EQ(out.transient[3], out.transient[4]);
    EXPECT_NE(out.transient[5], 0);
}
