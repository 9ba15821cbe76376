// The result transforms: FFT, inverse FFT, frequency response, group delay, impedance,
// splice and distortion.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Complex.h"
#include "datasets/AnalysisOps.h"
#include "datasets/Fft.h"
#include "datasets/FftWindow.h"
#include "datasets/ResultOps.h"
#include "DatasetOpsSupport.h"

namespace {

// Runs the result operations on small datasets whose answers can be worked out by hand, then looks
// the new dataset up by name and checks its points, axis and description. COperation::Run answers
// 0 when the operation worked and 2 in the refused cases here. Stored points are integer
// thousandths, so a raw 1000 stands for 1 V, 1 dB, 1 degree, 1 ms or 1 percent, depending on the
// dataset. Time steps are in milliseconds and frequency steps in hertz. Several tests run an
// operation twice and read the second answer through the pointer from the first, so a repeated run
// has to refill its earlier result.
class ResultOpsTest : public DatasetOpsTest {
protected:
    CDataSet* Result(const std::string& name, CFolder* folder = nullptr) {
        // Without a folder the search starts at the document's root. The type is compared before
        // the cast because the name might belong to something other than a dataset.
        CNamed* found = (folder ? *folder : doc.GetRootFolder()).FindByName(name, false);
        return found && found->GetType() == kTypeDataSet ? static_cast<CDataSet*>(found) : nullptr;
    }
    // A 1 kHz sine of amplitude 1 sampled at 8 kHz.
    CDataSet* Sine(const std::string& name, int n) {
        std::vector<int32_t> v(n);
        // One cycle takes 8 samples, so the values run 0, 0.707, 1, 0.707 and so on; the step of
        // 0.125 ms below is 1000 / 8000.
        for (int i = 0; i < n; ++i) v[i] = CDataSet::ToRaw(std::sin(2 * M_PI * 1000 * i / 8000.0));
        return Add(name, 0, 0.125f, v, {}, DatasetDomain::Time, AmplitudeMode::Volts);
    }
};

TEST_F(ResultOpsTest, FftNamesItsResultAndRefusesAnInvertedRange) {
    CDataSet* ds = Sine("Woofer", 1024);
    // Neither range nor window is set, so the description checked below also pins the defaults:
    // the whole dataset and window 8.
    auto op = std::make_unique<COpCalcFft>(ds);
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    CDataSet* fft = Result("Woofer.Fft");
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->GetDescription(), "The FFT of Woofer from 0 to 1023 using window 8.");
    EXPECT_EQ(fft->GetCount(), 512);
    EXPECT_EQ(fft->GetDomain(), DatasetDomain::Frequency);
    // The rate comes from the source's step: 0.125 ms is 8000 Hz, and 8000 / 1024 gives 7.8125 Hz
    // per point. The 512 points are half the 1024 samples.
    EXPECT_FLOAT_EQ(fft->GetXStep(), 8000.0f / 1024);
    std::string name;
    doc.GetUndoOp()->GetName(name);
    EXPECT_EQ(name, "fft");

    auto bad = std::make_unique<COpCalcFft>(ds);
    bad->StartIndex = 100;
    bad->EndIndex = 50;
    EXPECT_EQ(COperation::Run(std::move(bad)), 2);

    // A step of 0 gives no sampling rate to build a frequency axis from, so the operation is
    // refused just like the inverted range.
    CDataSet* flat = Add("flat", 0, 0, {1, 2, 3}, {}, DatasetDomain::Time, AmplitudeMode::Volts);
    EXPECT_EQ(COperation::Run(std::make_unique<COpCalcFft>(flat)), 2);
}

TEST_F(ResultOpsTest, RangeRule) {
    struct Case {
        int start, end, count;
        bool ok;
        int s, e;
    };
    // The given end is inclusive and the returned one exclusive: 2 to 5 of 10 points becomes 2 to
    // 6. The pair 0, 0 takes the whole dataset, and -3 to 20 is clipped to 0 to 10. An end before
    // the start, a start past the last point and an empty dataset are refused.
    for (Case c : {Case{0, 0, 10, true, 0, 10}, Case{2, 5, 10, true, 2, 6}, Case{-3, 20, 10, true, 0, 10},
                   Case{5, 4, 10, false, 0, 0}, Case{12, 20, 10, false, 0, 0}, Case{0, 0, 0, false, 0, 0}}) {
        int s = -1, e = -1;
        EXPECT_EQ(ResultRange(c.start, c.end, c.count, s, e), c.ok) << c.start << " " << c.end;
        if (c.ok) {
            EXPECT_EQ(s, c.s);
            EXPECT_EQ(e, c.e);
        }
    }
}

