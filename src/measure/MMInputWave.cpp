/*
 * Builds a 16-bit record buffer 0.2 s longer than the wanted duration, hands it to the sound
 * device and later finds where the played signal begins in it. StartRecording generates the buffer
 * when there is none, closes any earlier input, then opens, prepares and starts the device.
 * Reading with search set goes through FindSignalStart, which runs afresh at each call, so data,
 * count and lead agree only while samples and search settings stay unchanged. Counts are in
 * frames, but FindSignalStart answers an interleaved sample index.
 */
#include "measure/MMInputWave.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/NumericCast.h"
#include "platform/UserInterface.h"

CALV_IMPLEMENT_CLASS(CMMInputWave, CMMWave, 0xF6, false, sizeof(CMMInputWave))

CMMInputWave::CMMInputWave(int32_t rate, float seconds, int32_t channels, uint16_t kind)
    : m_channels(channels), m_kind(kind) {
    m_requestedRate = rate;
    m_duration = seconds;
}

CMMInputWave::~CMMInputWave() {
    // The base destructor frees the samples before it looks at the current input, so the input is
    // closed here, while the buffer passed to PrepareInput still exists.
    if (GetCurrentInputWave() == this) StopInput();
}

int CMMInputWave::Generate() {
    uint16_t channels = static_cast<uint16_t>(m_channels > 0 && m_channels <= 2 ? m_channels : 2);
    SetFormat(channels, 1.0f, m_duration, m_requestedRate);
    // m_frameCount keeps the wanted duration; only the byte count includes the extra 0.2 s. One
    // second at 44100 Hz gives 44100 + 8820 = 52920 frames, or 211680 bytes in stereo.
    uint64_t frames = static_cast<uint64_t>(m_frameCount) +
                      SaturatingCast<uint32_t>(m_format.samplesPerSec * 0.2);
    if (frames > kMaxWaveFrames) {
        m_byteCount = 0;
        m_frameCount = 0;
        return 1;
    }
    m_byteCount = static_cast<uint32_t>(frames * channels * 2);
    // An 8-bit device counts as success with no samples, so StartRecording tests the buffer again
    // after Generate.
    if (m_format.bitsPerSample != 16) return 0;
    if (m_byteCount == 0) return 1;
    try {
        m_samples.assign(m_byteCount / 2, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int CMMInputWave::StartRecording(SoundCallback window) {
    if (m_samples.empty()) {
        if (Generate() != 0) return 0;
        // Without 16-bit input there is no buffer to hand to the device.
        if (m_samples.empty()) {
            ShowMessage(SoundErrorText(SoundError::kInputFormat), UserInterface::kWarning);
            return 0;
        }
    }
    StopInput();
    SoundDevice* device = GetSoundDevice();
    if (!device || device->QueryInputFormat(m_format) != kSoundOk) {
        ShowMessage(SoundErrorText(SoundError::kInputFormat), UserInterface::kWarning);
        return 0;
    }
    if (!window) window = [](const SoundEvent&) {};
    if (device->OpenInput(m_format, window) != kSoundOk) {
        ShowMessage(SoundErrorText(SoundError::kInputOpen), UserInterface::kWarning);
        return 0;
    }
    // Both are set before PrepareInput because StopInput closes the device only for a current wave
    // marked open; the failure paths below depend on it.
    m_inputOpen = true;
    SetCurrentInputWave(this);
    if (device->PrepareInput(reinterpret_cast<uint8_t*>(m_samples.data()), m_byteCount) != kSoundOk) {
        ShowMessage(SoundErrorText(SoundError::kInputPrepare), UserInterface::kWarning);
        StopInput();
        return 0;
    }
    if (device->AddInputBuffer() != kSoundOk || device->StartInput() != kSoundOk) {
        ShowMessage(SoundErrorText(SoundError::kInputRead), UserInterface::kWarning);
        StopInput();
        return 0;
    }
    return 0;
}

size_t CMMInputWave::FindSignalStart(uint32_t* lead) const {
    if (lead) *lead = 0;
    const int16_t* s = m_samples.data();
    const int64_t total = static_cast<int64_t>(m_samples.size());
    const int64_t channels = m_channels > 0 ? m_channels : 2;
    // Step between a sample and the same channel's previous one; the first frame and indexes
    // outside the buffer count as no step.
    auto d = [&](int64_t i) -> int {
        if (i < channels || i >= total) return 0;
        return std::abs(static_cast<int>(s[i]) - static_cast<int>(s[i - channels]));
    };
    double x = static_cast<double>(m_format.samplesPerSec) * static_cast<double>(channels);
    int64_t end = static_cast<int64_t>(0.2 * x);
    int64_t start = static_cast<int64_t>(0.05 * x);
    int64_t n = static_cast<int64_t>(m_byteCount) / (channels * 2);
    if (end > n) end = n - 1;
    if (start > n) start = n - 1;
    if (start < 0) start = 0;

    // The channel that gives time zero: the one asked for, else the one with the largest step.
    const bool fixed = m_startChannel >= 0 && m_startChannel < channels;
    int64_t best = start;
    int largest = 0;
    for (int64_t i = start; i < end; ++i) {
        if (fixed && i % channels != m_startChannel) continue;
        if (d(i) > largest) {
            largest = d(i);
            best = i;
        }
    }
    if (largest == 0) {
        // Nothing but silence: the window's end.
        int64_t i = end > 12 ? end - 8 : 0;
        return static_cast<size_t>(channels * (i / channels));
    }
    // The onset is the first step of a quarter of the largest: the signal's own first sample
    // when nothing rounds it, a converter's ringing ahead of it stays well below.
    const int threshold = std::max(1, largest / 4);
    // Starts on the same channel as best and moves by whole frames. With a largest step of 8000
    // the threshold is 2000; the loop ends at best at the latest.
    int64_t i = start + ((best - start) % channels);
    while (i < best && d(i) < threshold) i += channels;
    const int64_t onset = i / channels;
    // Four frames ahead of the onset are time zero; more is kept before it, so that a
    // converter's ringing ahead of the onset is recorded and a gate can take it in.
    const int64_t want = kOnsetLeadFrames + std::min<int64_t>(kRingFrames, m_ringLimit);
    // An onset at frame 3000 with the default limit gives want 132, first 2868 and a lead of 128;
    // an onset at frame 50 gives first 0 and lead 46.
    const int64_t first = std::max<int64_t>(0, onset - want);
    if (lead) *lead = static_cast<uint32_t>(std::max<int64_t>(0, onset - kOnsetLeadFrames - first));
    return static_cast<size_t>(first * channels);
}

uint32_t CMMInputWave::GetLead(int search) {
    if (!search || m_samples.empty()) return 0;
    uint32_t lead = 0;
    FindSignalStart(&lead);
    return lead;
}

const int16_t* CMMInputWave::GetData(int search) {
    if (m_samples.empty()) return nullptr;
    if (!search) return m_samples.data();
    size_t at = FindSignalStart();
    if (at >= m_samples.size()) at = m_samples.size() - m_samples.size() % 2;
    return m_samples.data() + at;
}

uint32_t CMMInputWave::GetCount(int search) {
    if (m_samples.empty()) return 0;
    const uint32_t channels = m_channels > 0 ? static_cast<uint32_t>(m_channels) : 2;
    uint32_t k = static_cast<uint32_t>((GetData(search) - m_samples.data()) / channels);
    uint32_t t = m_byteCount / (2 * channels);
    if (k >= t) return 0;
    // Frames left after the skipped k, but no more than the duration: with t 52920 and k 2868 the
    // answer is 44100. The sum is 64-bit so that it cannot wrap.
    return static_cast<uint64_t>(m_frameCount) + k < t ? m_frameCount : t - k;
}
