// The test signals' samples, the sequence rows, the lead-in and the volume law, and the
// record buffer's start-of-signal search and conversion.
#include <gtest/gtest.h>

#include <complex>
#include <set>

#include "datasets/Fft.h"

#include "MeasureFixture.h"
#include "measure/MMInputWave.h"
#include "measure/Signals.h"

namespace {

// Compares generated waves with samples worked out by hand, and checks the record buffer's onset
// search and its conversion to data sets. A wave's samples exist only after Generate, so the
// helpers here call it before they read or fill the buffer. The last tests work on spectra: they
// transform the samples and look at the frequency, the harmonic levels and the slope of the
// density. Stereo buffers are interleaved, left sample first, so positions in them are halved to
// get frames.
std::vector<int16_t> Samples(CMMWave& w) {
    EXPECT_EQ(w.Generate(), 0);
    return w.Samples();
}

TEST_F(MeasureTest, FirstSamplesOfTheSignals) {
    // The two tones that are on have level 0, and the three with level 50 are off. Nothing
    // contributes, and the expected output is plain silence.
    const int32_t on[5] = {1, 1, 0, 0, 0};
    const float freqs[5] = {1000, 2000, 3000, 4000, 5000}, silent[5] = {0, 0, 50, 50, 50};
    struct Case {
        const char* what;
        std::unique_ptr<CMMWave> wave;
        std::vector<std::pair<size_t, int16_t>> expected;
    };
    std::vector<Case> cases;
    // Values toward zero are biased: -A becomes -32766.
    cases.push_back({"sine at a quarter of the rate", std::make_unique<CMMSineWave>(44100, 0.01f, 11025.0f, 0.0f),
                     {{0, 0}, {1, 32767}, {2, 0}, {3, -32766}}});
    cases.push_back({"sine at 0 Hz, phase 90", std::make_unique<CMMSineWave>(44100, 0.01f, 0.0f, 90.0f),
                     {{0, 32767}, {100, 32767}}});
    // The period of 44.1 frames is cut to 44 whole frames, half of them high: samples 0 to 21 are
    // high, 22 to 43 low, and 44 starts the next period.
    cases.push_back({"square 1 kHz, duty 50", std::make_unique<CMMSquareWave>(44100, 0.01f, 1000.0f, 50.0f),
                     {{0, 32767}, {21, 32767}, {22, -32767}, {43, -32767}, {44, 32767}}});
    // A width of 0 still gives a pulse one frame long.
    cases.push_back({"single pulse of width 0", std::make_unique<CMMPulseWave>(44100, 0.01f, 1000.0f, 0.0f, 0, 0),
                     {{0, 32767}, {1, 0}, {45, 0}}});
    // The next pulse falls on sample 45, the first whole frame after a period of 44.1 frames.
    cases.push_back({"negative repeating pulse", std::make_unique<CMMPulseWave>(44100, 0.01f, 1000.0f, 0.0f, 1, 1),
                     {{0, -32767}, {1, 0}, {44, 0}, {45, -32767}}});
    // The sawtooth keeps the fraction of its period and rounds to the nearest value. Sample 44 is
    // 44 / 44.1 of 32767, or 32693; sample 45 lies 0.9 frames into the next period and gives 669;
    // sample 89 lies 0.8 frames into the one after and gives 594.
    cases.push_back({"sawtooth 1 kHz", std::make_unique<CMMSawtoothWave>(44100, 0.01f, 1000.0f),
                     {{0, 0}, {22, 16346}, {44, 32693}, {45, 669}, {88, 32618}, {89, 594}}});
    cases.push_back({"sweep starts at 0", std::make_unique<CMMSweepWave>(44100, 0.01f, 20.0f, 20000.0f, 10, 1, 1),
                     {{0, 0}}});
    cases.push_back({"tones with every level 0", std::make_unique<CMMTonesWave>(44100, 0.01f, on, freqs, silent),
                     {{0, 0}, {7, 0}, {300, 0}}});
    for (Case& c : cases) {
        std::vector<int16_t> s = Samples(*c.wave);
        // 0.01 s as a float holds 440.99 frames at 44100/s: truncated.
        ASSERT_EQ(s.size(), 440u) << c.what;
        for (auto [i, v] : c.expected) EXPECT_EQ(s[i], v) << c.what << " sample " << i;
    }
}

TEST_F(MeasureTest, SweepDownwardPlaysUpward) {
    // The ends of a sweep may be given in either order; both orders must give identical samples.
    CMMSweepWave up(44100, 0.05f, 100.0f, 5000.0f, 4, 0, 0), down(44100, 0.05f, 5000.0f, 100.0f, 4, 0, 0);
    EXPECT_EQ(Samples(up), Samples(down));
}

TEST_F(MeasureTest, SequencesHaveTheirSignsAndFullLength) {
    // The duration of 1e-6 s is less than one frame, so the size comes from the sequence length
    // alone: 15 sequence values and a closing zero.
    CMMMlsWave sixteen(44100, 1e-6f, 16, 0);
    std::vector<int16_t> s = Samples(sixteen);
    ASSERT_GE(s.size(), 16u);
    const char* signs = "----+-+--++-+++";
    for (int j = 0; j < 15; ++j) EXPECT_EQ(s[j], signs[j] == '-' ? -32767 : 32767) << j;
    EXPECT_EQ(s[15], 0);

    CMMMlsWave k(44100, 1e-6f, 1024, 0);
    s = Samples(k);
    const char* start = "-++++++-++-+";
    for (int j = 0; j < 12; ++j) EXPECT_EQ(s[j], start[j] == '-' ? -32767 : 32767) << j;

    // Every row gives 2^(n-1) negative and 2^(n-1) - 1 positive samples in 2^n - 1.
    for (int n = 3; n <= 18; ++n) {
        const int length = 1 << n;
        CMMMlsWave w(44100, 1e-6f, length, 0);
        s = Samples(w);
        ASSERT_EQ(s.size(), static_cast<size_t>(std::max(length, 0))) << n;
        int negative = 0, positive = 0;
        // The conditional picks the counter to raise. For n = 3 the 8 samples are 4 negative, 3
        // positive and the closing zero, which the loop leaves out.
        for (int j = 0; j < length - 1; ++j) (s[j] < 0 ? negative : positive)++;
        EXPECT_EQ(negative, length / 2) << n;
        EXPECT_EQ(positive, length / 2 - 1) << n;
        EXPECT_EQ(s[length - 1], 0) << n;
    }
    // Lengths without a row are refused.
    CMMMlsWave tooLong(44100, 1e-6f, 1 << 19, 0);
    // The longest sequence accepted is 2^18. A longer one must fail and leave no samples that
    // could be played.
    EXPECT_EQ(tooLong.Generate(), 1);
    EXPECT_FALSE(tooLong.HasSamples());

    // Emphasis: x_prev = y_prev = trunc(-32767 / 2) for the first sample.
    CMMMlsWave emphasised(44100, 1e-6f, 16, 1);
    s = Samples(emphasised);
    EXPECT_EQ(s[0], -17474);
}

TEST_F(MeasureTest, RateIsCappedToTheDeviceAndLeadInAndVolumeFollowTheirLaws) {
    CMMSineWave wave(48000, 1.0f, 1000.0f, 0.0f);
    ASSERT_EQ(wave.Generate(), 0);
    // The 48000 asked for is lowered to 44100 when the samples are made, and the one second is
    // then counted at the new rate.
    EXPECT_EQ(wave.GetFormat().samplesPerSec, 44100u);
    EXPECT_EQ(wave.GetFrameCount(), 44100u);
    EXPECT_EQ(CMMWave::LeadInBytes(44100, 1), 8824u);
    ASSERT_EQ(wave.Play(nullptr, 80.0f, 50.0f, 1), 0);
    // Two bytes for each of the 44100 mono frames plus the lead-in of 8824 bytes, about a tenth of
    // a second, make 97024 bytes.
    EXPECT_EQ(wave.GetPlayLength(), 2u * 44100 + 8824);
    // At a centred balance the two sides round differently by one step, so the exact words differ.
    EXPECT_EQ(card.LeftVolume(), 52427);
    EXPECT_EQ(card.RightVolume(), 52428);
    EXPECT_EQ(GetCurrentOutputWave(), &wave);

    struct Case {
        float volume, balance;
        uint16_t left, right;
    };
    // Balance 50 leaves both sides at the full volume; 0 silences the right and 100 the left.
    // Moving the balance lowers one side and never raises the other.
    for (Case c : {Case{80, 0, 52427, 0}, Case{80, 100, 0, 52427}, Case{100, 50, 65534, 65535}}) {
        uint16_t l, r;
        CMMWave::VolumeWords(c.volume, c.balance, l, r);
        EXPECT_EQ(l, c.left) << c.volume << " " << c.balance;
        EXPECT_EQ(r, c.right) << c.volume << " " << c.balance;
    }

    // Playing another wave stops the first.
    CMMSineWave other(44100, 0.1f, 500.0f, 0.0f);
    other.Play(nullptr, 50.0f, 50.0f, 1);
    EXPECT_EQ(GetCurrentOutputWave(), &other);
    // One open for each of the two waves played.
    EXPECT_EQ(card.CallCount(SimCall::kOpenOutput), 2);
}

// Writes a signal that changes sign at every frame, from the onset to the buffer's end, into one
// channel. The other channel is left as it is, so a second call can add another onset. A negative
// onset writes nothing and leaves the buffer silent.
void AddOnset(CMMInputWave& w, int onsetFrame, int channel, int16_t level) {
    std::vector<int16_t>& b = w.Buffer();
    if (onsetFrame >= 0)
        for (size_t f = static_cast<size_t>(onsetFrame); 2 * f + 1 < b.size(); ++f)
            b[2 * f + channel] = static_cast<int16_t>((f % 2) ? level : -level);
}

// A stereo record buffer with the signal's onset at `frame` on `channel` (steps of `level`).
std::unique_ptr<CMMInputWave> Recording(float seconds, int onsetFrame, int channel, int16_t level = 1000) {
    auto w = std::make_unique<CMMInputWave>(44100, seconds, 2, 3);
    // Generate has to come first, as the onset is written into the buffer it provides. EXPECT is
    // used because ASSERT works only in functions that return void.
    EXPECT_EQ(w->Generate(), 0);
    AddOnset(*w, onsetFrame, channel, level);
    return w;
}

TEST_F(MeasureTest, StartOfSignalSearch) {
    // The time data begin 4 and 128 frames before the onset.
    constexpr int kBefore = 4 + 128;
    struct Case {
        const char* what;
        int onset, channel;
        size_t expectedFrame;
        uint32_t lead;
    };
    // The search covers 17640 interleaved samples, or 8820 frames, 0.2 s at this rate. Without an
    // onset the start falls back to frame 8816, which still leaves 61740 - 8816 = 52924 frames,
    // enough for the full 52920.
    const Case cases[] = {
        {"onset on the left", 5000, 0, 5000 - kBefore, 128},
        {"onset on the right", 6001, 1, 6001 - kBefore, 128},
        {"silent: the window end less eight samples", -1, 0, (17640 - 8) / 2, 0},
    };
    for (const Case& c : cases) {
        auto w = Recording(1.2f, c.onset, c.channel);
        const int16_t* start = w->GetData(1);
        // The pointers are 16-bit samples apart and two samples make a frame, hence the division
        // by two.
        EXPECT_EQ(static_cast<size_t>(start - w->GetData(0)) / 2, c.expectedFrame) << c.what;
        // The lead is the number of frames kept before time zero. It is 128 when an onset was
        // found, and 0 for a silent recording or for the buffer read from its beginning.
        EXPECT_EQ(w->GetLead(1), c.lead) << c.what;
        EXPECT_EQ(w->GetLead(0), 0u) << c.what;
        // 52920 frames of duration in 61740: the conversion stops at the buffer's end.
        EXPECT_EQ(w->GetCount(1), std::min<uint32_t>(52920, 61740 - static_cast<uint32_t>(c.expectedFrame))) << c.what;
    }
    EXPECT_EQ(Recording(1.2f, 5000, 0)->GetCount(0), 52920u);

    // A louder data input 37 frames ahead of the reference: the reference's onset is time
    // zero when it is the start channel, the louder one's otherwise.
    for (int startChannel : {-1, 1}) {
        auto w = Recording(1.2f, 5000, 0, 1100);
        AddOnset(*w, 5037, 1, 1000);
        w->SetStartChannel(startChannel);
        // With start channel 1 the data begin at frame 4905, otherwise at 4868.
        const size_t expected = (startChannel == 1 ? 5037 : 5000) - kBefore;
        EXPECT_EQ(static_cast<size_t>(w->GetData(1) - w->GetData(0)) / 2, expected) << startChannel;
        // The time axis puts the start channel's onset 4 frames after time zero.
        CDataSet left, right;
        w->ToDataSets(&left, &right, 1);
        // The right channel's onset as an index into the data: 132 with start channel 1, otherwise
        // 169. Less the lead of 128, that is 4 or 41 frames after time zero, the second about 0.93
        // ms.
        const int reference = static_cast<int>(5037 - expected);
        EXPECT_NEAR(right.GetX(reference), (startChannel == 1 ? 4 : 41) * 1000.0 / 44100, 1e-6) << startChannel;
    }
}

TEST_F(MeasureTest, ConversionToDataSets) {
    CMMInputWave w(44100, 0.01f, 2, 3);
    ASSERT_EQ(w.Generate(), 0);
    w.Buffer()[0] = -32768;
    w.Buffer()[1] = 7;
    CDataSet left, right;
    w.ToDataSets(&left, &right, 0);
    ASSERT_EQ(left.GetCount(), 440);
    // Amplitudes are stored as a thousand times the sample, so the lowest 16-bit value becomes
    // -32768000 and needs a wider type than the sample had.
    EXPECT_EQ(left.GetRawAmplitude(0), -32768000);
    EXPECT_EQ(right.GetRawAmplitude(0), 7000);
    EXPECT_EQ(left.GetDomain(), DatasetDomain::Time);
    EXPECT_EQ(left.GetMode(), AmplitudeMode::Volts);
    // The time axis is in milliseconds, about 0.0227 for each frame.
    EXPECT_FLOAT_EQ(left.GetXStep(), 1000.0f / 44100);

    // A mono wave fills both alike; a missing dataset is skipped.
    CMMSineWave mono(44100, 0.01f, 1000.0f, 0.0f);
    ASSERT_EQ(mono.Generate(), 0);
    CDataSet a, b;
    mono.ToDataSets(&a, nullptr, 0);
    mono.ToDataSets(nullptr, &b, 0);
    EXPECT_EQ(a.Amplitudes(), b.Amplitudes());
    EXPECT_EQ(a.GetCount(), 440);
}

}  // namespace

