/*
 * Fits the jig's reference and series resistance to measured resistors, averages resistance or
 * capacitance over a band of an impedance dataset, and formats the fit for display. FitJig's two
 * results go into MakeJigResultLines, which applies them to the same raw measurements. Results are
 * tested for being finite after the arithmetic instead of checking each divisor beforehand.
 */
#include "measure/JigCalc.h"

#include <cmath>

#include "datasets/DataSet.h"
#include "platform/CFormat.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// Fits measured = a + b * known by weighted least squares; surplus entries of the longer list are
// ignored. With a reference of 10 and the points (10, 13) and (20, 24), b is 1.1 and a is 2,
// giving a new reference of 9.09 and a series resistance of 1.82.
bool FitJig(const std::vector<float>& known, const std::vector<float>& measured, float referenceResistor,
            float& newReference, float& newSeries) {
    const size_t n = std::min(known.size(), measured.size());
    double s0 = 0, sk = 0, sm = 0, skk = 0, skm = 0;
    for (size_t i = 0; i < n; ++i) {
        double k = known[i], m = measured[i];
        // The weight falls with the square of reference plus known value, so large resistors do
        // not dominate. At a reference of 10, a resistor of 10 weighs 25 and one of 90 weighs 1.
        // The factor 0.01 cancels out of a and b.
        double w = 1.0 / std::pow(0.01 * (referenceResistor + k), 2);
        s0 += w;
        sk += w * k;
        sm += w * m;
        skk += w * k * k;
        skm += w * k * m;
    }
    double d = s0 * skk - sk * sk;
    double b = (s0 * skm - sk * sm) / d;
    double a = (skk * sm - sk * skm) / d;
    double reference = referenceResistor / b, series = a / b;
    // Fewer than two different resistors leave the line undetermined.
    if (!std::isfinite(reference) || !std::isfinite(series)) return false;
    newReference = static_cast<float>(reference);
    newSeries = static_cast<float>(series);
    return std::isfinite(newReference) && std::isfinite(newSeries);
}

bool MeanResistance(const CDataSet& d, float& ohms) {
    const float fmax = d.GetMaximum(0);
    const float base = static_cast<float>(0.05 * fmax);
    // A highest frequency of 20000 gives a base of 1000 and a band from about 667 to 1500, both
    // end bins included.
    const int i0 = d.IndexOf(base * 0.6666667f), i1 = d.IndexOf(base * 1.5);
    if (i1 < i0 || d.GetCount() == 0) {
        ohms = 0;
        return true;
    }
    double sum = 0;
    for (int i = i0; i <= i1; ++i) {
        float re, im;
        d.GetComplexAt(d.GetX(i), re, im);
        sum += re;
    }
    // The absolute value is taken of the sum, not of each bin, so bins of opposite sign cancel.
    double v = std::fabs(sum) / (i1 - i0 + 1);
    if (!std::isfinite(v)) return false;
    ohms = static_cast<float>(v);
    return true;
}

// Averages the capacitance of each bin rather than the reactance, which changes with frequency
// even for an ideal capacitor.
bool MeanCapacitance(const CDataSet& d, float& farads) {
    const float fmax = d.GetMaximum(0);
    const double top = 0.9 * fmax, lo = 0.5 * top;
    const int i0 = d.IndexOf(lo), i1 = d.IndexOf(top);
    if (i1 < i0 || d.GetCount() == 0) {
        farads = 0;
        return true;
    }
    double sum = 0;
    for (int i = i0; i <= i1; ++i) {
        float re, im;
        double f = d.GetX(i);
        d.GetComplexAt(f, re, im);
        // A reactance of -159.155 ohms at 1000 Hz gives about -1e-6; the absolute value taken
        // later turns that into 1 microfarad.
        sum += 1.0 / (im * f * kTwoPi);
    }
    // A reactance of 0 anywhere (or at 0 Hz) gives no capacitance.
    double v = std::fabs(sum) / (i1 - i0 + 1);
    if (!std::isfinite(v)) return false;
    farads = static_cast<float>(v);
    return true;
}

JigResultLines MakeJigResultLines(const std::vector<float>& known, const std::vector<float>& measured,
                                  float originalReference, float originalSeries, float newReference, float newSeries) {
    JigResultLines lines;
    for (float k : known) lines.known.push_back(CFormat("%.3f", k));
    for (float m : measured) {
        lines.original.push_back(CFormat("%.3f", m - originalSeries));
        // Inverts the fitted line, as the scale equals 1 / b and the new series resistance a / b.
        // In FitJig's example, 13 / 1.1 - 1.82 returns the known 10.
        lines.corrected.push_back(CFormat("%.3f", m * (newReference / originalReference) - newSeries));
    }
    return lines;
}
