/*
 * Draws a marker as a three-pixel vertical line across the plot, placed by the borrowed x axis,
 * and stores only its x after the base fields.
 */
#include "charts/Marker.h"

#include "charts/Grid.h"
#include "platform/Archive.h"

CALV_IMPLEMENT_CLASS(CMarker, CDrawObj, 258, false, 40)

CMarker& CMarker::operator=(const CMarker& other) {
    if (this != &other) {
        CDrawObj::CopyFrom(other);
        x = other.x;
    }
    return *this;
}

void CMarker::Serialize(CArchive& ar) {
    CDrawObj::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteFloat(x);
    else
        x = ar.ReadFloat();
}

void CMarker::Draw(DrawContext& dc, const DrawRect& plot) {
    // Cleared first, so a marker that is hidden, without an axis or out of range keeps no old
    // position.
    rect = {0, 0, 0, 0};
    if (!axis || !visible || !(axis->minimum <= x && x <= axis->maximum)) return;
    const int px = axis->ValueToPixel(x);
    const int height = plot.bottom - plot.top + 1;
    // The later fills cover part of this one, leaving dark red, grey and black columns from left
    // to right.
    dc.FillRect({px - 1, plot.top, px + 2, plot.top + height}, RGBColour(140, 0, 0));
    dc.FillRect({px, plot.top, px + 1, plot.top + height}, RGBColour(128, 128, 128));
    dc.FillRect({px + 1, plot.top, px + 2, plot.top + height}, RGBColour(0, 0, 0));
    rect = {px - 1, plot.top, px + 1, plot.bottom};
}