namespace {

constexpr double kPi = 3.14159265358979323846;

// The amplitude of the samples' component at `hz`, Hann-windowed.
double ToneAmplitude(const std::vector<int16_t>& s, double rate, double hz) {
    const double n = static_cast<double>(s.size());
    std::complex<double> sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / n);
        sum += w * s[i] * std::polar(1.0, -2 * kPi * hz * i / rate);
    }
    // The window's mean of one half and the split of a real tone between positive and negative
    // frequency leave a quarter of amplitude times n in the sum. Multiplying by 4 / n gives the
    // amplitude back.
    return 4 * std::abs(sum) / n;
}

// The frequency of the strongest component above `above` Hz.
double StrongestFrequency(const std::vector<int16_t>& s, double rate, double above) {
    // Four times the sample count is asked for and the rest stays zero, which puts the bins closer
    // together and locates the peak more finely.
    const int size = FftSizeFor(static_cast<int64_t>(4 * s.size()));
    std::vector<double> re(static_cast<size_t>(size), 0.0), im(static_cast<size_t>(size), 0.0);
    for (size_t i = 0; i < s.size(); ++i) re[i] = s[i] * (0.5 - 0.5 * std::cos(2 * kPi * i / s.size()));
    Fft(re.data(), im.data(), size, 1);
    // The search begins at the first bin past the limit. The sawtooth has a mean of half its
    // amplitude, so its constant part would otherwise win over the fundamental.
    int best = static_cast<int>(above * size / rate) + 1;
    for (int k = best; k < size / 2; ++k)
        if (std::hypot(re[k], im[k]) > std::hypot(re[best], im[best])) best = k;
    return rate * best / size;
}

