// The lumped acoustic-circuit simulation of a driver in a box, on plain arrays: the five
// responses of an enclosure on a uniform frequency grid.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Complex.h"

// The driver values the simulation reads.
struct EnclosureDriver {
    double fs = 0.0, re = 0.0, qts = 0.0, qes = 0.0, qms = 0.0, vas = 0.0;
};

// The first chamber as the simulation sees it (SI units).
struct EnclosureBox {
    bool hasPort = false;
    double volume = 0.0;       // cubic metre
    double portLength = 0.0;   // metre
    double portRadius = 0.0;   // metre
    double portQ = 0.0;
    double dampingQ = 0.0;
    double leakageQ = 0.0;
    double seriesResistance = 0.0;
};

enum ResponseKind : int {
    kResponseFrequency = 0,
    kResponseExcursion = 1,
    kResponseGroupDelay = 2,
    kResponseTransient = 3,
    kResponseImpedance = 4,
    kResponseKinds = 5,
};

// Grids above this many points are refused (five responses of eight bytes a point).
constexpr int kMaxEnclosurePoints = 1 << 24;

// The number of grid points from `start` up to `end` by `step`: the ceiling of
// (end - start) / step less a hair, so that a span that is a whole number of steps (to
// float precision) gives that number. 0 when the grid is unusable: a step that is not
// positive, an end at or below the start, or more points than the limit.
int EnclosureGridPoints(double start, double end, double step);

struct EnclosureResponses {
    // Every array has one entry per grid point; points at or below 0 Hz stay 0.
    std::vector<CComplex> frequency;   // pressure: magnitude and phase
    std::vector<double> excursion;     // linear, relative
    std::vector<double> groupDelay;    // ms, from the local phase slope
    std::vector<int32_t> transient;    // raw amplitude in thousandths
    std::vector<CComplex> impedance;   // motional: 100 Rae / (Zt - Rat + Ram)
    std::vector<bool> computed;        // which points lie above 0 Hz
};

// Fills `out` for the grid start + i step, i < n. False (and `out` untouched) when the grid
// has a step that is not positive or fewer than one point (or more than the limit), or when
// the driver or box values leave the model undefined (a value that must be positive is not,
// or a port has no mass or an infinite loss resistance).
bool ComputeEnclosureModel(const EnclosureDriver& driver, const EnclosureBox& box,
                           double start, double step, int n, EnclosureResponses& out);
