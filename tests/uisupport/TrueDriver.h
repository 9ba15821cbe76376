// The driver the simulated card has wired up: Re 6.2 ohm, fs 38 Hz, Qms 3.8, Qes 0.42,
// Vas 55 L, and the 20 L box it is measured sealed in, which stiffens it by sqrt(1 + Vas/Vb).
#pragma once

#include <cmath>
#include <complex>

#include "platform/simcard/SimSoundCard.h"

struct TrueDriver {
    double re = 6.2, le = 0.45e-3, fs = 38, qms = 3.8, qes = 0.42, vas = 0.055, vb = 0.020;
    SimSoundCard::Transfer Impedance(bool boxed) const {
        constexpr double kPi = 3.14159265358979323846;
        const double k = boxed ? std::sqrt(1 + vas / vb) : 1.0;
        const double f0 = fs * k, qm = qms * k, res = re * qms / qes, r = re, l = le;
        return [=](double f) {
            return std::complex<double>(r, 2 * kPi * f * l) + res / std::complex<double>(1.0, qm * (f / f0 - f0 / f));
        };
    }
};
