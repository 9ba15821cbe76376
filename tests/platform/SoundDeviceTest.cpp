// The sound-device layer: one completion per start, delivered only through the event queue,
// dropped after a reset or a newer start; refused buffers; the simulated card's rig.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/EventQueue.h"
#include "platform/SoundDevice.h"
#include "platform/simcard/SimSoundCard.h"

namespace {

// Collects completions so that tests can drive a simulated card and compare what arrives with what
// was started. The fixture opens, prepares and starts a direction; the card then queues its
// completion, and draining the default event queue calls the recorder. Tests therefore look at
// events or recorded samples after a drain. The callback holds a pointer to its recorder, which
// must stay in place and alive as long as an event may still reach it.
struct Recorder {
    std::vector<SoundEvent> events;
    SoundCallback Callback() {
        return [this](const SoundEvent& e) { events.push_back(e); };
    }
};

// The event queue is shared by the whole process, so it is emptied around a test. The drain in
// TearDown comes before the members are destroyed, while callbacks and sample buffers are still
// valid.
class SimCardTest : public ::testing::Test {
protected:
    void SetUp() override { GetDefaultEventQueue().DrainAll(); }
    void TearDown() override { GetDefaultEventQueue().DrainAll(); }

    // Opens the input for `frames` stereo frames at `rate` and starts it.
    void StartInput(uint32_t frames, uint32_t rate = 44100) {
        in.assign(frames * 2, 0);
        ASSERT_EQ(card.OpenInput(WaveFormat::Pcm(2, rate, 16), rec.Callback()), kSoundOk);
        ASSERT_EQ(card.PrepareInput(reinterpret_cast<uint8_t*>(in.data()), frames * 4), kSoundOk);
        ASSERT_EQ(card.AddInputBuffer(), kSoundOk);
        ASSERT_EQ(card.StartInput(), kSoundOk);
    }
    void Play(const std::vector<int16_t>& samples, uint32_t rate = 44100) {
        // Copied into the fixture because the card gets a pointer to the samples, and the argument
        // may be a temporary that is gone before the queue is drained.
        out = samples;
        ASSERT_EQ(card.OpenOutput(WaveFormat::Pcm(1, rate, 16), outRec.Callback()), kSoundOk);
        ASSERT_EQ(card.PrepareOutput(reinterpret_cast<const uint8_t*>(out.data()),
                                     static_cast<uint32_t>(out.size() * 2)),
                  kSoundOk);
        ASSERT_EQ(card.WriteOutput(1), kSoundOk);
    }

    SimSoundCard card;
    Recorder rec, outRec;
    std::vector<int16_t> in, out;
};

TEST_F(SimCardTest, CompletionsArriveOnlyFromTheQueueOncePerStart) {
    StartInput(1000);
    Play(std::vector<int16_t>(500, 1000));
    EXPECT_TRUE(rec.events.empty());  // never inside the device call
    GetDefaultEventQueue().DrainAll();
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].direction, SoundDirection::kInput);
    EXPECT_EQ(rec.events[0].bytesRecorded, 4000u);
    EXPECT_EQ(rec.events[0].session, card.CurrentSession(SoundDirection::kInput));
    ASSERT_EQ(outRec.events.size(), 1u);
    // A second drain proves that the start gave one completion and no repeat.
    GetDefaultEventQueue().DrainAll();
    EXPECT_EQ(rec.events.size(), 1u);
}

TEST_F(SimCardTest, ResetOrNewerStartDropsTheOlderCompletion) {
    StartInput(100);
    card.ResetInput();
    GetDefaultEventQueue().DrainAll();
    EXPECT_TRUE(rec.events.empty());

    // Two starts back to back: only the second completes.
    ASSERT_EQ(card.AddInputBuffer(), kSoundOk);
    ASSERT_EQ(card.StartInput(), kSoundOk);
    uint64_t first = card.CurrentSession(SoundDirection::kInput);
    card.ResetInput();
    ASSERT_EQ(card.AddInputBuffer(), kSoundOk);
    ASSERT_EQ(card.StartInput(), kSoundOk);
    GetDefaultEventQueue().DrainAll();
    ASSERT_EQ(rec.events.size(), 1u);
    // The session number identifies the start: the event that arrives must not carry the number of
    // the one that was reset.
    EXPECT_NE(rec.events[0].session, first);

    // A completion still queued when the device closes is dropped too.
    ASSERT_EQ(card.AddInputBuffer(), kSoundOk);
    ASSERT_EQ(card.StartInput(), kSoundOk);
    card.CloseInput();
    GetDefaultEventQueue().DrainAll();
    EXPECT_EQ(rec.events.size(), 1u);
}

TEST_F(SimCardTest, RefusesMissingBuffersAndCallsOutOfOrder) {
    // The open state is checked before the buffer: the same null pointer gives kSoundNotOpen here
    // and kSoundBadBuffer once the output is open.
    EXPECT_EQ(card.PrepareOutput(nullptr, 10), kSoundNotOpen);
    ASSERT_EQ(card.OpenOutput(WaveFormat::Pcm(1, 44100, 16), nullptr), kSoundOk);
    EXPECT_EQ(card.PrepareOutput(nullptr, 10), kSoundBadBuffer);
    int16_t one = 0;
    // A valid pointer with a length of zero is refused as well, so no buffer is prepared when the
    // write below is tried.
    EXPECT_EQ(card.PrepareOutput(reinterpret_cast<uint8_t*>(&one), 0), kSoundBadBuffer);
    EXPECT_EQ(card.WriteOutput(1), kSoundBadBuffer);
    ASSERT_EQ(card.OpenInput(WaveFormat::Pcm(2, 44100, 16), nullptr), kSoundOk);
    EXPECT_EQ(card.PrepareInput(nullptr, 4), kSoundBadBuffer);
    EXPECT_EQ(card.StartInput(), kSoundBadBuffer);
    EXPECT_EQ(card.CallCount(SimCall::kPrepareOutput), 0);  // nothing reached the device
}

