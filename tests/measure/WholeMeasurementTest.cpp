// Whole measurements on the simulated card, from the command to the saved datasets.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/MeasureKinds.h"
#include "measure/DistortionOps.h"
#include "measure/JigCalc.h"
#include "MeasureFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Checks a saved impedance against a resistor over the band the sequence measures well.
void ExpectFlat(const CDataSet& z, double ohms, double tolerance, double degrees) {
    ASSERT_GT(z.GetCount(), 100);
    EXPECT_EQ(z.GetDomain(), DatasetDomain::Impedance);
    int checked = 0;
    for (int i = 1; i < z.GetCount(); ++i) {
        double f = z.GetX(i);
        if (f < 20 || f > 15000) continue;
        ASSERT_NEAR(z.GetAmplitude(i, 1), ohms, ohms * tolerance) << "at " << f << " Hz";
        ASSERT_NEAR(z.GetPhase(i), 0.0, degrees) << "at " << f << " Hz";
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST_F(MeasureTest, ResistorMeasuresAsFlatFreeAirImpedanceAtAnyLatency) {
    KnownJig();
    Resistor(6.8);
    CDriver* driver = Add<CDriver>("Woofer");

    uint32_t savedId = 0;
    for (int latency : {0, 37, 1000}) {
        card.latencyFrames = latency;
        ASSERT_TRUE(Measure(std::make_unique<COpMsrFreeAir>(driver, runner->Window()))) << latency;
        CDataSet* z = DataSetNamed("Woofer.Free Air");
        ASSERT_NE(z, nullptr);
        ExpectFlat(*z, 6.8, 0.005, 0.5);
        // A second run reuses the dataset; the driver points at it.
        if (savedId == 0) savedId = z->GetID();
        EXPECT_EQ(z->GetID(), savedId);
        EXPECT_EQ(driver->FreeAirId, savedId);
        EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
    }
    const std::string description = DataSetNamed("Woofer.Free Air")->GetDescription();
    EXPECT_EQ(description, "Impedance in Free Air Woofer size 2048 at 44100/s");

    // One Undo takes the last run back; the first Undo of all three removes the dataset.
    doc->OnEditUndo();
    doc->OnEditUndo();
    doc->OnEditUndo();
    EXPECT_EQ(DataSetNamed("Woofer.Free Air"), nullptr);
    EXPECT_EQ(driver->FreeAirId, savedId);  // the link stays as written
    // Redo brings the measured dataset back under its id; the card is not touched.
    const int recordings = card.RecordingsRendered();
    doc->OnEditRedo();
    CDataSet* again = DataSetNamed("Woofer.Free Air");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetID(), savedId);
    ExpectFlat(*again, 6.8, 0.005, 0.5);
    EXPECT_EQ(again->GetDescription(), description);
    EXPECT_EQ(card.RecordingsRendered(), recordings);
    // The later runs come back alike.
    doc->OnEditRedo();
    doc->OnEditRedo();
    EXPECT_EQ(DataSetNamed("Woofer.Free Air")->GetDescription(), description);

    // A rate the card does not offer is measured, and described, at the one it does.
    MeasureSettings m = Measure();
    m.sampleRate = 48000;
    SetMeasure(m);
    ASSERT_TRUE(Measure(std::make_unique<COpMsrFreeAir>(driver, runner->Window())));
    EXPECT_EQ(DataSetNamed("Woofer.Free Air")->GetDescription(), "Impedance in Free Air Woofer size 2048 at 44100/s");
    EXPECT_FLOAT_EQ(DataSetNamed("Woofer.Free Air")->GetXStep(), 44100.0f / 2048);
}

}  // namespace

