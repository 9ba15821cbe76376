// The program's string table: every menu text, prompt, operation name and message by id.
#pragma once

#include <cstdint>
#include <string>

// The text of string `id`; empty when the table has none.
std::string LoadString(uint32_t id);
// True when the table holds `id`.
bool HasString(uint32_t id);
