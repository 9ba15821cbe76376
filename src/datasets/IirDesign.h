// Analog prototypes of the Bessel, Butterworth and Chebychev filters, their sections, the
// mapping to low-, high-, band-pass and band-stop, and the bilinear transform to recursive
// digital sections.
#pragma once

#include <vector>

#include "core/Complex.h"

enum FilterShape : int { kShapeBessel = 0, kShapeButterworth = 1, kShapeChebychev = 2 };
enum FilterType : int { kLowPass = 0, kHighPass = 1, kBandPass = 2, kBandStop = 3 };

inline constexpr int kMinFilterOrder = 1;
inline constexpr int kMaxFilterOrder = 50;

// One section: coefficients first of s (s^0 upward), after the bilinear transform of z^-1
// (z^0 upward, denominator's z^0 coefficient 1); the histories of its recursion.
struct CFilterSection {
    std::vector<double> numerator;
    std::vector<double> denominator;
    std::vector<double> inputs;
    std::vector<double> outputs;
    // Set while a section is already mapped to its band and waits for the bilinear transform.
    bool mapped = false;
};

class CIirDesign {
public:
    int shape = kShapeBessel;
    int type = kLowPass;
    int order = 2;
    double frequency1 = 1000.0;
    double frequency2 = 1200.0;
    double ripple = 1.0;

    // Butterworth and Chebychev: the n poles; Bessel: the n + 1 coefficients c_0 .. c_n of
    // the reverse Bessel polynomial as real parts.
    std::vector<CComplex> prototype;
    // Bessel: entry 0 is c_0, so that c_0 / theta_n(s) has unit gain at 0 Hz.
    std::vector<CComplex> numeratorConstants;
    std::vector<CFilterSection> sections;

    // The prototype of the shape and order (cleared first).
    void Design();
    void DesignBessel();
    void DesignButterworth();
    void DesignChebychev();

    // The analog low-pass sections of the prototype: pole pairs as second-order sections,
    // a real pole as a first-order one, each of unit gain at 0 Hz. Bessel filters are cut
    // the same way at the roots of their polynomial: one high-order section is not stable
    // in double precision.
    void MakeSections();
    // Maps the sections to the type at the prewarped frequencies of sample interval
    // `seconds` and turns them into digital sections.
    void MapSections(double seconds);
    // Band types: every second-order section mapped to the band at the prewarped edges and
    // cut into the two second-order sections of its pole pairs.
    void SplitBandSections(double w1, double w2);
    // Design, sections and mapping for time data of sample interval `seconds`.
    void PrepareTime(double seconds);

    // One sample through one section (direct form).
    static double Step(CFilterSection& section, double x);

    // The prototype's denominator at the normalised variable S, scaled to 1 at S = 0; the
    // response is its reciprocal.
    CComplex Denominator(const CComplex& s) const;
    // The response at frequency f for cut-offs f1 and f2 (no prewarping), with the limits
    // at 0 Hz where S is infinite.
    CComplex AnalogResponse(double f, double f1, double f2) const;
    // The response of the digital sections at frequency f for sample interval `seconds`.
    CComplex DigitalResponse(double f, double seconds) const;

    // The normalised variable of the type at frequency f (purely imaginary).
    static CComplex Variable(int type, double f, double f1, double f2);

private:
    std::vector<CComplex> BesselRoots() const;
};