namespace {

TEST_F(MeasureTest, DriverModelShowsItsResonance) {
    MeasureSettings m = Measure();
    m.sampleSize = 65536;
    m.seriesResistance = 0;
    SetMeasure(m);
    card.rig.referenceResistor = m.referenceResistor;
    card.antiAlias = true;
    const double re = 6, le = 0.5e-3, fs = 40, qms = 4, qes = 0.5;
    card.impedance = [=](double f) {
        std::complex<double> motional = re * qms / qes / std::complex<double>(1.0, qms * (f / fs - fs / f));
        return std::complex<double>(re, 2 * kPi * f * le) + motional;
    };
    CDriver* driver = Add<CDriver>("Driver");
    ASSERT_TRUE(Measure(std::make_unique<COpMsrFreeAir>(driver, runner->Window())));
    CDataSet* z = DataSetNamed("Driver.Free Air");
    ASSERT_NE(z, nullptr);
    // The sequence plays once after silence; the response to the missing previous period is
    // the tail recorded past the sequence's end, which is folded back before correlating.
    // Without it single bins near fs were off by some 15 %.
    int peak = 1;
    for (int i = 1; i < z->GetCount() && z->GetX(i) < 1000; ++i)
        if (z->GetAmplitude(i, 1) > z->GetAmplitude(peak, 1)) peak = i;
    EXPECT_NEAR(z->GetX(peak), fs, z->GetXStep());
    EXPECT_NEAR(std::abs(card.impedance(fs)), re * (1 + qms / qes), 0.01);
    EXPECT_NEAR(z->GetAmplitude(peak, 1), re * (1 + qms / qes), 0.01 * re * (1 + qms / qes));
    // Every bin against the true curve, the inputs band-limited as a real card's are.
    for (int i = 1; i < z->GetCount(); ++i) {
        const double f = z->GetX(i);
        if (f < 20 || f > 15000) continue;
        const double truthAt = std::abs(card.impedance(f));
        const double tolerance = f <= 1000 ? 0.002 : f <= 5000 ? 0.004 : 0.02;
        ASSERT_NEAR(z->GetAmplitude(i, 1), truthAt, tolerance * truthAt) << "at " << f << " Hz";
    }
}

// The channel difference measured through a loop cable cancels the inputs' mismatch, with
// the data on either input.
TEST_F(MeasureTest, LoopCalibrationCancelsTheInputMismatch) {
    card.rig.wiring = SimRig::kDirect;
    card.response = [](double) { return std::complex<double>(1.0, 0.0); };
    card.leftGain = 1.0;
    card.rightGain = 0.8;
    CDriver* driver = Add<CDriver>("Wire");
    for (int reverse : {0, 1}) {
        MeasureSettings m = Measure();
        m.reverseChannels = reverse;
        SetMeasure(m);
        card.rig.swapInputs = reverse != 0;
        ASSERT_TRUE(Measure(std::make_unique<COpMsrCalLoop>(Measurement(), runner->Window())));
        CDataSet* calib = DataSetNamed("Measurement.Calib");
        ASSERT_NE(calib, nullptr);
        EXPECT_EQ(doc->GetChannelDifferenceId(), calib->GetID());

        ASSERT_TRUE(Measure(std::make_unique<COpMsrFrequency>(driver, runner->Window())));
        CDataSet* response = DataSetNamed("Wire.Frequency");
        ASSERT_NE(response, nullptr);
        ASSERT_EQ(response->GetMode(), AmplitudeMode::Db20Log);
        int checked = 0;
        for (int i = 0; i < response->GetCount(); ++i) {
            if (response->GetX(i) < 20 || response->GetX(i) > 15000) continue;
            ASSERT_NEAR(response->GetAmplitude(i), 0.0, 0.05) << response->GetX(i) << " reversed " << reverse;
            ++checked;
        }
        EXPECT_GT(checked, 100);
    }
}

TEST_F(MeasureTest, JigCalibrationFindsTheTrueResistors) {
    card.rig.referenceResistor = 10.4;
    card.rig.seriesResistance = 0.13;
    const MeasureSettings before = Measure();  // nominal 10 ohms
    std::vector<float> known{4.0f, 8.0f, 16.0f}, measured;
    for (float k : known) {
        Resistor(k);
        ASSERT_TRUE(Measure(std::make_unique<COpMsrCalImpedance>(Measurement(), runner->Window())));
        measured.push_back(Measure().seriesResistance);
        MeasureSettings restore = Measure();
        restore.seriesResistance = before.seriesResistance;
        SetMeasure(restore);
    }
    float reference = 0, series = 0;
    ASSERT_TRUE(FitJig(known, measured, before.referenceResistor, reference, series));
    EXPECT_NEAR(reference, 10.4, 10.4 * 0.005);
    EXPECT_NEAR(series, 0.13, 0.13 * 0.005);
}

// With the default channels the large resistor feeds the data (left) input and the short
// the reference (right): the card's input resistance comes out as it is.
TEST_F(MeasureTest, InputImpedanceCalibrationMeasuresTheCardInput) {
    card.rig.wiring = SimRig::kInputTest;
    card.rig.testResistor = 10000;
    card.rig.inputResistance = 47000;
    card.rig.inputCapacitance = 100e-12;
    MeasureSettings m = Measure();
    m.referenceResistor = 10000;
    m.seriesResistance = 0.2f;
    SetMeasure(m);
    ASSERT_TRUE(Measure(std::make_unique<COpMsrCalBoard>(Measurement(), runner->Window())));
    MeasureSettings after = Measure();
    EXPECT_NEAR(after.inputResistance, 47000, 47000 * 0.01);
    EXPECT_GT(after.inputCapacitance, 0);
    EXPECT_TRUE(std::isfinite(after.inputCapacitance));
}

TEST_F(MeasureTest, PassiveComponentsAreClassifiedAndValued) {
    struct Case {
        const char* what;
        int kind;
        double value;
        std::function<std::complex<double>(double)> z;
    };
    const Case cases[] = {
        {"4.7 uF", 0, 4.7e-6, [](double f) { return std::complex<double>(0, -1 / (2 * kPi * f * 4.7e-6)); }},
        {"1 mH", 1, 1e-3, [](double f) { return std::complex<double>(0, 2 * kPi * f * 1e-3); }},
        {"8.2 ohm", 2, 8.2, [](double) { return std::complex<double>(8.2, 0); }},
    };
    MeasureSettings m = Measure();
    m.seriesResistance = 0;
    SetMeasure(m);
    card.rig.referenceResistor = m.referenceResistor;
    CGenerator* target = Add<CGenerator>("Jig");
    for (const Case& c : cases) {
        card.impedance = c.z;
        auto op = std::make_unique<COpMsrPassive>(target, runner->Window());
        COpMsrPassive* raw = op.get();
        PassiveResult shown;
        SetPassiveResultViewer([&shown](const PassiveResult& r) { shown = r; });
        ASSERT_TRUE(Measure(std::move(op))) << c.what;
        ASSERT_TRUE(raw->HasResult) << c.what;
        EXPECT_EQ(raw->Result.kind, c.kind) << c.what;
        EXPECT_NEAR(raw->Result.value, c.value, c.value * 0.02) << c.what;
        EXPECT_EQ(shown.kind, c.kind);
    }
    SetPassiveResultViewer(nullptr);
}

TEST_F(MeasureTest, HarmonicAndIntermodulationDistortion) {
    card.rig.wiring = SimRig::kDirect;
    card.a2 = 0.1;
    card.a3 = 0.2;
    CGenerator* target = Add<CGenerator>("Amp");

    // The fundamental on a bin of the 16384-point transform at 22050/s.
    const double f = 743 * 22050.0 / 16384;
    auto op = std::make_unique<COpMsrDistortion>(target, runner->Window());
    MsrDistortionInfo p;
    p.Style = 0;
    p.Frequency = static_cast<float>(f);
    p.Power = 1;
    p.VolumePerWatt = 100;
    op->SetParams(p);
    ASSERT_TRUE(Measure(std::move(op)));
    CDataSet* hd = DataSetNamed("Amp.Harmonic Distortion");
    ASSERT_NE(hd, nullptr);
    const double a = card.LeftVolume() / 65535.0 * 32767 / 32768;
    const double h1 = a + 3 * card.a3 * a * a * a / 4;
    EXPECT_NEAR(hd->GetMaximumIn(1, 1.98 * f, 2.02 * f), 100 * card.a2 * a * a / 2 / h1, 0.02);
    EXPECT_NEAR(hd->GetMaximumIn(1, 2.98 * f, 3.02 * f), 100 * card.a3 * a * a * a / 4 / h1, 0.02);

    // Two tones near 19 and 20 kHz, both and their difference on bins of the 32768-point
    // transform at 44100/s.
    card.a3 = 0;
    const double df = 44100.0 / 32768;
    auto im = std::make_unique<COpMsrIntermod>(target, runner->Window());
    MsrIntermodInfo tones;
    tones.Frequency1 = static_cast<float>(14000 * df);
    tones.Frequency2 = static_cast<float>(14800 * df);
    im->SetParams(tones);
    ASSERT_TRUE(Measure(std::move(im)));
    CDataSet* imd = DataSetNamed("Amp.Intermodulation Distortion");
    ASSERT_NE(imd, nullptr);
    // Each tone has half the peak: the difference tone is a2 (A/2)^2, in percent of A/2.
    const double tone = card.LeftVolume() / 65535.0 * 32767 / 32768 / 2;
    EXPECT_NEAR(imd->GetMaximumIn(1, 790 * df, 810 * df), 100 * card.a2 * tone, 0.05);
}

}  // namespace

