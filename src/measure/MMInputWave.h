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
    // The interleaved sample index where the signal starts.
    size_t FindSignalStart() const;
    // Direct access for the device and for tests.
    std::vector<int16_t>& Buffer() { return m_samples; }

private:
    int32_t m_channels = 2;
    uint16_t m_kind = 0;
};
