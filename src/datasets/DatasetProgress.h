// Progress of the dataset transforms: the position 100 i / n every 100 points, in 64 bits so
// that large datasets cannot overflow it.
#pragma once

#include <cstdint>

#include "core/Progress.h"

inline void ReportEvery100(int64_t i, int64_t n) {
    if (n > 0 && i % 100 == 0) SetProgress(static_cast<int>(100 * i / n));
}

// ReportEvery100(i, n) for i = first .. last - 1 (first >= 0), without a test of every i.
inline void ReportEvery100Of(int64_t first, int64_t last, int64_t n) {
    if (n <= 0) return;
    for (int64_t i = (first + 99) / 100 * 100; i < last; i += 100) SetProgress(static_cast<int>(100 * i / n));
}
