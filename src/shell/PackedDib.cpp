/*
 * Reads and writes packed bitmaps as plain byte vectors, independent of host byte order. The
 * readers go through U32 and U16, which answer 0 past the end, so a short block shows up as zero
 * fields. FindDibBits combines header size and colour table size into the offset of the pixels,
 * and MakeDibPalette relies on that check before it indexes the bytes directly.
 */
#include "shell/PackedDib.h"

namespace {
uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
    if (at + 4 > d.size()) return 0;
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) {
    if (at + 2 > d.size()) return 0;
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}
bool IsCore(const std::vector<uint8_t>& d) { return U32(d, 0) == 12; }
void Put32(std::vector<uint8_t>& d, uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& d, uint16_t v) {
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

int GetDibWidth(const std::vector<uint8_t>& d) {
    return IsCore(d) ? U16(d, 4) : static_cast<int32_t>(U32(d, 4));
}

int GetDibHeight(const std::vector<uint8_t>& d) {
    // A 32-bit height keeps its sign, so a top-down bitmap answers a negative number; the core
    // header's 16-bit height is unsigned.
    return IsCore(d) ? U16(d, 6) : static_cast<int32_t>(U32(d, 8));
}

int DibNumColors(const std::vector<uint8_t>& d) {
    int bits;
    if (IsCore(d)) {
        bits = U16(d, 10);
    } else {
        // Zero colours used means the full table for the bit depth, worked out below.
        uint32_t used = U32(d, 32);
        // A colours-used count beyond an 8-bit table is not a table this reader trusts.
        if (used != 0) return used <= 256 ? static_cast<int>(used) : 0;
        bits = U16(d, 14);
    }
    switch (bits) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

int DibPaletteSize(const std::vector<uint8_t>& d) { return DibNumColors(d) * (IsCore(d) ? 3 : 4); }

std::optional<size_t> FindDibBits(const std::vector<uint8_t>& d) {
    uint32_t header = U32(d, 0);
    if (header != 12 && header != 40) return std::nullopt;
    // An information header with 256 colours puts the pixels at 40 + 256 * 4 = 1064; a core header
    // with 16 colours at 12 + 16 * 3 = 60.
    size_t at = header + static_cast<size_t>(DibPaletteSize(d));
    if (at > d.size()) return std::nullopt;
    return at;
}

std::vector<DibColour> MakeDibPalette(const std::vector<uint8_t>& d) {
    std::vector<DibColour> palette;
    if (!FindDibBits(d)) return palette;
    int n = DibNumColors(d);
    size_t entry = IsCore(d) ? 3 : 4;
    size_t at = U32(d, 0);
    // Entries are stored blue, green, red; the fourth byte of the longer form is stepped over.
    for (int i = 0; i < n; ++i, at += entry) palette.push_back({d[at + 2], d[at + 1], d[at]});
    return palette;
}

std::vector<uint8_t> MakePackedDib8(int width, int height, const std::vector<DibColour>& palette,
                                    const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> d;
    // Rounds a row up to a multiple of 4 bytes: width 5 gives 8, width 8 stays 8.
    size_t stride = (static_cast<size_t>(width) + 3) & ~size_t(3);
    Put32(d, 40);
    Put32(d, static_cast<uint32_t>(width));
    Put32(d, static_cast<uint32_t>(height));
    Put16(d, 1);
    Put16(d, 8);
    Put32(d, 0);
    Put32(d, static_cast<uint32_t>(stride * height));
    Put32(d, 2835);
    Put32(d, 2835);
    Put32(d, static_cast<uint32_t>(palette.size()));
    Put32(d, 0);
    for (const DibColour& c : palette) {
        d.push_back(c.blue);
        d.push_back(c.green);
        d.push_back(c.red);
        d.push_back(0);
    }
    // The input is top down, so the last row is written first to match the positive height.
    for (int y = height - 1; y >= 0; --y) {
        for (size_t x = 0; x < stride; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            // Row padding and pixels missing from a short input become 0.
            d.push_back(x < static_cast<size_t>(width) && i < pixels.size() ? pixels[i] : 0);
        }
    }
    return d;
}
