/*
 * Loads a message and fills its first "%1"; without one, it stays unchanged.
 */
#include "network/NetworkText.h"

#include "resources/Strings.h"

std::string NetworkMessage(uint32_t id, const std::string& argument) {
    std::string text = LoadString(id);
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}
