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
#include "network/Network.h"
#include "network/NetworkClasses.h"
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
        RegisterNetworkClasses();
        MeasureSettings m = Measure();
        m.sampleSize = 65536;  // 0.67 Hz bins: the resonance is a few dozen of them wide
        m.seriesResistance = 0;
        SetMeasure(m);
        card.rig.wiring = SimRig::kJig;
        card.rig.referenceResistor = m.referenceResistor;
        driver = Add<CDriver>("Woofer");
        driver->SealedVolume = static_cast<float>(truth.vb);
        // The coil's resistance as an ohmmeter reads it: without it the model cannot tell
        // Re from the series loss.
        driver->UseDcResistance = 1;
        driver->DcResistance = static_cast<float>(truth.re);
    }

    // Both measurements the estimate reads, each through its own measurement kind.
    void MeasureFreeAirAndSealed() {
        card.impedance = truth.Impedance(false);
        ASSERT_TRUE(Measure(std::make_unique<COpMsrFreeAir>(driver, runner->Window())));
        card.impedance = truth.Impedance(true);
        ASSERT_TRUE(Measure(std::make_unique<COpMsrSealed>(driver, runner->Window())));
    }

    // The estimate over the range its dialog would leave.
    int Estimate() {
        WriteDriverEstimateInfo(DriverEstimateInfo{15.0f, 1000.0f, 2});
        auto op = std::make_unique<COpEstimateDriver>(driver);
        if (op->QueryParameters() != 1 || op->UseRange != 1) return -1;
        return COperation::Run(std::move(op));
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

    const size_t undoBefore = doc->GetUndoCount();
    CArchive before;
    before.WriteObject(driver);
    const std::vector<uint8_t> stored = before.TakeBytes();

    ASSERT_EQ(Estimate(), kOpDone);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_NEAR(driver->Fs, truth.fs, truth.fs * 0.01);
    EXPECT_NEAR(driver->Qms, truth.qms, truth.qms * 0.02);
    EXPECT_NEAR(driver->Qes, truth.qes, truth.qes * 0.02);
    EXPECT_NEAR(driver->Qts, truth.Qts(), truth.Qts() * 0.02);
    EXPECT_NEAR(driver->Re, truth.re, truth.re * 0.01);
    EXPECT_NEAR(driver->Le, truth.le, truth.le * 0.1);
    EXPECT_NEAR(driver->Vas, truth.vas, truth.vas * 0.03);
    // The fitted model's curve lies on the measured one, in the same units.
    CDataSet* estimate = DataSetNamed("Woofer.Estimate");
    ASSERT_NE(estimate, nullptr);
    EXPECT_EQ(estimate->GetDomain(), DatasetDomain::Impedance);
    for (double f : {20.0, truth.fs, 60.0, 200.0, 800.0}) {
        const std::complex<double> measured = PointValue(*freeAir, freeAir->IndexOf(f));
        EXPECT_NEAR(std::abs(PointValue(*estimate, estimate->IndexOf(f)) - measured), 0.0,
                    0.01 * std::abs(measured)) << f;
    }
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

// The driver's measured impedance and on-axis response load a second-order low-pass: the
// network reads the measured ohms as ohms and the response as its transfer.
TEST_F(MainRoadTest, LowPassIntoTheMeasuredDriver) {
    card.impedance = truth.Impedance(false);
    ASSERT_TRUE(Measure(std::make_unique<COpMsrDriverImpedance>(driver, runner->Window())));
    CDataSet* impedance = driver->FindDataSet(driver->ImpedanceId);
    ASSERT_NE(impedance, nullptr);
    EXPECT_EQ(impedance->GetName(), "Woofer.Impedance");
    // The amplifier reference through a wire, then a flat on-axis response gated over the
    // whole sequence.
    card.rig.wiring = SimRig::kDirect;
    card.response = [](double) { return std::complex<double>(1.0, 0.0); };
    ASSERT_TRUE(Measure(std::make_unique<COpMsrPulse>(driver, runner->Window())));
    doc->SetAmpReferenceId(driver->PulseId);
    env.app->SetMarkerSettings(0, MarkerEntry{0, 0.0f, 1000.0f});
    ASSERT_TRUE(Measure(std::make_unique<COpMsrOnAxis>(driver, runner->Window())));
    CDataSet* onAxis = driver->FindDataSet(driver->OnAxisId);
    ASSERT_NE(onAxis, nullptr);
    EXPECT_NEAR(onAxis->GetAmplitudeAt(1000.0), 0.0, 0.05);

    auto made = std::make_unique<CNetwork>();
    made->SetName("Crossover");
    CNetwork* net = made.get();
    doc->GetRootFolder().AddChild(std::move(made));
    auto part = std::make_unique<ZpDriver>();
    part->SetName("D1");
    part->SetDriverId(driver->GetID());
    part->SetNodes(net->GetPart(0)->GetNode1(), net->GetPart(0)->GetNode2());
    net->AddDriverPart(std::move(part));
    const double fx = 1000, r = truth.re;
    ASSERT_EQ(net->InsertStockCrossover(true, 1, 2, static_cast<float>(fx), static_cast<float>(r)), kInsertDone);
    const double l = net->FindPart("L1")->GetValue(), c = net->FindPart("C1")->GetValue();
    net->SetMakeImpedance(true);
    ASSERT_EQ(net->Calculate(), kCalcDone);
    EXPECT_TRUE(env.ui.messages.empty());

    CDataSet* zin = DataSetNamed("Crossover.Impedance");
    CDataSet* total = DataSetNamed("Crossover.Total Freq");
    ASSERT_NE(zin, nullptr);
    ASSERT_NE(total, nullptr);
    // Well below resonance the inductor (no resistance) passes, the capacitor is open and the
    // motional branch is nearly a pure reactance: the real part is the coil's Re.
    EXPECT_NEAR(PointValue(*zin, zin->IndexOf(3.0)).real(), truth.re, truth.re * 0.01);
    // The source sees L1 then C1 across the driver, at every frequency of the grid.
    for (double f : {10.0, 30.0, truth.fs, 50.0, 100.0, 300.0, 1000.0, 3000.0}) {
        const std::complex<double> w(0.0, 2 * kPi * zin->GetX(zin->IndexOf(f)));
        const std::complex<double> zd = PointValue(*impedance, impedance->IndexOf(f));
        const std::complex<double> expected = w * l + 1.0 / (1.0 / zd + w * c);
        EXPECT_NEAR(std::abs(PointValue(*zin, zin->IndexOf(f)) - expected), 0.0, std::abs(expected) * 0.005) << f;
    }
    // The driver's resonance shows through the network.
    EXPECT_NEAR(PeakFrequency(*zin, 20, 200), truth.fs, 2 * zin->GetXStep());
    EXPECT_GT(zin->GetAmplitudeAt(truth.fs, 1), 0.9 * truth.re * (1 + truth.qms / truth.qes));

    // The flat response through the ladder loaded by the measured driver: near 0 dB in the
    // passband, then falling at least 12 dB per octave (the rising coil makes it steeper).
    for (double f : {100.0, fx, 2 * fx, 4 * fx, 8 * fx}) {
        const int i = total->IndexOf(f);
        const std::complex<double> w(0.0, 2 * kPi * total->GetX(i));
        const std::complex<double> zd = PointValue(*impedance, impedance->IndexOf(total->GetX(i)));
        const std::complex<double> zp = 1.0 / (1.0 / zd + w * c);
        const std::complex<double> h = zp / (w * l + zp);
        EXPECT_NEAR(total->GetAmplitude(i), 20 * std::log10(std::abs(h)), 0.05) << f;
        EXPECT_NEAR(total->GetPhase(i), std::arg(h) * 180 / kPi, 0.1) << f;
    }
    EXPECT_NEAR(total->GetAmplitudeAt(100.0), 0.0, 1.5);
    for (double f : {4 * fx, 8 * fx})
        EXPECT_LT(total->GetAmplitudeAt(f) - total->GetAmplitudeAt(f / 2), -11.5) << f;

    // Saved and opened again, the network finds its driver and the driver its datasets by
    // id: the same results come back.
    const std::vector<int32_t> before = {total->GetRawAmplitude(total->IndexOf(fx)),
                                         zin->GetRawAmplitude(zin->IndexOf(truth.fs))};
    const std::vector<uint8_t> file = doc->SaveToBytes();
    ASSERT_TRUE(doc->LoadFromBytes(file.data(), file.size()));
    auto* reopened = dynamic_cast<CNetwork*>(doc->GetRootFolder().FindByName("Crossover", true));
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->Calculate(), kCalcDone);
    total = DataSetNamed("Crossover.Total Freq");
    zin = DataSetNamed("Crossover.Impedance");
    ASSERT_TRUE(total && zin);
    EXPECT_EQ(before, (std::vector<int32_t>{total->GetRawAmplitude(total->IndexOf(fx)),
                                            zin->GetRawAmplitude(zin->IndexOf(truth.fs))}));
}

