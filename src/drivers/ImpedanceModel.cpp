#include "drivers/ImpedanceModel.h"

#include <cmath>

#include "platform/NumericCast.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

CComplex ModelImpedance(const double p[kModelSize], double omega) {
    CComplex z(p[0], omega * p[3]);
    z += Parallel(CComplex(0.0, omega * p[1]), CComplex(p[2], 0.0));
    z += Parallel(Parallel(CComplex(p[4], 0.0), CComplex(0.0, omega * p[5])),
                  CComplex(0.0, -1.0 / (omega * p[6])));
    return z;
}

bool IsValidModel(const double p[kModelSize]) {
    for (int i = 0; i < kModelSize; ++i)
        if (!std::isfinite(p[i])) return false;
    return p[0] >= 0.0 && p[1] >= 0.0 && p[2] >= 0.0 && p[3] >= 0.0 && p[4] > 0.0 &&
           p[5] > 0.0 && p[6] > 0.0;
}

double ModelResonance(const double p[kModelSize]) {
    return std::sqrt(1.0 / (p[6] * p[5])) * 0.15915494309189535;
}

int ImpedanceCurve::IndexOf(float x) const {
    // The dataset's rule, in the same double arithmetic.
    const double s = xStart, d = xStep, xd = x;
    const int n = Count();
    if (!(xd >= s)) return 0;
    if ((n - 1) * d + s < xd) return n - 1;
    if (d == 0 || !std::isfinite(d)) return 0;
    return SaturatingCast<int>(std::floor((d * 0.01 + xd - s) / d));
}

double ImpedanceCurve::AmplitudeAt(float x) const {
    int i = IndexOf(x);
    return i >= 0 && i < Count() ? amplitude[i] * 0.001 : 0.0;
}

double ImpedanceCurve::PhaseAt(float x) const {
    int i = IndexOf(x);
    return i >= 0 && i < static_cast<int>(phase.size()) ? phase[i] * 0.001 : 0.0;
}

std::vector<ModelSample> ModelSamples(const ImpedanceCurve& curve) {
    std::vector<ModelSample> out;
    const float xStep = curve.xStep;
    if (!(xStep > 0.0f) || !std::isfinite(xStep) || curve.Count() == 0) return out;
    float f = curve.xStart;
    const float end = curve.LastX();
    float step = xStep;
    float mark = 16.0f * f;
    while (f < end) {
        if (f > 0.0f) out.push_back({kTwoPi * f, f, curve.AmplitudeAt(f), curve.PhaseAt(f)});
        if (f / mark > 2.0f) {
            mark = f;
            step += xStep;
        }
        float next = f + step;
        if (!(next > f)) break;  // the step no longer moves a float this large
        f = next;
    }
    return out;
}

double ModelError(const double p[kModelSize], const std::vector<ModelSample>& samples) {
    if (!IsValidModel(p)) return kInvalidModelError;
    const double f0 = ModelResonance(p);
    double e = 0.0;
    for (const ModelSample& s : samples) {
        double w = f0 / s.f;
        if (w > 1.0) w = 1.0 / w;
        const double weight = std::sqrt(w);
        CComplex z = ModelImpedance(p, s.omega);
        double dm = z.Magnitude() - s.magnitude;
        double dp = 0.05 * (z.Phase() - s.phase);
        e += weight * dm * dm;
        e += weight * dp * dp;
    }
    return e;
}

namespace {
// Shifts the coordinate(s) of one move by `by`: single parameters directly; the two coupled
// moves keep the resonance (p5 p6) or the ratio p5 / p6 of the motional circuit.
void Shift(double t[kModelSize], int move, double by) {
    switch (move) {
        case 0: t[3] += by; break;
        case 1: t[0] += by; break;
        case 2: t[4] += by; break;
        case 3:
            t[6] = t[6] / ((t[5] + by) / t[5]);
            t[5] += by;
            break;
        case 4:
            t[5] = t[5] * ((t[6] + by) / t[6]);
            t[6] += by;
            break;
        case 5: t[2] += by; break;
        case 6: t[1] += by; break;
    }
}
}  // namespace

void FitImpedanceModel(double p[kModelSize], const std::vector<ModelSample>& samples,
                       bool fixSeriesResistance, const std::function<void()>& pass) {
    // The parameter each move changes, and its fixed step.
    static const int kParam[7] = {3, 0, 4, 5, 6, 2, 1};
    static const double kDefaultStep[7] = {1e-6, 0.001, 0.001, 1e-6, 1e-8, 0.001, 1e-6};
    double steps[7];
    for (int m = 0; m < 7; ++m) {
        double start = p[kParam[m]];
        steps[m] = start != 0.0 ? 0.001 * start : kDefaultStep[m];
    }
    double best = ModelError(p, samples);
    for (;;) {
        const double prev = best;
        for (int m = 0; m < 7; ++m) {
            if (m == 1 && fixSeriesResistance) continue;
            const double s = steps[m];
            double t[kModelSize];
            for (int i = 0; i < kModelSize; ++i) t[i] = p[i];
            Shift(t, m, s);
            const double e = ModelError(t, samples);
            if (e == best) continue;
            // A tenth of the way to where the secant through both errors reaches zero.
            const float g = static_cast<float>(0.1 * (-e / ((e - best) / s) - s));
            if (!std::isfinite(g)) continue;
            Shift(t, m, g);
            const double e2 = ModelError(t, samples);
            if (e2 < best) {
                best = e2;
                for (int i = 0; i < kModelSize; ++i) p[i] = t[i];
            }
        }
        if (pass) pass();
        if (!(best < prev * 0.9999)) break;
    }
}
