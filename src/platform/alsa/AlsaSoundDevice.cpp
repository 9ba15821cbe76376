/*
 * Plays and records through ALSA handles opened non-blocking, so that each worker thread waits in
 * short slices and notices its stop flag. A stream is opened, then prepared, then written or
 * started; preparing fixes the buffer and its whole-frame length, which the worker reads without a
 * lock. Preparing, starting, resetting and closing therefore join the worker before they touch
 * that state. A transfer that runs to its end posts its byte count with the session it was started
 * under.
 */
#include "platform/alsa/AlsaSoundDevice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kRates[3] = {11025, 22050, 44100};
// Latency the device may add: well inside the 0.05 s before the start-of-signal window.
constexpr unsigned kLatencyUs = 30000;
constexpr int kWaitMs = 50;

snd_pcm_format_t AlsaFormat(uint16_t bits) {
    return bits == 16 ? SND_PCM_FORMAT_S16_LE : bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_UNKNOWN;
}

// The blockAlign test ties the frame size to the other fields: 16-bit stereo must give 2 * 16 / 8
// = 4. It also keeps the divisor used for whole-frame rounding from being zero.
bool Plausible(const WaveFormat& f) {
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec > 0 &&
           f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// `*pcm` is set only on full success, so after a failure the caller holds null and has nothing to
// close.
int OpenPcm(const std::string& name, bool capture, const WaveFormat& f, snd_pcm_t** pcm) {
    *pcm = nullptr;
    if (!Plausible(f)) return kSoundBadFormat;
    snd_pcm_t* p = nullptr;
    if (snd_pcm_open(&p, name.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                     SND_PCM_NONBLOCK) < 0)
        return kSoundNoDevice;
    // The 1 permits ALSA to resample, so a rate the hardware lacks may still be accepted.
    if (snd_pcm_set_params(p, AlsaFormat(f.bitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                           f.channels, f.samplesPerSec, 1, kLatencyUs) < 0) {
        snd_pcm_close(p);
        return kSoundBadFormat;
    }
    *pcm = p;
    return kSoundOk;
}

// Waits until the device can take or give frames, or the stop flag is raised.
bool WaitReady(snd_pcm_t* pcm, const std::atomic<bool>& stop) {
    while (!stop.load()) {
        // The wait is bounded so that a raised flag is seen within about 50 ms even when the
        // device stays silent; a timeout returns 0 and goes round again.
        int r = snd_pcm_wait(pcm, kWaitMs);
        if (r > 0) return true;
        if (r < 0 && snd_pcm_recover(pcm, r, 1) < 0) return false;
    }
    return false;
}

}  // namespace

AlsaSoundDevice::AlsaSoundDevice(std::string pcmName) : m_name(std::move(pcmName)) {}

// Done here, while this class's overrides still exist: from the base destructor virtual calls
// would no longer reach them. Destroying a std::thread that is still joinable would end the
// program.
AlsaSoundDevice::~AlsaSoundDevice() {
    CloseInput();
    CloseOutput();
}

int AlsaSoundDevice::Caps(bool capture, SoundCaps& caps) {
    snd_pcm_t* p = nullptr;
    if (snd_pcm_open(&p, m_name.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                     SND_PCM_NONBLOCK) < 0)
        return kSoundNoDevice;
    caps = SoundCaps{};
    caps.name = m_name;
    // Drops the lowest byte and keeps major and minor: a 1.2.x library gives 0x0102.
    caps.driverVersion = SND_LIB_VERSION >> 8;
    snd_pcm_hw_params_t* hw;
    // This memory lies on the function's stack, so it needs no free and must not outlive the call.
    snd_pcm_hw_params_alloca(&hw);
    unsigned maxChannels = 0;
    if (snd_pcm_hw_params_any(p, hw) >= 0) {
        snd_pcm_hw_params_get_channels_max(hw, &maxChannels);
        for (int r = 0; r < 3; ++r) {
            for (int stereo = 0; stereo < 2; ++stereo) {
                for (int wide = 0; wide < 2; ++wide) {
                    // The set calls below narrow the configuration space, so each combination has
                    // to start again from the full one.
                    snd_pcm_hw_params_any(p, hw);
                    if (snd_pcm_hw_params_test_format(p, hw, wide ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8) < 0)
                        continue;
                    snd_pcm_hw_params_set_format(p, hw, wide ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8);
                    if (snd_pcm_hw_params_test_channels(p, hw, stereo ? 2 : 1) < 0) continue;
                    snd_pcm_hw_params_set_channels(p, hw, stereo ? 2 : 1);
                    if (snd_pcm_hw_params_test_rate(p, hw, kRates[r], 0) < 0) continue;
                    // Four bits per rate, within which stereo adds 1 and 16-bit adds 2 to the bit
                    // position. 16-bit stereo at 22050 is bit 3 shifted by 4, so 0x80.
                    caps.formats |= (1u << (stereo + 2 * wide)) << (4 * r);
                }
            }
        }
    }
    snd_pcm_close(p);
    // Two is the most Plausible accepts, and the cap keeps a very large maximum from being cut by
    // the 16-bit cast. It stays 0 when no configuration could be read.
    caps.channels = static_cast<uint16_t>(std::min(maxChannels, 2u));
    // Volume is applied to the samples as they are written, per channel.
    if (!capture) caps.support = kSupportVolume | kSupportLRVolume;
    return kSoundOk;
}

int AlsaSoundDevice::GetOutputCaps(int device, SoundCaps& caps) {
    if (device != kMappedDevice && device != 0) return kSoundNoDevice;
    return Caps(false, caps);
}

int AlsaSoundDevice::GetInputCaps(int device, SoundCaps& caps) {
    if (device != kMappedDevice && device != 0) return kSoundNoDevice;
    return Caps(true, caps);
}

int AlsaSoundDevice::Query(bool capture, const WaveFormat& format) {
    // A device already open in this direction is asked about its own format.
    snd_pcm_t* open = capture ? m_in : m_out;
    // Opening the PCM a second time could fail as busy, which would make a working format look
    // unsupported.
    if (open) {
        const WaveFormat& f = capture ? m_inFormat : m_outFormat;
        return Plausible(format) && format.channels == f.channels && format.bitsPerSample == f.bitsPerSample &&
                       format.samplesPerSec == f.samplesPerSec
                   ? kSoundOk
                   : kSoundBadFormat;
    }
    snd_pcm_t* p = nullptr;
    int r = OpenPcm(m_name, capture, format, &p);
    if (p) snd_pcm_close(p);
    return r == kSoundOk ? kSoundOk : kSoundBadFormat;
}

int AlsaSoundDevice::QueryOutputFormat(const WaveFormat& format) { return Query(false, format); }
int AlsaSoundDevice::QueryInputFormat(const WaveFormat& format) { return Query(true, format); }

int AlsaSoundDevice::SetOutputVolume(uint16_t left, uint16_t right) {
    // PlayLoop loads both values for each chunk, so a change takes effect during playback, after
    // the frames already queued. No open device is needed.
    m_leftVolume = left;
    m_rightVolume = right;
    return kSoundOk;
}

int AlsaSoundDevice::DoOpenOutput(const WaveFormat& format) {
    int r = OpenPcm(m_name, false, format, &m_out);
    // Only an accepted format is kept; its non-zero blockAlign is what the rounding in
    // DoPrepareOutput divides by.
    if (r == kSoundOk) m_outFormat = format;
    return r;
}

int AlsaSoundDevice::DoPrepareOutput(const uint8_t* data, uint32_t bytes) {
    StopOutputThread();
    // Only the pointer is kept, so the caller's buffer must stay alive and unchanged while the
    // worker plays it.
    m_outData = data;
    // Cuts a partial frame off the end: with blockAlign 4, 1003 bytes become 1000, and 3 bytes
    // become 0, which is refused.
    m_outBytes = bytes - bytes % m_outFormat.blockAlign;
    return m_outBytes ? kSoundOk : kSoundBadBuffer;
}

int AlsaSoundDevice::DoWriteOutput(uint32_t loops, uint64_t session) {
    StopOutputThread();
    // A PCM that was dropped or ran dry takes no frames until it is prepared again.
    if (snd_pcm_prepare(m_out) < 0) return kSoundDeviceError;
    // StopOutputThread left the flag raised; it must be lowered before the thread starts, or the
    // loop would end at once.
    m_stopOut = false;
    m_outThread = std::thread([this, loops, session] { PlayLoop(loops, session); });
    return kSoundOk;
}

void AlsaSoundDevice::PlayLoop(uint32_t loops, uint64_t session) {
    const uint32_t align = m_outFormat.blockAlign;
    const uint32_t channels = m_outFormat.channels;
    const bool wide = m_outFormat.bitsPerSample == 16;
    std::vector<uint8_t> chunk;
    uint64_t played = 0;
    for (uint32_t loop = 0; loop < loops && !m_stopOut; ++loop) {
        uint32_t at = 0;
        while (at < m_outBytes && !m_stopOut) {
            if (!WaitReady(m_out, m_stopOut)) break;
            snd_pcm_sframes_t room = snd_pcm_avail_update(m_out);
            if (room < 0) {
                if (snd_pcm_recover(m_out, static_cast<int>(room), 1) < 0) return;
                continue;
            }
            // Asks for at least one frame, so a room of 0 does not lead to an empty write, and for
            // no more than the whole frames left in this pass.
            uint32_t frames = std::min<uint32_t>(static_cast<uint32_t>(std::max<snd_pcm_sframes_t>(room, 1)),
                                                 (m_outBytes - at) / align);
            // Bounds the copy and how long one volume setting holds: 4096 frames are about 93 ms
            // at 44100.
            frames = std::min<uint32_t>(frames, 4096);
            chunk.assign(m_outData + at, m_outData + at + frames * align);
            // The volume, per channel, on a copy: the caller's buffer stays as given.
            const uint16_t vol[2] = {m_leftVolume.load(), m_rightVolume.load()};
            if (wide) {
                for (uint32_t i = 0; i < frames * channels; ++i) {
                    int16_t s;
                    std::memcpy(&s, &chunk[2 * i], 2);
                    // Mono has one channel for two volumes and takes the louder.
                    uint16_t v = channels == 2 ? vol[i % 2] : std::max(vol[0], vol[1]);
                    // The product fits 32 bits even at the extremes: -32768 * 65535 is
                    // -2147450880. Volume 65535 leaves a sample as it is, and 32768 turns 10000
                    // into 5000.
                    s = static_cast<int16_t>(static_cast<int32_t>(s) * v / 65535);
                    std::memcpy(&chunk[2 * i], &s, 2);
                }
            }
            snd_pcm_sframes_t n = snd_pcm_writei(m_out, chunk.data(), frames);
            // Nothing was taken, so `at` stays and the same frames are copied and scaled afresh.
            if (n == -EAGAIN) continue;
            if (n < 0) {
                if (snd_pcm_recover(m_out, static_cast<int>(n), 1) < 0) return;
                continue;
            }
            // The device may take fewer frames than offered; the next chunk starts after those it
            // took.
            at += static_cast<uint32_t>(n) * align;
            played += static_cast<uint64_t>(n) * align;
        }
    }
    if (m_stopOut) return;
    // Let the last samples play out before reporting the buffer done.
    while (!m_stopOut) {
        snd_pcm_sframes_t delay = 0;
        // Running dry after the last sample can make the delay call fail, which here simply means
        // the sound is over.
        if (snd_pcm_delay(m_out, &delay) < 0 || delay <= 0) break;
        snd_pcm_wait(m_out, kWaitMs);
    }
    // The flag may have been raised during the wait above, and a stopped playback posts nothing.
    // The count runs over all passes, so 1000 bytes played 3 times report 3000, capped at the
    // 32-bit maximum.
    if (!m_stopOut)
        PostCompletion(SoundDirection::kOutput, session,
                       static_cast<uint32_t>(std::min<uint64_t>(played, 0xFFFFFFFFu)));
}

void AlsaSoundDevice::StopOutputThread() {
    m_stopOut = true;
    // Joining makes the thread non-joinable, so repeated calls do nothing more. The worker must
    // not call this, as a thread cannot join itself.
    if (m_outThread.joinable()) m_outThread.join();
}

void AlsaSoundDevice::DoResetOutput() {
    StopOutputThread();
    // Discards the queued frames at once; the worker is already gone, so nothing can refill the
    // queue.
    if (m_out) snd_pcm_drop(m_out);
}

void AlsaSoundDevice::DoCloseOutput() {
    // The worker uses the handle and buffer without a lock, so it must have ended before either is
    // released.
    StopOutputThread();
    if (m_out) snd_pcm_close(m_out);
    m_out = nullptr;
    m_outData = nullptr;
    m_outBytes = 0;
}

int AlsaSoundDevice::DoOpenInput(const WaveFormat& format) {
    int r = OpenPcm(m_name, true, format, &m_in);
    if (r == kSoundOk) m_inFormat = format;
    return r;
}

int AlsaSoundDevice::DoPrepareInput(uint8_t* buffer, uint32_t bytes) {
    StopInputThread();
    // The worker writes straight into this memory, so it must outlive the recording.
    m_inBuffer = buffer;
    m_inBytes = bytes - bytes % m_inFormat.blockAlign;
    return m_inBytes ? kSoundOk : kSoundBadBuffer;
}

int AlsaSoundDevice::DoStartInput(uint64_t session) {
    StopInputThread();
    if (snd_pcm_prepare(m_in) < 0) return kSoundDeviceError;
    // Capture needs an explicit start: RecordLoop waits for frames before its first read, and a
    // stream that is not running delivers none.
    if (snd_pcm_start(m_in) < 0) return kSoundDeviceError;
    m_stopIn = false;
    m_inThread = std::thread([this, session] { RecordLoop(session); });
    return kSoundOk;
}

void AlsaSoundDevice::RecordLoop(uint64_t session) {
    const uint32_t align = m_inFormat.blockAlign;
    uint32_t at = 0;
    while (at < m_inBytes && !m_stopIn) {
        if (!WaitReady(m_in, m_stopIn)) break;
        // Whole frames only, so a read cannot run past the end of the buffer.
        uint32_t frames = std::min<uint32_t>((m_inBytes - at) / align, 4096);
        snd_pcm_sframes_t n = snd_pcm_readi(m_in, m_inBuffer + at, frames);
        if (n == -EAGAIN) continue;
        if (n < 0) {
            if (snd_pcm_recover(m_in, static_cast<int>(n), 1) < 0) break;
            // Recovering from an overrun only prepares the stream, so capture is started again.
            // `at` has not moved, so later samples follow the earlier ones with no gap for those
            // lost.
            snd_pcm_start(m_in);
            continue;
        }
        at += static_cast<uint32_t>(n) * align;
    }
    // A read that failed part way completes short, and the owner reports the failure.
    if (!m_stopIn) PostCompletion(SoundDirection::kInput, session, at);
}

void AlsaSoundDevice::StopInputThread() {
    m_stopIn = true;
    if (m_inThread.joinable()) m_inThread.join();
}

void AlsaSoundDevice::DoResetInput() {
    StopInputThread();
    if (m_in) snd_pcm_drop(m_in);
}

void AlsaSoundDevice::DoCloseInput() {
    // As for output, the worker must end before its handle and buffer go.
    StopInputThread();
    if (m_in) snd_pcm_close(m_in);
    m_in = nullptr;
    m_inBuffer = nullptr;
    m_inBytes = 0;
}
