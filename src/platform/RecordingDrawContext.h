// A drawing surface that records every call, with fixed font metrics: each character
// advances pixelHeight / 2 + 1 and a line is pixelHeight + 3 high. For tests.
#pragma once

#include <string>
#include <vector>

#include "platform/DrawContext.h"

class RecordingDrawContext : public DrawContext {
public:
    enum class Op { Line, Fill, Rectangle, Ellipse, Arc, Focus, Text, TurnedText, Clip, Unclip };
    struct Record {
        Op op = Op::Line;
        DrawRect rect;        // Fill, Rectangle, Ellipse, Arc, Focus, Clip; Text: its cell
        DrawPoint from, to;   // Line (to excluded); Arc start and end; TurnedText: from
        std::string text;     // Text, TurnedText
        Colour colour = 0;    // Fill: its colour; otherwise the text colour at the call
        // The objects selected at the call.
        DrawPen pen;
        DrawBrush brush;
        DrawFont font;
    };

    explicit RecordingDrawContext(DrawRect bounds = {0, 0, 640, 480}, int dpi = 96, bool printing = false)
        : m_bounds(bounds), m_dpi(dpi), m_printing(printing) {}

    int GetDpiX() const override { return m_dpi; }
    int GetDpiY() const override { return m_dpi; }
    bool IsPrinting() const override { return m_printing; }
    DrawSize GetWindowExtent() const override { return m_extent.cx ? m_extent : DrawSize{m_bounds.Width(), m_bounds.Height()}; }
    DrawRect GetBounds() const override { return m_bounds; }
    void SetWindowExtent(DrawSize extent) { m_extent = extent; }

    DrawPen SetPen(const DrawPen& pen) override { DrawPen old = m_pen; m_pen = pen; return old; }
    DrawBrush SetBrush(const DrawBrush& brush) override { DrawBrush old = m_brush; m_brush = brush; return old; }
    DrawFont SetFont(const DrawFont& font) override { DrawFont old = m_font; m_font = font; return old; }
    Colour SetTextColour(Colour c) override { Colour old = m_textColour; m_textColour = c; return old; }
    bool SetTransparentText(bool t) override { bool old = m_transparent; m_transparent = t; return old; }
    std::optional<DrawFont> MakeFont(const DrawFont& wanted) override;

    void SetClip(const DrawRect& r) override;
    void ClearClip() override;

    void MoveTo(int x, int y) override { m_at = {x, y}; }
    void LineTo(int x, int y) override;
    void FillRect(const DrawRect& r, Colour colour) override;
    void Rectangle(const DrawRect& r) override;
    void Ellipse(const DrawRect& box) override;
    void Arc(const DrawRect& box, DrawPoint start, DrawPoint end) override;
    void FocusRect(const DrawRect& r) override;
    void DrawTurnedText(const std::string& text, DrawPoint start) override;
    DrawSize MeasureLine(const std::string& line) override;

    // Current state, for tests.
    const DrawPen& Pen() const { return m_pen; }
    const DrawBrush& Brush() const { return m_brush; }
    const DrawFont& Font() const { return m_font; }
    Colour TextColour() const { return m_textColour; }
    bool Transparent() const { return m_transparent; }
    DrawPoint Position() const { return m_at; }

    std::vector<Record> records;
    int fontsMade = 0;
    bool failFonts = false;  // MakeFont answers none

    std::vector<Record> Of(Op op) const;
    std::vector<std::string> Texts() const;

protected:
    void TextOutAt(int x, int y, const std::string& line) override;
    void PushTextClip(const DrawRect&) override {}
    void PopTextClip() override {}

private:
    Record& Add(Op op);

    DrawRect m_bounds;
    int m_dpi;
    bool m_printing;
    DrawSize m_extent;
    DrawPen m_pen;
    DrawBrush m_brush;
    DrawFont m_font;
    Colour m_textColour = 0;
    bool m_transparent = false;
    DrawPoint m_at;
};
