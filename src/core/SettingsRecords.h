// The fixed-size settings records kept as raw bytes under "Structures": little-endian 32-bit
// integers and IEEE single floats in memory order, no padding. Members carry the defaults
// that apply when a record cannot be read.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "records are stored in memory order");

#pragma pack(push, 1)

// "Measure": the measurement set-up.
struct MeasureSettings {
    int32_t sampleRate = 44100;
    int32_t sampleSize = 2048;  // measurement signal length in samples, a power of two
    int32_t reserved = 1;       // kept and written back as read
    int32_t emphasis = 0;
    int32_t reverseChannels = 0;  // 1: data on the right input
    float referenceResistor = 10.0f;
    float seriesResistance = 0.2f;
    float inputResistance = 1000000.0f;
    float inputCapacitance = 0.0f;
    float volume = 50.0f;  // percent
};

// One chart kind's markers in "Marker".
struct MarkerEntry {
    int32_t shown = 0;
    float marker1 = 0.0f;
    float marker2 = 0.0f;
};

// "Marker": entries for chart kinds 0 time, 1 frequency, 2 impedance.
struct MarkerSettings {
    MarkerEntry kinds[3] = {{0, 0.0f, 10.0f}, {0, 20.0f, 1000.0f}, {0, 20.0f, 1000.0f}};
};

// "RecordingInfo": the play and record options, read and written on demand.
struct RecordingInfo {
    int32_t recording = 0;
    int32_t continuous = 0;
    int32_t loopPlay = 0;
    int32_t playOutput = 1;
    int32_t dataType = 0;
    float volume = 100.0f;
    int32_t dataChannel = 1;
    int32_t referenceChannel = 0;
    int32_t outputChannels = 1;
    float reserved1 = 100.0f;
    float reserved2 = 100.0f;
    float playSeconds = 0.1f;
    float recordSeconds = 0.1f;
};

#pragma pack(pop)

static_assert(sizeof(MeasureSettings) == 40);
static_assert(sizeof(MarkerEntry) == 12);
static_assert(sizeof(MarkerSettings) == 36);
static_assert(sizeof(RecordingInfo) == 52);
static_assert(std::is_trivially_copyable_v<MeasureSettings> && std::is_trivially_copyable_v<MarkerSettings> &&
              std::is_trivially_copyable_v<RecordingInfo>);

// "EnclosureInfo" is one 32-bit word of curve switches; unreadable, its low five bits are set.
using EnclosureInfo = uint32_t;
inline constexpr EnclosureInfo kEnclosureInfoDefaultBits = 0x1F;
inline constexpr uint32_t kEnclosureInfoSize = 4;
