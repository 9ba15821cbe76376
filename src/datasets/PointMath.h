// Approximations of 10^y, sine and cosine, log10 and the angle of a complex value, made of
// plain arithmetic and bit operations so that loops over arrays of them vectorise. Each is
// within a few times 2^-52 (relative) of the true value on the range given; the callers allow
// kPointMathError, far more. They do not replace the library functions: a caller that must
// store what the library gives checks that the difference cannot change the stored value, and
// asks the library where it could.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#define CALV_POINT_MATH __attribute__((always_inline)) inline

namespace pointmath {

// The relative error the callers allow: thousands of times what PointMathTest finds.
inline constexpr double kPointMathError = 0x1p-40;

// Adding it to a double of magnitude below 2^51 rounds that to an integer, held in the low
// bits of the sum.
inline constexpr double kRoundMagic = 0x1.8p52;

CALV_POINT_MATH uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
CALV_POINT_MATH double FromBits(uint64_t b) { return std::bit_cast<double>(b); }
CALV_POINT_MATH double Abs(double v) { return FromBits(Bits(v) & 0x7fffffffffffffffULL); }
CALV_POINT_MATH double CopySign(double v, double sign) {
    return FromBits((Bits(v) & 0x7fffffffffffffffULL) | (Bits(sign) & 0x8000000000000000ULL));
}

// c[0] + x (c[1] + x (c[2] + ...)), by Horner's rule.
template <size_t N>
CALV_POINT_MATH double Polynomial(double x, const double (&c)[N]) {
    double p = c[N - 1];
    for (size_t k = N - 1; k-- > 0;) p = p * x + c[k];
    return p;
}

// 10^y for |y| <= 300. y log2(10) is formed exactly as a sum of two doubles (the product
// split in halves), so that its nearest integer k scales by 2^k and its fraction f, |f| <=
// 1/2, goes into the series of 2^f = e^(f ln 2), whose omitted terms stay below 2^-57.
CALV_POINT_MATH double Exp10(double y) {
    constexpr double kHi = 0x1.a934f0979a371p+1, kLo = 0x1.7f2495fb7fa6dp-53;  // log2(10)
    constexpr double kHiHigh = 0x1.a934f08p+1, kHiLow = 0x1.79a371p-27;         // kHi in halves
    const double split = y * 134217729.0;
    const double yHigh = split - (split - y), yLow = y - yHigh;
    const double high = y * kHi;
    const double low = (((yHigh * kHiHigh - high) + yHigh * kHiLow + yLow * kHiHigh) + yLow * kHiLow) + y * kLo;
    const double rounded = high + kRoundMagic;
    const double k = rounded - kRoundMagic;
    const double f = (high - k) + low;
    // (ln 2)^n / n!, n = 0 .. 13.
    static constexpr double kSeries[] = {1.0,
                                         0x1.62e42fefa39efp-1,
                                         0x1.ebfbdff82c58fp-3,
                                         0x1.c6b08d704a0c0p-5,
                                         0x1.3b2ab6fba4e77p-7,
                                         0x1.5d87fe78a6731p-10,
                                         0x1.430912f86c787p-13,
                                         0x1.ffcbfc588b0c7p-17,
                                         0x1.62c0223a5c824p-20,
                                         0x1.b5253d395e7c4p-24,
                                         0x1.e4cf5158b8ecap-28,
                                         0x1.e8cac7351bb25p-32,
                                         0x1.c3bd650fc2986p-36,
                                         0x1.816193166d0f9p-40};
    const double e = Polynomial(f, kSeries);
    // The low 12 bits of k shifted into the exponent field: 2^k for |k| <= 1022.
    return e * FromBits((Bits(rounded) << 52) + Bits(1.0));
}

// Sine and cosine of x for |x| <= 1024. x less the nearest multiple k of pi/2, with pi/2 in
// three parts whose products with k are exact, leaves r, |r| <= pi/4, within 2^-52 |r| +
// 2^-110 of the exact rest; the Taylor series stop below 2^-60. `inexact` is set where that
// error is not small against r: r within 2^-20 of zero after a reduction.
CALV_POINT_MATH void SinCos(double x, double& sine, double& cosine, bool& inexact) {
    constexpr double kP1 = 0x1.921fb544p+0, kP2 = 0x1.0b4611a6p-34, kP3 = 0x1.3198a2e037073p-69;
    const double rounded = x * 0x1.45f306dc9c883p-1 + kRoundMagic;  // x 2/pi
    const double k = rounded - kRoundMagic;
    const uint64_t quadrant = Bits(rounded);  // k mod 4 in the low two bits
    const double r = ((x - k * kP1) - k * kP2) - k * kP3;
    const double z = r * r;
    static constexpr double kSine[] = {-1.0 / 6,        1.0 / 120,           -1.0 / 5040,           1.0 / 362880,
                                       -1.0 / 39916800, 1.0 / 6227020800,    -1.0 / 1307674368000, 1.0 / 355687428096000};
    static constexpr double kCosine[] = {-0.5,           1.0 / 24,           -1.0 / 720,          1.0 / 40320,
                                         -1.0 / 3628800, 1.0 / 479001600,    -1.0 / 87178291200, 1.0 / 20922789888000};
    const double s = r + r * z * Polynomial(z, kSine);
    const double c = 1.0 + z * Polynomial(z, kCosine);
    // sin x = (s, c, -s, -c) and cos x = (c, -s, -c, s) for k mod 4 = 0, 1, 2, 3.
    const bool swap = quadrant & 1;
    const uint64_t sineSign = (quadrant & 2) << 62, cosineSign = ((quadrant + 1) & 2) << 62;
    sine = FromBits(Bits(swap ? c : s) ^ sineSign);
    cosine = FromBits(Bits(swap ? s : c) ^ cosineSign);
    inexact = (k != 0) & (Abs(r) < 0x1p-20);
}

// log10(h) for positive normal h. h = 2^e x with x within sqrt(1/2) .. sqrt(2), and ln x =
// 2 atanh(s), s = (x - 1) / (x + 1), |s| <= 0.172, whose odd series stops below 2^-55.
CALV_POINT_MATH double Log10(double h) {
    constexpr double kLog10Of2High = 0x1.34413509f8p-2, kLog10Of2Low = -0x1.80433b83b532ap-44;
    constexpr double kLog10OfE = 0x1.bcb7b1526e50ep-2;
    const uint64_t b = Bits(h);
    // The exponent field as a double, exactly, by the same trick as kRoundMagic.
    double e = FromBits((b >> 52) | Bits(0x1p52)) - (0x1p52 + 1023);
    double x = FromBits((b & 0x000fffffffffffffULL) | Bits(1.0));
    // Selects between values computed either way, never between expressions: the compiler
    // would keep a branch around the arithmetic (it might raise a floating-point flag).
    const bool high = x > 0x1.6a09e667f3bcdp+0;  // sqrt(2)
    const double halved = x * 0.5, next = e + 1;
    x = high ? halved : x;
    e = high ? next : e;
    const double s = (x - 1) / (x + 1), z = s * s;
    static constexpr double kSeries[] = {1.0 / 3, 1.0 / 5, 1.0 / 7, 1.0 / 9, 1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19};
    const double p = Polynomial(z, kSeries);
    const double ln = 2 * s + 2 * s * z * p;
    return e * kLog10Of2High + (e * kLog10Of2Low + ln * kLog10OfE);
}

// The angle of re + j im in radians, as atan2(im, re), for values whose larger part is
// positive normal and whose squares do not overflow. The smaller over the larger part, t,
// is taken to atan(t) = atan(c) + atan(u), u = (t - c) / (1 + t c) with c 0, 1/2 or 1 so
// that |u| <= 1/4, whose alternating series stops below 2^-56.
CALV_POINT_MATH double Angle(double re, double im) {
    constexpr double kAtanHalf = 0x1.dac670561bb4fp-2, kQuarterPi = 0x1.921fb54442d18p-1;
    constexpr double kHalfPi = 0x1.921fb54442d18p+0, kPi = 0x1.921fb54442d18p+1;
    const double ax = Abs(re), ay = Abs(im);
    const bool swap = ay > ax;
    const double num = swap ? ax : ay, den = swap ? ay : ax;
    const bool one = num >= 0.75 * den, half = !one & (num >= 0.25 * den);
    const double c = one ? 1.0 : half ? 0.5 : 0.0;
    const double atanC = one ? kQuarterPi : half ? kAtanHalf : 0.0;
    const double u = (num - c * den) / (den + c * num), z = u * u;
    static constexpr double kSeries[] = {-1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11, 1.0 / 13,
                                         -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23, 1.0 / 25};
    const double p = Polynomial(z, kSeries);
    const double atanU = u + u * z * p;
    // atan(t) = atanC + atanU; swapped, pi/2 less that; on the left, pi less the result.
    const bool left = Bits(re) >> 63;
    const double base = swap ? kHalfPi : left ? kPi : 0.0;
    const bool minus = swap != left;
    const double less = base - atanC - atanU, more = base + atanC + atanU;
    const double angle = minus ? less : more;
    return CopySign(angle, im);
}

}  // namespace pointmath
