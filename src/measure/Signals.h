// The test signals: each computes its mono 16-bit samples at the generator's rate in
// Generate (0 done, also when the device is not 16-bit; 1 when nothing could be built).
#pragma once

#include <array>
#include <string>

#include "measure/MMWave.h"

// Base of the computed signals. A new signal supplies Compute and, where its parameters need it,
// one of the two hooks; Generate owns the order of the steps. The peak comes from m_amplitude,
// which the constructors here do not set.
class CMMSignalWave : public CMMWave {
public:
    CMMSignalWave() = default;
    CMMSignalWave(int32_t rate, float seconds) {
        // Only stored here; the format and the samples are not made until Generate runs.
        m_requestedRate = rate;
        m_duration = seconds;
    }
    int Generate() override;

protected:
    // Fills `out` (N samples at rate r, peak A); the frame is set up by Generate.
    virtual void Compute(std::vector<int16_t>& out, double r, double a) = 0;
    // Hook before the format is set (the square wave takes its duty first).
    virtual void BeforeFormat() {}
    // Hook after the format: the sequence may lengthen the wave; false refuses it.
    virtual bool AfterFormat() { return true; }
};

// The conversion of generated values to samples: nearest for positive values, biased
// toward zero for negative ones.
int16_t QuantizeSample(double x);

// A steady sine whose phase is computed from the sample index, so rounding errors do not build up
// over a long signal.
class CMMSineWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMSineWave)
public:
    CMMSineWave() = default;
    CMMSineWave(int32_t rate, float seconds, float frequency, float phase)
        : CMMSignalWave(rate, seconds), m_frequency(frequency), m_phase(phase) {}
protected:
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    // Frequency in Hz and starting phase in degrees.
    float m_frequency = 0, m_phase = 0;
};

// Alternates between plus and minus the amplitude, starting high, with the duty as the high share
// of the period.
class CMMSquareWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMSquareWave)
public:
    CMMSquareWave() = default;
    CMMSquareWave(int32_t rate, float seconds, float frequency, float duty)
        : CMMSignalWave(rate, seconds), m_frequency(frequency), m_duty(duty) {}
protected:
    void BeforeFormat() override;
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    float m_frequency = 0, m_duty = 0;
    // Derived from m_duty at the start of each Generate and the only duty value Compute reads; it
    // is 0 until then.
    uint16_t m_dutyThousandths = 0;
};

// Pulses of one polarity with zeros between them, either one at the start or a train at the given
// frequency.
class CMMPulseWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMPulseWave)
public:
    CMMPulseWave() = default;
    CMMPulseWave(int32_t rate, float seconds, float frequency, float widthMs, int32_t negative, int32_t repeating)
        : CMMSignalWave(rate, seconds), m_frequency(frequency), m_width(widthMs), m_negative(negative),
          m_repeating(repeating) {}
protected:
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    // The width is in milliseconds and is turned into whole samples at the actual rate.
    float m_frequency = 0, m_width = 0;
    int32_t m_negative = 0, m_repeating = 0;
};

// Passes the band limits and flags to MakeShapedNoise, which also receives the amplitude, so its
// values are only converted to 16 bits here.
class CMMNoiseWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMNoiseWave)
public:
    CMMNoiseWave() = default;
    CMMNoiseWave(int32_t rate, float seconds, float start, float end, int32_t bandLimited, int32_t white)
        : CMMSignalWave(rate, seconds), m_start(start), m_end(end), m_bandLimited(bandLimited), m_white(white) {}
protected:
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    float m_start = 0, m_end = 0;
    int32_t m_bandLimited = 0, m_white = 0;
};

// A sine that moves from the lower to the higher limit over the whole signal, smoothly or in
// steps, with linear or logarithmic spacing.
class CMMSweepWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMSweepWave)
public:
    CMMSweepWave() = default;
    CMMSweepWave(int32_t rate, float seconds, float start, float end, int32_t steps, int32_t continuous,
                 int32_t linear)
        : CMMSignalWave(rate, seconds), m_start(start), m_end(end), m_steps(steps), m_continuous(continuous),
          m_linear(linear) {}
protected:
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    // Compute may swap these two, so after Generate m_start is not above m_end.
    float m_start = 0, m_end = 0;
    // m_steps counts the intervals, one fewer than the frequencies played, and is ignored when
    // m_continuous is set.
    int32_t m_steps = 0, m_continuous = 0, m_linear = 0;
};

// A sum of up to five sines that all start at phase 0.
class CMMTonesWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMTonesWave)
public:
    CMMTonesWave() = default;
    // Each pointer must lead to at least five entries; they are copied, so the arrays need not
    // outlive the call.
    CMMTonesWave(int32_t rate, float seconds, const int32_t* enabled, const float* frequencies, const float* levels);
protected:
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    std::array<uint8_t, 5> m_enabled{};
    std::array<float, 5> m_frequencies{};
    // Relative weights, not absolute levels: doubling all of them leaves the signal unchanged.
    std::array<float, 5> m_levels{};
};

// One pass of a two-valued shift register sequence, optionally low-pass filtered, followed by
// zeros to the end of the wave. A default-constructed object has length 0, which AfterFormat
// refuses.
class CMMMlsWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMMlsWave)
public:
    CMMMlsWave() = default;
    CMMMlsWave(int32_t rate, float seconds, int32_t length, int32_t emphasis)
        : CMMSignalWave(rate, seconds), m_length(length), m_emphasis(emphasis) {}
    // One more than the number of sequence values, as the sample after them is a zero.
    int32_t GetLength() const { return m_length; }
protected:
    bool AfterFormat() override;
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    int32_t m_length = 0, m_emphasis = 0;
};

// A one-sided ramp: with a positive amplitude the samples do not go below 0, so the signal has an
// offset of about half the amplitude.
class CMMSawtoothWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMSawtoothWave)
public:
    CMMSawtoothWave() = default;
    CMMSawtoothWave(int32_t rate, float seconds, float frequency) : CMMSignalWave(rate, seconds), m_frequency(frequency) {}
protected:
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    float m_frequency = 0;
};

// A sine whose frequency swings in a triangle between two limits, starting at the lower one. The
// swing is linear in Hz, so its midpoint lies above the centre when the spread is not 0.
class CMMWarbleWave : public CMMSignalWave {
    CALV_DECLARE_CLASS(CMMWarbleWave)
public:
    CMMWarbleWave() = default;
    CMMWarbleWave(int32_t rate, float seconds, float centre, float spread, float warbleRate)
        : CMMSignalWave(rate, seconds), m_centre(centre), m_spread(spread), m_rate(warbleRate) {}
protected:
    void Compute(std::vector<int16_t>& out, double r, double a) override;
private:
    // Centre in Hz, total spread in octaves, and full swings per second.
    float m_centre = 0, m_spread = 0, m_rate = 0;
};

// Derives from CMMWave directly, since its samples are read rather than computed and neither
// Compute nor the hooks apply.
class CMMUserDefWave : public CMMWave {
    CALV_DECLARE_CLASS(CMMUserDefWave)
public:
    CMMUserDefWave() = default;
    // The path is only stored; a file that cannot be read shows up as a 1 from Generate.
    CMMUserDefWave(int32_t rate, const std::string& path) : m_path(path) { m_requestedRate = rate; }
    int Generate() override;
    const std::string& GetPath() const { return m_path; }
private:
    std::string m_path;
};
