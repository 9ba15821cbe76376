// The drawing surface that charts and schematics draw on: a screen window, a picture, a
// printer page or, in tests, a recorder. Coordinates are device pixels (or the logical units
// of the device's mapping); rectangles include left and top and exclude right and bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A colour as blue * 65536 + green * 256 + red, the form stored in files and records.
using Colour = uint32_t;
constexpr Colour RGBColour(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColourRed(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int ColourGreen(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColourBlue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

struct DrawPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DrawPoint&) const = default;
};

// A line from `from` to `to`, the end pixel left out.
struct DrawSegment {
    DrawPoint from;
    DrawPoint to;
    bool operator==(const DrawSegment&) const = default;
};

struct DrawSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const DrawSize&) const = default;
};

struct DrawRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DrawRect&) const = default;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Left and top inclusive, right and bottom exclusive.
    bool Contains(DrawPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    DrawRect Inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
};

enum PenStyle : int { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4 };

struct DrawPen {
    Colour colour = 0;
    int width = 1;
    int style = kPenSolid;  // PenStyle; other values draw solid
    bool operator==(const DrawPen&) const = default;
};

struct DrawBrush {
    Colour colour = RGBColour(255, 255, 255);
    bool hollow = false;  // fills nothing
    bool operator==(const DrawBrush&) const = default;
};

// A font as asked for. height < 0 is the character height in pixels, as the font settings
// compute it; escapement is in tenths of a degree (900 runs the text upward).
struct DrawFont {
    std::string face = "Arial";
    int height = -13;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0;
    bool operator==(const DrawFont&) const = default;
    int PixelHeight() const { return height < 0 ? -height : (height == 0 ? 1 : height); }
};

// Text layout flags (the values of the usual text-drawing call).
enum TextFlags : unsigned {
    kTextLeft = 0x0,
    kTextTop = 0x0,
    kTextCenter = 0x1,
    kTextRight = 0x2,
    kTextVCenter = 0x4,
    kTextBottom = 0x8,
    kTextSingleLine = 0x20,
    kTextNoClip = 0x100,
    kTextCalcRect = 0x400,
    kTextNoPrefix = 0x800,
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Device facts.
    virtual int GetDpiX() const = 0;
    virtual int GetDpiY() const = 0;
    virtual bool IsPrinting() const = 0;
    // The logical window extent of the device's mapping (the device size when unmapped).
    virtual DrawSize GetWindowExtent() const = 0;
    // The whole drawable area.
    virtual DrawRect GetBounds() const = 0;

    // Selected objects; each setter answers the previous one so that callers restore it.
    virtual DrawPen SetPen(const DrawPen& pen) = 0;
    virtual DrawBrush SetBrush(const DrawBrush& brush) = 0;
    virtual DrawFont SetFont(const DrawFont& font) = 0;
    virtual Colour SetTextColour(Colour colour) = 0;
    virtual bool SetTransparentText(bool transparent) = 0;
    // The font this device makes for a description, or none when it cannot make one.
    virtual std::optional<DrawFont> MakeFont(const DrawFont& wanted) = 0;

    // Drawing is limited to `r` until ClearClip.
    virtual void SetClip(const DrawRect& r) = 0;
    virtual void ClearClip() = 0;

    // Lines with the current pen, from the current position; the end pixel is not drawn.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    void Polyline(const std::vector<DrawPoint>& points);
    // Segments with the current pen, each drawn as MoveTo(from) and LineTo(to) draw it; the
    // current position ends at the last one's end. One call lets a device draw a long run
    // at once.
    virtual void Segments(const std::vector<DrawSegment>& segments);

    // Fills the rectangle with a solid colour, pen and brush untouched.
    virtual void FillRect(const DrawRect& r, Colour colour) = 0;
    // Outline with the current pen, inside with the current brush.
    virtual void Rectangle(const DrawRect& r) = 0;
    virtual void Ellipse(const DrawRect& box) = 0;
    // The arc of the ellipse in `box` counterclockwise from the ray to `start` to the ray to
    // `end`, with the current pen.
    virtual void Arc(const DrawRect& box, DrawPoint start, DrawPoint end) = 0;
    // The dotted rectangle that marks a selection; drawing it twice removes it.
    virtual void FocusRect(const DrawRect& r) = 0;

    // Text in the current font and text colour, laid out in `r` by the flags. Answers the
    // height of the text; with kTextCalcRect nothing is drawn and `r` becomes the extent
    // (right = left + widest line, bottom = top + height). Lines break at '\n' unless
    // kTextSingleLine is given.
    int DrawText(const std::string& text, DrawRect& r, unsigned flags);
    // Text in the current font running upward from `start`, its character cells lying to
    // the right of the line through `start`.
    virtual void DrawTurnedText(const std::string& text, DrawPoint start) = 0;

    // Width and height of one line of text in the current font, as if it ran horizontally.
    virtual DrawSize MeasureLine(const std::string& line) = 0;

protected:
    // One laid-out line: its cell's top-left corner.
    virtual void TextOutAt(int x, int y, const std::string& line) = 0;
    // Clip for text drawn without kTextNoClip (the implementation intersects it with any
    // clip already set).
    virtual void PushTextClip(const DrawRect& r) = 0;
    virtual void PopTextClip() = 0;
};
