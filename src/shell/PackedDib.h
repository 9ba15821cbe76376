// Packed device-independent bitmaps: a 40-byte information header or a 12-byte core header,
// the colour table, then the pixel bits. The readers check every size against the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct DibColour {
    uint8_t red, green, blue;
};

int GetDibWidth(const std::vector<uint8_t>& dib);
int GetDibHeight(const std::vector<uint8_t>& dib);
int DibNumColors(const std::vector<uint8_t>& dib);
int DibPaletteSize(const std::vector<uint8_t>& dib);
// Offset of the pixel bits, or none when the block is too short for its header and table.
std::optional<size_t> FindDibBits(const std::vector<uint8_t>& dib);
// The colour table as a palette; empty when there is none (24-bit pictures).
std::vector<DibColour> MakeDibPalette(const std::vector<uint8_t>& dib);
// An 8-bit packed bitmap with an information header (rows bottom up, padded to 4 bytes).
std::vector<uint8_t> MakePackedDib8(int width, int height, const std::vector<DibColour>& palette,
                                    const std::vector<uint8_t>& pixelsTopDown);
