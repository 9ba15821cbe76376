/*
 * Builds the test signals as mono 16-bit sample buffers. CMMSignalWave::Generate runs one frame
 * for the computed signals: a hook before the format, the format itself, a hook after it, then a
 * zeroed buffer that the signal's Compute fills and the wave adopts. Compute gets the rate from
 * the format that was set, not the requested one, and reports failure by emptying the buffer. The
 * user-defined wave skips this frame and reads its samples from a wave file.
 */
#include "measure/Signals.h"

#include <cmath>
#include <new>

#include "datasets/MlsTaps.h"
#include "measure/NoiseShaping.h"
#include "platform/NumericCast.h"

// The entries name CMMWave as the base even for classes that derive through CMMSignalWave, which
// has no entry of its own. The third argument differs in each entry.
CALV_IMPLEMENT_CLASS(CMMSineWave, CMMWave, 0xF2, false, sizeof(CMMSineWave))
CALV_IMPLEMENT_CLASS(CMMSquareWave, CMMWave, 0xF3, false, sizeof(CMMSquareWave))
CALV_IMPLEMENT_CLASS(CMMPulseWave, CMMWave, 0xF4, false, sizeof(CMMPulseWave))
CALV_IMPLEMENT_CLASS(CMMNoiseWave, CMMWave, 0xF7, false, sizeof(CMMNoiseWave))
CALV_IMPLEMENT_CLASS(CMMSweepWave, CMMWave, 0xF8, false, sizeof(CMMSweepWave))
CALV_IMPLEMENT_CLASS(CMMTonesWave, CMMWave, 0xFD, false, sizeof(CMMTonesWave))
CALV_IMPLEMENT_CLASS(CMMMlsWave, CMMWave, 0xFB, false, sizeof(CMMMlsWave))
CALV_IMPLEMENT_CLASS(CMMSawtoothWave, CMMWave, 0xFC, false, sizeof(CMMSawtoothWave))
CALV_IMPLEMENT_CLASS(CMMWarbleWave, CMMWave, 0xFE, false, sizeof(CMMWarbleWave))
CALV_IMPLEMENT_CLASS(CMMUserDefWave, CMMWave, 0xF9, false, sizeof(CMMUserDefWave))

namespace {
constexpr double kPi = 3.14159265358979323846;
}

int16_t QuantizeSample(double x) { return SaturatingCast<int16_t>(x + 0.49); }

