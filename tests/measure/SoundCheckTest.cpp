// The sound-card check's verdicts and summary against the simulated card's capabilities.
#include <gtest/gtest.h>

#include "measure/SoundCheck.h"
#include "platform/EventQueue.h"
#include "platform/simcard/SimSoundCard.h"

namespace {

// Runs the sound-card check on a simulated card described by format masks, a channel count and a
// duplex flag. Each table row fills a fresh card, runs the whole check and compares three verdict
// codes and the summary; 0 means full use, 2 lower rates only and 1 not usable. The later tests
// call the duplex check alone, with a refused query or an output already open, and then the
// functions that turn masks and codes into text.
SoundCaps Caps(uint32_t formats) {
    SoundCaps c;
    c.formats = formats;
    c.channels = 2;
    return c;
}

TEST(SoundCheck, VerdictsAndSummaries) {
    struct Case {
        const char* what;
        std::vector<uint32_t> inputs, outputs;
        bool duplex;
        int in, out, both;
        const char* summary;
    };
    // A failed duplex verdict outranks a good input: the half-duplex row has input 0 and still can
    // not record. The output verdict then picks the generator wording, high-resolution for 0 and
    // low-resolution for 2.
    const Case cases[] = {
        {"everything", {0xFFF}, {0xFFF}, true, 0, 0, 0, "You can use Calvenor fully. Congratulations."},
        {"input at 11025 only", {kFormat11Stereo16}, {kFormat44Mono16 | kFormat44Stereo16}, true, 2, 0, 0,
         "You can use Calvenor, but recording is restricted to lower sample rates."},
        {"output at 22050", {kFormat44Stereo16}, {kFormat22Mono16 | kFormat22Stereo16}, true, 0, 2, 0,
         "You can use Calvenor, but playback is limited to lower sample rates."},
        {"the first input decides", {kFormat22Stereo16, kFormat44Stereo16}, {0xFFF}, true, 2, 0, 0,
         "You can use Calvenor, but recording is restricted to lower sample rates."},
        {"no input", {kFormat44Mono8}, {kFormat44Mono16}, true, 1, 0, 1,
         "You can not record. You can use Calvenor as a high-resolution signal generator."},
        {"half duplex", {0xFFF}, {kFormat22Mono16}, false, 0, 2, 1,
         "You can not record. You can use Calvenor as a low-resolution signal generator."},
        {"nothing", {}, {}, true, 1, 1, 1, "You can't use your sound card with Calvenor. Sorry"},
    };
    for (const Case& c : cases) {
        SimSoundCard card;
        // The card starts with an input of its own, which would spoil the row that has no devices.
        card.inputCaps.clear();
        card.outputCaps.clear();
        for (uint32_t f : c.inputs) card.inputCaps.push_back(Caps(f));
        for (uint32_t f : c.outputs) card.outputCaps.push_back(Caps(f));
        card.duplex = c.duplex;
        SoundCheckResult r = RunSoundCheck(card);
        EXPECT_EQ(r.input, c.in) << c.what;
        EXPECT_EQ(r.output, c.out) << c.what;
        EXPECT_EQ(r.duplex, c.both) << c.what;
        EXPECT_EQ(r.summary, c.summary) << c.what;
        EXPECT_FALSE(card.IsInputOpen() || card.IsOutputOpen()) << c.what;
        // Input incompatible: the duplex test is not run.
        if (c.in == 1) EXPECT_EQ(card.CallCount(SimCall::kOpenInput), 0) << c.what;
    }
    GetDefaultEventQueue().Drain();
    EXPECT_EQ(DuplexVerdictText(1), "Not Compatible (Half Duplex)");
    EXPECT_EQ(VerdictText(7), "");
}

TEST(SoundCheck, DuplexFallsBackToLowerRates) {
    SimSoundCard card;
    card.inputCaps[0].formats = kFormat22Stereo16;
    // The simulated card takes any rate once the width exists; refuse 44100 at the query.
    card.FailNext(SimCall::kQueryInput);
    EXPECT_EQ(CheckDuplex(card), 0);
    // The refused query and the accepted one at a lower rate make two.
    EXPECT_EQ(card.CallCount(SimCall::kQueryInput), 2);
}

// An output the check could not open is someone else's: it stays open.
TEST(SoundCheck, DuplexClosesOnlyWhatItOpened) {
    SimSoundCard card;
    ASSERT_EQ(card.OpenOutput(WaveFormat::Pcm(1, 44100, 16), nullptr), kSoundOk);
    EXPECT_EQ(CheckDuplex(card), 1);
    EXPECT_TRUE(card.IsOutputOpen());
    EXPECT_FALSE(card.IsInputOpen());
    card.CloseOutput();
}

TEST(SoundCheck, DeviceBrowserTexts) {
    EXPECT_EQ(ChannelsText(2), "Stereo");
    EXPECT_EQ(ChannelsText(3), "Unknown");
    // High byte major, low byte minor.
    EXPECT_EQ(DriverVersionText(0x0305), "3.5");
    // 0x805 sets bits 0, 2 and 11, listed from the lowest bit up.
    EXPECT_EQ(FormatLines(0x805), (std::vector<std::string>{"Mono 8 bit 11 KHz", "Mono 16 bit 11 KHz", "Stereo 16 bit 44 KHz"}));
    EXPECT_EQ(SupportLines(0x18), (std::vector<std::string>{"Separate l+r volume controls", "Driver is synchronous"}));
}

}  // namespace
