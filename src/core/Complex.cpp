/*
 * Holds the polar conversions, division and parallel combination of complex values, with angles in
 * degrees outside and radians inside.
 */
#include "core/Complex.h"

#include <cmath>

void CComplex::SetPolar(double magnitude, double degrees) {
    const double angle = degrees * 0.017453292519943295;
    m_re = magnitude * std::cos(angle);
    m_im = magnitude * std::sin(angle);
}

double CComplex::Magnitude() const { return std::sqrt(m_re * m_re + m_im * m_im); }

double CComplex::Phase() const { return std::atan2(m_im, m_re) * 57.29577951308232; }

CComplex& CComplex::operator*=(const CComplex& b) {
    *this = *this * b;
    return *this;
}

CComplex& CComplex::operator/=(const CComplex& b) {
    *this = *this / b;
    return *this;
}

// Multiplies by the conjugate of b, which makes the divisor the real number d.
CComplex operator/(const CComplex& a, const CComplex& b) {
    const double d = b.Re() * b.Re() + b.Im() * b.Im();
    return CComplex((a.Re() * b.Re() + a.Im() * b.Im()) / d, (b.Re() * a.Im() - a.Re() * b.Im()) / d);
}

CComplex Parallel(const CComplex& a, const CComplex& b) {
    const CComplex s = a + b;
    if (s.Re() == 0.0 && s.Im() == 0.0) return CComplex(1000000.0, 1000000.0);
    // pr and pi are the parts of a * b, then divided by the sum s. For 10 and 10: s = 20, pr =
    // 100, d = 400, giving 20 * 100 / 400 = 5.
    const double pr = a.Re() * b.Re() - a.Im() * b.Im();
    const double pi = a.Re() * b.Im() + b.Re() * a.Im();
    const double d = s.Im() * s.Im() + s.Re() * s.Re();
    return CComplex((s.Im() * pi + s.Re() * pr) / d, (s.Re() * pi - s.Im() * pr) / d);
}