int CMMSignalWave::Generate() {
    BeforeFormat();
    SetFormat(1, 1.0f, m_duration, m_requestedRate);
    // Runs before the size check below, so a length raised by the hook must still pass the frame
    // limit.
    if (!AfterFormat()) return 1;
    if (m_format.bitsPerSample != 16) return 0;
    if (m_frameCount == 0 || m_frameCount > kMaxWaveFrames) {
        // Both counts are cleared so that the refused wave does not claim frames it has no samples
        // for.
        m_frameCount = 0;
        m_byteCount = 0;
        return 1;
    }
    std::vector<int16_t> samples;
    try {
        samples.assign(m_frameCount, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    Compute(samples, static_cast<double>(m_format.samplesPerSec), static_cast<double>(m_amplitude));
    if (samples.empty()) return 1;
    AdoptSamples(std::move(samples));
    return 0;
}

void CMMSineWave::Compute(std::vector<int16_t>& out, double r, double a) {
    const double w = 2 * kPi * m_frequency / r;
    // Degrees to radians: a phase of 90 starts the wave at its peak.
    const double phase = m_phase * kPi / 180;
    for (size_t i = 0; i < out.size(); ++i) out[i] = QuantizeSample(std::sin(i * w + phase) * a);
}

void CMMSquareWave::BeforeFormat() {
    // Percent to thousandths of a period: a duty of 50 becomes 500.
    m_dutyThousandths = static_cast<uint16_t>(SaturatingCast<int32_t>(m_duty * 10.0));
}

void CMMSquareWave::Compute(std::vector<int16_t>& out, double r, double a) {
    // The counter c runs through each period in thousandths; 1000 Hz at 8000 samples per second
    // moves it by 125 a sample.
    const double step = m_frequency / r * 1000;
    const int16_t high = static_cast<int16_t>(a), low = static_cast<int16_t>(-a);
    double c = 0;
    for (auto& s : out) {
        c += step;
        // One subtraction is enough while the frequency is below the rate, since step is then
        // under 1000.
        if (c >= 1000) c -= 1000;
        uint16_t t = static_cast<uint16_t>(SaturatingCast<int32_t>(c));
        s = m_dutyThousandths < t ? low : high;
    }
}

void CMMPulseWave::Compute(std::vector<int16_t>& out, double r, double a) {
    const double step = m_frequency * 100.0 / r;
    const int16_t p = static_cast<int16_t>(m_negative ? -a : a);
    // Milliseconds to samples: 2 ms at 48000 gives 96.
    const int64_t w = SaturatingCast<int64_t>(r * m_width * 0.001);
    // Starting at a full period makes the very first sample open a pulse.
    double c = 100.0;
    int64_t j = 1;
    for (auto& s : out) {
        if (c >= 100) {
            // The pulse lasts w samples, or one when w is below 1. The period is taken off c only
            // at the pulse's last sample, while c keeps advancing during a repeating pulse, so the
            // width does not change the spacing between pulse starts.
            if (j < w) {
                ++j;
            } else {
                c -= 100;
                j = 1;
            }
            s = p;
        } else {
            s = 0;
        }
        // Without repetition c stays at 0 after the first pulse, and the rest is silence.
        if (m_repeating) c += step;
    }
}

void CMMNoiseWave::Compute(std::vector<int16_t>& out, double r, double a) {
    std::vector<double> v = MakeShapedNoise(out.size(), static_cast<int32_t>(r), a, m_start, m_end, m_bandLimited != 0,
                                            m_white != 0);
    // A result of another length counts as failure; the emptied buffer makes Generate return 1.
    if (v.size() != out.size()) {
        out.clear();
        return;
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = SaturatingCast<int16_t>(v[i]);
}

void CMMSweepWave::Compute(std::vector<int16_t>& out, double r, double a) {
    double start = m_start, end = m_end;
    if (end < start) {
        // The limits are put in rising order and stored back, so the sweep runs upward whichever
        // way they were given.
        std::swap(start, end);
        m_start = static_cast<float>(start);
        m_end = static_cast<float>(end);
    }
    const double n = static_cast<double>(out.size());
    double ph = 0, t0 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        // f is the position in the sweep, from 0 to n. Stepped mode holds m_steps + 1 plateaus and
        // needs m_steps above 0: with 4 steps and 1000 samples, f is 0, 250, 500, 750 and 1000 for
        // 200 samples each.
        double f = m_continuous ? static_cast<double>(i)
                                : std::floor((m_steps + 1.0) * i / n) * n / m_steps;
        // The logarithmic form needs a start above 0; from 20 to 20000 Hz it passes about 632 Hz
        // halfway.
        double g = m_linear ? start + (end - start) * f / n : start * std::exp(std::log(end / start) * f / n);
        double t = i / r;
        // Summing the phase keeps the wave continuous when the frequency changes; computing it
        // from g * t would make it jump at each step.
        ph += 2 * kPi * g * (t - t0);
        t0 = t;
        out[i] = QuantizeSample(a * std::sin(ph));
    }
}

CMMTonesWave::CMMTonesWave(int32_t rate, float seconds, const int32_t* enabled, const float* frequencies,
                           const float* levels)
    : CMMSignalWave(rate, seconds) {
    for (int j = 0; j < 5; ++j) {
        m_enabled[j] = enabled[j] != 0;
        m_frequencies[j] = frequencies[j];
        m_levels[j] = levels[j];
    }
}

void CMMTonesWave::Compute(std::vector<int16_t>& out, double r, double a) {
    double sum = 0;
    for (int j = 0; j < 5; ++j)
        if (m_enabled[j]) sum += m_levels[j];
    double w[5], weight[5];
    for (int j = 0; j < 5; ++j) {
        w[j] = 2 * kPi * m_frequencies[j] / r;
        // Levels are shares of the enabled total, so the mix cannot exceed the amplitude: levels 1
        // and 3 weigh 0.25 and 0.75. A zero total gives silence instead of a division by zero.
        weight[j] = m_enabled[j] && sum != 0 ? m_levels[j] / sum : 0.0;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        double v = 0;
        for (int j = 0; j < 5; ++j)
            if (m_enabled[j]) v += std::sin(i * w[j]) * weight[j] * a;
        out[i] = QuantizeSample(v);
    }
}

bool CMMMlsWave::AfterFormat() {
    // Lengths the tap table has no row for are refused.
    if (m_length < 2 || m_length > kMlsMaxLength) return false;
    // Compute writes m_length samples without checking the buffer, so a shorter wave is lengthened
    // here; the byte count follows at two bytes per mono sample.
    if (m_frameCount < static_cast<uint32_t>(m_length)) {
        m_frameCount = static_cast<uint32_t>(m_length);
        m_byteCount = 2 * m_frameCount;
    }
    return true;
}

void CMMMlsWave::Compute(std::vector<int16_t>& out, double, double) {
    const size_t len = static_cast<size_t>(m_length);
    CMlsRegister reg(MlsFeedbackMask(MlsTapRow(m_length)));
    // The sequence has m_length - 1 values at full scale; the wave's amplitude is not applied.
    for (size_t j = 0; j + 1 < len; ++j) out[j] = reg.Next() ? -32767 : 32767;
    if (m_emphasis && len >= 2) {
        // A recursive low-pass run in place, so xPrev must keep the unfiltered sample. Its weights
        // are positive and add up to just under 1, which keeps y within 16 bits. Starting from
        // half the first sample, 32767 becomes 17474.
        int32_t xPrev = out[0] / 2, yPrev = xPrev;
        for (size_t j = 0; j + 1 < len; ++j) {
            int32_t x = out[j];
            int32_t y = static_cast<int32_t>((x + xPrev) * 0.0666058 + yPrev * 0.866788);
            out[j] = static_cast<int16_t>(y);
            yPrev = y;
            xPrev = x;
        }
    }
    for (size_t j = len - 1; j < out.size(); ++j) out[j] = 0;
}

void CMMSawtoothWave::Compute(std::vector<int16_t>& out, double r, double a) {
    // Rises from 0 to the amplitude over one period and falls back at once; the phase is
    // taken from the sample index so that long signals keep their frequency.
    const double cycles = m_frequency / r;
    for (size_t i = 0; i < out.size(); ++i) {
        double y = static_cast<double>(i) * cycles;
        y -= std::floor(y);
        out[i] = QuantizeSample(a * y);
    }
}

void CMMWarbleWave::Compute(std::vector<int16_t>& out, double r, double a) {
    // The spread is in octaves around the centre: 1000 Hz with a spread of 1 runs from about 707
    // to 1414 Hz.
    const double k = std::pow(2.0, m_spread / 2.0);
    const double low = m_centre / k, high = m_centre * k;
    // A warble faster than half the rate still moves by at least one sample per half period.
    int64_t h = SaturatingCast<int64_t>(r / (2.0 * m_rate));
    if (h < 1) h = 1;
    // The cap keeps 2 * h within 64 bits for very slow warbles.
    if (h > (int64_t{1} << 40)) h = int64_t{1} << 40;
    double ph = 0, t0 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        int64_t m = static_cast<int64_t>(i) % (2 * h);
        // Folds the second half back into a triangle: with h = 6000, sample 9000 gives m = 3000,
        // halfway between low and high.
        if (m > h) m = 2 * h - m;
        double f = low + (high - low) * static_cast<double>(m) / static_cast<double>(h);
        double t = i / r;
        ph += 2 * kPi * f * (t - t0);
        t0 = t;
        out[i] = QuantizeSample(std::sin(ph) * a);
    }
}

int CMMUserDefWave::Generate() {
    // Samples already present are kept, so the file is not read again.
    if (!m_samples.empty()) return 0;
    SetFormat(1, 1.0f, 1.0f, m_requestedRate);
    m_byteCount = 0;
    return ReadWaveFile(m_path) != 0 ? 1 : 0;
}
