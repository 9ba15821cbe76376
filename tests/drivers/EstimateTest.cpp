// The estimate on synthetic impedance curves made from known driver values, and the curves
// from which no estimate can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "drivers/DriverFixtures.h"
#include "resources/Strings.h"

namespace {

class EstimateTest : public DriverTest {
protected:
    // A driver linked to a free-air curve of `d` on a 1 Hz grid from 1 to 2000 Hz.
    CDriver* LinkedDriver(const TsDriver& d, double start = 1.0, int n = 2000) {
        double p[7];
        ModelOf(d, p);
        freeAir = Add(MakeCurve("W.Free Air", p, start, 1.0, n));
        CDriver* drv = AddDriver("W");
        drv->FreeAirId = freeAir->GetID();
        drv->UseDcResistance = 1;
        drv->DcResistance = static_cast<float>(d.re);
        return drv;
    }
    CDataSet* freeAir = nullptr;
};

void ExpectRecovered(const CDriver& drv, const TsDriver& d) {
    EXPECT_NEAR(drv.Fs, d.fs, d.fs * 0.001);
    EXPECT_NEAR(drv.Qms, d.qms, d.qms * 0.005);
    EXPECT_NEAR(drv.Qes, d.qes, d.qes * 0.01);
    EXPECT_FLOAT_EQ(drv.Re, static_cast<float>(d.re));  // fixed by the DC option
    EXPECT_NEAR(drv.Qts, drv.Qes * drv.Qms / (drv.Qes + drv.Qms), 1e-6);
}

TEST_F(EstimateTest, RecoversKnownDrivers) {
    const TsDriver drivers[] = {{6.0, 40.0, 4.0, 0.5}, {3.2, 25.0, 8.0, 0.35}, {7.0, 80.0, 2.5, 0.8}};
    for (const TsDriver& d : drivers) {
        SCOPED_TRACE(d.fs);
        CDriver* drv = LinkedDriver(d);
        CDataSet result;
        ASSERT_EQ(drv->CalculateFromImpedance(&result), kEstimateDone);
        ExpectRecovered(*drv, d);
        EXPECT_EQ(drv->Model[0], static_cast<float>(d.re));
        EXPECT_FLOAT_EQ(drv->Le, static_cast<float>(drv->Model[3]));
        // The model curve covers the free-air grid and follows the curve.
        ASSERT_EQ(result.GetCount(), freeAir->GetCount());
        EXPECT_EQ(result.GetXStart(), freeAir->GetXStart());
        EXPECT_EQ(result.GetDomain(), DatasetDomain::Impedance);
        int at = freeAir->IndexOf(d.fs);
        EXPECT_NEAR(result.GetAmplitude(at), freeAir->GetAmplitude(at), freeAir->GetAmplitude(at) * 0.01);

        // With Re measured the model cannot tell Re from the motional resistance; the
        // resonance still comes out.
        drv->UseDcResistance = 0;
        ASSERT_EQ(drv->CalculateFromImpedance(&result), kEstimateDone);
        EXPECT_NEAR(drv->Fs, d.fs, d.fs * 0.001);
    }
}

TEST_F(EstimateTest, TypedStartBetweenPointsKeepsTheFrequencies) {
    const TsDriver d{6.0, 40.0, 4.0, 0.5};
    CDriver* drv = LinkedDriver(d);
    CDataSet result;
    // 20.9 Hz falls between two points: the working curve starts at 20 Hz, not at 20.9.
    ASSERT_EQ(drv->CalculateParameters(&result, 20.9f, 1000.0f), kEstimateDone);
    ExpectRecovered(*drv, d);
    // The curve written spans the whole free-air grid, though only part of it was fitted.
    EXPECT_EQ(result.GetCount(), freeAir->GetCount());
    EXPECT_EQ(result.GetXStart(), 1.0f);
}

TEST_F(EstimateTest, VasFromTheSealedBox) {
    const TsDriver d{6.0, 40.0, 4.0, 0.5};
    CDriver* drv = LinkedDriver(d);
    // Vas / Vb = 1.25 puts the box resonance at 60 Hz; the sealed curve's finer grid lets the
    // phase crossing land just above it.
    double p[7];
    ModelOf(d, p, 1.25);
    CDataSet* sealed = Add(MakeCurve("W.Sealed", p, 10.0, 0.05, 4000));
    drv->SealedId = sealed->GetID();
    drv->SealedVolume = 0.02f;
    CDataSet result;
    ASSERT_EQ(drv->CalculateFromImpedance(&result), kEstimateDone);
    EXPECT_NEAR(drv->Vas, 0.025, 0.025 * 0.01);

    // Without a sealed link Vas stays.
    drv->SealedId = 0;
    drv->Vas = 0.5f;
    ASSERT_EQ(drv->CalculateFromImpedance(&result), kEstimateDone);
    EXPECT_EQ(drv->Vas, 0.5f);
}

TEST_F(EstimateTest, CapacitiveTopEndStartsWithoutInductance) {
    CDriver* drv = LinkedDriver({6.0, 40.0, 4.0, 0.5});
    // A phase that turns negative at the top end gives a negative start inductance.
    for (int i = freeAir->GetCount() - 40; i < freeAir->GetCount(); ++i) freeAir->SetRawPhase(i, -5000);
    CDataSet result;
    ASSERT_EQ(drv->CalculateFromImpedance(&result), kEstimateDone);
    EXPECT_GE(drv->Le, 0.0f);
    EXPECT_NEAR(drv->Fs, 40.0, 0.04);
}

TEST_F(EstimateTest, RefusesWithoutStartValuesAndLeavesTheDriver) {
    struct Case {
        const char* what;
        float from, to;
        int expected;
        void (*spoil)(CDataSet&, CDriver&);
    } cases[] = {
        {"no free-air curve", 1, 2000, kEstimateNoFreeAir, [](CDataSet&, CDriver& d) { d.FreeAirId = 0; }},
        {"reversed range", 1000, 20, kEstimateReversedRange, nullptr},
        {"fewer than 20 points", 30, 45, kEstimateTooFewPoints, nullptr},
        {"no resonance in the range", 200, 1000, kEstimateNoResonance, nullptr},
        {"no phase", 1, 2000, kEstimateNoResonance, [](CDataSet& c, CDriver&) { c.SetPointCounts(c.GetCount(), 0); }},
        {"level crossing below fs missing", 37, 80, kEstimateNoBandwidth, nullptr},
        {"level crossing above fs missing", 10, 47, kEstimateNoBandwidth, nullptr},
        {"flat curve", 1, 2000, kEstimateNoPeak,
         [](CDataSet& c, CDriver&) {
             for (int i = 0; i < c.GetCount(); ++i) c.SetRawPoint(i, 6000, i < 40 ? 10000 : -10000);
         }},
        {"invalid model", 1, 2000, kEstimateInvalidModel, [](CDataSet&, CDriver& d) { d.DcResistance = -1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDriver* drv = LinkedDriver({6.0, 40.0, 4.0, 0.5});
        if (c.spoil) c.spoil(*freeAir, *drv);
        auto before = drv->Duplicate();
        CArchive a, b;
        before->Serialize(a);
        CDataSet result;
        result.SetName("untouched");
        EXPECT_EQ(drv->CalculateParameters(&result, c.from, c.to), c.expected);
        drv->Serialize(b);
        EXPECT_EQ(Hex(a.Bytes()).substr(20), Hex(b.Bytes()).substr(20));  // all but the name and id
        EXPECT_EQ(result.GetCount(), 0);
        if (c.expected != kEstimateNoFreeAir) EXPECT_NE(LoadString(EstimateMessageId(c.expected)), "");
    }
}

TEST_F(EstimateTest, ModelErrorAndCurveOfAnInvalidModel) {
    const TsDriver d{6.0, 40.0, 4.0, 0.5};
    LinkedDriver(d);
    double p[7];
    ModelOf(d, p);
    EXPECT_LT(CDriver::ModelError(p, *freeAir), 1e-3);
    p[4] = 0.0;
    EXPECT_EQ(CDriver::ModelError(p, *freeAir), 1e8);
    CDataSet result;
    CDriver::WriteModelCurve(&result, p, *freeAir);
    EXPECT_EQ(result.GetCount(), 0);

    // Grid points at or below 0 Hz get no model value.
    ModelOf(d, p);
    auto grid = MakeCurve("g", p, -2.0, 1.0, 50);
    CDriver::WriteModelCurve(&result, p, *grid);
    ASSERT_EQ(result.GetCount(), 50);
    EXPECT_EQ(result.GetRawAmplitude(2), 0);
    EXPECT_EQ(result.GetRawAmplitude(0), 0);
    EXPECT_NEAR(result.GetAmplitude(42), grid->GetAmplitude(42), 0.002);
}

}  // namespace

namespace {

// Drivers made from the closed form Re + j w Le + Zmot, estimated without a DC resistance:
// a woofer down to a tweeter, in free air and in a box, with and without noise on |Z|.
TEST_F(EstimateTest, EstimatesDriversFromTheirCurvesAlone) {
    struct Case {
        TsDriver d;
        double le, boxRatio, vasTolerance;
    };
    const Case cases[] = {
        {{5.5, 20.0, 10.0, 0.2}, 1.5e-3, 2.0, 0.03},
        {{3.2, 38.0, 2.0, 0.8}, 0.3e-3, 2.0, 0.03},
        {{8.0, 90.0, 6.0, 1.5}, 2e-3, 2.0, 0.03},
        {{4.0, 800.0, 3.0, 0.6}, 0.05e-3, 1.0, 0.05},
    };
    std::minstd_rand random(7);
    std::uniform_real_distribution<double> spread(-0.005, 0.005);
    for (const Case& c : cases) {
        for (bool noisy : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.d.fs << " Hz" << (noisy ? " with noise" : ""));
            auto curve = [&](const std::string& name, double boxRatio, double start, double step, int n) {
                double p[7];
                ModelOf(c.d, p, boxRatio);
                p[3] = c.le;
                std::unique_ptr<CDataSet> z = MakeCurve(name, p, start, step, n);
                if (noisy)
                    for (int i = 0; i < n; ++i)
                        z->SetRawAmplitude(i, static_cast<int32_t>(std::lround(z->GetRawAmplitude(i) * (1 + spread(random)))));
                return z;
            };
            CDataSet* freeAir = Add(curve("D.Free Air", 0.0, 1.0, 0.5, 40000));
            const double fc = c.d.fs * std::sqrt(1 + c.boxRatio);
            CDataSet* sealed = Add(curve("D.Sealed", c.boxRatio, 0.5 * c.d.fs, 0.002 * c.d.fs, static_cast<int>(3 * fc / (0.002 * c.d.fs))));
            CDriver* drv = AddDriver("D");
            drv->FreeAirId = freeAir->GetID();
            drv->SealedId = sealed->GetID();
            drv->SealedVolume = 0.02f;
            drv->UseDcResistance = 0;
            CDataSet result;
            ASSERT_EQ(drv->CalculateFromImpedance(&result), kEstimateDone);
            const double qts = c.d.qes * c.d.qms / (c.d.qes + c.d.qms);
            EXPECT_NEAR(drv->Fs, c.d.fs, 0.005 * c.d.fs);
            EXPECT_NEAR(drv->Qms, c.d.qms, 0.02 * c.d.qms);
            EXPECT_NEAR(drv->Qes, c.d.qes, 0.02 * c.d.qes);
            EXPECT_NEAR(drv->Qts, qts, 0.02 * qts);
            EXPECT_NEAR(drv->Re, c.d.re, 0.01 * c.d.re);
            EXPECT_NEAR(drv->Vas, 0.02 * c.boxRatio, c.vasTolerance * 0.02 * c.boxRatio);
            doc.GetRootFolder().RemoveChild(drv->GetID());
            doc.GetRootFolder().RemoveChild(sealed->GetID());
            doc.GetRootFolder().RemoveChild(freeAir->GetID());
        }
    }
}

}  // namespace
