// The ALSA back end against ALSA's "null" device, which exists wherever the library's own
// configuration is installed and needs no sound hardware or server.
#include <gtest/gtest.h>

#include <vector>

#include "platform/EventQueue.h"
#include "platform/alsa/AlsaSoundDevice.h"

namespace {

// Runs one capture and one playback through the device and checks what the event queue hands back.
// Both directions share a callback that appends to one vector, which needs no lock because events
// are delivered while this thread waits on the queue. The buffers belong to the test and stay
// alive until both directions are closed. A second capture is then started and reset to show that
// its completion is dropped.
TEST(AlsaNullDevice, OpensPlaysRecordsAndDeliversCompletions) {
    GetDefaultEventQueue().Drain();
    AlsaSoundDevice device("null");
    SoundCaps caps;
    ASSERT_EQ(device.GetOutputCaps(SoundDevice::kMappedDevice, caps), kSoundOk);
    EXPECT_NE(caps.formats & kFormat44Mono16, 0u);
    ASSERT_EQ(device.GetInputCaps(SoundDevice::kMappedDevice, caps), kSoundOk);
    EXPECT_NE(caps.formats & kFormat44Stereo16, 0u);

    const WaveFormat in = WaveFormat::Pcm(2, 44100, 16), out = WaveFormat::Pcm(1, 44100, 16);
    ASSERT_EQ(device.QueryInputFormat(in), kSoundOk);
    ASSERT_EQ(device.QueryOutputFormat(out), kSoundOk);

    std::vector<SoundEvent> events;
    auto record = [&events](const SoundEvent& e) { events.push_back(e); };
    // 4410 stereo frames are 0.1 s at 44100 Hz: 8820 samples, or 17640 bytes. The prepare calls
    // take bytes, hence the factor 2 on the sample counts.
    std::vector<int16_t> recording(2 * 4410, 1234);
    std::vector<int16_t> signal(4410, 1000);

    // Capture first, then playback, as a measurement does.
    ASSERT_EQ(device.OpenInput(in, record), kSoundOk);
    ASSERT_EQ(device.PrepareInput(reinterpret_cast<uint8_t*>(recording.data()),
                                  static_cast<uint32_t>(recording.size() * 2)),
              kSoundOk);
    ASSERT_EQ(device.AddInputBuffer(), kSoundOk);
    ASSERT_EQ(device.StartInput(), kSoundOk);
    ASSERT_EQ(device.OpenOutput(out, record), kSoundOk);
    ASSERT_EQ(device.SetOutputVolume(32768, 32768), kSoundOk);
    ASSERT_EQ(device.PrepareOutput(reinterpret_cast<uint8_t*>(signal.data()),
                                   static_cast<uint32_t>(signal.size() * 2)),
              kSoundOk);
    // The buffer is played twice, so the completion reports 8820 * 2 = 17640 bytes, which the
    // second factor 2 in the output check stands for.
    ASSERT_EQ(device.WriteOutput(2), kSoundOk);

    // Completions come only from the queue, on this thread.
    for (int i = 0; i < 100 && events.size() < 2; ++i) GetDefaultEventQueue().WaitAndDrain(100);
    ASSERT_EQ(events.size(), 2u);
    // The two completions may come in either order, so they are told apart by direction and not by
    // position.
    bool sawInput = false, sawOutput = false;
    for (const SoundEvent& e : events) {
        if (e.direction == SoundDirection::kInput) {
            sawInput = true;
            EXPECT_EQ(e.bytesRecorded, recording.size() * 2);
        } else {
            sawOutput = true;
            EXPECT_EQ(e.bytesRecorded, signal.size() * 2 * 2);
        }
    }
    EXPECT_TRUE(sawInput && sawOutput);

    // A reset start delivers nothing.
    ASSERT_EQ(device.AddInputBuffer(), kSoundOk);
    ASSERT_EQ(device.StartInput(), kSoundOk);
    device.ResetInput();
    // The wait is twice the 100 ms that the buffer lasts, which leaves a completion that was
    // wrongly kept time to show up.
    GetDefaultEventQueue().WaitAndDrain(200);
    EXPECT_EQ(events.size(), 2u);
    device.CloseInput();
    device.CloseOutput();
}

// A device name that ALSA cannot resolve must give an error from both the capability query and the
// open, and a failed open must leave the output closed.
TEST(AlsaNullDevice, UnknownDeviceIsReported) {
    AlsaSoundDevice device("calvenor_no_such_pcm");
    SoundCaps caps;
    EXPECT_EQ(device.GetOutputCaps(SoundDevice::kMappedDevice, caps), kSoundNoDevice);
    EXPECT_NE(device.OpenOutput(WaveFormat::Pcm(1, 44100, 16), nullptr), kSoundOk);
    EXPECT_FALSE(device.IsOutputOpen());
}

}  // namespace
