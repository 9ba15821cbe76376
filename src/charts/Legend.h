// The legend: one coloured swatch and name per data line, in a sunken box at the right.
#pragma once

#include <string>
#include <vector>

#include "charts/DrawObj.h"

class CLegend : public CDrawObj {
    CALV_DECLARE_CLASS(CLegend)
public:
    CLegend() = default;
    CLegend(const CLegend& other) : CDrawObj(other), option(other.option) {}
    // Copies the base fields and option; the entries are rebuilt at every drawing.
    CLegend& operator=(const CLegend& other);

    void Serialize(CArchive& ar) override;
    void Draw(DrawContext& dc, const DrawRect& area) override;
    int GetType() const override { return kPartLegend; }

    void AddEntry(const std::string& text, Colour colour);
    void ClearEntries();
    std::string GetText(int i) const;
    int GetCount() const { return static_cast<int>(m_texts.size()); }

    int32_t option = 1;

private:
    std::vector<std::string> m_texts;
    std::vector<Colour> m_colours;
};
