// The frame around the plot area, the plot area itself, and the sunken frame they and the
// legend draw.
#pragma once

#include "charts/DrawObj.h"

// White fill of r (one pixel larger right and down) inside a two-pixel sunken outline.
void DrawSunkenFrame(DrawContext& dc, const DrawRect& r);

class CBorder : public CDrawObj {
    CALV_DECLARE_CLASS(CBorder)
public:
    void Draw(DrawContext& dc, const DrawRect& plot) override;
    // Within 4 pixels of the outline; sets no code.
    bool HitTest(DrawPoint point, int* code) const override;
    int GetType() const override { return kPartBorder; }
};

class CInside : public CDrawObj {
    CALV_DECLARE_CLASS(CInside)
public:
    void Draw(DrawContext& dc, const DrawRect& plot) override { rect = plot; }
    // Inside rect shrunk by 2 pixels; sets no code.
    bool HitTest(DrawPoint point, int* code) const override { return rect.Inflated(-2).Contains(point); }
    int GetType() const override { return kPartInside; }
};
