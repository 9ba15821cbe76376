/*
 * Imitates a sound card without hardware. The open and prepare calls remember formats and buffer
 * pointers, and injected faults can make them fail. Writing the output posts its completion at
 * once, while starting the input posts a task that computes the whole recording later. That task
 * reads the remembered output buffer at the input's clock, distorts it, filters it through the rig
 * by FFT, and writes samples with gain and noise. The output must therefore be written before the
 * task runs, and its buffer must stay valid until then.
 */
#include "platform/simcard/SimSoundCard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/EventQueue.h"
#include "platform/NumericCast.h"

namespace {

using Cx = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;

// In-place radix-2 FFT; n is a power of two. inverse: unscaled.
void Fft(std::vector<Cx>& a, bool inverse) {
    size_t n = a.size();
    // Bit-reversal reordering: j counts in reversed bit order, so for n = 8, i = 1 pairs with j =
    // 4 and i = 3 with j = 6. The test i < j swaps a pair once instead of swapping it back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of length len / 2 into one of length len; wl is the
    // step between the roots of unity, and its sign of angle sets the direction.
    for (size_t len = 2; len <= n; len <<= 1) {
        double ang = kTwoPi / static_cast<double>(len) * (inverse ? 1 : -1);
        Cx wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            Cx w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                Cx u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Two impedances side by side: 8 and 8 give 4. Opposite reactances can sum to exactly zero, where
// a large finite value avoids the division.
Cx Parallel(Cx a, Cx b) {
    Cx s = a + b;
    if (std::abs(s) == 0.0) return Cx(1e6, 1e6);
    return a * b / s;
}

// Applies the transfer `h` (of frequency in Hz) to the real signal x at `rate`: linear
// convolution, by zero padding to twice the length.
std::vector<double> Filter(const std::vector<double>& x, double rate,
                           const std::function<Cx(double)>& h) {
    // 1000 samples give n = 2048. The padding keeps the tail of the convolution from wrapping
    // round onto the start; an empty signal gives n = 1 and an empty result.
    size_t n = 1;
    while (n < 2 * x.size()) n <<= 1;
    std::vector<Cx> a(n);
    for (size_t i = 0; i < x.size(); ++i) a[i] = x[i];
    Fft(a, false);
    for (size_t k = 0; k <= n / 2; ++k) {
        // The transfer at 0 Hz is taken just above it, where reactive parts are finite.
        double f = std::max(rate * static_cast<double>(k) / static_cast<double>(n), 1e-3);
        Cx g = h(f);
        // One non-finite bin would spread through the inverse transform into the whole signal, so
        // it is dropped.
        if (!std::isfinite(g.real()) || !std::isfinite(g.imag())) g = 0.0;
        // Bins 0 and n / 2 are their own mirror images and must stay real. Other bins are changed
        // in pairs, k and n - k with conjugate gains, so that the result is a real signal.
        if (k == 0 || k == n / 2) {
            a[k] *= g.real();
        } else {
            a[k] *= g;
            a[n - k] *= std::conj(g);
        }
    }
    Fft(a, true);
    std::vector<double> y(x.size());
    // The inverse transform is unscaled, hence the division by n.
    for (size_t i = 0; i < x.size(); ++i) y[i] = a[i].real() / static_cast<double>(n);
    return y;
}

SoundCaps DefaultCaps(const char* name, uint16_t channels, uint32_t support) {
    SoundCaps c;
    c.manufacturerId = 1;
    c.productId = 1;
    c.driverVersion = 0x0100;
    c.name = name;
    // Sets the twelve bits that Accepts can test, so both widths and both channel counts pass.
    c.formats = 0xFFF;
    c.channels = channels;
    c.support = support;
    return c;
}

}  // namespace

SimSoundCard::SimSoundCard() {
    outputCaps.push_back(DefaultCaps("Simulated output", 2, kSupportVolume | kSupportLRVolume));
    inputCaps.push_back(DefaultCaps("Simulated input", 2, 0));
}

// Closing belongs here because virtual calls made from the base destructor no longer reach this
// class's overrides.
SimSoundCard::~SimSoundCard() {
    CloseInput();
    CloseOutput();
}

// Counts the call whether or not it fails. A lasting fault is tested first, so a one-time fault
// stays armed while the lasting one is on.
bool SimSoundCard::Fails(SimCall call) {
    uint32_t i = static_cast<uint32_t>(call);
    ++m_calls[i];
    if (m_failAlways[i]) return true;
    if (m_fail[i]) {
        m_fail[i] = false;
        return true;
    }
    return false;
}

int SimSoundCard::GetOutputCaps(int device, SoundCaps& caps) {
    // The mapped device stands for device 0, which the range test still rejects when the list is
    // empty.
    if (device == kMappedDevice) device = 0;
    if (device < 0 || device >= static_cast<int>(outputCaps.size())) return kSoundNoDevice;
    caps = outputCaps[static_cast<size_t>(device)];
    return kSoundOk;
}

int SimSoundCard::GetInputCaps(int device, SoundCaps& caps) {
    if (device == kMappedDevice) device = 0;
    if (device < 0 || device >= static_cast<int>(inputCaps.size())) return kSoundNoDevice;
    caps = inputCaps[static_cast<size_t>(device)];
    return kSoundOk;
}

bool SimSoundCard::Accepts(const std::vector<SoundCaps>& caps, const WaveFormat& f) const {
    if (caps.empty() || f.formatTag != 1 || f.samplesPerSec == 0) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
    // Any rate, as long as the width and channels exist at some rate.
    uint32_t bit = (f.channels == 2 ? 2u : 1u) << (f.bitsPerSample == 16 ? 2 : 0);
    // 16-bit stereo gives bit = 2 << 2 = 8 and mask 0x888: the same combination in three groups of
    // four bits, of which one is enough.
    uint32_t mask = bit | bit << 4 | bit << 8;
    return (caps.front().formats & mask) != 0;
}

int SimSoundCard::QueryOutputFormat(const WaveFormat& format) {
    if (Fails(SimCall::kQueryOutput)) return kSoundBadFormat;
    return Accepts(outputCaps, format) ? kSoundOk : kSoundBadFormat;
}

int SimSoundCard::QueryInputFormat(const WaveFormat& format) {
    if (Fails(SimCall::kQueryInput)) return kSoundBadFormat;
    return Accepts(inputCaps, format) ? kSoundOk : kSoundBadFormat;
}

int SimSoundCard::SetOutputVolume(uint16_t left, uint16_t right) {
    m_leftVolume = left;
    m_rightVolume = right;
    return kSoundOk;
}

int SimSoundCard::DoOpenOutput(const WaveFormat& format) {
    if (Fails(SimCall::kOpenOutput)) return kSoundDeviceError;
    if (!Accepts(outputCaps, format)) return kSoundBadFormat;
    // Without duplex, whichever direction opens first blocks the other; DoOpenInput has the
    // matching test.
    if (!duplex && IsInputOpen()) return kSoundDeviceError;
    m_outFormat = format;
    return kSoundOk;
}

int SimSoundCard::DoPrepareOutput(const uint8_t* data, uint32_t bytes) {
    if (Fails(SimCall::kPrepareOutput)) return kSoundDeviceError;
    // Just the pointer is kept, and Render reads through it later.
    m_outData = data;
    m_outBytes = bytes;
    return kSoundOk;
}

// Resets the faults but keeps the call counts, the rig, the gains and the noise.
void SimSoundCard::ClearFaults() {
    for (uint32_t c = 0; c < static_cast<uint32_t>(SimCall::kCount); ++c) m_fail[c] = m_failAlways[c] = false;
    holdInput = errorAfterStart = duplicateCompletions = holdOutput = false;
    recordedPart = 1.0;
    inputClockRatio = 1.0;
}

int SimSoundCard::DoWriteOutput(uint32_t loops, uint64_t session) {
    if (Fails(SimCall::kWriteOutput)) return kSoundDeviceError;
    m_outLoops = loops;
    m_playing = true;
    // A held output already counts as playing, so a recording still hears it.
    if (holdOutput) return kSoundOk;
    // The buffer completes at once in virtual time.
    uint64_t bytes = static_cast<uint64_t>(m_outBytes) * loops;
    // The product is formed in 64 bits and capped: 0x40000000 bytes looped 8 times report
    // 0xFFFFFFFF instead of wrapping to 0.
    const auto played = static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
    // m_playing stays true after the completion, until a reset or close, because the recording is
    // rendered later and needs the output.
    PostCompletion(SoundDirection::kOutput, session, played);
    if (duplicateCompletions) PostCompletion(SoundDirection::kOutput, session, played);
    return kSoundOk;
}

void SimSoundCard::DoResetOutput() { m_playing = false; }

void SimSoundCard::DoCloseOutput() {
    m_playing = false;
    m_outData = nullptr;
    m_outBytes = 0;
}

int SimSoundCard::DoOpenInput(const WaveFormat& format) {
    if (Fails(SimCall::kOpenInput)) return kSoundDeviceError;
    if (!Accepts(inputCaps, format)) return kSoundBadFormat;
    if (!duplex && IsOutputOpen()) return kSoundDeviceError;
    m_inFormat = format;
    return kSoundOk;
}

int SimSoundCard::DoPrepareInput(uint8_t* buffer, uint32_t bytes) {
    if (Fails(SimCall::kPrepareInput)) return kSoundDeviceError;
    m_inBuffer = buffer;
    m_inBytes = bytes;
    return kSoundOk;
}

int SimSoundCard::DoAddInputBuffer() {
    if (Fails(SimCall::kAddInput)) return kSoundDeviceError;
    return kSoundOk;
}

int SimSoundCard::DoStartInput(uint64_t session) {
    if (Fails(SimCall::kStartInput)) return kSoundDeviceError;
    m_recording = true;
    if (holdInput) return kSoundOk;
    // Rendered on the main thread once the caller has returned (and has started its output).
    std::weak_ptr<int> token = m_token;
    GetEventQueue()->Post([this, token, session] {
        // The token dies with the card, so a task that outlives the card returns before touching
        // it.
        if (token.expired()) return;
        Render(session);
    });
    return kSoundOk;
}

void SimSoundCard::DoResetInput() { m_recording = false; }

void SimSoundCard::DoCloseInput() {
    m_recording = false;
    m_inBuffer = nullptr;
    m_inBytes = 0;
}

void SimSoundCard::Render(uint64_t session) {
    // A task left over from a recording that was reset, closed or replaced by a newer session does
    // nothing.
    if (!m_recording || !m_inBuffer || CurrentSession(SoundDirection::kInput) != session) return;
    const uint32_t channels = m_inFormat.channels;
    const size_t frames = m_inBytes / (2u * channels);
    const double rate = m_inFormat.samplesPerSec;
    ++m_rendered;
    if (errorAfterStart) {
        m_recording = false;
        PostCompletion(SoundDirection::kInput, session, 0);
        return;
    }
    // A recording that stops short fills only the start of the buffer.
    const size_t filled = std::min(frames, static_cast<size_t>(std::max(0.0, recordedPart) * frames));

    // The source: the played output as seen by the input, in full-scale units.
    std::vector<double> source(frames, 0.0);
    // Without a running 16-bit output the source stays silent, and the recording still completes.
    if (m_playing && m_outData && !silentInputs && m_outFormat.bitsPerSample == 16) {
        const size_t outChannels = m_outFormat.channels ? m_outFormat.channels : 1;
        const size_t outFrames = m_outBytes / (2 * outChannels);
        const size_t total = outFrames * m_outLoops;
        // A mono output has one sample per frame, so pick stays 0 whatever channel the rig names.
        size_t pick = outChannels == 2 && rig.sourceChannel == 1 ? 1 : 0;
        double volume = (rig.sourceChannel == 1 ? m_rightVolume : m_leftVolume) / 65535.0;
        auto played = [&](size_t t) {
            // The remainder replays the buffer for each loop. It is never taken with outFrames =
            // 0, since total is then 0 and the loop below skips each frame.
            size_t at = (t % outFrames) * outChannels + pick;
            int16_t s;
            std::memcpy(&s, m_outData + 2 * at, 2);
            return s / 32768.0 * volume;
        };
        for (size_t k = 0; k < frames; ++k) {
            // The output's time of this input frame, between two output frames when the
            // clocks differ.
            double t = (static_cast<double>(k) - latencyFrames) / inputClockRatio;
            if (t < 0 || t >= static_cast<double>(total)) continue;
            // With latencyFrames = 10 and inputClockRatio = 2, input frame 15 gives t = 2.5,
            // halfway between output frames 2 and 3.
            const auto t0 = static_cast<size_t>(t);
            const double frac = t - static_cast<double>(t0);
            double x = played(t0);
            // The last output frame has no successor and is used as it is.
            if (frac > 0 && t0 + 1 < total) x += frac * (played(t0 + 1) - x);
            source[k] = x + a2 * x * x + a3 * x * x * x;
        }
    }

    auto zin = [this](double f) {
        Cx r(rig.inputResistance, 0.0);
        // Without capacitance the input is purely resistive; returning here also avoids dividing
        // by zero. Filter keeps f above zero for the other case.
        if (rig.inputCapacitance <= 0) return r;
        return Parallel(r, Cx(0.0, -1.0 / (kTwoPi * f * rig.inputCapacitance)));
    };
    std::function<Cx(double)> data;
    switch (rig.wiring) {
        case SimRig::kJig:
            // A voltage divider: with a 10 ohm reference, an 8 ohm device and a negligible input
            // load, the node carries 8 / 18 = 0.444 of the output.
            data = [this, zin](double f) {
                Cx load = Parallel(Cx(rig.seriesResistance, 0.0) + impedance(f), zin(f));
                return load / (Cx(rig.referenceResistor, 0.0) + load);
            };
            break;
        case SimRig::kDirect:
            data = response;
            break;
        case SimRig::kInputTest:
            // The same divider with the input itself as the load: an input of 10000 ohms behind a
            // 10000 ohm resistor gives 0.5.
            data = [this, zin](double f) { return zin(f) / (Cx(rig.testResistor, 0.0) + zin(f)); };
            break;
    }
    // The converters' anti-alias low-pass, the same on both inputs so it cancels in their
    // ratio. Cut off sharply at half the rate, a coil's rising impedance rings for thousands
    // of samples on both sides of each step, and what rings before the recording starts is
    // never recorded; rolled off, the ringing stays within a few samples.
    auto converter = [rate, this](double f) {
        if (!antiAlias) return 1.0;
        const double edge = 0.45 * rate, stop = 0.5 * rate;
        if (f >= stop) return 0.0;
        if (f <= edge) return 1.0;
        // A half cosine falls from 1 to 0 between the edges: at a rate of 48000 it starts at 21600
        // Hz, passes 0.5 at 22800 Hz and ends at 24000 Hz.
        return 0.5 * (1.0 + std::cos(kTwoPi / 2 * (f - edge) / (stop - edge)));
    };
    std::vector<double> dataSignal = Filter(source, rate, [&](double f) { return data(f) * converter(f); });
    std::vector<double> refSignal =
        antiAlias ? Filter(source, rate, [&](double f) { return Cx(converter(f), 0.0); }) : source;

    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    auto sample = [&](double v) {
        // Noise is in sample units, so it is added after scaling by 32768. The clamp follows it,
        // since full scale 1.0 becomes 32768, one more than a sample holds.
        if (noise > 0) v += noise * uniform(m_random);
        return SaturatingRound<int16_t>(std::clamp(v, -32768.0, 32767.0));
    };
    int16_t* out = reinterpret_cast<int16_t*>(m_inBuffer);
    // Frames from filled onwards keep what the buffer held before.
    for (size_t k = 0; k < filled; ++k) {
        double left = dataSignal[k], right = refSignal[k];
        if (rig.swapInputs) std::swap(left, right);
        left *= leftGain;
        right *= rightGain;
        int16_t l = sample(left * 32768.0);
        // A mono recording keeps just the left input, which is the reference when the inputs are
        // swapped.
        if (channels == 2) {
            int16_t r = sample(right * 32768.0);
            std::memcpy(out + 2 * k, &l, 2);
            std::memcpy(out + 2 * k + 1, &r, 2);
        } else {
            std::memcpy(out + k, &l, 2);
        }
    }
    // Ending the recording before posting keeps a second task of this session from rendering
    // again. The byte count covers just the filled part: 1000 stereo frames report 4000.
    m_recording = false;
    const auto bytes = static_cast<uint32_t>(filled * 2 * channels);
    PostCompletion(SoundDirection::kInput, session, bytes);
    if (duplicateCompletions) PostCompletion(SoundDirection::kInput, session, bytes);
}