TEST_F(ResultOpsTest, InverseFftRate) {
    struct Case {
        float lastHz;
        int rate, useRate;
        double expectedRate;
    };
    // With no rate given, the result covers twice the last frequency with a standard rate where
    // one of those tried here suffices: 2 * 5000 = 10000 gives 11025, 2 * 10000 = 20000 gives
    // 22050, 2 * 20000 = 40000 gives 44100. For 30000 Hz the result is twice the frequency itself,
    // 60000. A typed rate of 8000 wins when UseRate is set, but a typed 0 falls back to the
    // derived rate.
    for (Case c : {Case{20000, 0, 0, 44100}, Case{5000, 0, 0, 11025}, Case{10000, 0, 0, 22050},
                   Case{30000, 0, 0, 60000}, Case{20000, 8000, 1, 8000}, Case{20000, 0, 1, 44100}}) {
        // 100 points from 0 Hz have 99 steps between them, so dividing by 99 puts the last point
        // on lastHz.
        CDataSet* ds = Add("F", 0, c.lastHz / 99, std::vector<int32_t>(100, 0), std::vector<int32_t>(100, 0));
        auto op = std::make_unique<COpCalcIfft>(ds);
        op->Rate = c.rate;
        op->UseRate = c.useRate;
        ASSERT_EQ(COperation::Run(std::move(op)), 0);
        CDataSet* t = Result("F.Ifft");
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->GetXStep(), static_cast<float>(1000.0 / c.expectedRate)) << c.lastHz;
        EXPECT_EQ(t->GetDomain(), DatasetDomain::Time);
        // 256 is the first power of two that holds twice the 100 points.
        EXPECT_EQ(t->GetCount(), 256);
        // Frees the name F for the next case. F.Ifft stays in the folder, so the next run has to
        // refill it for its own step check to hold.
        doc.GetRootFolder().DeleteChild(ds->GetID());
    }
}

TEST_F(ResultOpsTest, FrequencyResponseReferenceAndCalibration) {
    CDataSet* ds = Sine("S", 512);
    CDataSet* freqRef = Add("fref", 0, 0.125f, std::vector<int32_t>(512, 1000), {}, DatasetDomain::Frequency);
    // One point per hertz from 0 to 9999 covers the whole spectrum, which ends below 4000 Hz for a
    // source sampled at 8 kHz. The level is a flat 6 dB.
    CDataSet* channel = Add("chan", 0, 1, std::vector<int32_t>(10000, 6000));
    CDataSet plain;
    // The uncorrected spectrum of all 512 samples, computed without an operation, is what both
    // runs below are measured against.
    ASSERT_EQ(ComputeFft(plain, *ds, 0, 512, 0), 0);

    auto op = std::make_unique<COpCalcResponse>(ds);
    op->UseReference = 1;
    op->ReferenceId = freqRef->GetID();  // not time data: ignored
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    CDataSet* r = Result("S.Frequency");
    ASSERT_NE(r, nullptr);
    // Exact equality shows that the unsuitable reference changed no point, and that the run did
    // not fail because of it.
    EXPECT_EQ(r->Amplitudes(), plain.Amplitudes());
    EXPECT_EQ(r->GetName(), "S.Frequency");
    EXPECT_EQ(r->GetDescription(), "");

    // The channel curve is looked up through the document, so its ID must be set before the
    // calibrated run.
    doc.SetChannelDifferenceId(channel->GetID());
    auto cal = std::make_unique<COpCalcResponse>(ds);
    cal->Calibration = 2;  // no microphone dataset: channel only
    ASSERT_EQ(COperation::Run(std::move(cal)), 0);
    // The second run wrote into the dataset r already points to. Taking 6 dB off in thousandths is
    // 6000, and the tolerance of 1 allows for rounding.
    for (int i = 0; i < r->GetCount(); ++i) ASSERT_NEAR(r->GetRawAmplitude(i), plain.GetRawAmplitude(i) - 6000, 1) << i;
}

