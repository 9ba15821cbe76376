// Tool-bar pictures of the program's own commands, as SVG on a 16 x 16 canvas.
#pragma once

#include <cstdint>

// The SVG text of command `id`'s picture, or null when the command has none of its own.
const char* CommandSvg(uint32_t id);
