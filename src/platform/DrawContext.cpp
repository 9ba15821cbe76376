/*
 * Builds runs of lines and laid-out text from the primitives that a device supplies. DrawText
 * works in passes: it splits the text into lines, measures each in the current font, then either
 * reports the extent or places the lines one below the other.
 */
#include "platform/DrawContext.h"

#include <algorithm>

void DrawContext::Polyline(const std::vector<DrawPoint>& points) {
    if (points.empty()) return;
    MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].x, points[i].y);
}

void DrawContext::Segments(const std::vector<DrawSegment>& segments) {
    for (const DrawSegment& s : segments) {
        MoveTo(s.from.x, s.from.y);
        LineTo(s.to.x, s.to.y);
    }
}

int DrawContext::DrawText(const std::string& text, DrawRect& r, unsigned flags) {
    std::vector<std::string> lines;
    if (flags & kTextSingleLine) {
        // One line: breaks show as nothing rather than as boxes.
        std::string one;
        for (char c : text)
            if (c != '\n' && c != '\r') one += c;
        lines.push_back(std::move(one));
    } else {
        size_t from = 0;
        for (;;) {
            size_t at = text.find('\n', from);
            // "a\r\nb" gives "a" and "b". Empty text, or a '\n' at the end, still gives an empty
            // line, which is measured like the others.
            std::string line = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            if (at == std::string::npos) break;
            from = at + 1;
        }
    }
    std::vector<DrawSize> sizes;
    sizes.reserve(lines.size());
    int width = 0;
    int height = 0;
    for (const std::string& line : lines) {
        DrawSize s = MeasureLine(line);
        sizes.push_back(s);
        width = std::max(width, s.cx);
        height += s.cy;
    }
    // Leaves before any clip is pushed, so measuring needs no matching pop.
    if (flags & kTextCalcRect) {
        r.right = r.left + width;
        r.bottom = r.top + height;
        return height;
    }
    // Vertical placement applies to a single line only, as with the usual call.
    int y = r.top;
    if (flags & kTextSingleLine) {
        if (flags & kTextBottom)
            y = r.bottom - height;
        else if (flags & kTextVCenter)
            y = r.top + (r.Height() - height) / 2;
    }
    const bool clip = !(flags & kTextNoClip);
    if (clip) PushTextClip(r);
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = r.left;
        if (flags & kTextRight)
            x = r.right - sizes[i].cx;
        else if (flags & kTextCenter)
            x = r.left + (r.Width() - sizes[i].cx) / 2;
        // An empty line draws nothing but still moves y down by its measured height.
        if (!lines[i].empty()) TextOutAt(x, y, lines[i]);
        y += sizes[i].cy;
    }
    if (clip) PopTextClip();
    return height;
}
