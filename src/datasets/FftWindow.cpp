/*
 * Computes one window weight per call from the point index and window length alone, keeping no
 * table or state.
 */
#include "datasets/FftWindow.h"

#include <cmath>

#include "platform/NumericCast.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
}  // namespace

double WindowValue(int i, int n, int type) {
    // Spanning n - 1 intervals, not n, makes the window symmetric: points 0 and n - 1 weigh the
    // same.
    const double l = static_cast<double>(n) - 1.0;
    const double h = l / 2.0;
    const double x = i;
    switch (type) {
        case kWindowBartlett:
        case kWindowParzen: return 1.0 - std::fabs(x - h) / h;
        case kWindowBlackman: return 0.42 - 0.5 * std::cos(kTwoPi * x / l) + 0.08 * std::cos(2.0 * kTwoPi * x / l);
        case kWindowHamming: return 0.54 - 0.46 * std::cos(kTwoPi * x / l);
        case kWindowHann: return 0.5 * (1.0 - std::cos(kTwoPi * x / l));
        case kWindowKaiser: {
            // A cosine taper over the first and last tenth.
            const int m = SaturatingCast<int>(std::trunc((static_cast<double>(n) - 2.0) / 10.0));
            // For n = 102, m is 10: points 0 to 10 rise from 0 to about 0.98, and points 91 to 101
            // mirror them.
            if (i <= m) return 0.5 * (1.0 - std::cos(kPi * x / (m + 1.0)));
            if (static_cast<long long>(i) > static_cast<long long>(n) - m - 2)
                return 0.5 * (1.0 - std::cos(kPi * (l - x) / (m + 1.0)));
            return 1.0;
        }
        // Algebraically the same triangle as the Bartlett case, since h is l / 2.
        case kWindowTriangular: return 1.0 - std::fabs(1.0 - 2.0 * x / l);
        case kWindowWelch: {
            const double r = (x - h) / h;
            return 1.0 - r * r;
        }
        // kWindowPretel and kWindowNone also land here.
        default: return 1.0;
    }
}