TEST_F(ResultOpsTest, GroupDelayOfAPureTimeDelay) {
    // A 1 ms delay: the phase falls 3.6 degrees per 10 Hz and wraps at -180.
    const int n = 300;
    std::vector<int32_t> amps(n, 0), phases(n);
    for (int i = 0; i < n; ++i) {
        double p = -3.6 * i;
        // Brings the phase back within half a turn: point 51 is -183.6 degrees, which becomes
        // 176.4. The operation has to undo that jump, or the delay there would come out large and
        // negative.
        p -= 360 * std::round(p / 360);
        phases[i] = CDataSet::ToRaw(p);
    }
    CDataSet* ds = Add("D", 10, 10, amps, phases);
    ASSERT_EQ(COperation::Run(std::make_unique<COpCalcGroupDelay>(ds)), 0);
    CDataSet* g = Result("D.Delay");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetCount(), n);
    EXPECT_EQ(g->GetMode(), AmplitudeMode::Volts);
    // Point 0 has no point before it to take a difference with, yet it must carry the same 1 ms as
    // the others.
    for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(g->GetRawAmplitude(i), 1000, 1) << i;  // 1 ms, positive for a lag
        ASSERT_EQ(g->GetRawPhase(i), 0) << i;
    }
    EXPECT_EQ(g->GetDescription(), "The group delay of D from 10.000000 to 3000.000000");
}

// The group delay of measured impulse responses, through the FFT as the user runs it.
class GroupDelayOfImpulses : public ResultOpsTest {
protected:
    // Stores the samples as time data, runs the FFT and then the group delay on its result, and
    // answers the dataset with both suffixes. It answers null if either step fails, so callers
    // assert on the pointer before using it.
    CDataSet* DelayOf(const std::string& name, const std::vector<double>& samples, double rate) {
        std::vector<int32_t> raw(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) raw[i] = CDataSet::ToRaw(samples[i]);
        CDataSet* t = Add(name, 0, static_cast<float>(1000.0 / rate), raw, {}, DatasetDomain::Time, AmplitudeMode::Volts);
        auto fft = std::make_unique<COpCalcFft>(t);
        // A tapering window would weight the response by its position in the record and so change
        // its phase; these tests compare with the delay of the samples as given.
        fft->Window = kWindowNone;
        if (COperation::Run(std::move(fft)) != 0) return nullptr;
        CDataSet* spectrum = Result(name + ".Fft");
        if (!spectrum || COperation::Run(std::make_unique<COpCalcGroupDelay>(spectrum)) != 0) return nullptr;
        return Result(name + ".Fft.Delay");
    }
};

TEST_F(GroupDelayOfImpulses, LateImpulseAndButterworthLowPass) {
    const double rate = 48000;
    const int n = 4096;
    std::vector<double> late(n, 0.0);
    late[100] = 1.0;
    CDataSet* g = DelayOf("Late", late, rate);
    ASSERT_NE(g, nullptr);
    // 100 samples at 48 per millisecond are 2.083 ms. Between neighbouring bins the phase falls
    // 360 * 100 / 4096 = 8.79 degrees, and the delay must be the same at every frequency.
    for (int i = 0; i < g->GetCount(); ++i) ASSERT_NEAR(g->GetAmplitude(i, 1), 100 / 48.0, 0.002) << i;

    // A second-order Butterworth low-pass at 1 kHz by the bilinear transform (prewarped, as
    // the filter transform designs it): its exact group delay is the analog prototype's at
    // the warped frequency times the warping's slope.
    const double w1 = std::tan(M_PI * 1000 / rate);
    const double k = w1 * w1, norm = 1 + std::sqrt(2.0) * w1 + k;
    const double b0 = k / norm, b1 = 2 * k / norm, a1 = 2 * (k - 1) / norm, a2 = (1 - std::sqrt(2.0) * w1 + k) / norm;
    std::vector<double> h(n, 0.0);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < n; ++i) {
        // A constant gain moves the level but not the phase, so it has no effect on the delay.
        const double x = i == 0 ? 1000.0 : 0.0;  // scaled so the stored thousandths keep the tail
        const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        // The order matters: each older value is taken over before the newer one replaces it.
        x2 = x1, x1 = x, y2 = y1, y1 = y, h[i] = y;
    }
    CDataSet* b = DelayOf("Butter", h, rate);
    ASSERT_NE(b, nullptr);
    int checked = 0;
    // Starts at 1 because the first point has no bin pair of its own.
    for (int i = 1; i < b->GetCount(); ++i) {
        // The curve is a backward difference: it stands for the middle of each bin pair.
        const double f = b->GetX(i) - b->GetXStep() / 2;
        if (f < 50 || f > 1200) continue;  // above, the stored thousandths of a ms are 1 %
        // The frequency after the bilinear warping, relative to the cutoff: exactly 1 at 1 kHz,
        // where the prewarping makes the analog and digital filters agree.
        const double nu = std::tan(M_PI * f / rate) / w1;
        const double analog = std::sqrt(2.0) * (1 + nu * nu) / (1 + nu * nu * nu * nu);
        // The derivative of nu by angular frequency, in seconds; multiplied by the prototype's
        // delay it gives the digital one. Near 0 Hz that is 1.414 * 0.000159 s, about 0.225 ms.
        const double slope = 0.5 / rate / (w1 * std::cos(M_PI * f / rate) * std::cos(M_PI * f / rate));
        const double expectedMs = analog * slope * 1000;
        ASSERT_NEAR(b->GetAmplitude(i, 1), expectedMs, expectedMs * 0.01) << f;
        ++checked;
    }
    // Bins are 11.72 Hz apart, so some 98 fall between 50 and 1200 Hz. The count guards against a
    // loop that skips everything and passes without checking.
    EXPECT_GT(checked, 90);
}

