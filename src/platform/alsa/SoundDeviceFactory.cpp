// The program's choice of sound device: CALVENOR_SOUND=sim selects the simulated card
// everywhere (tests, UI tests, demonstrations); anything else the ALSA "default" device.
#include <cstdlib>
#include <cstring>

#include "platform/SoundDevice.h"
#include "platform/alsa/AlsaSoundDevice.h"
#include "platform/simcard/SimSoundCard.h"

std::unique_ptr<SoundDevice> CreateSoundDevice() {
    const char* choice = std::getenv("CALVENOR_SOUND");
    if (choice && std::strcmp(choice, "sim") == 0) return std::make_unique<SimSoundCard>();
    return std::make_unique<AlsaSoundDevice>("default");
}
