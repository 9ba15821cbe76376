/*
 * Rates a sound card for input, output and both at once, and turns the verdicts into text.
 * RunSoundCheck drives it: the capability bits of the devices give the input and output verdicts,
 * and only when neither is kVerdictNone are devices really opened for the duplex test. The three
 * verdicts then go through the text functions into the result. Those functions keep no changing
 * state, so they can also be called on their own.
 */
#include "measure/SoundCheck.h"

#include <functional>

#include "platform/CFormat.h"

namespace {

// Devices are asked in index order and the first one with a wanted format settles the verdict; a
// device whose capabilities cannot be read is passed over. No devices, or none that match, gives
// kVerdictNone.
int CheckDevices(int count, const std::function<int(int, SoundCaps&)>& caps, uint32_t full, uint32_t partial) {
    for (int i = 0; i < count; ++i) {
        SoundCaps c;
        if (caps(i, c) != kSoundOk) continue;
        // The full mask is tested first, so a device with both 44 kHz and 22 kHz bits counts as
        // full.
        if (c.formats & full) return kVerdictFull;
        if (c.formats & partial) return kVerdictPartial;
    }
    return kVerdictNone;
}

}  // namespace

// Input is judged by 16-bit stereo formats, while CheckOutput asks only for 16-bit mono.
int CheckInput(SoundDevice& device) {
    return CheckDevices(device.GetInputDeviceCount(), [&device](int i, SoundCaps& c) { return device.GetInputCaps(i, c); },
                        kFormat44Stereo16, kFormat22Stereo16 | kFormat11Stereo16);
}

int CheckOutput(SoundDevice& device) {
    return CheckDevices(device.GetOutputDeviceCount(),
                        [&device](int i, SoundCaps& c) { return device.GetOutputCaps(i, c); }, kFormat44Mono16,
                        kFormat22Mono16 | kFormat11Mono16);
}

// Tests both directions together by holding the input open while the output is opened in the same
// format.
int CheckDuplex(SoundDevice& device) {
    WaveFormat format;
    bool found = false;
    // The highest rate comes first, and the loop leaves the accepted rate in format for both opens
    // below.
    for (uint32_t rate : {44100u, 22050u, 11025u}) {
        format = WaveFormat::Pcm(2, rate, 16);
        format.extraSize = 0;
        if (device.QueryInputFormat(format) == kSoundOk) {
            found = true;
            break;
        }
    }
    if (!found) return kVerdictNone;
    if (device.OpenInput(format, nullptr) != kSoundOk) return kVerdictNone;
    // Only what this check opened is closed again.
    const bool opened = device.QueryOutputFormat(format) == kSoundOk && device.OpenOutput(format, nullptr) == kSoundOk;
    // The input is open on either outcome here, so it is closed without a condition.
    device.ResetInput();
    device.CloseInput();
    if (opened) device.CloseOutput();
    return opened ? kVerdictFull : kVerdictNone;
}

SoundCheckResult RunSoundCheck(SoundDevice& device) {
    SoundCheckResult r;
    r.input = CheckInput(device);
    r.output = CheckOutput(device);
    r.duplex = (r.input == kVerdictNone || r.output == kVerdictNone) ? kVerdictNone : CheckDuplex(device);
    r.inputText = VerdictText(r.input);
    r.outputText = VerdictText(r.output);
    r.duplexText = DuplexVerdictText(r.duplex);
    r.summary = SoundCheckSummary(r.duplex, r.output, r.input);
    return r;
}

std::string VerdictText(int verdict) {
    switch (verdict) {
        case kVerdictFull: return "Fully Compatible";
        case kVerdictNone: return "Not Compatible";
        case kVerdictPartial: return "Partially Compatible";
    }
    // A number outside the enum gives an empty text.
    return "";
}

std::string DuplexVerdictText(int verdict) {
    switch (verdict) {
        case kVerdictFull: return "Fully Compatible (Full Duplex)";
        case kVerdictNone: return "Not Compatible (Half Duplex)";
        case kVerdictPartial: return "Partially Compatible";
    }
    return "";
}

std::string SoundCheckSummary(int duplex, int output, int input) {
    if (duplex == kVerdictFull) {
        if (output == kVerdictFull && input == kVerdictFull) return "You can use Calvenor fully. Congratulations.";
        if (output == kVerdictFull && input == kVerdictPartial)
            return "You can use Calvenor, but recording is restricted to lower sample rates.";
        if (output == kVerdictPartial && input == kVerdictFull)
            return "You can use Calvenor, but playback is limited to lower sample rates.";
        if (output == kVerdictPartial && input == kVerdictPartial) return "You can use Calvenor, but at lower sample rates.";
        return "";
    }
    // Below full duplex the output verdict alone picks the sentence.
    if (output == kVerdictFull) return "You can not record. You can use Calvenor as a high-resolution signal generator.";
    if (output == kVerdictPartial) return "You can not record. You can use Calvenor as a low-resolution signal generator.";
    return "You can't use your sound card with Calvenor. Sorry";
}

std::string ChannelsText(uint16_t channels) {
    return channels == 2 ? "Stereo" : channels == 1 ? "Mono" : "Unknown";
}

// The high byte of the low word is the major number and the low byte the minor, both shown in
// decimal: 0x040A gives "4.10".
std::string DriverVersionText(uint32_t version) {
    return CFormat("%d.%d", static_cast<int>((version >> 8) & 0xFF), static_cast<int>(version & 0xFF));
}

// Lines come out in table order, not bit order: 0x6 lists "Mono 16 bit 11 KHz" (0x4) before
// "Stereo 8 bit 11 KHz" (0x2).
std::vector<std::string> FormatLines(uint32_t formats) {
    static const std::pair<uint32_t, const char*> kLines[] = {
        {0x1, "Mono 8 bit 11 KHz"},    {0x4, "Mono 16 bit 11 KHz"},   {0x2, "Stereo 8 bit 11 KHz"},
        {0x8, "Stereo 16 bit 11 KHz"}, {0x10, "Mono 8 bit 22 KHz"},   {0x40, "Mono 16 bit 22 KHz"},
        {0x20, "Stereo 8 bit 22 KHz"}, {0x80, "Stereo 16 bit 22 KHz"}, {0x100, "Mono 8 bit 44 KHz"},
        {0x400, "Mono 16 bit 44 KHz"}, {0x200, "Stereo 8 bit 44 KHz"}, {0x800, "Stereo 16 bit 44 KHz"},
    };
    std::vector<std::string> out;
    for (const auto& [bit, text] : kLines)
        if (formats & bit) out.push_back(text);
    return out;
}

// Table order rules here too: 0xC gives the separate volume line before "Volume control".
std::vector<std::string> SupportLines(uint32_t support) {
    static const std::pair<uint32_t, const char*> kLines[] = {
        {0x8, "Separate l+r volume controls"}, {0x1, "Pitch control"},
        {0x2, "Playback rate control"},        {0x10, "Driver is synchronous"},
        {0x4, "Volume control"},               {0x20, "Sample-accurate position information"},
    };
    std::vector<std::string> out;
    for (const auto& [bit, text] : kLines)
        if (support & bit) out.push_back(text);
    return out;
}
