/*
 * Paints the sunken frame around the plot and tells whether a point lies on it. Draw stores the
 * plot rectangle in rect and HitTest reads it, so hits follow the last drawing.
 */
#include "charts/Border.h"

CALV_IMPLEMENT_CLASS(CBorder, CDrawObj, 257, false, 32)
CALV_IMPLEMENT_CLASS(CInside, CDrawObj, 257, false, 32)

void DrawSunkenFrame(DrawContext& dc, const DrawRect& r) {
    const Colour white = RGBColour(255, 255, 255);
    dc.FillRect({r.left, r.top, r.right + 1, r.bottom + 1}, white);
    const DrawRect f = r.Inflated(2);
    DrawPen old = dc.SetPen({RGBColour(128, 128, 128), 1, kPenSolid});
    dc.Polyline({{f.left, f.bottom - 1}, {f.left, f.top}, {f.right - 1, f.top}, {f.right - 1, f.bottom - 1}, {f.left, f.bottom - 1}});
    dc.SetPen({RGBColour(0, 0, 0), 1, kPenSolid});
    dc.Polyline({{f.left + 1, f.bottom - 2}, {f.left + 1, f.top + 1}, {f.right - 1, f.top + 1}});
    dc.SetPen({white, 1, kPenSolid});
    dc.Polyline({{f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}});
    dc.SetPen(old);
}

void CBorder::Draw(DrawContext& dc, const DrawRect& plot) {
    DrawSunkenFrame(dc, plot);
    rect = plot;
}

bool CBorder::HitTest(DrawPoint point, int*) const {
    // The ring reaches 4 pixels to either side of the outline: with left at 100 it spans roughly x
    // 96 to 104.
    return rect.Inflated(4).Contains(point) && !rect.Inflated(-4).Contains(point);
}
