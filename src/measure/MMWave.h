// A buffer of 16-bit PCM samples with its wave format, the base of the test signals and of
// the record buffer; it plays itself through the sound device and reads and writes itself
// as a RIFF WAVE stream. Also the process-wide sound state: the one current output wave, the
// one current input wave, the device's sample width and rates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/SoundDevice.h"

class CDataSet;

// Result codes of the RIFF reader and writer.
enum WaveFileResult : int {
    kWaveOk = 0,
    kWaveNoStream = 100,
    kWaveNoRiff = 101,
    kWaveNoFormat = 102,
    kWaveShort = 103,
    kWaveNoData = 104,
    kWaveNotPcm = 105,
};

class CMMWave : public CObject {
    CALV_DECLARE_CLASS(CMMWave)
public:
    CMMWave();
    ~CMMWave() override;
    CMMWave(const CMMWave&) = delete;
    CMMWave& operator=(const CMMWave&) = delete;

    // RIFF WAVE in and out of the archive (stops the current output first).
    void Serialize(CArchive& ar) override;
    virtual int Free();
    // Builds the samples: 0 done (also when the device is not 16-bit), 1 failed.
    virtual int Generate();
    virtual const int16_t* GetData(int search);
    virtual uint32_t GetCount(int search);
    // The frames of GetData(search) that lie before the signal's time zero.
    virtual uint32_t GetLead(int) { return 0; }
    virtual int SetFormat(uint16_t channels, float level, float seconds, int32_t rate);

    // Plays the wave `loops` times; failures are shown to the user. `window` receives the
    // output-done completion (none: nobody).
    int Play(SoundCallback window, float volume, float balance, uint32_t loops);
    static int StopOutput();
    static int StopInput();

    // RIFF WAVE bytes; the reader's and writer's codes.
    int ReadRiff(const uint8_t* data, size_t size);
    int WriteRiff(std::vector<uint8_t>& out) const;
    // Files: 0 done, 1 the file could not be opened or is no readable PCM wave.
    int ReadWaveFile(const std::string& path);
    int WriteWaveFile(const std::string& path);

    // Fills the datasets (either may be null) with the left and right channel, from the
    // start of the signal when `search` is set.
    int ToDataSets(CDataSet* left, CDataSet* right, int search);

    bool HasSamples() const { return !m_samples.empty(); }
    const std::vector<int16_t>& Samples() const { return m_samples; }
    uint32_t GetByteCount() const { return m_byteCount; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    const WaveFormat& GetFormat() const { return m_format; }
    uint16_t GetAmplitude() const { return m_amplitude; }
    int32_t GetRequestedRate() const { return m_requestedRate; }
    void SetRequestedRate(int32_t rate) { m_requestedRate = rate; }
    float GetDuration() const { return m_duration; }
    float GetVolume() const { return m_volume; }
    float GetBalance() const { return m_balance; }
    // The buffer handed to the device by the last Play (lead-in and samples).
    uint32_t GetPlayLength() const;
    bool PlaysFromSamples() const { return m_playIsSamples; }

    // The left and right device volume words of the volume law.
    static void VolumeWords(float volume, float balance, uint16_t& left, uint16_t& right);
    // The silent lead-in put before the samples, in bytes.
    static uint32_t LeadInBytes(uint32_t samplesPerSec, uint16_t channels);

protected:
    // Takes `samples` as the wave's samples (byte count stays as set).
    void AdoptSamples(std::vector<int16_t> samples) { m_samples = std::move(samples); }
    void FreeSamples();

    std::vector<int16_t> m_samples;
    uint32_t m_byteCount = 0;
    uint32_t m_frameCount = 0;
    WaveFormat m_format;
    uint16_t m_amplitude = 0;
    int32_t m_requestedRate = 22050;
    float m_duration = 1.0f;
    float m_volume = 50.0f;
    float m_balance = 50.0f;
    std::vector<uint8_t> m_playBuffer;  // lead-in and a copy of the samples
    bool m_playIsSamples = false;       // after a file read: played from the samples
    bool m_outputOpen = false;
    bool m_inputOpen = false;

    friend class CMMInputWave;
};

// The device queries of the output device; the list is filled once.
const std::vector<int32_t>& GetSampleRates();
int32_t GetMaxSampleRate();
int GetDeviceBits();
// Forgets the cached rate list (a new device was set).
void ResetSampleRates();
// The wave whose output device is open, and the record buffer whose input is open.
CMMWave* GetCurrentOutputWave();
CMMWave* GetCurrentInputWave();
void SetCurrentInputWave(CMMWave* wave);

// The largest number of frames a wave is built with; more counts as an allocation failure.
inline constexpr uint32_t kMaxWaveFrames = 1u << 27;
