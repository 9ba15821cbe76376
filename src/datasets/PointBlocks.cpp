#include "datasets/PointBlocks.h"

#include <cmath>

#include "datasets/PointMath.h"

// Built once plainly and once for AVX2 (without FMA, so both give the same bits), by either
// compiler; the loader picks the one the processor runs. This file alone is compiled without
// errno from the maths functions, so that the square root vectorises.
#if defined(__x86_64__) && !defined(CALVENOR_NO_CLONES)
#define CALV_POINTS_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define CALV_POINTS_KERNEL
#endif

using namespace pointmath;

namespace {
constexpr double kMargin = kPointMathError;

// Conditions are compared as doubles and combined with & rather than &&, and results are
// not replaced by constants where a condition fails: branches, masks of mixed widths, or the
// branches the compiler makes out of such selects stop it from vectorising the loops.
CALV_POINT_MATH double AsFloat(double v) { return static_cast<float>(v); }
CALV_POINT_MATH double Limited(double v, double limit) { return v < -limit ? -limit : v > limit ? limit : v; }

// True when every value within the margin of v converts to the same float.
CALV_POINT_MATH bool FloatDecided(double v) { return AsFloat(v * (1 + kMargin)) - AsFloat(v * (1 - kMargin)) == 0; }

// v truncated toward zero, for |v| < 2^51; other values give nonsense, not undefined
// behaviour as a conversion would.
CALV_POINT_MATH double Truncated(double v) {
    const double nearest = (v + kRoundMagic) - kRoundMagic;
    const double back = nearest - CopySign(1.0, v);
    return Abs(nearest) > Abs(v) ? back : nearest;
}

// The low 32 bits of an integer-valued double below 2^51 in magnitude.
CALV_POINT_MATH int32_t LowBits(double integer) {
    return static_cast<int32_t>(static_cast<uint32_t>(Bits(integer + kRoundMagic)));
}

// The largest integer not above v, for |v| < 2^51.
CALV_POINT_MATH double Floor(double v) {
    const double nearest = (v + kRoundMagic) - kRoundMagic;
    const double below = nearest - 1.0;
    return nearest > v ? below : nearest;
}

// True when every value within `error` of v truncates alike.
CALV_POINT_MATH bool TruncateDecided(double v, double error) { return Truncated(v + error) - Truncated(v - error) == 0; }

template <bool kDb>
CALV_POINT_MATH void ComplexOfStored(const int32_t* __restrict amplitudes, const int32_t* __restrict phases, int first,
                                     int count, int n, double start, double step, double dbScale, float* __restrict re,
                                     float* __restrict im, int64_t* __restrict slow) {
    const double last = (n - 1) * step + start;
    const bool forward = step > 0;
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        // GetComplexAt(GetX(i)) reads point i itself unless IndexOf(x) gives another point or
        // the fraction past it is positive (but for the last point); both as they compute them.
        const double x = step * i + start, di = i;
        const double index = (step * 0.01 + x - start) / step, fraction = ((x - start) - step * i) / step;
        const bool own = forward & (x >= start) & !(last < x) & (index >= di) & (index < di + 1.0) & !(fraction > 0);
        const double stored = amplitudes[i] * 0.001, y = stored * dbScale;
        const double theta = phases[i] * 0.001 * kRadiansPerDegree;
        const bool inRange = (!kDb | (Abs(y) <= 30)) & (Abs(theta) <= 1024);
        double sine, cosine;
        bool inexact;
        SinCos(theta, sine, cosine, inexact);
        // Lanes out of range convert values within a float all the same.
        const double a = kDb ? Exp10(Limited(y, 30)) : stored;
        const double r = a * cosine, j = a * sine;
        re[k] = static_cast<float>(r);
        im[k] = static_cast<float>(j);
        slow[k] = !(own & inRange & !inexact & FloatDecided(r) & FloatDecided(j));
    }
}

