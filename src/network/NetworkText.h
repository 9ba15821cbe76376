// Message texts of the network subsystem with their argument filled in.
#pragma once

#include <cstdint>
#include <string>

// The text of string `id` with "%1" replaced by `argument`.
std::string NetworkMessage(uint32_t id, const std::string& argument);
