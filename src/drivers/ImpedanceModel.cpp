#include "drivers/ImpedanceModel.h"

#include <algorithm>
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
        if (f > 0.0f) out.push_back({kTwoPi * f, 1.0 / (kTwoPi * f), f, curve.AmplitudeAt(f), curve.PhaseAt(f)});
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

namespace {
// The weight of a sample: highest at the resonance, falling off as the root of the
// frequency ratio on either side.
double ResonanceWeight(double f0, double f) {
    double w = f0 / f;
    if (w > 1.0) w = 1.0 / w;
    return std::sqrt(w);
}
}  // namespace

double ModelError(const double p[kModelSize], const std::vector<ModelSample>& samples, double weightResonance) {
    if (!IsValidModel(p)) return kInvalidModelError;
    double e = 0.0;
    for (const ModelSample& s : samples) {
        const double weight = ResonanceWeight(weightResonance, s.f);
        CComplex z = ModelImpedance(p, s.omega);
        double dm = z.Magnitude() - s.magnitude;
        double dp = 0.05 * (z.Phase() - s.phase);
        e += weight * dm * dm;
        e += weight * dp * dp;
    }
    return e;
}

double ModelError(const double p[kModelSize], const std::vector<ModelSample>& samples) {
    if (!IsValidModel(p)) return kInvalidModelError;
    return ModelError(p, samples, ModelResonance(p));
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

// The error of the fit's trial models, weighted about a fixed resonance. Each move changes
// either the voice-coil half of the model (p0..p3) or the motional half (p4..p6), so the
// other half's impedance is kept per sample for the current model; a trial computes one half.
class TrialError {
public:
    TrialError(const std::vector<ModelSample>& samples, double weightResonance)
        : m_s(samples), m_resonance(weightResonance) {
        const size_t n = samples.size();
        for (auto* v : {&m_vcRe, &m_vcIm, &m_moRe, &m_moIm, &m_weight, &m_tRe, &m_tIm}) v->resize(n);
        for (size_t i = 0; i < n; ++i) m_weight[i] = ResonanceWeight(weightResonance, samples[i].f);
    }

    // Sets the current model and answers its error.
    double Reset(const double p[kModelSize]) {
        if (!IsValidModel(p)) {
            m_valid = false;
            return kInvalidModelError;
        }
        m_valid = true;
        VoiceCoil(p, m_vcRe, m_vcIm);
        Motional(p, m_moRe, m_moIm);
        return Sum(m_vcRe.data(), m_vcIm.data(), m_moRe.data(), m_moIm.data(), m_weight.data());
    }

    // The error of a trial that differs from the current model in the half `motional` says.
    double Trial(const double t[kModelSize], bool motional) {
        if (!IsValidModel(t)) return kInvalidModelError;
        if (!m_valid) return ModelError(t, m_s, m_resonance);
        const double* w = m_weight.data();
        if (motional) {
            Motional(t, m_tRe, m_tIm);
            return Sum(m_vcRe.data(), m_vcIm.data(), m_tRe.data(), m_tIm.data(), w);
        }
        VoiceCoil(t, m_tRe, m_tIm);
        return Sum(m_tRe.data(), m_tIm.data(), m_moRe.data(), m_moIm.data(), w);
    }

    // Makes the last trial, p, the current model.
    void Accept(const double p[kModelSize], bool motional) {
        if (!m_valid || !IsValidModel(p)) {
            Reset(p);
            return;
        }
        if (motional) {
            m_moRe.swap(m_tRe);
            m_moIm.swap(m_tIm);
        } else {
            m_vcRe.swap(m_tRe);
            m_vcIm.swap(m_tIm);
        }
    }

private:
    // p0 + j w p3 + Par(j w p1, p2).
    void VoiceCoil(const double p[kModelSize], std::vector<double>& re, std::vector<double>& im) const {
        const size_t n = m_s.size();
        const double l = p[1], r = p[2];
        if (l == 0.0 && r == 0.0) {
            // The parallel combination of two zeros stands for an open circuit.
            for (size_t i = 0; i < n; ++i) {
                re[i] = p[0] + 1e6;
                im[i] = m_s[i].omega * p[3] + 1e6;
            }
            return;
        }
        // j w l r / (r + j w l) = (w^2 l^2 r + j w l r^2) / (r^2 + w^2 l^2).
        const double r2 = r * r;
        for (size_t i = 0; i < n; ++i) {
            const double w = m_s[i].omega;
            const double x = w * l, x2 = x * x;
            const double d = r2 + x2;
            re[i] = p[0] + x2 * r / d;
            im[i] = w * p[3] + x * r2 / d;
        }
    }
    // Par(Par(p4, j w p5), -j / (w p6)).
    void Motional(const double p[kModelSize], std::vector<double>& re, std::vector<double>& im) const {
        // R, L and C in parallel: 1 / (1/R + j (w C - 1/(w L))). A valid model has R, L and
        // C above zero, so no two branches cancel.
        const size_t n = m_s.size();
        const double g = 1.0 / p[4], il = 1.0 / p[5], c = p[6];
        for (size_t i = 0; i < n; ++i) {
            const double w = m_s[i].omega;
            const double b = w * c - il * m_s[i].invOmega;
            const double d = g * g + b * b;
            re[i] = g / d;
            im[i] = -b / d;
        }
    }
    double Sum(const double* vr, const double* vi, const double* mr, const double* mi,
               const double* weight) const {
        const size_t n = m_s.size();
        double e = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double re = vr[i] + mr[i], im = vi[i] + mi[i];
            const double dm = std::sqrt(re * re + im * im) - m_s[i].magnitude;
            // A valid model's real part is positive, where atan of the ratio is atan2 and
            // costs less.
            const double angle = re > 0.0 ? std::atan(im / re) : std::atan2(im, re);
            const double dp = 0.05 * (angle * 57.29577951308232 - m_s[i].phase);
            e += weight[i] * dm * dm;
            e += weight[i] * dp * dp;
        }
        return e;
    }

    const std::vector<ModelSample>& m_s;
    std::vector<double> m_vcRe, m_vcIm, m_moRe, m_moIm, m_weight;
    std::vector<double> m_tRe, m_tIm;
    double m_resonance;
    bool m_valid = false;
};
}  // namespace

