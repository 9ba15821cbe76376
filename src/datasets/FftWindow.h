// The ten FFT windows, in the order of the "Windowing" lists.
#pragma once

enum WindowType : int {
    kWindowBartlett = 0,
    kWindowBlackman = 1,
    kWindowHamming = 2,
    kWindowHann = 3,
    kWindowKaiser = 4,
    kWindowParzen = 5,
    kWindowPretel = 6,
    kWindowTriangular = 7,
    kWindowNone = 8,  // "Uniform (none)": callers skip the multiplication
    kWindowWelch = 9,
};

inline constexpr int kWindowCount = 10;

// The weight of point i (0 <= i < N) of an N-point window; 1 for an unknown type.
double WindowValue(int i, int n, int type);
