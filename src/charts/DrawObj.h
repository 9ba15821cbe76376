// The base of every drawable item of a chart and of the parts of a schematic: visible and
// selected flags and the rectangle the item last occupied.
#pragma once

#include <cstdint>

#include "platform/DrawContext.h"
#include "platform/Object.h"

// What GetType answers; the chart view decides what a click does by it.
enum ChartPartType : int {
    kPartBase = 100,  // the base item, and the chart itself
    kPartDataLine = 101,
    kPartAxis = 102,
    kPartLegend = 103,
    kPartBorder = 105,
    kPartMarker = 106,
    kPartInside = 108,
};

class CDrawObj : public CObject {
    CALV_DECLARE_CLASS(CDrawObj)
public:
    CDrawObj() = default;
    CDrawObj(const CDrawObj&) = default;
    CDrawObj& operator=(const CDrawObj&) = default;
    ~CDrawObj() override = default;

    // Stored inline by the owner: visible as a WORD.
    void Serialize(CArchive& ar) override;

    virtual void Draw(DrawContext& dc, const DrawRect& area) {}
    // True when the point lies in rect; `code` (when given) gets 1 on a hit, 2 on a miss.
    virtual bool HitTest(DrawPoint point, int* code) const;
    // A focus rectangle on rect while selected.
    virtual void DrawSelection(DrawContext& dc);
    virtual int GetType() const { return kPartBase; }
    // Copies visible, selected and rect.
    virtual void CopyFrom(const CDrawObj& other);

    int32_t visible = 1;
    int32_t selected = 0;
    DrawRect rect{0, 0, 1, 1};
    int32_t schema = -1;  // as the archive reported it at the last load
};
