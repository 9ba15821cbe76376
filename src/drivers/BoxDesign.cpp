/*
 * Computes sealed and vented box designs from a driver's values, keeping no state between calls.
 * The sealed design is a closed formula. The vented design is a search: each trial value of k is
 * checked, turned into coefficients, solved for its tuning ratio and judged by how far the
 * resulting Q lies from the driver's effective Q. Failure travels as an empty optional, and values
 * that are not finite are stopped before a design is returned.
 */
#include "drivers/BoxDesign.h"

#include <cmath>
#include <limits>

namespace {
bool Finite(double v) { return std::isfinite(v); }
}  // namespace

double EffectiveTotalQ(const BoxDriverValues& driver, double seriesResistance) {
    // Divides by re unchecked, so the caller has to rule out zero first, as DesignVentedBox does.
    // Qts 0.4 with 6 ohm and 0.6 ohm in series gives 0.44.
    return driver.qts * (driver.re + seriesResistance) / driver.re;
}

std::optional<double> SealedAlignmentQ(int alignment) {
    static const double kQ[] = {0.5, 0.577, 0.707, 1.0};
    if (alignment < 0 || alignment > 3) return std::nullopt;
    return kQ[alignment];
}

std::optional<SealedDesign> DesignSealedBox(const BoxDriverValues& driver, double totalQ,
                                            double seriesResistance) {
    // Both tests are written as negations so that NaN is refused as well.
    if (!(totalQ >= 0.05) || !(driver.re > 0.0)) return std::nullopt;
    SealedDesign d;
    // totalQ / Q', arranged so that a target equal to the driver's Q gives exactly 1.
    d.ratio = totalQ * driver.re / (driver.qts * (driver.re + seriesResistance));
    // At or below the driver's own Q the box would have to be infinite or negative.
    if (!Finite(d.ratio) || !(d.ratio > 1.0)) return std::nullopt;
    // The ratio is above 1 here, so the divisor is positive: vas 0.05 and a ratio of 2 give 0.05 /
    // 3 * 1000, about 16.7 litres.
    d.volumeLitres = driver.vas / (d.ratio * d.ratio - 1.0) * 1000.0;
    d.fc = driver.fs * d.ratio;
    // At a Q of 0.707 g is about 0 and f3 equals fc; at 0.5 g is 2 and f3 is about 1.55 fc.
    double g = 1.0 / (totalQ * totalQ) - 2.0;
    d.f3 = d.fc * std::sqrt((g + std::sqrt(g * g + 4.0)) / 2.0);
    // The ratio does not involve vas or fs, so a NaN or infinity in either is caught only here.
    if (!Finite(d.volumeLitres) || !Finite(d.fc) || !Finite(d.f3)) return std::nullopt;
    return d;
}

AlignmentCoeffs AlignmentCoefficients(int alignment, double k) {
    const double r2 = std::sqrt(2.0);
    AlignmentCoeffs c;
    switch (alignment) {
        case kVentedBB4:
            c.a1 = 4.0 * k;
            c.a2 = 4.0 * k * k + 2.0;
            c.a3 = 4.0 * k;
            break;
        case kVentedC4: {
            double b = std::sqrt((k * k * (k * k + 6.0) + 1.0) / 8.0);
            // At k = 1 b is 1 and a is 2.6131, which gives the B4 coefficients of the default
            // case.
            double a = k * std::sqrt(4.0 + 2.0 * r2) / std::sqrt(b);
            c.a1 = a * (1.0 - (1.0 - k * k) / (2.0 * r2)) / b;
            c.a2 = ((1.0 + r2) * k * k + 1.0) / b;
            c.a3 = a;
            break;
        }
        case kVentedQB3:
            c.a2 = k + 2.0 + r2;
            c.a1 = std::sqrt(2.0 * c.a2);
            c.a3 = (c.a2 * c.a2 + 2.0) / (2.0 * c.a1);
            break;
        default:  // B4
            c.a1 = 2.6131;
            c.a2 = 3.4142;
            c.a3 = 2.6131;
            break;
    }
    return c;
}

bool AlignmentParameterValid(int alignment, double k) {
    switch (alignment) {
        case kVentedBB4: return k > 0.0;             // a1 and a3 must be positive
        case kVentedC4: return k > 0.0 && k <= 1.0;  // ripple side; k = 1 is B4
        case kVentedQB3: return k >= 0.0;            // k = 0 is B4
        default: return Finite(k);
    }
}

