// Whole measurements on the simulated card with its converter low-pass, against the closed
// form of the simulated device.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "measure/MeasureKinds.h"
#include "MeasureFixture.h"

namespace {

using Cx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// The phase difference in degrees, wrapped to -180 .. 180.
double PhaseOff(double degrees, Cx truth) {
    double d = degrees - std::arg(truth) * 180 / kPi;
    return std::remainder(d, 360.0);
}

class AccuracyTest : public MeasureTest {
protected:
    void SetUp() override {
        MeasureTest::SetUp();
        card.antiAlias = true;
    }
    void Settings(int32_t rate, int32_t size) {
        MeasureSettings m = Measure();
        m.sampleRate = rate;
        m.sampleSize = size;
        m.seriesResistance = 0;
        m.inputResistance = 1e9f;
        SetMeasure(m);
        card.rig.referenceResistor = m.referenceResistor;
    }
    // The time chart's markers.
    void Markers(float from, float to) {
        MarkerEntry markers{0, from, to};
        env.app->SetMarkerSettings(0, markers);
    }
    // Every point of a spectrum from `from` to `to` Hz against the closed form: within `db`
    // and, when `degrees` > 0, in phase; answers the points checked.
    static int ExpectResponse(const CDataSet& r, const std::function<Cx(double)>& truth, double from, double to,
                              double db, double degrees) {
        int checked = 0;
        for (int i = 0; i < r.GetCount(); ++i) {
            const double f = r.GetX(i);
            if (f < from || f > to) continue;
            const Cx h = truth(f);
            EXPECT_NEAR(r.GetAmplitude(i), 20 * std::log10(std::abs(h)), db) << "at " << f << " Hz";
            if (degrees > 0) EXPECT_NEAR(PhaseOff(r.GetPhase(i), h), 0.0, degrees) << "at " << f << " Hz";
            if (::testing::Test::HasFailure()) return checked;
            ++checked;
        }
        return checked;
    }
};

// Gain 0.5, first-order high-pass at 100 Hz and low-pass at 8 kHz, 12 samples late.
std::function<Cx(double)> UnlikeTheReference(double rate) {
    return [rate](double f) {
        const Cx jf(0.0, f);
        return 0.5 * (jf / 100.0) / (1.0 + jf / 100.0) / (1.0 + jf / 8000.0) * std::polar(1.0, -2 * kPi * f * 12 / rate);
    };
}

TEST_F(AccuracyTest, FrequencyResponseOfADeviceUnlikeTheReference) {
    CDriver* driver = Add<CDriver>("Device");
    for (int32_t rate : {22050, 44100}) {
        for (bool calibrated : {false, true}) {
            SCOPED_TRACE(testing::Message() << rate << (calibrated ? " calibrated" : " uncalibrated"));
            Settings(rate, 8192);
            card.rig.wiring = SimRig::kDirect;
            card.rightGain = 0.8;
            doc->SetChannelDifferenceId(0);
            if (calibrated) {
                card.response = [](double) { return Cx(1.0, 0.0); };
                ASSERT_TRUE(Measure(std::make_unique<COpMsrCalLoop>(Measurement(), runner->Window())));
                ASSERT_NE(doc->GetChannelDifferenceId(), 0u);
            }
            const auto device = UnlikeTheReference(rate);
            // Uncalibrated, the reference input's own gain stays in the result.
            const double gain = calibrated ? 1.0 : 1.0 / 0.8;
            card.response = device;
            ASSERT_TRUE(Measure(std::make_unique<COpMsrFrequency>(driver, runner->Window())));
            CDataSet* r = DataSetNamed("Device.Frequency");
            ASSERT_NE(r, nullptr);
            EXPECT_GT(ExpectResponse(*r, [&](double f) { return gain * device(f); }, 20, 0.45 * rate, 0.05, 0.5), 500);
        }
    }
}

// The microphone kinds divide the amplifier reference (a pulse measurement of the chain
// without the device) and the microphone's curve out.
TEST_F(AccuracyTest, MicrophoneKindsDivideTheChainOut) {
    const int32_t rate = 44100;
    Settings(rate, 8192);
    card.rig.wiring = SimRig::kDirect;
    // Kept mild: quantization noise on a -30 dB top end alone would be some 0.01 dB a point.
    const auto amplifier = [](double f) { return 0.9 / Cx(1.0, f / 15000.0); };
    const auto microphone = [](double f) { return 1.0 / std::sqrt(1.0 + f * f / (12000.0 * 12000.0)); };
    const auto device = UnlikeTheReference(rate);
    CDriver* driver = Add<CDriver>("Tweeter");
    card.response = amplifier;
    ASSERT_TRUE(Measure(std::make_unique<COpMsrPulse>(driver, runner->Window())));
    doc->SetAmpReferenceId(DataSetNamed("Tweeter.Pulse")->GetID());
    CDataSet* mic = Add<CDataSet>("Mic");
    mic->SetDomain(DatasetDomain::Frequency);
    mic->SetMode(AmplitudeMode::Db20Log);
    mic->SetXStart(1);
    mic->SetXStep(1);
    mic->SetSize(30000);
    for (int i = 0; i < 30000; ++i)
        mic->SetRawAmplitude(i, static_cast<int32_t>(std::lround(20000 * std::log10(microphone(mic->GetX(i))))));
    doc->SetMicResponseId(mic->GetID());

    card.response = [&](double f) { return amplifier(f) * device(f) * microphone(f); };
    // From the start of the time axis: the whole period.
    Markers(-1.0f, 1000.0f);
    ASSERT_TRUE(Measure(std::make_unique<COpMsrNearField>(driver, runner->Window())));
    CDataSet* r = DataSetNamed("Tweeter.NearField");
    ASSERT_NE(r, nullptr);
    EXPECT_GT(ExpectResponse(*r, device, 20, 0.45 * rate, 0.05, 0), 500);
}

// A driver's impedance through the jig, in free air and in a box of half its Vas.
TEST_F(AccuracyTest, DriverImpedanceInFreeAirAndInABox) {
    Settings(44100, 65536);
    card.rig.wiring = SimRig::kJig;
    const double re = 6, le = 0.5e-3, fs = 40, qms = 4, qes = 0.5, vas = 50, vb = 25;
    const double res = re * qms / qes, cmes = qms / (2 * kPi * fs * res), lces = res / (2 * kPi * fs * qms);
    CDriver* driver = Add<CDriver>("Driver");
    struct Case {
        double stiffening;
        const char* name;
        bool sealed;
    };
    for (const Case c : {Case{1.0, "Driver.Free Air", false}, Case{1.0 + vas / vb, "Driver.Sealed", true}}) {
        SCOPED_TRACE(c.name);
        const auto z = [&](double f) {
            const double w = 2 * kPi * f;
            const Cx motional = 1.0 / (1.0 / res + 1.0 / Cx(0.0, w * lces / c.stiffening) + Cx(0.0, w * cmes));
            return Cx(re, w * le) + motional;
        };
        card.impedance = z;
        if (c.sealed)
            ASSERT_TRUE(Measure(std::make_unique<COpMsrSealed>(driver, runner->Window())));
        else
            ASSERT_TRUE(Measure(std::make_unique<COpMsrFreeAir>(driver, runner->Window())));
        CDataSet* r = DataSetNamed(c.name);
        ASSERT_NE(r, nullptr);
        int checked = 0;
        for (int i = 0; i < r->GetCount(); ++i) {
            const double f = r->GetX(i);
            if (f < 10 || f > 20000) continue;
            ASSERT_NEAR(r->GetAmplitude(i, 1), std::abs(z(f)), 0.005 * std::abs(z(f))) << "at " << f << " Hz";
            ASSERT_NEAR(PhaseOff(r->GetPhase(i), z(f)), 0.0, 0.5) << "at " << f << " Hz";
            ++checked;
        }
        EXPECT_GT(checked, 20000);
    }
}

// A flat device with a reflection 10 ms late, gated from the start of the time axis to
// before the reflection: the converter's ringing ahead of the impulse is inside the gate.
TEST_F(AccuracyTest, GateBeforeTheReflectionIsFlat) {
    const int32_t rate = 44100;
    Settings(rate, 8192);
    card.rig.wiring = SimRig::kDirect;
    card.response = [](double f) { return 1.0 + 0.5 * std::polar(1.0, -2 * kPi * f * 0.010); };
    // From the start of the time axis, 128 points (2.9 ms) before time zero, to 7 ms.
    Markers(-5.0f, 7.0f);
    CDriver* driver = Add<CDriver>("Speaker");
    ASSERT_TRUE(Measure(std::make_unique<COpMsrOnAxis>(driver, runner->Window())));
    CDataSet* r = DataSetNamed("Speaker.OnAxis");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetCount(), 256);  // 438 points padded to 512
    double low = 1e9, high = -1e9;
    for (int i = 0; i < r->GetCount() && r->GetX(i) <= 0.42 * rate; ++i) {
        low = std::min(low, r->GetAmplitude(i));
        high = std::max(high, r->GetAmplitude(i));
    }
    EXPECT_LT(high - low, 0.05);
}

