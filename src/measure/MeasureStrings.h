// String ids of the measurement subsystem's own messages.
#pragma once

#include <cstdint>

// Ids passed to LoadString for messages and titles. CheckStart returns one of them as the reason
// for refusing to start and 0 for no objection, so 0 must stay unused.
enum MeasureString : uint32_t {
    kStrRecord = 4035,
    kStrRecording = 6075,
    kStrResultDescription = 6119,
    kStrBadRate = 6500,
    kStrBadSweepSteps = 6501,
    kStrBadLogSweep = 6502,
    kStrBadWarble = 6503,
    kStrBadNoise = 6504,
    kStrBadMeasureSize = 6505,
    kStrBadTimes = 6506,
    kStrBadDistortionFrequency = 6507,
    kStrWaveNotRead = 6508,
    kStrSignalNotBuilt = 6509,
    // Also shown for silent input, whose results would be 0 / 0.
    kStrNotFinite = 6510,
    kStrShortWindow = 6585,
    kStrPassiveOutsideJig = 6586,
    kStrNoPassiveValue = 6587,
    kStrInputClipped = 6970,
    kStrDistortionStepFailed = 6971,
};
