// The sealed and vented box calculators as pure functions: the dialogs feed them the
// driver's values and show what they answer. No answer means no valid design exists.
#pragma once

#include <functional>
#include <optional>

// The driver values both calculators read.
struct BoxDriverValues {
    double fs = 0.0;   // Hz
    double re = 0.0;   // ohm
    double qts = 0.0;
    double vas = 0.0;  // cubic metre
};

// The driver's total Q raised by a series resistance: Qts (Re + Rs) / Re.
double EffectiveTotalQ(const BoxDriverValues& driver, double seriesResistance);

// Sealed alignments: critically damped, Bessel, Butterworth, Chebyshev; the fifth is the
// typed ("Custom") Q. Answers the target Q of a named alignment, or nothing for Custom.
std::optional<double> SealedAlignmentQ(int alignment);

struct SealedDesign {
    double ratio = 0.0;          // target Q over the driver's effective Q
    double volumeLitres = 0.0;
    double fc = 0.0;             // resonance in the box, Hz
    double f3 = 0.0;             // 3 dB frequency, Hz
};

// Nothing for a target Q below 0.05, at or below the driver's own (the box would need a
// negative or infinite volume), or for a driver whose Re is not positive.
std::optional<SealedDesign> DesignSealedBox(const BoxDriverValues& driver, double totalQ,
                                            double seriesResistance);

enum VentedAlignment : int {
    kVentedB4 = 0,   // Butterworth
    kVentedBB4 = 1,  // boom box
    kVentedC4 = 2,   // Chebyshev
    kVentedQB3 = 3,  // quasi-Butterworth
};

struct AlignmentCoeffs {
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
};

// The denominator coefficients of an alignment family at its parameter k.
AlignmentCoeffs AlignmentCoefficients(int alignment, double k);
// Whether k lies where the family is defined (B4 has no parameter).
bool AlignmentParameterValid(int alignment, double k);

// The root near 1 of h^4 - c h^3 + d h - 1 = 0 by Newton's method; nothing when it does not
// settle within 100 steps.
std::optional<double> SolveTuningRatio(double c, double d);

struct VentedDesign {
    double k = 0.0;              // family parameter of the final evaluation
    double h = 1.0;              // tuning ratio fb / fs
    AlignmentCoeffs coeffs;
    double fb = 0.0;             // box tuning, Hz
    double volumeLitres = 0.0;
    double portLengthCm = 0.0;
    double error = 0.0;          // |Q' - total Q of the alignment|
    int searchSteps = 0;
};

constexpr int kVentedMaxSearchSteps = 500;

// Searches the family's parameter for the alignment whose total Q matches the driver's
// effective Q at the box-loss Q `portQ`, then sizes the box and a round port of the given
// diameter. `step` is called once per search step (for progress). Nothing for an alignment
// outside 0..3, a port Q or Re that is not positive, or where the result is no physical box
// (no tuning root, a box volume that is not positive and finite, a port that is not longer
// than zero).
std::optional<VentedDesign> DesignVentedBox(const BoxDriverValues& driver, int alignment,
                                            double portQ, double seriesResistance,
                                            double portDiameterCm,
                                            const std::function<void()>& step = {});
