// The sound card through ALSA: one named PCM (normally "default", which PipeWire and
// PulseAudio also serve) for playback and capture. A worker thread per direction moves the
// samples; completions reach the owner as main-thread events (SoundDevice::PostCompletion).
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/SoundDevice.h"

// Repeats ALSA's own declaration of its handle, so that code including this header does not need
// the ALSA headers. C++ allows the same typedef twice.
typedef struct _snd_pcm snd_pcm_t;

// Handles, formats and buffers are plain members that the workers read, so preparing and closing
// join the worker first. Volumes and stop flags are atomic because they change while a worker
// runs.
class AlsaSoundDevice : public SoundDevice {
public:
    explicit AlsaSoundDevice(std::string pcmName = "default");
    ~AlsaSoundDevice() override;

    // One PCM name means one device per direction: the caps calls accept index 0 or kMappedDevice.
    int GetOutputDeviceCount() override { return 1; }
    int GetInputDeviceCount() override { return 1; }
    int GetOutputCaps(int device, SoundCaps& caps) override;
    int GetInputCaps(int device, SoundCaps& caps) override;
    int QueryOutputFormat(const WaveFormat& format) override;
    int QueryInputFormat(const WaveFormat& format) override;
    int SetOutputVolume(uint16_t left, uint16_t right) override;

protected:
    int DoOpenOutput(const WaveFormat& format) override;
    int DoPrepareOutput(const uint8_t* data, uint32_t bytes) override;
    int DoWriteOutput(uint32_t loops, uint64_t session) override;
    void DoResetOutput() override;
    void DoCloseOutput() override;
    int DoOpenInput(const WaveFormat& format) override;
    int DoPrepareInput(uint8_t* buffer, uint32_t bytes) override;
    int DoStartInput(uint64_t session) override;
    void DoResetInput() override;
    void DoCloseInput() override;

private:
    int Caps(bool capture, SoundCaps& caps);
    int Query(bool capture, const WaveFormat& format);
    void StopOutputThread();
    void StopInputThread();
    void PlayLoop(uint32_t loops, uint64_t session);
    void RecordLoop(uint64_t session);

    std::string m_name;
    snd_pcm_t* m_out = nullptr;
    snd_pcm_t* m_in = nullptr;
    WaveFormat m_outFormat;
    WaveFormat m_inFormat;
    // Borrowed from the caller, never freed here; the byte counts beside the two buffers are
    // rounded down to whole frames.
    const uint8_t* m_outData = nullptr;
    uint32_t m_outBytes = 0;
    uint8_t* m_inBuffer = nullptr;
    uint32_t m_inBytes = 0;
    // 0xFFFF is full volume, at which PlayLoop leaves samples unchanged.
    std::atomic<uint16_t> m_leftVolume{0xFFFF};
    std::atomic<uint16_t> m_rightVolume{0xFFFF};
    // Each must be joined before it is assigned again or destroyed, or std::thread ends the
    // program.
    std::thread m_outThread;
    std::thread m_inThread;
    std::atomic<bool> m_stopOut{false};
    std::atomic<bool> m_stopIn{false};
};
