#include "datasets/IirDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.141592653589793;

using LComplex = std::complex<long double>;

// Polynomial (coefficients of x^0 upward) times (1 + sign x).
std::vector<double> TimesLinear(const std::vector<double>& p, double sign) {
    std::vector<double> r(p.size() + 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i) {
        r[i] += p[i];
        r[i + 1] += sign * p[i];
    }
    return r;
}

double Binomial(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// s becomes (s^2 + w0^2) / (B s), multiplied through by (B s)^K.
std::vector<double> BandPassMap(const std::vector<double>& a, double w0, double b) {
    const int k = static_cast<int>(a.size()) - 1;
    std::vector<double> r(static_cast<size_t>(2 * k + 1), 0.0);
    const double w02 = w0 * w0;
    for (int i = 0; i <= k; ++i) {
        const double base = a[static_cast<size_t>(i)] * std::pow(b, k - i);
        for (int l = 0; l <= i; ++l) r[static_cast<size_t>(k + i - 2 * l)] += base * Binomial(i, l) * std::pow(w02, l);
    }
    return r;
}

std::vector<double> MapPolynomial(std::vector<double> a, int type, double w1, double w2) {
    auto divideByPowers = [&a](double w) {
        double scale = 1.0;
        for (double& c : a) {
            c /= scale;
            scale *= w;
        }
    };
    switch (type) {
        case kLowPass: divideByPowers(w1); break;
        case kHighPass:
            std::reverse(a.begin(), a.end());
            divideByPowers(w2);
            break;
        case kBandPass: a = BandPassMap(a, std::sqrt(w1 * w2), w2 - w1); break;
        case kBandStop:
            std::reverse(a.begin(), a.end());
            a = BandPassMap(a, std::sqrt(w1 * w2), w2 - w1);
            break;
        default: break;
    }
    return a;
}

// s = (1 - z^-1) / (1 + z^-1), multiplied through by (1 + z^-1)^N.
std::vector<double> Bilinear(const std::vector<double>& a) {
    const int n = static_cast<int>(a.size()) - 1;
    std::vector<double> r(a.size(), 0.0);
    for (int p = 0; p <= n; ++p) {
        std::vector<double> m{1.0};
        for (int i = 0; i < p; ++i) m = TimesLinear(m, -1.0);
        for (int i = p; i < n; ++i) m = TimesLinear(m, 1.0);
        for (int q = 0; q <= n; ++q) r[static_cast<size_t>(q)] += a[static_cast<size_t>(p)] * m[static_cast<size_t>(q)];
    }
    return r;
}

CComplex ToComplex(const std::complex<double>& z) { return CComplex(z.real(), z.imag()); }

#if defined(__SIZEOF_FLOAT128__)
using Quad = __float128;
#else
using Quad = long double;
#endif

// Just enough complex arithmetic in quadruple precision for the root polishing.
struct QComplex {
    Quad re = 0, im = 0;
    QComplex() = default;
    QComplex(Quad r, Quad i = 0) : re(r), im(i) {}
    friend QComplex operator+(QComplex a, QComplex b) { return {a.re + b.re, a.im + b.im}; }
    friend QComplex operator-(QComplex a, QComplex b) { return {a.re - b.re, a.im - b.im}; }
    friend QComplex operator*(QComplex a, QComplex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
    friend QComplex operator/(QComplex a, QComplex b) {
        const Quad d = b.re * b.re + b.im * b.im;
        return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
    }
};
Quad Norm(const QComplex& z) { return z.re * z.re + z.im * z.im; }
long double Norm(const LComplex& z) { return std::norm(z); }
template <class C>
C Scalar(long double v) {
    return C(static_cast<decltype(Norm(C()))>(v));
}

// theta_n at s and its derivative, through theta_k = (2k - 1) theta_(k-1) + s^2 theta_(k-2).
template <class C>
C BesselTheta(int n, const C& s, C& derivative) {
    C p0 = Scalar<C>(1), d0 = Scalar<C>(0), p1 = Scalar<C>(1) + s, d1 = Scalar<C>(1);
    const C s2 = s * s;
    for (int k = 2; k <= n; ++k) {
        const C a = Scalar<C>(2.0L * k - 1.0L);
        const C p2 = a * p1 + s2 * p0;
        const C d2 = a * d1 + Scalar<C>(2) * s * p0 + s2 * d0;
        p0 = p1;
        d0 = d1;
        p1 = p2;
        d1 = d2;
    }
    derivative = d1;
    return p1;
}

// Simultaneous refinement of all n roots until the largest relative squared step is below
// `tolerance`, or below `stall` and no longer shrinking.
template <class C, class R>
void Aberth(std::vector<C>& z, int n, int iterations, R tolerance, R stall) {
    R previous = 0;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        R largest = 0;
        for (int k = 0; k < n; ++k) {
            C& zk = z[static_cast<size_t>(k)];
            C d;
            const C p = BesselTheta(n, zk, d);
            if (Norm(p) == 0) continue;
            const C ratio = p / d;
            C sum = Scalar<C>(0);
            for (int j = 0; j < n; ++j)
                if (j != k) sum = sum + Scalar<C>(1) / (zk - z[static_cast<size_t>(j)]);
            const C w = ratio / (Scalar<C>(1) - ratio * sum);
            zk = zk - w;
            const R step = static_cast<R>(Norm(w) / Norm(zk));
            if (step > largest) largest = step;
        }
        // Past the precision's reach the steps stop shrinking: the roots are as good as they get.
        if (largest < tolerance || (largest < stall && largest >= previous)) break;
        previous = largest;
    }
}

}  // namespace

