// The program's choice of sound device: CALVENOR_SOUND=sim selects the simulated card
// everywhere (tests, UI tests, demonstrations); anything else the ALSA "default" device.
#include <cstdlib>
#include <cstring>

#include "platform/SoundDevice.h"
#include "platform/alsa/AlsaSoundDevice.h"
#include "platform/simcard/SimSoundCard.h"

std::unique_ptr<SoundDevice> CreateSoundDevice() {
    const char* choice = std::getenv("CALVENOR_SOUND");
    if (choice && std::strcmp(choice, "sim") == 0) {
        // The program's simulated card behaves like real converters; tests that compare
        // exact samples make their own card without the low-pass.
        auto card = std::make_unique<SimSoundCard>();
        card->antiAlias = true;
        return card;
    }
    return std::make_unique<AlsaSoundDevice>("default");
}