// Time zero is the reference's onset: the data's delay behind it reads as it is, whichever
// input is louder.
TEST_F(AccuracyTest, DelayBehindTheReferenceIsKept) {
    const int32_t rate = 44100;
    Settings(rate, 4096);
    card.rig.wiring = SimRig::kDirect;
    CDriver* driver = Add<CDriver>("Device");
    for (double delay : {37.0, 37.4, 250.0}) {
        for (double gain : {1.1, 0.9}) {
            SCOPED_TRACE(testing::Message() << delay << " samples, data input " << gain);
            card.leftGain = gain;
            card.response = [=](double f) { return std::polar(1.0, -2 * kPi * f * delay / rate); };
            ASSERT_TRUE(Measure(std::make_unique<COpMsrTime>(driver, runner->Window())));
            CDataSet* data = DataSetNamed("Device.Pulse");
            CDataSet* reference = DataSetNamed("Measurement.in.r");
            ASSERT_NE(data, nullptr);
            ASSERT_NE(reference, nullptr);
            auto peak = [](const CDataSet& d) {
                int best = 0;
                for (int i = 0; i < d.GetCount(); ++i)
                    if (std::fabs(d.GetAmplitude(i, 1)) > std::fabs(d.GetAmplitude(best, 1))) best = i;
                return d.GetX(best);
            };
            const double ms = 1000.0 / rate;
            EXPECT_NEAR(peak(*data) - peak(*reference), delay * ms, ms);
            // The reference's impulse reads 4 samples after time zero.
            EXPECT_NEAR(peak(*reference), 4 * ms, ms);
        }
    }
}