namespace {

// The pulse response becomes the amplifier reference; a microphone measurement of the same
// chain then divides it out, whatever the chain's response. The channel difference is not
// applied to it: it was not recorded on the right input.
TEST_F(MeasureTest, MicrophoneResponseIsDividedByTheAmplifierReference) {
    card.rig.wiring = SimRig::kDirect;
    card.response = [](double f) { return 0.5 / std::complex<double>(1.0, f / 2000.0); };
    CDriver* driver = Add<CDriver>("Tweeter");
    ASSERT_TRUE(Measure(std::make_unique<COpMsrPulse>(driver, runner->Window())));
    CDataSet* pulse = DataSetNamed("Tweeter.Pulse");
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(driver->PulseId, pulse->GetID());
    EXPECT_EQ(pulse->GetDomain(), DatasetDomain::Time);
    EXPECT_EQ(pulse->GetDescription().rfind("Pulse response Tweeter", 0), 0u);
    doc->SetAmpReferenceId(pulse->GetID());
    CDataSet* difference = Add<CDataSet>("Skewed");
    difference->SetDomain(DatasetDomain::Frequency);
    difference->SetMode(AmplitudeMode::Db20Log);
    difference->SetXStart(1);
    difference->SetXStep(1);
    difference->SetSize(30000);
    for (int i = 0; i < 30000; ++i) difference->SetRawAmplitude(i, 6000);  // 6 dB
    doc->SetChannelDifferenceId(difference->GetID());

    // The markers of the time chart: the whole sequence from its start.
    MarkerEntry markers{0, 0.0f, 1000.0f};
    env.app->SetMarkerSettings(0, markers);
    ASSERT_TRUE(Measure(std::make_unique<COpMsrNearField>(driver, runner->Window())));
    CDataSet* near = DataSetNamed("Tweeter.NearField");
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(driver->NearFieldId, near->GetID());
    int checked = 0;
    for (int i = 0; i < near->GetCount(); ++i) {
        if (near->GetX(i) < 50 || near->GetX(i) > 10000) continue;
        ASSERT_NEAR(near->GetAmplitude(i), 0.0, 0.1) << near->GetX(i);
        ++checked;
    }
    EXPECT_GT(checked, 100);

    // The far field changes no link.
    ASSERT_TRUE(Measure(std::make_unique<COpMsrFarField>(driver, runner->Window())));
    EXPECT_NE(DataSetNamed("Tweeter.FarField"), nullptr);
    EXPECT_EQ(driver->NearFieldId, near->GetID());
}

TEST_F(MeasureTest, SteppedDistortionRunOverFrequency) {
    auto op = SteppedDistortionRun();
    COpMsrDistortion* raw = op.get();
    EXPECT_EQ(Measurement()->sampleRate, 22050);  // 1400 x 14 < 22050
    ASSERT_TRUE(Measure(std::move(op)));
    EXPECT_EQ(raw->StepIndex, 3);
    CDataSet* second = DataSetNamed("Amp.2nd Harmonic");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetCount(), 3);
    EXPECT_FLOAT_EQ(second->GetXStart(), 500);
    EXPECT_FLOAT_EQ(second->GetXStep(), 300);
    const double a = card.LeftVolume() / 65535.0;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(second->GetAmplitude(i), 100 * 0.1 * a / 2, 0.3) << i;
    EXPECT_EQ(DataSetNamed("Amp.Upper Harmonic")->GetCount(), 3);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
}

}  // namespace
