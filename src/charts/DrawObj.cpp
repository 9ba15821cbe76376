/*
 * Holds the state that drawable items share, and stores, hit-tests, frames and copies it; the
 * archive gets only the visible flag.
 */
#include "charts/DrawObj.h"

#include "platform/Archive.h"

CALV_IMPLEMENT_CLASS(CDrawObj, CObject, 222, false, 32)

void CDrawObj::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(static_cast<uint16_t>(visible));
    } else {
        schema = static_cast<int32_t>(ar.GetObjectSchema());
        visible = ar.ReadWord();
    }
}

bool CDrawObj::HitTest(DrawPoint point, int* code) const {
    bool hit = rect.Contains(point);
    if (code) *code = hit ? 1 : 2;
    return hit;
}

void CDrawObj::DrawSelection(DrawContext& dc) {
    if (selected) dc.FocusRect(rect);
}

// The target's schema stays, as it tells of its own last load.
void CDrawObj::CopyFrom(const CDrawObj& other) {
    visible = other.visible;
    selected = other.selected;
    rect = other.rect;
}
