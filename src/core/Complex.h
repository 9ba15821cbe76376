// Complex value of two doubles used by the impedance, transfer-function and network code.
#pragma once

class CComplex {
public:
    CComplex() = default;
    CComplex(double re, double im) : m_re(re), m_im(im) {}

    double Re() const { return m_re; }
    double Im() const { return m_im; }
    void Set(double re, double im) {
        m_re = re;
        m_im = im;
    }
    void SetPolar(double magnitude, double degrees);
    double Magnitude() const;
    // Degrees, -180 to 180.
    double Phase() const;
    void Scale(double x) {
        m_re *= x;
        m_im *= x;
    }

    CComplex& operator+=(const CComplex& b) {
        m_re += b.m_re;
        m_im += b.m_im;
        return *this;
    }
    CComplex& operator-=(const CComplex& b) {
        m_re -= b.m_re;
        m_im -= b.m_im;
        return *this;
    }
    CComplex& operator*=(const CComplex& b);
    // Division by zero follows IEEE arithmetic.
    CComplex& operator/=(const CComplex& b);
    CComplex operator-() const { return CComplex(-m_re, -m_im); }

    bool operator==(const CComplex&) const = default;

private:
    double m_re = 0.0;
    double m_im = 0.0;
};

// Inline, as they run per point in the calculations' inner loops.
inline CComplex operator+(const CComplex& a, const CComplex& b) {
    return CComplex(a.Re() + b.Re(), a.Im() + b.Im());
}
inline CComplex operator-(const CComplex& a, const CComplex& b) {
    return CComplex(a.Re() - b.Re(), a.Im() - b.Im());
}
inline CComplex operator*(const CComplex& a, const CComplex& b) {
    return CComplex(a.Re() * b.Re() - a.Im() * b.Im(), a.Im() * b.Re() + a.Re() * b.Im());
}
inline CComplex operator*(const CComplex& a, double x) { return CComplex(a.Re() * x, a.Im() * x); }
CComplex operator/(const CComplex& a, const CComplex& b);

// a*b/(a+b); two impedances that cancel exactly stand for an open circuit, 1e6 + 1e6j.
CComplex Parallel(const CComplex& a, const CComplex& b);
