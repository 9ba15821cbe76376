#include "drivers/EnclosureModel.h"

#include <algorithm>
#include <cmath>

#include "platform/NumericCast.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kAirCompliance = 7.041188504911103e-6;  // 1 / (rho c^2)
constexpr double kAirDensity = 1.1955;

bool Positive(double v) { return v > 0.0 && std::isfinite(v); }
}  // namespace

int EnclosureGridPoints(double start, double end, double step) {
    if (!Positive(step) || !std::isfinite(start) || !std::isfinite(end) || !(end > start))
        return 0;
    const double steps = (end - start) / step;
    // A relative hair: the page's values are floats, so a whole span is whole only to ~1e-7.
    const double n = std::max(1.0, std::ceil(steps - 1e-6 * std::max(1.0, steps)));
    if (n > kMaxEnclosurePoints) return 0;
    return static_cast<int>(n);
}

bool ComputeEnclosureModel(const EnclosureDriver& driver, const EnclosureBox& box,
                           double start, double step, int n, EnclosureResponses& out) {
    if (!Positive(step) || n < 1 || n > kMaxEnclosurePoints || !std::isfinite(start)) return false;
    if (!Positive(driver.fs) || !Positive(driver.re) || !Positive(driver.qts) ||
        !Positive(driver.qms) || !Positive(driver.vas) || !std::isfinite(driver.qes) ||
        !Positive(box.volume) || !Positive(driver.re + box.seriesResistance))
        return false;

    const double cas = driver.vas * kAirCompliance;
    const double mas = 1.0 / (driver.fs * driver.fs * cas * 39.47841760435743);
    const double rat = driver.re /
        ((driver.re + box.seriesResistance) * driver.qts * driver.fs * cas * kTwoPi);
    const double cab = box.volume * kAirCompliance;
    double rb = 0.0, rp = 1e9, rl = 0.0, map = 1e8;
    if (box.hasPort && box.portRadius > 0.0) {
        map = (box.portRadius * 1.46 + box.portLength) * kAirDensity /
              (box.portRadius * box.portRadius * kPi);
        const double e = std::sqrt(cab / map);
        rb = 1.0 / (e * box.dampingQ);
        rp = box.portQ / e;
        rl = 1.0 / (e * box.leakageQ);
        // A port shorter than its end correction has no mass, and a Q of 0 an infinite loss:
        // the circuit has no value there, and every response would be NaN.
        if (!Positive(map) || !std::isfinite(rb) || !std::isfinite(rp) || !std::isfinite(rl))
            return false;
    }

    out.frequency.assign(n, CComplex());
    out.excursion.assign(n, 0.0);
    out.groupDelay.assign(n, 0.0);
    out.transient.assign(n, 0);
    out.impedance.assign(n, CComplex());
    out.computed.assign(n, false);

    // Under voltage drive the electrical loss appears as the coil's source resistance, not
    // across the motional circuit: only the mechanical part damps the motional impedance.
    const double ram = rat * driver.qts / driver.qms;
    const double rae = rat * driver.qts / driver.qes;
    // The first point above 0 Hz is the reference of the difference-based responses.
    int first = -1, second = -1;
    double refPhase = 0.0, prevF = 0.0, offset = 0.0, prevU = 0.0, prevX = 0.0;
    for (int i = 0; i < n; ++i) {
        const double f = i * step + start;
        if (!(f > 0.0)) continue;
        out.computed[i] = true;
        const double w = kTwoPi * f;
        const CComplex zbox(rb, -1.0 / (w * cab));
        const CComplex zab = box.hasPort
            ? Parallel(Parallel(CComplex(rl, w * map), zbox), CComplex(rp, 0.0))
            : zbox;
        const CComplex zt = zab + CComplex(rat, w * mas - 1.0 / (w * cas));

        const CComplex zm = zt - CComplex(rat - ram, 0.0);
        out.impedance[i] = CComplex(100.0 * rae, 0.0) / zm;

        const CComplex y = CComplex(1.0, 0.0) / zt;
        out.excursion[i] = y.Magnitude() / w / cas;

        const CComplex x = y * zab / zbox;
        const double xm = x.Magnitude();
        if (first >= 0) {
            int32_t raw = SaturatingCast<int32_t>((xm - prevX) * rat * 1e7);
            out.transient[i] = raw;
            if (second < 0) out.transient[first] = raw;
        }
        prevX = xm;

        CComplex p;
        p.SetPolar(xm * w * mas, x.Phase() + 90.0);
        out.frequency[i] = p;

        const double phi = p.Phase();
        if (first < 0) {
            refPhase = phi;
            offset = 0.0;
            prevU = 0.0;
            out.groupDelay[i] = 0.0;
            first = i;
        } else {
            double u = phi - refPhase + offset;
            if (std::fabs(u - prevU) != 180.0) {
                // Unwrap: whole turns between this value and the last one.
                double m = 360.0 * std::trunc((prevU - u) / 180.0);
                offset += m;
                u += m;
            }
            // The local slope of the unwrapped phase: -dphi / (360 df) seconds, in ms.
            out.groupDelay[i] = -(u - prevU) / (360.0 * (f - prevF)) * 1000.0;
            prevU = u;
            if (second < 0) second = i;
        }
        prevF = f;
    }
    if (first >= 0 && second >= 0) out.groupDelay[first] = out.groupDelay[second];
    return true;
}
