// The program's string table: every menu text, prompt, operation name and message by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The text of string `id`; empty when the table has none.
std::string LoadString(uint32_t id);
// True when the table holds `id`.
bool HasString(uint32_t id);
// Ids that more than one entry of the lists claims (only the first would ever be seen).
std::vector<uint32_t> DuplicateStringIds();
