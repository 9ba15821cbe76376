// A vertical marker at an x value of the chart's x axis.
#pragma once

#include "charts/DrawObj.h"

class CGrid;

class CMarker : public CDrawObj {
    CALV_DECLARE_CLASS(CMarker)
public:
    CMarker() = default;
    CMarker(const CMarker& other) : CDrawObj(other), x(other.x) {}
    // Copies the base fields and x; the axis stays.
    CMarker& operator=(const CMarker& other);

    void Serialize(CArchive& ar) override;
    void Draw(DrawContext& dc, const DrawRect& plot) override;
    int GetType() const override { return kPartMarker; }

    float x = 0.0f;
    CGrid* axis = nullptr;  // borrowed: the chart's x axis
};
