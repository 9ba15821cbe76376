// String ids of the datasets subsystem (texts in resources/strings_datasets.inc).
#pragma once

#include <cstdint>

namespace dsstr {
// Operation names.
inline constexpr uint32_t kEditProperties = 4006;
// The values are neither sorted nor consecutive: 4041 stands before 4004, and 4005 and 4013 have
// no constant here. An id cannot be derived from its neighbour.
inline constexpr uint32_t kUnknown = 4041;
inline constexpr uint32_t kCalcResponse = 4004;
inline constexpr uint32_t kCombine = 4007;
inline constexpr uint32_t kDelay = 4012;
inline constexpr uint32_t kFft = 4014;
inline constexpr uint32_t kCalcDelay = 4016;
inline constexpr uint32_t kIfft = 4017;
inline constexpr uint32_t kCalcImpedance = 4018;
inline constexpr uint32_t kInvert = 4020;
inline constexpr uint32_t kLimit = 4021;
inline constexpr uint32_t kScale = 4037;
inline constexpr uint32_t kSmooth = 4038;
inline constexpr uint32_t kCalcSplice = 4039;
inline constexpr uint32_t kTruncate = 4040;
// Result name suffixes.
inline constexpr uint32_t kSuffixFrequency = 6001;
// The suffix ids run from 6001 to 6008 without a gap, in the order listed.
inline constexpr uint32_t kSuffixHarmonic = 6002;
inline constexpr uint32_t kSuffixFft = 6003;
inline constexpr uint32_t kSuffixDelay = 6004;
inline constexpr uint32_t kSuffixIfft = 6005;
inline constexpr uint32_t kSuffixImpedance = 6006;
inline constexpr uint32_t kSuffixIntermod = 6007;
inline constexpr uint32_t kSuffixSplice = 6008;
// Stands apart from the suffix run, so a loop over suffix ids must end at 6008.
inline constexpr uint32_t kDatasetProperties = 6021;
// Progress texts.
inline constexpr uint32_t kProgressCalculating = 6900;
inline constexpr uint32_t kProgressFft = 6901;
inline constexpr uint32_t kProgressIfft = 6902;
inline constexpr uint32_t kProgressCombining = 6903;
inline constexpr uint32_t kProgressCorrelating = 6904;
inline constexpr uint32_t kProgressSmoothing = 6905;
// Lies outside the run 6900 to 6905 of the other progress texts; a range test on those would miss
// it.
inline constexpr uint32_t kProgressFiltering = 6100;
// Messages.
inline constexpr uint32_t kSelectValidReference = 6910;
// The messages share the 69xx block with the progress texts but start at 6910.
inline constexpr uint32_t kFilterOrderRange = 6911;
inline constexpr uint32_t kFilterAboveNyquist = 6912;
inline constexpr uint32_t kTransformFailed = 6913;
inline constexpr uint32_t kEmptyRange = 6914;
}  // namespace dsstr