namespace {
// The weighted residuals of a valid model, magnitude and a twentieth of the phase a sample,
// whose squares sum to its error.
void Residuals(const double p[kModelSize], const std::vector<ModelSample>& samples, const std::vector<double>& root,
               std::vector<double>& r) {
    for (size_t i = 0; i < samples.size(); ++i) {
        const CComplex z = ModelImpedance(p, samples[i].omega);
        r[2 * i] = root[i] * (z.Magnitude() - samples[i].magnitude);
        r[2 * i + 1] = root[i] * 0.05 * (z.Phase() - samples[i].phase);
    }
}

double SumOfSquares(const std::vector<double>& r) {
    double e = 0.0;
    for (double v : r) e += v * v;
    return e;
}

// Solves a x = b in place (b becomes x) by elimination with partial pivoting; false when
// the matrix is singular.
bool Solve(std::vector<double>& a, std::vector<double>& b, int n) {
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
        if (!(std::fabs(a[pivot * n + c]) > 0.0)) return false;
        if (pivot != c) {
            for (int k = 0; k < n; ++k) std::swap(a[c * n + k], a[pivot * n + k]);
            std::swap(b[c], b[pivot]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r * n + c] / a[c * n + c];
            for (int k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
            b[r] -= f * b[c];
        }
    }
    for (int c = n - 1; c >= 0; --c) {
        for (int k = c + 1; k < n; ++k) b[c] -= a[c * n + k] * b[k];
        b[c] /= a[c * n + c];
    }
    return true;
}

// Carries the fit on to convergence by damped least squares (Levenberg-Marquardt) on the
// same weighted error, each parameter scaled by its own size; only steps that lower the
// error are taken, so the model never ends worse than it began.
void PolishModel(double p[kModelSize], const std::vector<ModelSample>& samples, bool fixSeriesResistance,
                 double weightResonance) {
    if (!IsValidModel(p) || samples.empty()) return;
    // The smallest scale of each parameter: ohms, henries, ohms, henries, ohms, henries, farads.
    static const double kFloor[kModelSize] = {1e-6, 1e-9, 1e-6, 1e-9, 1e-6, 1e-9, 1e-12};
    std::vector<int> free;
    for (int i = fixSeriesResistance ? 1 : 0; i < kModelSize; ++i) free.push_back(i);
    const int k = static_cast<int>(free.size());
    const size_t m = 2 * samples.size();
    std::vector<double> root(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) root[i] = std::sqrt(ResonanceWeight(weightResonance, samples[i].f));
    std::vector<double> r(m), rt(m), jac(m * static_cast<size_t>(k));
    Residuals(p, samples, root, r);
    double e = SumOfSquares(r);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 200 && e > 0.0; ++iteration) {
        double scale[kModelSize];
        for (int j = 0; j < k; ++j) {
            const int i = free[static_cast<size_t>(j)];
            scale[i] = std::max(std::fabs(p[i]), kFloor[i]);
            double t[kModelSize];
            std::copy(p, p + kModelSize, t);
            const double h = 1e-7 * scale[i];
            t[i] += h;
            Residuals(t, samples, root, rt);
            for (size_t q = 0; q < m; ++q) jac[q * k + j] = (rt[q] - r[q]) / h * scale[i];
        }
        std::vector<double> a(static_cast<size_t>(k * k), 0.0), g(static_cast<size_t>(k), 0.0);
        for (size_t q = 0; q < m; ++q) {
            const double* row = &jac[q * k];
            for (int x = 0; x < k; ++x) {
                g[x] -= row[x] * r[q];
                for (int y = x; y < k; ++y) a[x * k + y] += row[x] * row[y];
            }
        }
        double trace = 0.0;
        for (int x = 0; x < k; ++x) {
            for (int y = 0; y < x; ++y) a[x * k + y] = a[y * k + x];
            trace += a[x * k + x];
        }
        bool moved = false;
        double gained = 0.0;
        while (lambda < 1e12) {
            std::vector<double> damped(a), step(g);
            for (int x = 0; x < k; ++x) damped[x * k + x] += lambda * (a[x * k + x] + 1e-12 * trace);
            double t[kModelSize];
            std::copy(p, p + kModelSize, t);
            if (Solve(damped, step, k)) {
                for (int j = 0; j < k; ++j) {
                    const int i = free[static_cast<size_t>(j)];
                    t[i] += step[j] * scale[i];
                    // The voice-coil elements may reach zero, not below.
                    if (i <= 3 && t[i] < 0.0) t[i] = 0.0;
                }
            }
            if (IsValidModel(t)) {
                Residuals(t, samples, root, rt);
                const double et = SumOfSquares(rt);
                if (et < e) {
                    gained = (e - et) / e;
                    std::copy(t, t + kModelSize, p);
                    r.swap(rt);
                    e = et;
                    lambda = std::max(lambda * 0.1, 1e-12);
                    moved = true;
                    break;
                }
            }
            lambda *= 10.0;
        }
            if (!moved || gained < 1e-12) break;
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
    // The weights stay about the resonance the fit starts from: weights that followed the
    // trial's own resonance would all fall to nothing as it runs towards 0 Hz.
    const double resonance = p[5] > 0.0 && p[6] > 0.0 && std::isfinite(ModelResonance(p)) ? ModelResonance(p) : 1.0;
    TrialError error(samples, resonance);
    double best = error.Reset(p);
    for (;;) {
        const double prev = best;
        for (int m = 0; m < 7; ++m) {
            if (m == 1 && fixSeriesResistance) continue;
            const bool motional = m >= 2 && m <= 4;
            const double s = steps[m];
            double t[kModelSize];
            for (int i = 0; i < kModelSize; ++i) t[i] = p[i];
            Shift(t, m, s);
            const double e = error.Trial(t, motional);
            if (e == best) continue;
            // A tenth of the way to where the secant through both errors reaches zero.
            const float g = static_cast<float>(0.1 * (-e / ((e - best) / s) - s));
            if (!std::isfinite(g)) continue;
            Shift(t, m, g);
            const double e2 = error.Trial(t, motional);
            // An invalid trial costs kInvalidModelError, which a start far enough off (an
            // open voice-coil branch) exceeds; it is never taken.
            if (e2 < best && IsValidModel(t)) {
                best = e2;
                for (int i = 0; i < kModelSize; ++i) p[i] = t[i];
                error.Accept(p, motional);
            }
        }
        if (pass) pass();
        if (!(best < prev * 0.9999)) break;
    }
    const double searched = ModelError(p, samples, resonance);
    PolishModel(p, samples, fixSeriesResistance, resonance);
    // A lossy branch whose inductance outweighs its resistance over the whole curve acts as a
    // plain series resistance there, and the curve cannot tell the two apart: its resistance
    // is counted in the series resistance, as a DC measurement would read it.
    if (!fixSeriesResistance && !samples.empty() && p[1] > 0.0 && p[2] > 0.0 &&
        p[2] / (6.283185307179586 * p[1]) < 0.1 * samples.front().f) {
        double q[kModelSize];
        std::copy(p, p + kModelSize, q);
        q[0] += q[2];
        q[1] = 0.0;
        PolishModel(q, samples, fixSeriesResistance, resonance);
        if (ModelError(q, samples, resonance) < searched) std::copy(q, q + kModelSize, p);
    }
}
