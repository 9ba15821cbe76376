/*
 * Draws the legend as a framed box near the right edge of the given area, centred vertically, and
 * stores nothing of the entries. Texts and colours sit in two parallel lists that AddEntry and
 * ClearEntries change together, so one index serves both. CSubChart::Draw refills them before it
 * calls Draw, then reads rect to see how much width is left for the plot.
 */
#include "charts/Legend.h"

#include <algorithm>
#include <optional>

#include "charts/Border.h"
#include "charts/ChartFonts.h"
#include "platform/Archive.h"

CALV_IMPLEMENT_CLASS(CLegend, CDrawObj, 227, false, 74)

CLegend& CLegend::operator=(const CLegend& other) {
    if (this != &other) {
        CDrawObj::CopyFrom(other);
        option = other.option;
    }
    return *this;
}

void CLegend::Serialize(CArchive& ar) {
    CDrawObj::Serialize(ar);
    // The option is stored in 16 bits and read back as signed, so -1 is written as 0xFFFF and
    // returns as -1.
    if (ar.IsStoring())
        ar.WriteWord(static_cast<uint16_t>(option));
    else
        option = static_cast<int16_t>(ar.ReadWord());
}

void CLegend::AddEntry(const std::string& text, Colour colour) {
    m_texts.push_back(text);
    m_colours.push_back(colour);
}

void CLegend::ClearEntries() {
    m_texts.clear();
    m_colours.clear();
}

std::string CLegend::GetText(int i) const {
    return i >= 0 && i < GetCount() ? m_texts[static_cast<size_t>(i)] : std::string();
}

void CLegend::Draw(DrawContext& dc, const DrawRect& area) {
    if (!visible) return;
    CFxFont& font = GetChartFont(CChartFonts::kLegend);
    const DrawFont* made = font.GetFont(dc);
    if (!made) return;
    DrawFont oldFont = dc.SetFont(*made);
    Colour oldColour = dc.SetTextColour(font.GetColour());
    int w = 0, h = 0;
    for (const std::string& t : m_texts) {
        DrawRect m{0, 0, 1000, 1000};
        dc.DrawText(t, m, kTextCalcRect | kTextNoPrefix);
        w = std::max(w, m.Width());
        h = std::max(h, m.Height());
    }
    const int rowHeight = h + 1;
    const int n = GetCount();
    DrawRect e;
    // The box is w + 18 wide: 15 pixels for the swatch, the text, and 3 spare. With area.right 400
    // and w 60 it spans 316 to 394, and the text starts at 331.
    e.left = area.right - w - 24;
    e.right = area.right - 6;
    e.top = (area.top + area.bottom - n * rowHeight) / 2;
    e.bottom = e.top + n * rowHeight;
    DrawSunkenFrame(dc, e);
    rect = e;
    // Only the first SetBrush returns the caller's brush; later ones return the previous swatch's.
    // Without entries there is nothing to restore.
    std::optional<DrawBrush> oldBrush;
    for (int i = 0; i < n; ++i) {
        DrawRect q{e.left, e.top + i * rowHeight, e.right, e.top + (i + 1) * rowHeight};
        DrawBrush previous = dc.SetBrush({m_colours[static_cast<size_t>(i)], false});
        if (!oldBrush) oldBrush = previous;
        dc.Rectangle({q.left + 2, q.top + 2, q.left + 13, q.top + 13});
        DrawRect t = q;
        t.left += 15;
        dc.DrawText(m_texts[static_cast<size_t>(i)], t, kTextLeft | kTextTop | kTextNoPrefix);
    }
    if (oldBrush) dc.SetBrush(*oldBrush);
    dc.SetTextColour(oldColour);
    dc.SetFont(oldFont);
}
