// A simulated sound card in virtual time: its output drives a measuring rig around a device
// under test, and its stereo input records what the rig gives back. A started recording is
// rendered on the main thread as soon as the event queue runs, from whatever the output has
// been given by then, and completes at once (virtual time runs as fast as the program asks).
//
// The rig (data on the left input, reference on the right):
//   kJig:       output -> reference resistor -> node -> series resistance -> device -> ground;
//               left = node, right = output.
//   kDirect:    left = the device's response applied to the output, right = output.
//   kInputTest: left = output through a large resistor into the card's input impedance,
//               right = output (a short).
// Each input has a gain, both add noise, and the output passes a polynomial nonlinearity.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/SoundDevice.h"

// The device calls at which a fault can be injected.
enum class SimCall : uint32_t {
    kQueryOutput, kOpenOutput, kPrepareOutput, kWriteOutput,
    kQueryInput, kOpenInput, kPrepareInput, kAddInput, kStartInput,
    kCount,
};

struct SimRig {
    enum Wiring { kJig, kDirect, kInputTest };
    Wiring wiring = kJig;
    double referenceResistor = 10.0;
    double seriesResistance = 0.0;
    double inputResistance = 1e12;   // the card's input
    double inputCapacitance = 0.0;   // farads
    double testResistor = 10000.0;   // kInputTest
    int sourceChannel = 0;           // the output channel that drives the rig
    bool swapInputs = false;         // data on the right, reference on the left
};

class SimSoundCard : public SoundDevice {
public:
    using Transfer = std::function<std::complex<double>(double hz)>;

    SimSoundCard();
    ~SimSoundCard() override;

    // The rig and the device under test: its impedance (kJig) or its response (kDirect).
    SimRig rig;
    Transfer impedance = [](double) { return std::complex<double>(8.0, 0.0); };
    Transfer response = [](double) { return std::complex<double>(1.0, 0.0); };
    double leftGain = 1.0;
    double rightGain = 1.0;
    int latencyFrames = 0;          // input frames before the output reaches the input
    double noise = 0.0;             // peak of uniform noise, in sample units
    double a2 = 0.0, a3 = 0.0;      // y = x + a2 x^2 + a3 x^3 on the full-scale output
    bool silentInputs = false;      // nothing connected: the inputs record silence
    bool antiAlias = false;         // both inputs pass a converter's anti-alias low-pass
    bool holdInput = false;         // a started recording never completes

    // Faults of a running device, each in force until cleared.
    bool errorAfterStart = false;   // the input fails once started: it completes having recorded nothing
    double recordedPart = 1.0;      // the recording stops short: only this part of the buffer is filled
    bool duplicateCompletions = false;  // every completion is delivered twice
    bool holdOutput = false;        // a play completion never arrives
    // Input frames per output frame: the input runs at another rate than the one asked for,
    // or its clock drifts against the output's.
    double inputClockRatio = 1.0;

    // Capabilities; one device each by default, every format, left/right volume.
    std::vector<SoundCaps> outputCaps;
    std::vector<SoundCaps> inputCaps;
    bool duplex = true;             // input and output may be open at once

    // Fault injection: the next call of each kind fails (cleared once it has).
    void FailNext(SimCall call) { m_fail[static_cast<uint32_t>(call)] = true; }
    void FailAlways(SimCall call, bool on) { m_failAlways[static_cast<uint32_t>(call)] = on; }
    int CallCount(SimCall call) const { return m_calls[static_cast<uint32_t>(call)]; }
    // Clears every injected fault, of the calls and of the running device.
    void ClearFaults();

    uint16_t LeftVolume() const { return m_leftVolume; }
    uint16_t RightVolume() const { return m_rightVolume; }
    int RecordingsRendered() const { return m_rendered; }

    int GetOutputDeviceCount() override { return static_cast<int>(outputCaps.size()); }
    int GetInputDeviceCount() override { return static_cast<int>(inputCaps.size()); }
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
    int DoAddInputBuffer() override;
    int DoStartInput(uint64_t session) override;
    void DoResetInput() override;
    void DoCloseInput() override;

private:
    bool Fails(SimCall call);
    bool Accepts(const std::vector<SoundCaps>& caps, const WaveFormat& format) const;
    void Render(uint64_t session);

    bool m_fail[static_cast<uint32_t>(SimCall::kCount)] = {};
    bool m_failAlways[static_cast<uint32_t>(SimCall::kCount)] = {};
    int m_calls[static_cast<uint32_t>(SimCall::kCount)] = {};
    std::shared_ptr<int> m_token = std::make_shared<int>(0);

    WaveFormat m_outFormat;
    const uint8_t* m_outData = nullptr;
    uint32_t m_outBytes = 0;
    uint32_t m_outLoops = 0;
    bool m_playing = false;
    uint16_t m_leftVolume = 0xFFFF;
    uint16_t m_rightVolume = 0xFFFF;

    WaveFormat m_inFormat;
    uint8_t* m_inBuffer = nullptr;
    uint32_t m_inBytes = 0;
    bool m_recording = false;
    int m_rendered = 0;
    std::minstd_rand m_random{12345};
};
