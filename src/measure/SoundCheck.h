// The sound-card check: how far the input, the output and both at once suit the program,
// with the verdict texts, the one-sentence summary and the device browsers' lines.
#pragma once

#include <string>
#include <vector>

#include "platform/SoundDevice.h"

enum SoundVerdict : int { kVerdictFull = 0, kVerdictNone = 1, kVerdictPartial = 2 };

int CheckInput(SoundDevice& device);
int CheckOutput(SoundDevice& device);
int CheckDuplex(SoundDevice& device);

struct SoundCheckResult {
    int input = kVerdictNone;
    int output = kVerdictNone;
    int duplex = kVerdictNone;
    std::string inputText, outputText, duplexText, summary;
};
// The checks as the dialog runs them: duplex only when neither side is incompatible.
SoundCheckResult RunSoundCheck(SoundDevice& device);

std::string VerdictText(int verdict);
std::string DuplexVerdictText(int verdict);
std::string SoundCheckSummary(int duplex, int output, int input);

// The device browsers' texts: channels, driver version, formats and (output) support.
std::string ChannelsText(uint16_t channels);
std::string DriverVersionText(uint32_t version);
std::vector<std::string> FormatLines(uint32_t formats);
std::vector<std::string> SupportLines(uint32_t support);
