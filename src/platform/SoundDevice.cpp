/*
 * Checks the order of sound calls and delivers completions to the owner only while they are still
 * wanted. Each direction is opened, prepared and then started, input also needing its buffer
 * added; the public methods check these steps by flags and leave the device work to the Do
 * methods. A start takes a new session number, and an event posted through PostCompletion runs the
 * callback only if its number is still the live one. The mutex covers the shared session state but
 * not the flags, so the public methods belong on one thread.
 */
#include "platform/SoundDevice.h"

#include <mutex>

#include "platform/EventQueue.h"

WaveFormat WaveFormat::Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame, and at 44100 Hz 176400 bytes a second. The
    // division comes first, so bits must be a multiple of 8.
    f.blockAlign = static_cast<uint16_t>(bits / 8 * channels);
    f.avgBytesPerSec = f.blockAlign * rate;
    return f;
}

const char* SoundErrorText(SoundError error) {
    switch (error) {
        case SoundError::kOutputFormat: return "The waveform device can't play this format.";
        case SoundError::kOutputOpen: return "Failed to open waveform output device.";
        case SoundError::kOutputPrepare: return "Unable to prepare wave header.";
        case SoundError::kOutputWrite: return "Failed to write block to device";
        case SoundError::kInputFormat: return "The waveform device can't read this format.";
        case SoundError::kInputOpen: return "Failed to open waveform input device.";
        case SoundError::kInputPrepare: return "Unable to prepare input wave header.";
        case SoundError::kInputRead: return "Failed to read block from device";
    }
    return "";
}

// What a posted completion needs at delivery time. Held by shared pointer so that an
// event still in the queue after the device is gone finds it marked dead.
struct SoundDevice::Shared {
    std::mutex mutex;
    bool alive = true;
    // Both directions draw from this one counter, so their numbers differ; it starts at 1 because
    // 0 stands for no session.
    uint64_t nextSession = 1;
    uint64_t session[2] = {0, 0};  // the live session per direction; 0: none
    // Kept apart from session, which reset and delivery set to 0, so that CurrentSession can still
    // answer afterwards.
    uint64_t last[2] = {0, 0};     // the last session started per direction
    SoundCallback callback[2];
};

namespace {
int Index(SoundDirection d) { return d == SoundDirection::kOutput ? 0 : 1; }
}  // namespace

SoundDevice::SoundDevice() : m_shared(std::make_shared<Shared>()) {}

// The derived part is already destroyed here and its Do methods can no longer be reached, so a
// derived class has to stop and close its device in its own destructor.
SoundDevice::~SoundDevice() {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->alive = false;
    m_shared->callback[0] = nullptr;
    m_shared->callback[1] = nullptr;
}

// Clearing the live session is what cancels a completion already queued. Reset keeps the callback
// for the next start; closing drops it.
void SoundDevice::Invalidate(SoundDirection direction, bool dropCallback) {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->session[Index(direction)] = 0;
    if (dropCallback) m_shared->callback[Index(direction)] = nullptr;
}

uint64_t SoundDevice::CurrentSession(SoundDirection direction) const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->last[Index(direction)];
}

void SoundDevice::PostCompletion(SoundDirection direction, uint64_t session, uint32_t bytes) {
    // The event holds a weak reference and never touches the device itself, which may be gone by
    // delivery.
    std::weak_ptr<Shared> weak = m_shared;
    GetEventQueue()->Post([weak, direction, session, bytes] {
        std::shared_ptr<Shared> shared = weak.lock();
        if (!shared) return;
        SoundCallback callback;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            int i = Index(direction);
            // If session 7 was reset and session 8 started meanwhile, the event for 7 finds 8 here
            // and is dropped.
            if (!shared->alive || shared->session[i] != session) return;
            // One completion per start.
            shared->session[i] = 0;
            // Copied out so that it runs after the lock is released: a callback that restarts or
            // closes the device takes this same non-recursive mutex.
            callback = shared->callback[i];
        }
        if (callback) callback(SoundEvent{direction, session, bytes});
    });
}

int SoundDevice::OpenOutput(const WaveFormat& format, SoundCallback callback) {
    if (m_outputOpen) return kSoundDeviceError;
    int r = DoOpenOutput(format);
    if (r != kSoundOk) return r;
    m_outputOpen = true;
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->callback[0] = std::move(callback);
    m_shared->session[0] = 0;
    return kSoundOk;
}