TEST_F(MeasureTest, SawtoothPlaysItsFrequencyWithHarmonicsFallingAsOneOverN) {
    for (int32_t rate : {22050, 44100}) {
        for (float hz : {1000.0f, 440.0f}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz at " << rate);
            CMMSawtoothWave saw(rate, 1.0f, hz);
            std::vector<int16_t> s = Samples(saw);
            ASSERT_EQ(s.size(), static_cast<size_t>(rate));
            // A period cut to whole frames would fail here: 44 frames at 44100 give 1002.3 Hz
            // instead of 1000.
            EXPECT_NEAR(StrongestFrequency(s, rate, 5.0), hz, 0.5);
            const double first = ToneAmplitude(s, rate, hz);
            // A sawtooth from 0 to A has harmonics of A / (pi n), so the first is about 10430 and
            // the second half of that.
            EXPECT_NEAR(first, 32767 / kPi, 32767 / kPi * 0.01);
            EXPECT_NEAR(ToneAmplitude(s, rate, 2 * hz) / first, 0.5, 0.01);
            // From 0 to the amplitude: the mean is half of it.
            double mean = 0;
            for (int16_t v : s) mean += v;
            EXPECT_NEAR(mean / s.size(), 32767 / 2.0, 200);
        }
    }
}

// The density's slope in dB per octave from 50 Hz to 10 kHz: Welch averages of Hann-windowed
// segments, summed in octave bands and fitted by a straight line.
double DensitySlope(const std::vector<int16_t>& s, double rate) {
    const int size = 4096;
    std::vector<double> density(size / 2, 0.0);
    // Segments overlap by half and only whole ones count. Four seconds at 44100 give 85 of them,
    // which evens out the noise.
    for (size_t at = 0; at + size <= s.size(); at += size / 2) {
        std::vector<double> re(size), im(size, 0.0);
        for (int i = 0; i < size; ++i) re[i] = s[at + i] * (0.5 - 0.5 * std::cos(2 * kPi * i / size));
        Fft(re.data(), im.data(), size, 1);
        // The sum is not divided by the number of segments or the window's power, because a
        // constant factor shifts the line in dB without changing its slope.
        for (int k = 0; k < size / 2; ++k) density[k] += re[k] * re[k] + im[k] * im[k];
    }
    std::vector<double> x, y;
    // The centres run in octaves from 70.7 Hz, so the first band is 50 to 100 Hz. The band's upper
    // edge must stay within 10 kHz, which makes the seventh band, 3200 to 6400 Hz, the last.
    for (double centre = 50 * std::sqrt(2.0); centre * std::sqrt(2.0) <= 10001; centre *= 2) {
        double sum = 0;
        int bins = 0;
        for (int k = 1; k < size / 2; ++k) {
            const double f = rate * k / size;
            if (f < centre / std::sqrt(2.0) || f >= centre * std::sqrt(2.0)) continue;
            sum += density[k];
            ++bins;
        }
        x.push_back(std::log2(centre));
        // The mean over the bins is a density. A plain sum would grow with the band's width,
        // adding 3 dB per octave and making pink noise look flat.
        y.push_back(10 * std::log10(sum / bins));
    }
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // Slope of the least-squares line. As x is a base-2 logarithm, one unit of it is one octave.
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

TEST_F(MeasureTest, PinkNoiseFallsThreeDecibelsPerOctave) {
    for (int32_t rate : {22050, 44100}) {
        // White noise serves as the control: its slope near 0 shows that the -3 of the pink noise
        // comes from the signal and not from the way it is measured.
        for (int32_t white : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (white ? "white" : "pink") << " at " << rate);
            CMMNoiseWave noise(rate, 4.0f, 20.0f, 10000.0f, 0, white);
            std::vector<int16_t> s = Samples(noise);
            ASSERT_EQ(s.size(), static_cast<size_t>(4 * rate));
            EXPECT_NEAR(DensitySlope(s, rate), white ? 0.0 : -3.0, 0.3);
        }
    }
}

}  // namespace
