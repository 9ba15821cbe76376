// The stereo record buffer: 0.2 s longer than its duration, filled by one input start, and
// searched for the start of the played signal.
#pragma once

#include "measure/MMWave.h"

class CMMInputWave : public CMMWave {
    CALV_DECLARE_CLASS(CMMInputWave)
public:
    CMMInputWave() = default;
    CMMInputWave(int32_t rate, float seconds, int32_t channels, uint16_t kind);
    ~CMMInputWave() override;

    int Generate() override;
    const int16_t* GetData(int search) override;
    uint32_t GetCount(int search) override;
    // Opens the input and starts filling the buffer; failures are shown to the user.
    int StartRecording(SoundCallback window);

    int32_t GetChannels() const { return m_channels; }
    uint16_t GetKind() const { return m_kind; }
    // The interleaved sample index where the recording's time data begin: shortly before the
    // signal's onset on the start channel. `lead`, when given, receives the frames kept
    // before time zero.
    size_t FindSignalStart(uint32_t* lead = nullptr) const;
    uint32_t GetLead(int search) override;
    // The channel whose onset is time zero (a measurement's reference); -1: the channel
    // with the largest step.
    void SetStartChannel(int channel) { m_startChannel = channel; }
    // At most this many frames before time zero (a short period must keep its time zero).
    void SetRingLimit(int frames) { m_ringLimit = frames; }
    // Time zero lies this many frames ahead of the onset, and the time data begin this many
    // more before it: a converter's anti-alias filter rings for some tens of frames ahead of
    // a step, and a gate that cuts that ringing off ripples the spectrum.
    static constexpr int kOnsetLeadFrames = 4;
    static constexpr int kRingFrames = 128;
    // Direct access for the device and for tests.
    std::vector<int16_t>& Buffer() { return m_samples; }

private:
    int32_t m_channels = 2;
    uint16_t m_kind = 0;
    int m_startChannel = -1;
    int m_ringLimit = kRingFrames;
};