int SoundDevice::PrepareOutput(const uint8_t* data, uint32_t bytes) {
    if (!m_outputOpen) return kSoundNotOpen;
    if (!data || bytes == 0) return kSoundBadBuffer;
    int r = DoPrepareOutput(data, bytes);
    if (r == kSoundOk) m_outputPrepared = true;
    return r;
}

int SoundDevice::WriteOutput(uint32_t loops) {
    if (!m_outputOpen) return kSoundNotOpen;
    if (!m_outputPrepared) return kSoundBadBuffer;
    uint64_t session;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        session = m_shared->nextSession++;
        // Made live before the device starts, so that a completion posted during DoWriteOutput
        // already matches. Starting again replaces the number, which drops the earlier start's
        // pending completion.
        m_shared->session[0] = session;
        m_shared->last[0] = session;
    }
    int r = DoWriteOutput(loops == 0 ? 1 : loops, session);
    // A failed start leaves no live session, though CurrentSession still answers its number.
    if (r != kSoundOk) Invalidate(SoundDirection::kOutput, false);
    return r;
}

void SoundDevice::ResetOutput() {
    // Cancelled first, so that a completion posted while the device resets finds no live session.
    // The buffer stays prepared, and WriteOutput may follow directly.
    Invalidate(SoundDirection::kOutput, false);
    if (m_outputOpen) DoResetOutput();
}

int SoundDevice::UnprepareOutput() {
    // Nothing prepared counts as success, which lets CloseOutput call this unconditionally.
    if (!m_outputPrepared) return kSoundOk;
    DoUnprepareOutput();
    m_outputPrepared = false;
    return kSoundOk;
}

void SoundDevice::CloseOutput() {
    Invalidate(SoundDirection::kOutput, true);
    if (!m_outputOpen) return;
    // Playing stops before the buffer is released, and the device is closed last.
    DoResetOutput();
    UnprepareOutput();
    DoCloseOutput();
    m_outputOpen = false;
}

bool SoundDevice::IsOutputOpen() const { return m_outputOpen; }

int SoundDevice::OpenInput(const WaveFormat& format, SoundCallback callback) {
    if (m_inputOpen) return kSoundDeviceError;
    int r = DoOpenInput(format);
    if (r != kSoundOk) return r;
    m_inputOpen = true;
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->callback[1] = std::move(callback);
    m_shared->session[1] = 0;
    return kSoundOk;
}

int SoundDevice::PrepareInput(uint8_t* buffer, uint32_t bytes) {
    if (!m_inputOpen) return kSoundNotOpen;
    if (!buffer || bytes == 0) return kSoundBadBuffer;
    int r = DoPrepareInput(buffer, bytes);
    if (r == kSoundOk) m_inputPrepared = true;
    return r;
}

int SoundDevice::AddInputBuffer() {
    if (!m_inputOpen) return kSoundNotOpen;
    if (!m_inputPrepared) return kSoundBadBuffer;
    int r = DoAddInputBuffer();
    if (r == kSoundOk) m_inputAdded = true;
    return r;
}

int SoundDevice::StartInput() {
    if (!m_inputOpen) return kSoundNotOpen;
    // An added buffer is also a prepared one: AddInputBuffer demands it and UnprepareInput clears
    // both flags.
    if (!m_inputAdded) return kSoundBadBuffer;
    uint64_t session;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        session = m_shared->nextSession++;
        m_shared->session[1] = session;
        m_shared->last[1] = session;
    }
    int r = DoStartInput(session);
    if (r != kSoundOk) Invalidate(SoundDirection::kInput, false);
    return r;
}

void SoundDevice::ResetInput() {
    Invalidate(SoundDirection::kInput, false);
    // Unlike output, input needs another AddInputBuffer before it can start again, though the
    // buffer stays prepared.
    m_inputAdded = false;
    if (m_inputOpen) DoResetInput();
}

int SoundDevice::UnprepareInput() {
    if (!m_inputPrepared) return kSoundOk;
    DoUnprepareInput();
    m_inputPrepared = false;
    m_inputAdded = false;
    return kSoundOk;
}

void SoundDevice::CloseInput() {
    Invalidate(SoundDirection::kInput, true);
    if (!m_inputOpen) return;
    // The session is already cancelled, so the device is reset directly; UnprepareInput then
    // clears the added flag.
    DoResetInput();
    UnprepareInput();
    DoCloseInput();
    m_inputOpen = false;
}

bool SoundDevice::IsInputOpen() const { return m_inputOpen; }

namespace {
SoundDevice* g_device = nullptr;
}

SoundDevice* GetSoundDevice() { return g_device; }
void SetSoundDevice(SoundDevice* device) { g_device = device; }
