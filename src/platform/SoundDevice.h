// The sound card as the measurement code uses it: one output that plays one buffer a given
// number of times with one completion, one input that fills one buffer with one completion,
// format queries, volume, capabilities and device counts.
//
// Completions reach the owner's callback only as events on the main thread (EventQueue),
// never inside a device call. Each carries the session of the start that produced it; a
// completion whose direction has been reset, closed or started again meanwhile is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct WaveFormat {
    uint16_t formatTag = 0;  // 1: PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    static WaveFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits);
};

// Format bits of the capability records: rate x channels x width.
enum SoundFormatBits : uint32_t {
    kFormat11Mono8 = 0x1, kFormat11Stereo8 = 0x2, kFormat11Mono16 = 0x4, kFormat11Stereo16 = 0x8,
    kFormat22Mono8 = 0x10, kFormat22Stereo8 = 0x20, kFormat22Mono16 = 0x40, kFormat22Stereo16 = 0x80,
    kFormat44Mono8 = 0x100, kFormat44Stereo8 = 0x200, kFormat44Mono16 = 0x400, kFormat44Stereo16 = 0x800,
};

// Support bits of an output device.
enum SoundSupportBits : uint32_t {
    kSupportPitch = 0x1,
    kSupportPlaybackRate = 0x2,
    kSupportVolume = 0x4,
    kSupportLRVolume = 0x8,
    kSupportSync = 0x10,
    kSupportSampleAccurate = 0x20,
};

struct SoundCaps {
    int32_t manufacturerId = 0;
    int32_t productId = 0;
    uint32_t driverVersion = 0;
    std::string name;
    uint32_t formats = 0;
    uint16_t channels = 0;
    uint32_t support = 0;
};

enum class SoundDirection { kOutput, kInput };

struct SoundEvent {
    SoundDirection direction;
    uint64_t session;
    uint32_t bytesRecorded;  // input: bytes in the buffer; output: bytes played
};

using SoundCallback = std::function<void(const SoundEvent&)>;

enum SoundResult : int {
    kSoundOk = 0,
    kSoundBadFormat = 1,
    kSoundNoDevice = 2,
    kSoundBadBuffer = 3,  // no buffer, or an empty one
    kSoundNotOpen = 4,
    kSoundDeviceError = 5,
};

// The fixed texts of the wave devices' failures.
enum class SoundError {
    kOutputFormat,
    kOutputOpen,
    kOutputPrepare,
    kOutputWrite,
    kInputFormat,
    kInputOpen,
    kInputPrepare,
    kInputRead,
};
const char* SoundErrorText(SoundError error);

class SoundDevice {
public:
    static constexpr int kMappedDevice = -1;

    SoundDevice();
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    virtual int GetOutputDeviceCount() = 0;
    virtual int GetInputDeviceCount() = 0;
    // Device `device` (kMappedDevice: the default one); kSoundOk or kSoundNoDevice.
    virtual int GetOutputCaps(int device, SoundCaps& caps) = 0;
    virtual int GetInputCaps(int device, SoundCaps& caps) = 0;

    // Output. The data given to PrepareOutput must stay unchanged until CloseOutput.
    virtual int QueryOutputFormat(const WaveFormat& format) = 0;
    int OpenOutput(const WaveFormat& format, SoundCallback callback);
    int PrepareOutput(const uint8_t* data, uint32_t bytes);
    // Starts playing the prepared buffer `loops` times over (at least once).
    int WriteOutput(uint32_t loops);
    virtual int SetOutputVolume(uint16_t left, uint16_t right) = 0;
    void ResetOutput();
    int UnprepareOutput();
    void CloseOutput();
    bool IsOutputOpen() const;

    // Input. The buffer given to PrepareInput is written by the device until the completion
    // or ResetInput; a whole number of frames is recorded.
    virtual int QueryInputFormat(const WaveFormat& format) = 0;
    int OpenInput(const WaveFormat& format, SoundCallback callback);
    int PrepareInput(uint8_t* buffer, uint32_t bytes);
    int AddInputBuffer();
    int StartInput();
    void ResetInput();
    int UnprepareInput();
    void CloseInput();
    bool IsInputOpen() const;

    // The session of the last start of a direction (0 before any).
    uint64_t CurrentSession(SoundDirection direction) const;

protected:
    virtual int DoOpenOutput(const WaveFormat& format) = 0;
    virtual int DoPrepareOutput(const uint8_t* data, uint32_t bytes) = 0;
    virtual int DoWriteOutput(uint32_t loops, uint64_t session) = 0;
    virtual void DoResetOutput() = 0;
    virtual void DoUnprepareOutput() {}
    virtual void DoCloseOutput() = 0;

    virtual int DoOpenInput(const WaveFormat& format) = 0;
    virtual int DoPrepareInput(uint8_t* buffer, uint32_t bytes) = 0;
    virtual int DoAddInputBuffer() { return kSoundOk; }
    virtual int DoStartInput(uint64_t session) = 0;
    virtual void DoResetInput() = 0;
    virtual void DoUnprepareInput() {}
    virtual void DoCloseInput() = 0;

    // Posts a completion to the main thread; may be called from any thread.
    void PostCompletion(SoundDirection direction, uint64_t session, uint32_t bytes);

private:
    struct Shared;
    void Invalidate(SoundDirection direction, bool dropCallback);
    std::shared_ptr<Shared> m_shared;
    bool m_outputOpen = false;
    bool m_outputPrepared = false;
    bool m_inputOpen = false;
    bool m_inputPrepared = false;
    bool m_inputAdded = false;
};

// The device the program uses (not owned); null when none is set.
SoundDevice* GetSoundDevice();
void SetSoundDevice(SoundDevice* device);

// The program's device: the simulated card when CALVENOR_SOUND=sim, else ALSA's "default".
std::unique_ptr<SoundDevice> CreateSoundDevice();
