// Progress of the dataset transforms: the position 100 i / n every 100 points, in 64 bits so
// that large datasets cannot overflow it.
#pragma once

#include <cstdint>

#include "core/Progress.h"

inline void ReportEvery100(int64_t i, int64_t n) {
    if (n > 0 && i % 100 == 0) SetProgress(static_cast<int>(100 * i / n));
}
