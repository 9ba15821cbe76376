#include "measure/NoiseShaping.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "datasets/DataSet.h"
#include "datasets/Fft.h"
#include "datasets/OpFilter.h"

namespace {
uint32_t g_noiseState = 1;

// Below this the pink filter is flat: the density falls as 1/f from here up to half the rate.
constexpr double kPinkCorner = 20.0;

// The values of `count` samples of noise whose density falls as 1/f (3 dB per octave): white
// noise of whole transform blocks, each shaped exactly in the frequency domain by a gain of
// 1/sqrt(f) and so as stationary as the white noise it comes from, cut to `count`.
std::vector<double> MakePink(size_t count, double rate, const std::function<double()>& white) {
    const size_t block = static_cast<size_t>(std::min(FftSizeFor(static_cast<int64_t>(count)), kMaxFftPoints));
    std::vector<double> v;
    std::vector<double> re(block), im(block);
    while (v.size() < count) {
        for (double& x : re) x = white();
        std::fill(im.begin(), im.end(), 0.0);
        const int n = static_cast<int>(block);
        Fft(re.data(), im.data(), n, 1);
        re[0] = im[0] = 0.0;
        for (int k = 1; k <= n / 2; ++k) {
            const double g = std::sqrt(kPinkCorner / std::max(rate * k / n, kPinkCorner));
            re[k] *= g;
            im[k] *= g;
            if (k < n / 2) {
                re[static_cast<size_t>(n - k)] *= g;
                im[static_cast<size_t>(n - k)] *= g;
            }
        }
        Fft(re.data(), im.data(), n, 0);
        v.insert(v.end(), re.begin(), re.begin() + static_cast<std::ptrdiff_t>(std::min(block, count - v.size())));
    }
    return v;
}
}  // namespace

int NoiseRandom() {
    g_noiseState = g_noiseState * 1103515245u + 12345u;
    return static_cast<int>((g_noiseState / 65536u) % 32768u);
}

std::vector<double> MakeShapedNoise(size_t count, int32_t requestedRate, double amplitude, float start, float end,
                                    bool bandLimited, bool white) {
    if (count == 0 || requestedRate <= 0) return {};
    const double nyquist = requestedRate / 2.0;
    if (!white && !(kPinkCorner < nyquist)) return {};
    auto uniform = [amplitude] { return amplitude - NoiseRandom() * amplitude * (1.0 / 32767) * 2; };
    std::vector<double> v;
    if (white) {
        v.resize(count);
        for (double& x : v) x = uniform();
    } else {
        v = MakePink(count, requestedRate, uniform);
    }
    CDataSet d;
    d.SetDomain(DatasetDomain::Time);
    d.SetXStart(0.0f);
    d.SetXStep(1000.0f / static_cast<float>(requestedRate));
    d.SetMode(AmplitudeMode::Volts);
    d.SetPointCounts(static_cast<int>(count), 0);
    for (size_t i = 0; i < count; ++i) d.SetPoint(static_cast<int>(i), v[i], 0.0);
    // The filter's own recursion, run straight on the temporary dataset: it needs no
    // project. A band the recursion cannot hold (not inside 0 .. half the rate) gives nothing.
    auto run = [&d](int type, int order, double f1, double f2) {
        COpFilter filter(nullptr);
        filter.Settings.shape = kShapeButterworth;
        filter.Settings.type = type;
        filter.Settings.order = order;
        filter.Settings.frequency1 = static_cast<float>(f1);
        filter.Settings.frequency2 = static_cast<float>(f2);
        filter.Design();
        filter.FilterTime(d);
    };
    if (bandLimited) {
        if (!(start > 0 && start < nyquist && end > 0 && end < nyquist && start < end)) return {};
        run(kBandPass, 6, start, end);
    }
    double peak = std::max<double>(d.GetMaximum(1), -d.GetMinimum(1));
    if (!(peak > 0) || !std::isfinite(peak)) return {};
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i) {
        d.SetPoint(static_cast<int>(i), d.GetAmplitude(static_cast<int>(i)) * amplitude / peak, 0.0);
        out[i] = std::trunc(d.GetAmplitude(static_cast<int>(i)));
    }
    return out;
}
