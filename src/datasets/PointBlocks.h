// The vector loops behind CDataSet::GetComplexPoints and SetComplexPoints, and the
// smoothing's windows. The first two compute a block of points with the approximations of
// PointMath.h and mark in `slow` every point where the result could differ from what the
// point-by-point path gives or stores; the caller redoes those points that way.
#pragma once

#include <cstdint>

inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// re + j im of stored points first .. first + count - 1 of a dataset of n points, all with
// phase, on the grid start + step i in amplitude mode `mode`; out to re[0 ..], im[0 ..].
void ComplexOfStoredPoints(const int32_t* amplitudes, const int32_t* phases, int first, int count, int n, double start,
                           double step, int mode, float* re, float* im, int64_t* slow);
// The stored amplitude and phase of re[k] + j im[k], k < count, in amplitude mode `mode`.
void StoredOfComplexPoints(const double* re, const double* im, int count, int mode, int32_t* amplitudes,
                           int32_t* phases, int64_t* slow);

// The smoothing window from[k] .. to[k] of points j = first + k, k < count, of n points on the
// grid start + step j, step > 0 and finite, for windows of ratio c (f / c .. f c, bent at the
// ends of the data), or -1 in both where a point keeps its value: IndexOf's arithmetic.
void SmoothingWindowsOfPoints(int first, int count, int n, double start, double step, double c, int* from, int* to);
