// A pen description: colour, width in pixels and style.
#pragma once

#include <cstdint>

#include "platform/DrawContext.h"
#include "platform/Object.h"

class CObjColor : public CObject {
    CALV_DECLARE_CLASS(CObjColor)
public:
    CObjColor() = default;
    CObjColor(Colour c, int32_t w, int32_t s) : colour(c), width(w), style(s) {}
    CObjColor(const CObjColor&) = default;
    CObjColor& operator=(const CObjColor&) = default;

    // Stored inline: colour DWORD, width WORD, style WORD.
    void Serialize(CArchive& ar) override;
    DrawPen CreatePen() const { return DrawPen{colour, width, style}; }
    bool operator==(const CObjColor& o) const { return colour == o.colour && width == o.width && style == o.style; }

    Colour colour = 0;
    int32_t width = 1;
    int32_t style = kPenSolid;
};