// A sealed box of the test box's volume on the estimated driver: its simulated resonance
// lands where the measured sealed curve peaks.
TEST_F(MainRoadTest, SealedEnclosureAgreesWithTheMeasuredBox) {
    MeasureFreeAirAndSealed();
    ASSERT_EQ(Estimate(), kOpDone);
    CDataSet* sealed = DataSetNamed("Woofer.Sealed");
    ASSERT_NE(sealed, nullptr);
    const double measuredFc = PeakFrequency(*sealed, 20, 300);
    EXPECT_NEAR(measuredFc, truth.Fc(), sealed->GetXStep());

    auto made = std::make_unique<CEnclosure>();
    made->SetName("Box");
    CEnclosure* box = made.get();
    doc->GetRootFolder().AddChild(std::move(made));
    box->Chamber1.DriverId = driver->GetID();
    box->Chamber1.Volume = static_cast<float>(truth.vb);
    box->InheritRange = 1;  // the grid of the measured free-air curve
    env.app->SetEnclosureInfo(CEnclosure::ResponseBit(kResponseImpedance) |
                              CEnclosure::ResponseBit(kResponseFrequency));
    box->Calculate();
    CDataSet* simulated = DataSetNamed("Box.Impedance");
    ASSERT_NE(simulated, nullptr);
    ASSERT_EQ(simulated->GetCount(), driver->FindDataSet(driver->FreeAirId)->GetCount());
    EXPECT_NEAR(PeakFrequency(*simulated, 20, 300), measuredFc, measuredFc * 0.02);
    // The box response sits at 20 log10(Qtc) dB at fc.
    const double qtc = driver->Qts * std::sqrt(1 + driver->Vas / truth.vb);
    CDataSet* response = DataSetNamed("Box.Frequency Response");
    ASSERT_NE(response, nullptr);
    EXPECT_NEAR(response->GetAmplitudeAt(measuredFc), 20 * std::log10(qtc), 0.3);
}

}  // namespace