void CIirDesign::Design() {
    prototype.clear();
    numeratorConstants.clear();
    sections.clear();
    switch (shape) {
        case kShapeBessel: DesignBessel(); break;
        case kShapeButterworth: DesignButterworth(); break;
        case kShapeChebychev: DesignChebychev(); break;
        default: break;
    }
}

void CIirDesign::DesignBessel() {
    // theta_0 = 1, theta_1 = 1 + s, theta_k = (2k - 1) theta_(k-1) + s^2 theta_(k-2).
    std::vector<double> previous{1.0}, current{1.0, 1.0};
    if (order <= 0) current = previous;
    for (int k = 2; k <= order; ++k) {
        std::vector<double> next(static_cast<size_t>(k) + 1, 0.0);
        for (size_t i = 0; i < current.size(); ++i) next[i] += (2.0 * k - 1.0) * current[i];
        for (size_t i = 0; i < previous.size(); ++i) next[i + 2] += previous[i];
        previous = std::move(current);
        current = std::move(next);
    }
    for (double c : current) prototype.emplace_back(c, 0.0);
    numeratorConstants.assign(current.size(), CComplex());
    numeratorConstants[0] = CComplex(current[0], 0.0);
}

void CIirDesign::DesignButterworth() {
    for (int k = 1; k <= order; ++k) {
        const double theta = (2.0 * k - 1.0) * kPi / (2.0 * order);
        prototype.emplace_back(-std::sin(theta), std::cos(theta));
    }
}

void CIirDesign::DesignChebychev() {
    if (!(ripple > 0)) {
        DesignButterworth();
        return;
    }
    const double eps = std::sqrt(std::pow(10.0, 0.1 * ripple) - 1.0);
    const double v = std::asinh(1.0 / eps) / order;
    const double x = 1.0 / eps;
    const double c = std::cosh((x <= 1.0 ? 0.0 : std::acosh(x)) / order);
    for (int k = 1; k <= order; ++k) {
        const double theta = (2.0 * k - 1.0) * kPi / (2.0 * order);
        prototype.emplace_back(-std::sin(theta) * std::sinh(v) / c, std::cos(theta) * std::cosh(v) / c);
    }
}

