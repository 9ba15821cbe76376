// The main road across the subsystems on the simulated card: a driver measured in free air
// and in a sealed box, its values estimated from those curves, then used by a crossover
// network and by an enclosure.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/Folder.h"
#include "drivers/Enclosure.h"
#include "drivers/OpEstimateDriver.h"
#include "measure/MeasureKinds.h"
#include "MeasureFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The driver on the card and the test box it is measured in.
struct TrueDriver {
    double re = 6.2, le = 0.45e-3, fs = 38, qms = 3.8, qes = 0.42, vas = 0.055;
    double vb = 0.020;  // the sealed test box, cubic metre

    // In the box the air stiffens the suspension: fc and both Q values rise by sqrt(1 + Vas/Vb),
    // and the motional resistance Re Qms / Qes stays.
    double BoxFactor() const { return std::sqrt(1 + vas / vb); }
    double Fc() const { return fs * BoxFactor(); }
    double Qts() const { return qms * qes / (qms + qes); }
    SimSoundCard::Transfer Impedance(bool boxed) const {
        const double k = boxed ? BoxFactor() : 1.0;
        const double f0 = fs * k, qm = qms * k, res = re * qms / qes;
        const double r = re, l = le;
        return [=](double f) {
            const std::complex<double> motional = res / std::complex<double>(1.0, qm * (f / f0 - f0 / f));
            return std::complex<double>(r, 2 * kPi * f * l) + motional;
        };
    }
};

class MainRoadTest : public MeasureTest {
protected:
    void SetUp() override {
        MeasureTest::SetUp();
        MeasureSettings m = Measure();
        m.sampleSize = 65536;  // 0.67 Hz bins: the resonance is a few dozen of them wide
        m.seriesResistance = 0;
        SetMeasure(m);
        card.rig.wiring = SimRig::kJig;
        card.rig.referenceResistor = m.referenceResistor;
        driver = Add<CDriver>("Woofer");
        driver->SealedVolume = static_cast<float>(truth.vb);
    }

    // Both measurements the estimate reads, each through its own measurement kind.
    void MeasureFreeAirAndSealed() {
        card.impedance = truth.Impedance(false);
        ASSERT_TRUE(Measure(std::make_unique<COpMsrFreeAir>(driver, runner->Window())));
        card.impedance = truth.Impedance(true);
        ASSERT_TRUE(Measure(std::make_unique<COpMsrSealed>(driver, runner->Window())));
    }

    // The peak of a curve's linear amplitude between two frequencies.
    static double PeakFrequency(const CDataSet& d, double from, double to) {
        int peak = -1;
        for (int i = 0; i < d.GetCount(); ++i) {
            const double f = d.GetX(i);
            if (f < from || f > to) continue;
            if (peak < 0 || d.GetAmplitude(i, 1) > d.GetAmplitude(peak, 1)) peak = i;
        }
        return peak < 0 ? 0.0 : d.GetX(peak);
    }

    TrueDriver truth;
    CDriver* driver = nullptr;
};

TEST_F(MainRoadTest, EstimateFromMeasuredFreeAirAndSealedCurves) {
    MeasureFreeAirAndSealed();
    CDataSet* freeAir = DataSetNamed("Woofer.Free Air");
    CDataSet* sealed = DataSetNamed("Woofer.Sealed");
    ASSERT_NE(freeAir, nullptr);
    ASSERT_NE(sealed, nullptr);
    EXPECT_EQ(driver->FreeAirId, freeAir->GetID());
    EXPECT_EQ(driver->SealedId, sealed->GetID());
    EXPECT_NEAR(PeakFrequency(*freeAir, 20, 200), truth.fs, freeAir->GetXStep());
    EXPECT_NEAR(PeakFrequency(*sealed, 20, 200), truth.Fc(), sealed->GetXStep());

    // The range as the estimate's dialog would leave it; the DC resistance as an ohmmeter
    // reads it.
    WriteDriverEstimateInfo(DriverEstimateInfo{15.0f, 1000.0f, 2});
    driver->UseDcResistance = 1;
    driver->DcResistance = static_cast<float>(truth.re);
    const size_t undoBefore = doc->GetUndoCount();
    CArchive before;
    before.WriteObject(driver);
    const std::vector<uint8_t> stored = before.TakeBytes();

    auto op = std::make_unique<COpEstimateDriver>(driver);
    ASSERT_EQ(op->QueryParameters(), 1);
    EXPECT_EQ(op->UseRange, 1);
    ASSERT_EQ(COperation::Run(std::move(op)), kOpDone);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_NEAR(driver->Fs, truth.fs, truth.fs * 0.01);
    EXPECT_NEAR(driver->Qms, truth.qms, truth.qms * 0.02);
    EXPECT_NEAR(driver->Qes, truth.qes, truth.qes * 0.02);
    EXPECT_NEAR(driver->Qts, truth.Qts(), truth.Qts() * 0.02);
    EXPECT_NEAR(driver->Re, truth.re, truth.re * 0.01);
    EXPECT_NEAR(driver->Le, truth.le, truth.le * 0.1);
    EXPECT_NEAR(driver->Vas, truth.vas, truth.vas * 0.03);
    ASSERT_NE(DataSetNamed("Woofer.Estimate"), nullptr);
    // The links stay on the measured curves.
    EXPECT_EQ(driver->FreeAirId, freeAir->GetID());
    EXPECT_EQ(driver->SealedId, sealed->GetID());

    // One Undo takes the estimate back, and only it.
    EXPECT_EQ(doc->GetUndoCount(), undoBefore + 1);
    doc->OnEditUndo();
    CArchive after;
    after.WriteObject(driver);
    EXPECT_EQ(after.TakeBytes(), stored);
    EXPECT_EQ(DataSetNamed("Woofer.Estimate"), nullptr);
    EXPECT_NE(DataSetNamed("Woofer.Sealed"), nullptr);
}

}  // namespace
