#include "measure/NoiseShaping.h"

#include <algorithm>
#include <cmath>

#include "datasets/DataSet.h"
#include "datasets/OpFilter.h"

namespace {
uint32_t g_noiseState = 1;
}

int NoiseRandom() {
    g_noiseState = g_noiseState * 1103515245u + 12345u;
    return static_cast<int>((g_noiseState / 65536u) % 32768u);
}

std::vector<double> MakeShapedNoise(size_t count, int32_t requestedRate, double amplitude, float start, float end,
                                    bool bandLimited, bool white) {
    if (count == 0 || requestedRate <= 0) return {};
    CDataSet d;
    d.SetDomain(DatasetDomain::Time);
    d.SetXStart(0.0f);
    d.SetXStep(1000.0f / static_cast<float>(requestedRate));
    d.SetMode(AmplitudeMode::Volts);
    d.SetPointCounts(static_cast<int>(count), 0);
    for (size_t i = 0; i < count; ++i) {
        double v = amplitude - NoiseRandom() * amplitude * (1.0 / 32767) * 2;
        d.SetPoint(static_cast<int>(i), v, 0.0);
    }
    // The filter's own recursion, run straight on the temporary dataset: it needs no
    // project. A band the recursion cannot hold (not inside 0 .. half the rate) gives nothing.
    const double nyquist = requestedRate / 2.0;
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
    if (!white) {
        if (!(20.0 < nyquist)) return {};
        run(kLowPass, 1, 20.0, end);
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
