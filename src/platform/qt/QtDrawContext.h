// The drawing surface on a QPainter: widgets, pictures (QImage) and printers. Lines are
// drawn without antialiasing and without their end pixel, so pixels land where the chart
// arithmetic puts them.
#pragma once

#include <QFont>
#include <QPainter>
#include <vector>

#include "platform/DrawContext.h"

class QImage;

class QtDrawContext : public DrawContext {
public:
    struct Device {
        DrawRect bounds;
        int dpiX = 96;
        int dpiY = 96;
        bool printing = false;
        DrawSize windowExtent;  // zero: the bounds' size
    };

    // The facts of a widget, printer or picture that a painter draws on.
    static Device DescribeDevice(const QPaintDevice& device, bool printing);

    // Draws through `painter` (borrowed; it must stay active while this context is used).
    QtDrawContext(QPainter& painter, const Device& device);
    // Draws on `image`, taking its size and resolution.
    explicit QtDrawContext(QImage& image);
    ~QtDrawContext() override;

    QtDrawContext(const QtDrawContext&) = delete;
    QtDrawContext& operator=(const QtDrawContext&) = delete;

    int GetDpiX() const override { return m_device.dpiX; }
    int GetDpiY() const override { return m_device.dpiY; }
    bool IsPrinting() const override { return m_device.printing; }
    DrawSize GetWindowExtent() const override;
    DrawRect GetBounds() const override { return m_device.bounds; }

    DrawPen SetPen(const DrawPen& pen) override;
    DrawBrush SetBrush(const DrawBrush& brush) override;
    DrawFont SetFont(const DrawFont& font) override;
    Colour SetTextColour(Colour colour) override;
    bool SetTransparentText(bool transparent) override;
    std::optional<DrawFont> MakeFont(const DrawFont& wanted) override;

    void SetClip(const DrawRect& r) override;
    void ClearClip() override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Segments(const std::vector<DrawSegment>& segments) override;
    void FillRect(const DrawRect& r, Colour colour) override;
    void Rectangle(const DrawRect& r) override;
    void Ellipse(const DrawRect& box) override;
    void Arc(const DrawRect& box, DrawPoint start, DrawPoint end) override;
    void FocusRect(const DrawRect& r) override;
    void DrawTurnedText(const std::string& text, DrawPoint start) override;
    DrawSize MeasureLine(const std::string& line) override;

    static QColor ToQColor(Colour c) { return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c)); }

protected:
    void TextOutAt(int x, int y, const std::string& line) override;
    void PushTextClip(const DrawRect& r) override;
    void PopTextClip() override;

private:
    void Init();
    void ApplyPen();
    QImage* ColumnTarget(QPoint& offset) const;
    void ApplyBrush();
    QFont ToQFont(const DrawFont& f) const;

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter;
    Device m_device;
    DrawPen m_pen;
    DrawBrush m_brush;
    DrawFont m_font;
    QFont m_qfont;
    Colour m_textColour = 0;
    bool m_transparent = false;
    DrawPoint m_at;
    std::vector<std::pair<bool, QRegion>> m_textClips;
};