std::optional<double> SolveTuningRatio(double c, double d) {
    // BB4 and B4 have a1 equal to a3, so they always leave here and tune the box to fs itself.
    if (c == d) return 1.0;
    // Start at 1.5 when the polynomial is larger at 1 than at 1.5.
    double h = (d - c) > (5.0625 - 3.375 * c + 1.5 * d - 1.0) ? 1.5 : 1.0;
    for (int i = 0; i < 100; ++i) {
        double h2 = h * h;
        double e = h2 * h2 - c * h2 * h + d * h - 1.0;
        if (!Finite(e)) return std::nullopt;
        // The tolerance applies to the polynomial's value, not to the error in h.
        if (std::fabs(e) <= 0.0001) return h;
        double p = 4.0 * h2 * h - 3.0 * c * h2 + d;
        // A zero slope would divide by zero, so a small step against the sign of e replaces the
        // Newton step.
        h = p != 0.0 ? h - e / p : h - 0.01 * e;
    }
    return std::nullopt;
}

std::optional<VentedDesign> DesignVentedBox(const BoxDriverValues& driver, int alignment,
                                            double portQ, double seriesResistance,
                                            double portDiameterCm,
                                            const std::function<void()>& step) {
    if (alignment < 0 || alignment > 3) return std::nullopt;
    if (!(portQ > 0.0) || !Finite(portQ) || !(driver.re > 0.0)) return std::nullopt;
    const double ql = portQ;
    const double target = EffectiveTotalQ(driver, seriesResistance);

    struct Eval {
        bool ok = false;
        double h = 1.0;
        AlignmentCoeffs a;
        double error = std::numeric_limits<double>::infinity();
    };
    // One trial of the search. A failed trial returns with ok false and an infinite error. For B4
    // with ql = 7, h is 1 and q is 7 / (18.29 - 1), about 0.405.
    auto evaluate = [&](double k) {
        Eval e;
        if (!AlignmentParameterValid(alignment, k)) return e;
        e.a = AlignmentCoefficients(alignment, k);
        std::optional<double> h = SolveTuningRatio(ql * e.a.a1, ql * e.a.a3);
        if (!h) return e;
        e.h = *h;
        double q = ql * e.h * e.h / (ql * e.a.a3 * e.h - 1.0);
        e.error = std::fabs(target - q);
        e.ok = Finite(e.error);
        return e;
    };

    VentedDesign result;
    double k = 0.5;
    Eval last = evaluate(k);
    double lastK = k;
    double best = last.ok ? last.error : std::numeric_limits<double>::infinity();
    k = 1.0;
    double stepK = 0.5;
    int steps = 0;
    // B4 ignores k, so no trial improves on the first and the halving ends the loop after at most
    // 13 steps. The step cap bounds a long run of improvements.
    while (std::fabs(stepK) > 0.0001 && steps < kVentedMaxSearchSteps) {
        Eval e = evaluate(k);
        if (e.ok) {
            // The newest valid trial is kept even when it is not the best, together with its k, so
            // the result describes one single evaluation.
            last = e;
            lastK = k;
        }
        if (e.ok && e.error < best) {
            best = e.error;
            k += stepK;
        } else {
            // Undo the move, reverse and halve.
            k = k - stepK - stepK / 2.0;
            // Must follow the change of k, which uses the old step: from k = 1.0 and step 0.5, k
            // becomes 0.25 and the step -0.25.
            stepK = -stepK / 2.0;
        }
        ++steps;
        if (step) step();
        if (e.ok && e.error <= 0.001) break;
    }
    if (!last.ok) return std::nullopt;

    const double h = last.h, h2 = h * h;
    const AlignmentCoeffs& a = last.a;
    result.k = lastK;
    result.h = h;
    result.coeffs = a;
    result.error = last.error;
    result.searchSteps = steps;
    result.fb = driver.fs * h2;
    // The ratio of vas to box volume. B4 with ql = 7 gives about 1.061, so vas 0.05 needs about
    // 47.1 litres. Zero or a negative ratio is refused below through the volume.
    double alpha = a.a2 * h2 - h2 * h2 - 1.0 - (ql * h * a.a3 - 1.0) / (ql * ql);
    result.volumeLitres = 1000.0 * driver.vas / alpha;
    const double dcm = portDiameterCm;
    result.portLengthCm =
        23596.7265625 * dcm * dcm / (result.volumeLitres * result.fb * result.fb) - 0.7315 * dcm;
    // h is tested itself because fb uses its square, which would hide a negative root.
    if (!(h > 0.0) || !(result.fb > 0.0) || !Finite(result.fb)) return std::nullopt;
    if (!(result.volumeLitres > 0.0) || !Finite(result.volumeLitres)) return std::nullopt;
    if (!(result.portLengthCm > 0.0) || !Finite(result.portLengthCm)) return std::nullopt;
    return result;
}