// The impedance a device Zd shows through the measuring circuit, and back.
TEST_F(ResultOpsTest, ImpedanceRecoversTheDeviceFromItsDivider) {
    // The values build the divider forwards here and are handed to the operation below as its
    // settings; both sides must use the same ones for the device to come back.
    const double rRef = 10, rs = 0.2, rin = 100000, cin = 100e-12;
    const int n = 50;
    // The reference is 0 dB at 0 degrees throughout, a ratio of 1, so V alone carries the
    // divider's ratio.
    std::vector<int32_t> va(n), vp(n), ra(n, 0), rp(n, 0);
    // A 6.8 ohm resistance in series with 0.5 mH.
    auto device = [](double f) { return CComplex(6.8, 2 * M_PI * f * 0.5e-3); };
    for (int i = 0; i < n; ++i) {
        double f = 100.0 * (i + 1);
        CComplex zin = Parallel(CComplex(rin, 0), CComplex(0, -1 / (2 * M_PI * f * cin)));
        // The series resistance belongs to the device's branch and the input loads both, so a
        // correct inverse removes the input first and the series resistance after it.
        CComplex zm = Parallel(device(f) + CComplex(rs, 0), zin);
        CComplex v = zm / (CComplex(rRef, 0) + zm);
        va[i] = CDataSet::ToRaw(20 * std::log10(v.Magnitude()));
        vp[i] = CDataSet::ToRaw(v.Phase());
    }
    CDataSet* v = Add("V", 100, 100, va, vp);
    CDataSet* r = Add("R", 100, 100, ra, rp);
    auto op = std::make_unique<COpCalcImpedance>(v, r);
    MeasureSettings m;
    m.referenceResistor = rRef;
    m.seriesResistance = rs;
    m.inputResistance = rin;
    m.inputCapacitance = cin;
    op->SetParameters(m);
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    CDataSet* z = Result("V.Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->GetDomain(), DatasetDomain::Impedance);
    EXPECT_EQ(z->GetDescription(), "The impedance of V based on R with reference 10.000000");
    for (int i = 0; i < n; ++i) {
        CComplex zd = device(100.0 * (i + 1));
        ASSERT_NEAR(z->GetAmplitude(i), zd.Magnitude(), zd.Magnitude() * 3e-4) << i;
        ASSERT_NEAR(z->GetPhase(i), zd.Phase(), 0.02) << i;
    }

    // Half the reference everywhere through a 10 ohm resistor is 10 ohm before the corrections.
    CDataSet* half = Add("H", 100, 100, std::vector<int32_t>(5, -6021), std::vector<int32_t>(5, 0));
    auto plain = std::make_unique<COpCalcImpedance>(half, r);
    plain->ReferenceResistor = 10;
    // An input this large draws practically nothing. -6.021 dB is a ratio of 0.5, and 10 * 0.5 /
    // (1 - 0.5) is 10 ohm.
    plain->InputResistance = 1e12f;
    ASSERT_EQ(COperation::Run(std::move(plain)), 0);
    EXPECT_NEAR(Result("H.Z")->GetAmplitude(2), 10.0, 0.002);
    EXPECT_EQ(Result("H.Z")->GetRawPhase(2), 0);
}

TEST_F(ResultOpsTest, SpliceTakesEachSideFromItsDataset) {
    // A: 20 Hz to 2 kHz at 20 Hz, 1 dB; B: 200 Hz to 20 kHz at 10 Hz, 2 dB.
    CDataSet* a = Add("A", 20, 20, std::vector<int32_t>(100, 1000), std::vector<int32_t>(100, 0));
    CDataSet* b = Add("B", 200, 10, std::vector<int32_t>(1981, 2000), std::vector<int32_t>(1981, 0));
    auto op = std::make_unique<COpCalcSplice>(a, b);
    op->SpliceFreq = 500;
    op->PartOrder = 1;  // B for the high frequencies
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    CDataSet* s = Result("A.Splice");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetXStart(), 20.0f);
    EXPECT_EQ(s->GetCount(), 999);  // (20000 - 20) / 20: the end itself is not included
    // The splice frequency itself still belongs to the low part; 520 Hz is the next point on A's
    // 20 Hz grid and the first from B.
    EXPECT_NEAR(s->GetRawAmplitude(s->IndexOf(500)), 1000, 1);
    EXPECT_NEAR(s->GetRawAmplitude(s->IndexOf(520)), 2000, 1);
    EXPECT_EQ(s->GetDescription(), "A spliced to B at 500.000000");

    auto fine = std::make_unique<COpCalcSplice>(a, b);
    fine->SpliceFreq = 500;
    fine->PartOrder = 1;
    fine->UseBResolution = 1;
    ASSERT_EQ(COperation::Run(std::move(fine)), 0);
    // s is the same dataset, refilled. B's step of 10 Hz gives (20000 - 20) / 10 = 1998 points.
    EXPECT_EQ(s->GetCount(), 1998);

    // A step of 0 leaves no grid to lay the result on.
    CDataSet* z = Add("Z", 20, 0, {1, 2});
    auto zero = std::make_unique<COpCalcSplice>(z, b);
    EXPECT_EQ(COperation::Run(std::move(zero)), 2);
    CDataSet* late = Add("late", 5000, 10, {1, 2});
    auto none = std::make_unique<COpCalcSplice>(late, a);  // the high part ends before the low starts
    none->PartOrder = 1;
    EXPECT_EQ(COperation::Run(std::move(none)), 2);
}