TEST_F(SimCardTest, FormatsFollowTheCapabilities) {
    EXPECT_EQ(card.QueryOutputFormat(WaveFormat::Pcm(1, 44100, 16)), kSoundOk);
    WaveFormat bad = WaveFormat::Pcm(1, 44100, 16);
    // Channels, rate and depth stay acceptable, so the refusal can come only from the tag.
    bad.formatTag = 3;
    EXPECT_EQ(card.QueryOutputFormat(bad), kSoundBadFormat);
    EXPECT_EQ(card.QueryOutputFormat(WaveFormat::Pcm(1, 0, 16)), kSoundBadFormat);
    // With 8-bit mono alone on offer, the 16-bit format accepted above is refused, and 8 bits at
    // 44100 Hz pass.
    card.outputCaps[0].formats = kFormat11Mono8 | kFormat22Mono8 | kFormat44Mono8;
    EXPECT_EQ(card.QueryOutputFormat(WaveFormat::Pcm(1, 44100, 16)), kSoundBadFormat);
    EXPECT_EQ(card.QueryOutputFormat(WaveFormat::Pcm(1, 44100, 8)), kSoundOk);
    card.outputCaps.clear();
    SoundCaps caps;
    EXPECT_EQ(card.GetOutputCaps(SoundDevice::kMappedDevice, caps), kSoundNoDevice);
}

TEST_F(SimCardTest, InjectedFaultsFailOnceAtTheirCall) {
    // The fault is used up by the next open, which leaves the output closed; the same call then
    // succeeds without any reset.
    card.FailNext(SimCall::kOpenOutput);
    EXPECT_NE(card.OpenOutput(WaveFormat::Pcm(1, 44100, 16), nullptr), kSoundOk);
    EXPECT_FALSE(card.IsOutputOpen());
    EXPECT_EQ(card.OpenOutput(WaveFormat::Pcm(1, 44100, 16), nullptr), kSoundOk);
    card.FailNext(SimCall::kStartInput);
    // Eight samples are four stereo frames, the 16 bytes prepared below.
    in.assign(8, 0);
    ASSERT_EQ(card.OpenInput(WaveFormat::Pcm(2, 44100, 16), rec.Callback()), kSoundOk);
    ASSERT_EQ(card.PrepareInput(reinterpret_cast<uint8_t*>(in.data()), 16), kSoundOk);
    ASSERT_EQ(card.AddInputBuffer(), kSoundOk);
    EXPECT_NE(card.StartInput(), kSoundOk);
    GetDefaultEventQueue().DrainAll();
    // A start that fails must not queue a completion.
    EXPECT_TRUE(rec.events.empty());
}

// The jig: left = the node between the reference resistor and the device, right = the source;
// the latency shifts the signal; the input gains scale each channel.
TEST_F(SimCardTest, JigDividesTheSourceByTheDevice) {
    card.rig.referenceResistor = 10.0;
    card.impedance = [](double) { return std::complex<double>(10.0, 0.0); };
    card.latencyFrames = 37;
    card.rightGain = 0.8;
    StartInput(200);
    std::vector<int16_t> step(100, 20000);
    Play(step);
    GetDefaultEventQueue().DrainAll();
    ASSERT_EQ(rec.events.size(), 1u);
    // The delay of 37 frames puts the 100-frame step at frames 37 to 136: frame 36 is still
    // silent, 60 lies inside the step and 180 after it.
    EXPECT_EQ(in[2 * 36 + 1], 0);
    EXPECT_NEAR(in[2 * 60], 10000, 2);
    EXPECT_NEAR(in[2 * 60 + 1], 16000, 1);
    EXPECT_NEAR(in[2 * 180], 0, 2);
}

TEST_F(SimCardTest, VolumeAndNonlinearityShapeTheSource) {
    card.rig.wiring = SimRig::kDirect;
    card.a2 = 0.5;
    StartInput(10);
    // 16384 of 32768 is the x = 0.5 of the sum below. Play is not used because the volume has to
    // be set between opening and writing.
    out.assign(10, 16384);
    ASSERT_EQ(card.OpenOutput(WaveFormat::Pcm(1, 44100, 16), nullptr), kSoundOk);
    ASSERT_EQ(card.SetOutputVolume(65535, 0), kSoundOk);
    ASSERT_EQ(card.PrepareOutput(reinterpret_cast<uint8_t*>(out.data()), 20), kSoundOk);
    ASSERT_EQ(card.WriteOutput(1), kSoundOk);
    GetDefaultEventQueue().DrainAll();
    // x = 0.5 gives 0.5 + 0.5 * 0.25 = 0.625 of full scale.
    EXPECT_NEAR(in[1], 20480, 1);
}

}  // namespace
