// The noise signal's samples: uniform noise from the process-wide generator, band-limited
// and made pink by the dataset filter on a temporary time dataset, scaled to the peak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// `count` values scaled to peak `amplitude`; empty when nothing could be built (a band that
// filters everything away leaves no peak to scale to).
std::vector<double> MakeShapedNoise(size_t count, int32_t requestedRate, double amplitude, float start, float end,
                                    bool bandLimited, bool white);

// The process-wide generator of integers 0 to 32767 (fixed start state, never reseeded).
int NoiseRandom();
