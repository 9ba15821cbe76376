// The seven-parameter electrical model of a driver's impedance and its fit to a measured
// curve, on plain arrays. Parameters, by index (ohm, henry, farad): 0 series resistance,
// 1 inductance of the lossy voice-coil branch, 2 the resistance across it, 3 series
// inductance, 4..6 resistance, inductance and capacitance of the motional circuit.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Complex.h"

constexpr int kModelSize = 7;
// The error of a model that is not valid.
constexpr double kInvalidModelError = 1e8;

// Z(w) = p0 + j w p3 + Par(j w p1, p2) + Par(Par(p4, j w p5), -j / (w p6)).
CComplex ModelImpedance(const double p[kModelSize], double omega);
// p0..p3 at least 0, p4..p6 above 0 (and every value finite).
bool IsValidModel(const double p[kModelSize]);
// Resonance of the motional circuit, Hz.
double ModelResonance(const double p[kModelSize]);

// A measured curve as stored: uniformly spaced points in thousandths (ohm, degree).
struct ImpedanceCurve {
    float xStart = 0.0f;
    float xStep = 0.0f;
    std::vector<int32_t> amplitude;
    std::vector<int32_t> phase;  // empty when the curve has no phase

    int Count() const { return static_cast<int>(amplitude.size()); }
    // As the dataset computes it (in double, rounded once), so the walk ends where its does.
    float X(int i) const { return static_cast<float>(static_cast<double>(xStep) * i + xStart); }
    float LastX() const { return Count() > 0 ? X(Count() - 1) : xStart; }
    // The point at or just below x (a hundredth of a step of slack), clamped to the points.
    int IndexOf(float x) const;
    double AmplitudeAt(float x) const;
    double PhaseAt(float x) const;
};

// The points the error function visits: every point at low frequencies, then ever fewer
// (the stride grows by one point each time the frequency doubles past 16 times the start).
// Points at or below 0 Hz are left out, as is everything when the step is not positive.
struct ModelSample {
    double omega;
    double invOmega;
    double f;
    double magnitude;  // ohm
    double phase;      // degrees
};
std::vector<ModelSample> ModelSamples(const ImpedanceCurve& curve);

// Weighted squared distance of the model from the samples in magnitude and in phase
// (a twentieth of the phase in degrees), each sample weighted by the root of its frequency's
// ratio to the resonance (the lower over the higher); kInvalidModelError for an invalid
// model. Without a resonance given, the model's own.
double ModelError(const double p[kModelSize], const std::vector<ModelSample>& samples, double weightResonance);
double ModelError(const double p[kModelSize], const std::vector<ModelSample>& samples);

// Improves p in place by a coordinate search with a damped secant move, pass after pass,
// until a pass gains less than 0.01 %, then by damped least squares to convergence; the
// error is weighted about the resonance of the p given, throughout. The series resistance
// stays when `fixSeriesResistance` is set. `pass` is called once per search pass.
void FitImpedanceModel(double p[kModelSize], const std::vector<ModelSample>& samples,
                       bool fixSeriesResistance, const std::function<void()>& pass = {});