TEST_F(ResultOpsTest, DistortionIsNamedAfterItsSourceAndInPercent) {
    auto sub = std::make_unique<CFolder>();
    sub->SetName("work");
    // Taken before the move below, which leaves sub empty while the document owns the folder.
    CFolder* folder = sub.get();
    doc.GetRootFolder().AddChild(std::move(sub));
    // 100 Hz steps: fundamental 1 kHz at 0 dB, second harmonic 40 dB down.
    std::vector<int32_t> amps(50, -80000);
    // Point i lies at 100 + 100 * i Hz, so 9 is 1000 Hz and 19 is 2000 Hz.
    amps[9] = 0;
    amps[19] = -40000;
    CDataSet* spectrum = Add("S", 100, 100, amps, std::vector<int32_t>(50, 0), DatasetDomain::Frequency,
                             AmplitudeMode::Db20Log, folder);
    // Left without points: the distortion is computed from the spectrum, and the source gives the
    // result its name and, as checked below, its folder.
    CDataSet* woofer = Add("Woofer", 0, 1, {});
    auto op = std::make_unique<COpCalcDistortion>(spectrum);
    op->SetSource(woofer);
    op->Fundamental = 1000;
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    CDataSet* hd = Result("Woofer.Harmonic Distortion");
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(Result("S.Harmonic Distortion", folder), nullptr);
    EXPECT_EQ(hd->GetXStart(), 1900.0f);  // the point at or below 1950 Hz
    EXPECT_EQ(hd->GetCount(), 50 - 18);
    // Point 1 is 2000 Hz. 40 dB below the fundamental is a ratio of 0.01, or 1 percent, stored as
    // 1000.
    EXPECT_EQ(hd->GetRawAmplitude(1), 1000);  // 1 percent
    EXPECT_EQ(hd->GetMode(), AmplitudeMode::Volts);

    auto im = std::make_unique<COpCalcIntermod>(spectrum);
    im->SetSource(woofer);
    im->Fundamental = 1000;
    ASSERT_EQ(COperation::Run(std::move(im)), 0);
    CDataSet* imd = Result("Woofer.Intermodulation Distortion");
    ASSERT_NE(imd, nullptr);
    // The point at or below 980 Hz is 900 Hz, index 8, which leaves 100 to 800 Hz.
    EXPECT_EQ(imd->GetCount(), 8);  // the points before the one at or below 980 Hz
    EXPECT_EQ(imd->GetRawAmplitude(0), 10);  // -80 dB is 0.01 percent
}

}  // namespace