template <bool kDb>
CALV_POINT_MATH void StoredOfComplex(const double* __restrict re, const double* __restrict im, int count,
                                     double dbScale, int32_t* __restrict amplitudes, int32_t* __restrict phases,
                                     int64_t* __restrict slow) {
    for (int k = 0; k < count; ++k) {
        const double x = re[k], y = im[k], square = x * x + y * y;
        // The square is normal, far from overflow, and so is the larger part's; NaN fails
        // too. Lanes outside compute nonsense, which does no harm.
        const bool inRange = (square >= 0x1p-800) & (square <= 0x1p800);
        // Beside the relative error, log10 of the magnitude carries an absolute one from the
        // rounding of the square.
        const double amplitude = kDb ? dbScale * Log10(square) : 1000.0 * std::sqrt(square);
        const double phase = Angle(x, y) * (1000.0 / kRadiansPerDegree);
        const bool decided = (Abs(amplitude) < 0x1p30) &
                             TruncateDecided(amplitude, Abs(amplitude) * kMargin + (kDb ? 0x1p-30 : 0.0)) &
                             TruncateDecided(phase, Abs(phase) * kMargin + 0x1p-900);
        amplitudes[k] = LowBits(Truncated(amplitude));
        phases[k] = LowBits(Truncated(phase));
        slow[k] = !(inRange & decided);
    }
}

CALV_POINTS_KERNEL void ComplexOfStoredKernel(const int32_t* amplitudes, const int32_t* phases, int first, int count,
                                              int n, double start, double step, int mode, float* re, float* im,
                                              int64_t* slow) {
    if (mode == 0 || mode == 1) {
        ComplexOfStored<true>(amplitudes, phases, first, count, n, start, step, mode == 0 ? 0.05 : 0.1, re, im, slow);
    } else {
        ComplexOfStored<false>(amplitudes, phases, first, count, n, start, step, 1.0, re, im, slow);
    }
}

CALV_POINTS_KERNEL void StoredOfComplexKernel(const double* re, const double* im, int count, int mode,
                                              int32_t* amplitudes, int32_t* phases, int64_t* slow) {
    // 20 log10 |z| in thousandths is 10000 log10 |z|^2 (10 log10 likewise).
    if (mode == 0 || mode == 1) {
        StoredOfComplex<true>(re, im, count, mode == 0 ? 10000.0 : 5000.0, amplitudes, phases, slow);
    } else {
        StoredOfComplex<false>(re, im, count, 1.0, amplitudes, phases, slow);
    }
}

CALV_POINTS_KERNEL void SmoothingWindowsKernel(int first, int count, int n, double start, double step, double c,
                                               int* __restrict from, int* __restrict to) {
    const double last = step * (n - 1) + start, lastIndex = n - 1;
    // IndexOf(x) clamped to the points, for a positive finite step.
    auto index = [=](double x) {
        const double i = Floor((step * 0.01 + x - start) / step);
        // NaN (from an infinite x) becomes 0, as the conversion IndexOf saturates with would.
        const double inside = i >= 0 ? (i > lastIndex ? lastIndex : i) : 0.0;
        return x >= start ? (last < x ? lastIndex : inside) : 0.0;
    };
    for (int k = 0; k < count; ++k) {
        const double f = step * (first + k) + start;
        const double down = f / c, up = f * c, squared = f * f;
        const double atStart = squared / start, atLast = squared / last;
        const bool low = start > down;
        const double hi0 = low ? atStart : up;
        const bool high = last < hi0;
        const double lo = high ? atLast : low ? start : down, hi = high ? last : hi0;
        const double a = index(lo), b = index(hi);
        const bool keep = (f > 0) & (b >= a);
        from[k] = static_cast<int>(keep ? a : -1.0);
        to[k] = static_cast<int>(keep ? b : -1.0);
    }
}
}  // namespace

// Callers in other files call through these: a multiversioned function links only within its
// own file under one of the two compilers.
void ComplexOfStoredPoints(const int32_t* amplitudes, const int32_t* phases, int first, int count, int n, double start,
                           double step, int mode, float* re, float* im, int64_t* slow) {
    ComplexOfStoredKernel(amplitudes, phases, first, count, n, start, step, mode, re, im, slow);
}

void StoredOfComplexPoints(const double* re, const double* im, int count, int mode, int32_t* amplitudes,
                           int32_t* phases, int64_t* slow) {
    StoredOfComplexKernel(re, im, count, mode, amplitudes, phases, slow);
}

void SmoothingWindowsOfPoints(int first, int count, int n, double start, double step, double c, int* from, int* to) {
    SmoothingWindowsKernel(first, count, n, start, step, c, from, to);
}