std::vector<CComplex> CIirDesign::BesselRoots() const {
    // Aberth iteration. The polynomial is evaluated through its three-term recursion, which
    // keeps far more of the roots than the coefficient form; even so the roots of the high
    // orders are so sensitive that long double only brings them near, and quadruple
    // precision finishes them.
    const int n = order;
    std::vector<CComplex> roots;
    if (n <= 0 || n > kMaxFilterOrder) return roots;
    // They depend on the order alone: found once per order for the process.
    static std::vector<CComplex> found[kMaxFilterOrder + 1];
    if (!found[n].empty()) return found[n];
    long double logC0 = 0;
    for (int k = 1; k <= n; ++k) logC0 += std::log(2.0L * k - 1.0L);  // c_0 = (2n - 1)!!
    const long double radius = std::exp(logC0 / n);  // the roots' geometric mean magnitude
    std::vector<LComplex> start(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        start[static_cast<size_t>(k)] = std::polar(radius, 2.0L * static_cast<long double>(kPi) * (k + 0.5L) / n + 0.25L);
    // Up to order 30 long double gets close cheaply; above it its rounding leaves the
    // roots wandering, so quadruple precision does all of the work.
    if (n <= 30) Aberth<LComplex>(start, n, 300, 1e-34L, 1e-20L);
    std::vector<QComplex> z;
    for (const LComplex& u : start) z.emplace_back(static_cast<Quad>(u.real()), static_cast<Quad>(u.imag()));
    Aberth<QComplex>(z, n, 400, static_cast<Quad>(1e-60L), static_cast<Quad>(1e-12L));
    for (const QComplex& u : z) roots.emplace_back(static_cast<double>(u.re), static_cast<double>(u.im));
    found[n] = roots;
    return roots;
}

void CIirDesign::MakeSections() {
    sections.clear();
    const int n = order;
    std::vector<CComplex> upper;  // one pole of every conjugate pair
    bool hasReal = n % 2 == 1;
    CComplex real;
    if (shape == kShapeBessel) {
        std::vector<CComplex> roots = BesselRoots();
        if (static_cast<int>(roots.size()) != n) return;
        std::sort(roots.begin(), roots.end(), [](const CComplex& a, const CComplex& b) { return a.Im() > b.Im(); });
        for (int k = 0; k < n / 2; ++k) upper.push_back(roots[static_cast<size_t>(k)]);
        if (hasReal) real = CComplex(roots[static_cast<size_t>(n / 2)].Re(), 0.0);
    } else {
        for (int k = 0; k < n / 2 && k < static_cast<int>(prototype.size()); ++k) upper.push_back(prototype[static_cast<size_t>(k)]);
        if (hasReal && static_cast<int>(prototype.size()) > n / 2) real = prototype[static_cast<size_t>(n / 2)];
    }
    for (const CComplex& p : upper) {
        const double m2 = p.Re() * p.Re() + p.Im() * p.Im();
        sections.push_back(CFilterSection{{m2, 0.0, 0.0}, {m2, -2.0 * p.Re(), 1.0}, {}, {}});
    }
    if (hasReal) sections.push_back(CFilterSection{{-real.Re(), 0.0}, {-real.Re(), 1.0}, {}, {}});
}

void CIirDesign::MapSections(double seconds) {
    const double w1 = std::tan(kPi * frequency1 * seconds);
    const double w2 = std::tan(kPi * frequency2 * seconds);
    if (type == kBandPass || type == kBandStop) SplitBandSections(w1, w2);
    for (CFilterSection& s : sections) {
        if (s.mapped) {
            // Already in the band: only the bilinear transform is left.
            s.numerator = Bilinear(s.numerator);
            s.denominator = Bilinear(s.denominator);
        } else {
            s.numerator = Bilinear(MapPolynomial(s.numerator, type, w1, w2));
            s.denominator = Bilinear(MapPolynomial(s.denominator, type, w1, w2));
        }
        std::vector<double>& num = s.numerator;
        std::vector<double>& den = s.denominator;
        const double d0 = den[0] != 0.0 ? den[0] : 1.0;
        for (double& c : num) c /= d0;
        for (double& c : den) c /= d0;
        s.mapped = false;
        s.inputs.assign(s.denominator.size(), 0.0);
        s.outputs.assign(s.denominator.size(), 0.0);
    }
}

void CIirDesign::SplitBandSections(double w1, double w2) {
    // A second-order section becomes one of fourth order in the band. Its poles crowd the
    // unit circle for narrow or low bands, where the direct form of a quartic loses them (an
    // order-50 Chebychev band of 20 to 30 Hz runs away); so each is cut into the two
    // second-order sections of its pole pairs, which give the same product.
    const double w02 = w1 * w2, w0 = std::sqrt(w02), b = w2 - w1;
    std::vector<CFilterSection> split;
    for (CFilterSection& s : sections) {
        std::vector<double> num = s.numerator, den = s.denominator;
        if (type == kBandStop) {
            std::reverse(num.begin(), num.end());
            std::reverse(den.begin(), den.end());
        }
        // The sections made here have a single numerator term: c s^j.
        int j = -1, terms = 0;
        for (size_t k = 0; k < num.size(); ++k)
            if (num[k] != 0.0) {
                j = static_cast<int>(k);
                ++terms;
            }
        // Only a complex pole pair splits this way; anything else is mapped whole.
        if (den.size() != 3 || num.size() != 3 || terms != 1 || den[2] == 0.0 || !(w0 > 0) ||
            !(den[1] * den[1] < 4.0 * den[2] * den[0])) {
            split.push_back(std::move(s));
            continue;
        }
        // D(s) = a2 (s - r)(s - conj r); each root r maps to the roots of s^2 - r B s + w0^2.
        const std::complex<double> r(-den[1] / (2.0 * den[2]),
                                     std::sqrt(4.0 * den[2] * den[0] - den[1] * den[1]) / (2.0 * den[2]));
        const std::complex<double> root = std::sqrt(r * r * (b * b) - 4.0 * w02);
        const std::complex<double> qa = (r * b + root) * 0.5, qb = (r * b - root) * 0.5;
        const double gain = num[static_cast<size_t>(j)] * std::pow(b, 2 - j) / den[2];
        const double ma = std::norm(qa), mb = std::norm(qb);
        if (!(ma > 0) || !(mb > 0) || !std::isfinite(gain)) {
            split.push_back(std::move(s));
            continue;
        }
        // The gain is shared so that both halves carry the same level (at the centre for a
        // band-pass, at 0 Hz for a band-stop): the data is stored between sections.
        const double root2 = std::sqrt(std::fabs(gain)), sign = gain < 0 ? -1.0 : 1.0;
        const double ratio = std::sqrt(ma) / w0;
        auto half = [](std::vector<double> n, double m2, double re) {
            CFilterSection h;
            h.numerator = std::move(n);
            h.denominator = {m2, -2.0 * re, 1.0};
            h.mapped = true;
            return h;
        };
        if (j == 0) {
            // c (B s)^2: a factor B s on each side.
            const double ga = sign * root2 * ratio, gb = root2 / ratio;
            split.push_back(half({0.0, ga, 0.0}, ma, qa.real()));
            split.push_back(half({0.0, gb, 0.0}, mb, qb.real()));
        } else if (j == 2) {
            // c (s^2 + w0^2)^2: one factor on each side.
            const double ga = sign * root2 * ratio * ratio, gb = root2 / (ratio * ratio);
            split.push_back(half({ga * w02, 0.0, ga}, ma, qa.real()));
            split.push_back(half({gb * w02, 0.0, gb}, mb, qb.real()));
        } else {
            split.push_back(std::move(s));
        }
    }
    sections = std::move(split);
}

void CIirDesign::PrepareTime(double seconds) {
    Design();
    MakeSections();
    MapSections(seconds);
}

double CIirDesign::Step(CFilterSection& s, double x) {
    const size_t k = s.denominator.size();
    for (size_t i = k - 1; i > 0; --i) s.inputs[i] = s.inputs[i - 1];
    s.inputs[0] = x;
    double y = 0.0;
    for (size_t i = 0; i < k && i < s.numerator.size(); ++i) y += s.numerator[i] * s.inputs[i];
    for (size_t i = 1; i < k; ++i) y -= s.denominator[i] * s.outputs[i - 1];
    for (size_t i = k - 1; i > 0; --i) s.outputs[i] = s.outputs[i - 1];
    s.outputs[0] = y;
    return y;
}

CComplex CIirDesign::Denominator(const CComplex& s) const {
    const int n = order;
    const CComplex one(1.0, 0.0);
    if (shape == kShapeBessel) {
        // phi_k = phi_(k-1) + S^2 phi_(k-2) / ((2k - 1)(2k - 3)): theta_n / c_0.
        if (n <= 0) return one;
        CComplex previous = one, current = one + s;
        const CComplex s2 = s * s;
        for (int k = 2; k <= n; ++k) {
            CComplex next = current + s2 * previous * (1.0 / ((2.0 * k - 1.0) * (2.0 * k - 3.0)));
            previous = current;
            current = next;
        }
        return current;
    }
    CComplex d = one;
    for (int k = 0; k < n / 2 && k < static_cast<int>(prototype.size()); ++k) {
        const CComplex& p = prototype[static_cast<size_t>(k)];
        const double m2 = p.Re() * p.Re() + p.Im() * p.Im();
        d *= (s * s - s * (2.0 * p.Re()) + CComplex(m2, 0.0)) * (1.0 / m2);
    }
    if (n % 2 == 1 && static_cast<int>(prototype.size()) > n / 2) {
        const double re = prototype[static_cast<size_t>(n / 2)].Re();
        d *= (s - CComplex(re, 0.0)) * (1.0 / -re);
    }
    return d;
}

CComplex CIirDesign::Variable(int type, double f, double f1, double f2) {
    switch (type) {
        case kLowPass: return CComplex(0.0, f / f1);
        case kHighPass: return CComplex(0.0, -f2 / f);
        case kBandPass: {
            const double f0 = std::sqrt(f1 * f2);
            return CComplex(0.0, (f0 / (f2 - f1)) * (f / f0 - f0 / f));
        }
        case kBandStop: {
            const double f0 = std::sqrt(f1 * f2);
            return CComplex(0.0, -((f2 - f1) / f0) / (f / f0 - f0 / f));
        }
        default: return CComplex();
    }
}

CComplex CIirDesign::AnalogResponse(double f, double f1, double f2) const {
    const CComplex s = Variable(type, f, f1, f2);
    // Where S is infinite (0 Hz of a high- or band-pass, the centre of a band-stop) every
    // all-pole response is 0.
    if (!std::isfinite(s.Re()) || !std::isfinite(s.Im())) return CComplex();
    const CComplex h = CComplex(1.0, 0.0) / Denominator(s);
    if (!std::isfinite(h.Re()) || !std::isfinite(h.Im())) return CComplex();
    return h;
}

CComplex CIirDesign::DigitalResponse(double f, double seconds) const {
    const std::complex<double> zi = std::polar(1.0, -2.0 * kPi * f * seconds);  // z^-1
    std::complex<double> h = 1.0;
    for (const CFilterSection& s : sections) {
        std::complex<double> num = 0.0, den = 0.0;
        for (size_t i = s.numerator.size(); i-- > 0;) num = num * zi + s.numerator[i];
        for (size_t i = s.denominator.size(); i-- > 0;) den = den * zi + s.denominator[i];
        h *= num / den;
    }
    return ToComplex(h);
}