// A digital loopback (no converter low-pass) of a pure delay.
TEST_F(AccuracyTest, DigitalLoopbackOfAPureDelay) {
    card.antiAlias = false;
    CDriver* driver = Add<CDriver>("Loop");
    for (int32_t rate : {22050, 44100}) {
        SCOPED_TRACE(rate);
        Settings(rate, 8192);
        card.rig.wiring = SimRig::kDirect;
        const auto delay = [rate](double f) { return std::polar(1.0, -2 * kPi * f * 9 / rate); };
        card.response = delay;
        ASSERT_TRUE(Measure(std::make_unique<COpMsrFrequency>(driver, runner->Window())));
        CDataSet* r = DataSetNamed("Loop.Frequency");
        ASSERT_NE(r, nullptr);
        EXPECT_GT(ExpectResponse(*r, delay, 20, 0.45 * rate, 0.05, 0.5), 500);

        // Its impulse response is the impulse alone: the sequence's offset off the peak
        // (a part in 8191 of the impulse at every point) is taken out.
        ASSERT_TRUE(Measure(std::make_unique<COpMsrTime>(driver, runner->Window())));
        CDataSet* pulse = DataSetNamed("Loop.Pulse");
        ASSERT_NE(pulse, nullptr);
        const int at = pulse->IndexOf(0.0) + 4 + 9;
        EXPECT_GT(pulse->GetAmplitude(at, 1), 16000);
        for (int i = 0; i < pulse->GetCount(); ++i)
            if (i != at) ASSERT_NEAR(pulse->GetAmplitude(i, 1), 0.0, 0.01) << i;
    }
}

}  // namespace

namespace {

// A resistor measures as itself at every rate and size: both inputs have its shape, so the
// period's turn and the converter cancel alike.
TEST_F(AccuracyTest, ResistorAtEveryRateAndSize) {
    card.rig.wiring = SimRig::kJig;
    Resistor(6.8);
    CDriver* driver = Add<CDriver>("R");
    for (int32_t rate : {11025, 22050, 44100}) {
        for (int32_t size : {64, 1024, 16384}) {
            SCOPED_TRACE(testing::Message() << size << " at " << rate);
            Settings(rate, size);
            ASSERT_TRUE(Measure(std::make_unique<COpMsrImpedance>(driver, runner->Window())));
            CDataSet* z = DataSetNamed("R.Impedance");
            ASSERT_NE(z, nullptr);
            ASSERT_EQ(z->GetCount(), size / 2);
            for (int i = 0; i < z->GetCount() && z->GetX(i) <= 0.45 * rate; ++i) {
                // 0.044 %: three thousandths of an ohm, the stored spectra's resolution.
                ASSERT_NEAR(z->GetAmplitude(i, 1), 6.8, 6.8 * 0.00045) << "at " << z->GetX(i) << " Hz";
                ASSERT_NEAR(z->GetPhase(i), 0.0, 0.05) << "at " << z->GetX(i) << " Hz";
            }
        }
    }
}

}  // namespace
