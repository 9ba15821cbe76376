/*
 * Checks the Fourier transform from the bare in-place routine up to whole datasets. Fft is
 * compared with directly computed sums within a tolerance and with ReferenceFft bit for bit, on
 * repeatable data from RandomArrays. The dataset tests build samples with TimeData, pass them to
 * ComputeFft and either inspect the spectrum or send it through InverseFftToTime and compare the
 * samples. Datasets store thousandths and drop the DC term, so those tests use wider tolerances
 * and subtract the mean where it matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "datasets/DataSet.h"
#include "datasets/Fft.h"
#include "datasets/FftCache.h"
#include "datasets/FftWindow.h"
#include "support/TestEnv.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Sums the definition directly, so it shares no shortcut with the code under test. A sign of -1
// gives the forward transform, +1 the inverse without its 1/N factor.
std::vector<std::complex<double>> NaiveDft(const std::vector<double>& re, const std::vector<double>& im, int sign) {
    const size_t n = re.size();
    std::vector<std::complex<double>> out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (size_t j = 0; j < n; ++j) {
            // Reducing j * k modulo n keeps the angle within one turn, so large products cost no
            // accuracy. With n = 8, j = 5 and k = 7 the product 35 becomes 3, three eighths of a
            // turn.
            const double angle = sign * 2.0 * kPi * double((j * k) % n) / double(n);
            sum += std::complex<double>(re[j], im[j]) * std::polar(1.0, angle);
        }
        out[k] = sum;
    }
    return out;
}

void RandomArrays(int n, unsigned seed, std::vector<double>& re, std::vector<double>& im) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    re.resize(n);
    im.resize(n);
    for (int i = 0; i < n; ++i) {
        re[i] = u(rng);
        im[i] = u(rng);
    }
}

// A time dataset in volts sampled at `rate`, with raw amplitudes from f(i).
template <class F>
std::unique_ptr<CDataSet> TimeData(int n, double rate, F f) {
    auto d = std::make_unique<CDataSet>();
    d->SetDomain(DatasetDomain::Time);
    d->SetMode(AmplitudeMode::Volts);
    d->SetXStart(0);
    d->SetXStep(static_cast<float>(1000.0 / rate));
    d->SetPointCounts(n, 0);
    for (int i = 0; i < n; ++i) d->SetRawAmplitude(i, CDataSet::ToRaw(f(i)));
    return d;
}

// The transform as plain stage-by-stage radix-2 loops: reordering by swaps, the first two
// stages with their twiddles 1 and -j written out, then one butterfly per pair and stage with
// table twiddles. Fft must give exactly these bits, however it orders the work.
void ReferenceFft(std::vector<double>& re, std::vector<double>& im, int direction) {
    const int n = static_cast<int>(re.size());
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    // The butterflies below work in place on bit-reversed input and leave the result in natural
    // order, so the swap comes first.
    BitReverseSwap(re.data(), im.data(), bits);
    const bool inverse = direction <= 0;
    // The inverse is run as a forward transform between two conjugations; the second one is in the
    // scaling loop at the end.
    if (inverse)
        for (double& v : im) v = -v;
    const double twoPi = 6.283185307179586;
    auto butterflies = [&](int h) {
        for (int b = 0; b < n; b += 2 * h) {
            for (int i = 0; i < h; ++i) {
                // Turns the position in the block into an index on a circle of n steps: for n =
                // 16, h = 4 and i = 3 it is 3 * (16 / 8) = 6, or 6/16 of a turn.
                const int t = i * (n / (2 * h));
                const double c = t ? std::cos(static_cast<double>(t) * twoPi / n) : 1.0;
                const double s = t ? std::sin(static_cast<double>(t) * twoPi / n) : 0.0;
                double &pr = re[b + i], &pi = im[b + i], &qr = re[b + i + h], &qi = im[b + i + h];
                // This is q times c - js, the forward twiddle. Both parts are computed before q is
                // overwritten, and q is written before p because it needs the old p.
                const double tr = c * qr + s * qi;
                const double ti = c * qi - s * qr;
                qr = pr - tr;
                pr = pr + tr;
                qi = pi - ti;
                pi = pi + ti;
            }
        }
    };
    int h = 1;
    if (n >= 4) {
        // Does the first two stages together on four points. The second stage's odd twiddle is -j,
        // and -j * (a3 + j c3) = c3 - j a3, which is why real and imaginary parts cross over at b
        // + 1 and b + 3.
        for (int b = 0; b < n; b += 4) {
            const double a0 = re[b] + re[b + 1], a1 = re[b] - re[b + 1], a2 = re[b + 2] + re[b + 3], a3 = re[b + 2] - re[b + 3];
            const double c0 = im[b] + im[b + 1], c1 = im[b] - im[b + 1], c2 = im[b + 2] + im[b + 3], c3 = im[b + 2] - im[b + 3];
            re[b] = a0 + a2;
            im[b] = c0 + c2;
            re[b + 2] = a0 - a2;
            im[b + 2] = c0 - c2;
            re[b + 1] = a1 + c3;
            im[b + 1] = c1 - a3;
            re[b + 3] = a1 - c3;
            im[b + 3] = c1 + a3;
        }
        // Half sizes 1 and 2 are done, so the general loop goes on from 4. For n = 2 it starts at
        // 1 instead.
        h = 4;
    }
    for (; h < n; h *= 2) butterflies(h);
    if (inverse) {
        const double scale = 1.0 / n;
        for (int i = 0; i < n; ++i) {
            re[i] *= scale;
            im[i] = -im[i] * scale;
        }
    }
}

}  // namespace

TEST(Fft, MatchesNaiveDftBothWays) {
    for (int n : {1, 2, 4, 8, 16, 32, 128, 1024}) {
        SCOPED_TRACE(n);
        std::vector<double> re, im;
        RandomArrays(n, 7u + n, re, im);
        const auto forward = NaiveDft(re, im, -1);
        std::vector<double> r = re, i = im;
        ASSERT_EQ(Fft(r.data(), i.data(), n, 1), 0);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(r[k], forward[k].real(), 1e-12 * n);
            EXPECT_NEAR(i[k], forward[k].imag(), 1e-12 * n);
        }
        // The inverse is scaled by 1/N and gives the input back.
        ASSERT_EQ(Fft(r.data(), i.data(), n, 0), 0);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(r[k], re[k], 1e-13 * n);
            EXPECT_NEAR(i[k], im[k], 1e-13 * n);
        }
        // And on its own it is the conjugate DFT over N.
        r = re;
        i = im;
        const auto backward = NaiveDft(re, im, 1);
        Fft(r.data(), i.data(), n, -1);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(r[k], backward[k].real() / n, 1e-13 * n);
            EXPECT_NEAR(i[k], backward[k].imag() / n, 1e-13 * n);
        }
    }
}

TEST(Fft, LargeSizesMatchTheDftAtSampledBins) {
    // Sizes past the first-level blocks, with odd and even stage counts.
    for (int n : {4096, 1 << 15}) {
        SCOPED_TRACE(n);
        std::vector<double> re, im;
        RandomArrays(n, 5u + n, re, im);
        std::vector<double> r = re, i = im;
        ASSERT_EQ(Fft(r.data(), i.data(), n, 1), 0);
        // A full comparison would take n * n terms, about a billion at 1 << 15, so it samples the
        // first bins, the middle, the last one and the neighbours of 2048.
        for (int k : {0, 1, 2, 3, 1000, 2047, 2048, 2049, n / 2, n - 1}) {
            std::complex<double> sum = 0;
            for (int j = 0; j < n; ++j)
                sum += std::complex<double>(re[j], im[j]) * std::polar(1.0, -2.0 * kPi * double((int64_t(j) * k) % n) / n);
            EXPECT_NEAR(r[k], sum.real(), 1e-10 * n) << k;
            EXPECT_NEAR(i[k], sum.imag(), 1e-10 * n) << k;
        }
        ASSERT_EQ(Fft(r.data(), i.data(), n, 0), 0);
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(r[k], re[k], 1e-12) << k;
            ASSERT_NEAR(i[k], im[k], 1e-12) << k;
        }
    }
}

// By Parseval's theorem the unscaled forward transform multiplies the energy by n, so dividing by
// n must give the input's energy. This covers 65536 bins without a direct sum.
TEST(Fft, KeepsEnergyAtLargeSizes) {
    const int n = 1 << 16;
    std::vector<double> re, im;
    RandomArrays(n, 3, re, im);
    double timeEnergy = 0;
    for (int k = 0; k < n; ++k) timeEnergy += re[k] * re[k] + im[k] * im[k];
    ASSERT_EQ(Fft(re.data(), im.data(), n, 1), 0);
    double freqEnergy = 0;
    for (int k = 0; k < n; ++k) freqEnergy += re[k] * re[k] + im[k] * im[k];
    EXPECT_NEAR(freqEnergy / n, timeEnergy, 1e-9 * timeEnergy);
}

TEST(Fft, GivesTheReferenceBitsAtEverySizeBothWays) {
    // Random data at every size, and at a few sizes values that round differently when the
    // order of operations changes: signed zeros, subnormals and huge magnitudes.
    auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    for (int bits = 0; bits <= 20; ++bits) {
        const int n = 1 << bits;
        for (int kind = 0; kind < 2; ++kind) {
            if (kind == 1 && bits % 4 != 1) continue;
            std::vector<double> re, im;
            RandomArrays(n, 11u + bits, re, im);
            if (kind == 1) {
                const double odd[] = {0.0, -0.0, 4.9e-324, -2.2e-308, 1e150, -3e149, 1.0, -1.0};
                for (int i = 0; i < n; ++i) {
                    // Stepping by 5 modulo 8 reaches all eight values, as 5 and 8 share no factor.
                    // At i = 1 it picks odd[5]; at i = 3 it picks odd[7] and scales it by the
                    // random value.
                    re[i] = odd[(i * 5) % 8] * (i % 3 ? 1 : re[i]);
                    im[i] = odd[(i * 3 + 1) % 8];
                }
            }
            for (int direction : {1, 0}) {
                std::vector<double> rr = re, ri = im;
                ReferenceFft(rr, ri, direction);
                // The imaginary parts at the same offset in a page as the real ones, and half
                // a page away: the transform takes a different path for each.
                for (int apart : {0, 256}) {
                    SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind << " direction " << direction
                                                    << " apart " << apart);
                    std::vector<double> both(2 * static_cast<size_t>(n) + 1024);
                    // Moves to a 4096-byte boundary, at 512 doubles per page. If the buffer starts
                    // 2 doubles into a page, r starts 510 further on; if it is already aligned the
                    // offset is 512, again a boundary. The spare 1024 doubles leave room for this
                    // and for apart.
                    double* r = both.data() + (512 - (reinterpret_cast<uintptr_t>(both.data()) / 8) % 512);
                    // From n = 512 up, n fills whole pages, so apart alone sets the offset of i
                    // within its page: 0, or 256 doubles, which is 2048 bytes.
                    double* i = r + n + apart;
                    std::copy(re.begin(), re.end(), r);
                    std::copy(im.begin(), im.end(), i);
                    ASSERT_EQ(Fft(r, i, n, direction), 0);
                    EXPECT_TRUE(same(std::vector<double>(r, r + n), rr));
                    EXPECT_TRUE(same(std::vector<double>(i, i + n), ri));
                }
            }
        }
    }
}

TEST(Fft, RefusesSizesThatAreNotPowersOfTwoInRange) {
    // The arrays hold 12 values, fewer than the largest sizes tried, so Fft must refuse before it
    // touches them. The loop at the end checks that they are unchanged.
    std::vector<double> re(12, 1.5), im(12, -0.5);
    for (int n : {0, -4, 3, 6, 12, kMaxFftPoints + 1, 2 * kMaxFftPoints}) {
        EXPECT_EQ(Fft(re.data(), im.data(), n, 1), 1) << n;
    }
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(re[k], 1.5);
        EXPECT_EQ(im[k], -0.5);
    }
}

TEST(Fft, BitReversalReordersLikeTheButterfliesExpect) {
    EXPECT_EQ(ReverseBits(1, 3), 4u);
    EXPECT_EQ(ReverseBits(6, 3), 3u);
    EXPECT_EQ(ReverseBits(0x12345, 20), 0xA2C48u);
    std::vector<double> re{0, 1, 2, 3, 4, 5, 6, 7}, im{0, 10, 20, 30, 40, 50, 60, 70};
    BitReverseSwap(re.data(), im.data(), 3);
    // Indices 1 and 4 (001 and 100) trade places, as do 3 and 6; 0, 2, 5 and 7 read the same both
    // ways and stay.
    EXPECT_EQ(re, (std::vector<double>{0, 4, 2, 6, 1, 5, 3, 7}));
    EXPECT_EQ(im, (std::vector<double>{0, 40, 20, 60, 10, 50, 30, 70}));
}

TEST(Fft, TwiddleTablesAreCachedPerSize) {
    FftTwiddleCache& cache = FftTwiddleCache::Instance();
    std::vector<double> re(1024), im(1024);
    Fft(re.data(), im.data(), 1024, 1);
    ASSERT_EQ(cache.Size(), 1024);
    EXPECT_EQ(cache.Sine()[0], 0.0);
    EXPECT_EQ(cache.Cosine()[0], 1.0);
    EXPECT_DOUBLE_EQ(cache.Sine()[100], std::sin(100 * 2 * kPi / 1024));
    EXPECT_DOUBLE_EQ(cache.Cosine()[511], std::cos(511 * 2 * kPi / 1024));
    // The cache is shared by the process and other tests may have built tables already, so the
    // checks compare with a count taken here. A new size costs one build; the inverse at the same
    // size costs none.
    const uint64_t builds = cache.BuildCount();
    Fft(re.data(), im.data(), 512, 1);
    EXPECT_EQ(cache.BuildCount(), builds + 1);
    EXPECT_EQ(cache.Size(), 512);
    Fft(re.data(), im.data(), 512, 0);
    EXPECT_EQ(cache.BuildCount(), builds + 1);
}

// With five points the centre is index 2. At index 1 Hann is 0.5 - 0.5 * cos(90 degrees) = 0.5,
// Blackman 0.42 - 0 - 0.08 = 0.34 and Welch 1 - 0.5 * 0.5 = 0.75. Types 10 and -1 must weigh 1
// throughout.
TEST(FftWindow, WeightsOfEveryTypeAtFivePoints) {
    struct Row {
        int type;
        double w[5];
    };
    const Row rows[] = {
        {kWindowBartlett, {0, 0.5, 1, 0.5, 0}},
        {kWindowBlackman, {0, 0.34, 1, 0.34, 0}},
        {kWindowHamming, {0.08, 0.54, 1, 0.54, 0.08}},
        {kWindowHann, {0, 0.5, 1, 0.5, 0}},
        {kWindowKaiser, {0, 1, 1, 1, 0}},
        {kWindowParzen, {0, 0.5, 1, 0.5, 0}},
        {kWindowPretel, {1, 1, 1, 1, 1}},
        {kWindowTriangular, {0, 0.5, 1, 0.5, 0}},
        {kWindowNone, {1, 1, 1, 1, 1}},
        {kWindowWelch, {0, 0.75, 1, 0.75, 0}},
        {10, {1, 1, 1, 1, 1}},
        {-1, {1, 1, 1, 1, 1}},
    };
    for (const Row& r : rows)
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(WindowValue(i, 5, r.type), r.w[i], 1e-15) << r.type << " at " << i;
}

TEST(FftWindow, KaiserTapersTheFirstAndLastTenth) {
    // m = 9 at N = 100: rising over 0 .. 9, flat from 10 to 89, falling over 90 .. 99.
    EXPECT_EQ(WindowValue(0, 100, kWindowKaiser), 0.0);
    EXPECT_NEAR(WindowValue(9, 100, kWindowKaiser), 0.5 * (1 - std::cos(kPi * 0.9)), 1e-15);
    EXPECT_EQ(WindowValue(10, 100, kWindowKaiser), 1.0);
    EXPECT_EQ(WindowValue(89, 100, kWindowKaiser), 1.0);
    // The falling side mirrors the rising one: index 90 pairs with 99 - 90 = 9.
    EXPECT_NEAR(WindowValue(90, 100, kWindowKaiser), WindowValue(9, 100, kWindowKaiser), 1e-15);
    EXPECT_EQ(WindowValue(99, 100, kWindowKaiser), 0.0);
}

class ComputeFftTest : public EnvTest {};

TEST_F(ComputeFftTest, SineOnABinLandsAtItsLevelWithMinusNinetyDegrees) {
    const int n = 1024, bin = 64;
    const double rate = 44100, a = 10.0;
    auto source = TimeData(n, rate, [&](int i) { return a * std::sin(2 * kPi * bin * i / n); });
    CDataSet result;
    ASSERT_EQ(ComputeFft(result, *source, 0, n, kWindowNone), 0);
    EXPECT_EQ(result.GetDomain(), DatasetDomain::Frequency);
    EXPECT_EQ(result.GetMode(), AmplitudeMode::Db20Log);
    ASSERT_EQ(result.GetCount(), n / 2);
    ASSERT_EQ(result.GetPhaseCount(), n / 2);
    // 64 whole periods fit the block, so the sine does not leak into other bins. The transform is
    // unscaled: the level is 10 * 512 = 5120, about 74.19 dB. The DC term is not stored, so index
    // 0 holds bin 1.
    EXPECT_NEAR(result.GetAmplitude(bin - 1), 20 * std::log10(a * n / 2), 0.002);
    EXPECT_NEAR(result.GetPhase(bin - 1), -90.0, 0.01);
}

TEST_F(ComputeFftTest, GridPadsToAPowerOfTwoAndDropsDc) {
    const double rate = 44100;
    auto source = TimeData(1000, rate, [](int i) { return (i % 7) * 0.1; });
    CDataSet result;
    ASSERT_EQ(ComputeFft(result, *source, 0, 1000, kWindowHann), 0);
    ASSERT_EQ(result.GetCount(), 512);
    // The step is in milliseconds, hence 0.001. The 1000 samples are padded to 1024, so the bins
    // lie 44100 / 1024, about 43.07 Hz, apart, and index 511 is bin 512, half the rate.
    const double df = 1.0 / (static_cast<double>(source->GetXStep()) * 1024 * 0.001);
    EXPECT_FLOAT_EQ(result.GetXStart(), static_cast<float>(df));
    EXPECT_FLOAT_EQ(result.GetXStep(), static_cast<float>(df));
    EXPECT_NEAR(result.GetX(511), rate / 2, 0.01);
}

TEST_F(ComputeFftTest, MeanIsRemovedBeforeTheTransform) {
    // Without a window a constant leaves nothing (zero magnitude is stored as 0 dB).
    auto constant = TimeData(256, 8000, [](int) { return 1.0; });
    CDataSet result;
    ASSERT_EQ(ComputeFft(result, *constant, 0, 256, kWindowNone), 0);
    for (int k = 0; k < result.GetCount(); ++k) EXPECT_EQ(result.GetRawAmplitude(k), 0) << k;
    // With a window the mean is taken after windowing: the window's own spectrum stays.
    ASSERT_EQ(ComputeFft(result, *constant, 0, 256, kWindowHann), 0);
    // The Hann window puts about a quarter of N, 64 or 36 dB, into the first bin, well above the
    // limit.
    EXPECT_GT(result.GetAmplitude(0), 30.0);
}

TEST_F(ComputeFftTest, RefusesUnusableInput) {
    auto good = TimeData(64, 8000, [](int i) { return i * 0.01; });
    auto zeroStep = good->DuplicateDataSet(), nanStep = good->DuplicateDataSet(), infStep = good->DuplicateDataSet();
    zeroStep->SetXStep(0);
    nanStep->SetXStep(std::nanf(""));
    infStep->SetXStep(INFINITY);
    struct Case {
        const CDataSet* source;
        int start, end;
    };
    // The end index is exclusive, so 10 to 10 is empty and 20 to 10 is reversed. The result is
    // given a start and three points beforehand to show that a refused call changes neither.
    const Case cases[] = {{zeroStep.get(), 0, 64}, {nanStep.get(), 0, 64}, {infStep.get(), 0, 64},
                          {good.get(), 10, 10},    {good.get(), 20, 10},   {good.get(), 0, kMaxFftPoints + 1}};
    for (const Case& c : cases) {
        CDataSet result;
        result.SetXStart(5);
        result.SetPointCounts(3, 0);
        EXPECT_EQ(ComputeFft(result, *c.source, c.start, c.end, kWindowNone), 1);
        EXPECT_EQ(result.GetCount(), 3);
        EXPECT_EQ(result.GetXStart(), 5.0f);
    }
}

TEST_F(ComputeFftTest, InverseGivesTheSamplesBack) {
    const int n = 2048;
    const double rate = 44100;
    // Zero mean, so nothing of it is lost with the dropped DC term.
    auto source = TimeData(n, rate, [&](int i) {
        return 3.0 * std::sin(2 * kPi * 37 * i / n) + 1.5 * std::cos(2 * kPi * 300 * i / n + 0.3) +
               0.7 * std::sin(2 * kPi * 1000.5 * i / n);
    });
    // Rounding to thousandths and the half period in 1000.5 can leave a small mean. ComputeFft
    // removes it, so the comparison does too.
    double mean = 0;
    for (int i = 0; i < n; ++i) mean += source->GetAmplitude(i, 1);
    mean /= n;
    CDataSet spectrum;
    ASSERT_EQ(ComputeFft(spectrum, *source, 0, n, kWindowNone), 0);
    CDataSet back;
    back.SetMode(AmplitudeMode::Volts);
    // The target's mode and step are inputs: they give the unit and the sampling of the output, so
    // they are set before the call.
    back.SetXStep(source->GetXStep());
    ASSERT_EQ(InverseFftToTime(back, spectrum, 0, spectrum.GetCount()), 0);
    // The size comes from the end index: 2 * 1024 - 2 = 2046, rounded up to 2048.
    ASSERT_EQ(back.GetCount(), n);
    EXPECT_EQ(back.GetPhaseCount(), 0);
    // Stored dB and degree thousandths carry a relative error near 1e-4.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(back.GetAmplitude(i, 1), source->GetAmplitude(i, 1) - mean, 0.003) << i;
}

TEST_F(ComputeFftTest, InverseKeepsTheLowestBin) {
    // The spectrum of a cosine at the first bin holds only that bin; it comes back as the
    // cosine. At 48 kHz the step in ms is not exact, so the bins fall a hair off its x.
    const int n = 4096;
    auto cosine = TimeData(n, 48000, [&](int i) { return 10.0 * std::cos(2 * kPi * i / n); });
    CDataSet one;
    ASSERT_EQ(ComputeFft(one, *cosine, 0, n, kWindowNone), 0);
    CDataSet back;
    back.SetMode(AmplitudeMode::Volts);
    back.SetXStep(cosine->GetXStep());
    ASSERT_EQ(InverseFftToTime(back, one, 0, one.GetCount()), 0);
    ASSERT_EQ(back.GetCount(), n);
    for (int i : {0, n / 8, n / 4, n / 2, n - 1}) EXPECT_NEAR(back.GetAmplitude(i, 1), cosine->GetAmplitude(i, 1), 0.01) << i;

    // Random samples through FFT and back, less their mean; large enough that the stored
    // thousandths of the result do not hide the error of the transform.
    uint32_t seed = 12345;
    // The lambda advances the seed on each call, and uint32_t wraps modulo 2^32. The upper 24 bits
    // give a fraction from 0 to just under 1, moved and scaled to between -50 and 50.
    auto source = TimeData(n, 48000, [&](int) {
        seed = seed * 1664525u + 1013904223u;
        return 100.0 * ((seed >> 8) / double(1 << 24) - 0.5);
    });
    double mean = 0;
    for (int i = 0; i < n; ++i) mean += source->GetAmplitude(i, 1);
    mean /= n;
    CDataSet full;
    ASSERT_EQ(ComputeFft(full, *source, 0, n, kWindowNone), 0);
    CDataSet again;
    again.SetMode(AmplitudeMode::Volts);
    again.SetXStep(source->GetXStep());
    ASSERT_EQ(InverseFftToTime(again, full, 0, full.GetCount()), 0);
    ASSERT_EQ(again.GetCount(), n);
    double error = 0, power = 0;
    for (int i = 0; i < n; ++i) {
        const double want = source->GetAmplitude(i, 1) - mean;
        const double d = again.GetAmplitude(i, 1) - want;
        error += d * d;
        power += want * want;
    }
    EXPECT_LT(std::sqrt(error / power), 2e-4);
}

TEST_F(ComputeFftTest, InverseLeavesBinsOutsideTheRangeEmpty) {
    // A flat spectrum up to 20 kHz at 44.1 kHz: the bins above 20 kHz stay zero.
    CDataSet spectrum;
    spectrum.SetDomain(DatasetDomain::Frequency);
    spectrum.SetMode(AmplitudeMode::Volts);
    const double df = 44100.0 / 1024;
    spectrum.SetXStart(static_cast<float>(df));
    spectrum.SetXStep(static_cast<float>(df));
    // 20000 / 43.07 is about 464.4, so 464 bins are filled, each with 1 V at phase 0.
    const int last = static_cast<int>(20000 / df);
    spectrum.SetSize(last);
    for (int i = 0; i < last; ++i) spectrum.SetRawPoint(i, 1000, 0);
    CDataSet time;
    time.SetMode(AmplitudeMode::Volts);
    time.SetXStep(static_cast<float>(1000.0 / 44100));
    ASSERT_EQ(InverseFftToTime(time, spectrum, 0, last), 0);
    // The end index decides the size: 2 * last - 2 rounded up to 1024.
    ASSERT_EQ(time.GetCount(), 1024);
    CDataSet again;
    ASSERT_EQ(ComputeFft(again, time, 0, 1024, kWindowNone), 0);
    // Index k holds bin k + 1, so the filled bins end at index 463 and the check starts at 466, a
    // little past the edge. The limit of -20 dB is a tenth of the level in the filled bins.
    for (int k = last + 2; k < 512; ++k) EXPECT_LT(again.GetAmplitude(k), -20.0) << k;
    EXPECT_NEAR(again.GetAmplitude(100), 0.0, 0.1);
}

TEST_F(ComputeFftTest, InverseRefusesFewerThanTwoPointsAndUnusableSteps) {
    CDataSet spectrum;
    spectrum.SetDomain(DatasetDomain::Frequency);
    spectrum.SetXStart(10);
    spectrum.SetXStep(10);
    spectrum.SetSize(8);
    struct Case {
        float step;
        int start, end;
    };
    // The inverse needs at least two points, so a single point, an empty range and a reversed one
    // are refused, as is a zero or NaN step in the target. The last case would need 2 *
    // kMaxFftPoints - 2 points, over the limit.
    const Case cases[] = {{0.1f, 0, 1}, {0.1f, 3, 3}, {0.1f, 5, 2}, {0.0f, 0, 8}, {NAN, 0, 8},
                          {0.1f, 0, kMaxFftPoints}};
    for (const Case& c : cases) {
        CDataSet time;
        time.SetXStep(c.step);
        time.SetPointCounts(5, 0);
        EXPECT_EQ(InverseFftToTime(time, spectrum, c.start, c.end), 1) << c.start << " " << c.end;
        EXPECT_EQ(time.GetCount(), 5);
    }
}
