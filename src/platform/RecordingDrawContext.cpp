#include "platform/RecordingDrawContext.h"

std::optional<DrawFont> RecordingDrawContext::MakeFont(const DrawFont& wanted) {
    if (failFonts) return std::nullopt;
    ++fontsMade;
    return wanted;
}

void RecordingDrawContext::SetClip(const DrawRect& r) {
    Record rec;
    rec.op = Op::Clip;
    rec.rect = r;
    records.push_back(rec);
}

void RecordingDrawContext::ClearClip() { Record rec;
    rec.op = Op::Unclip;
    records.push_back(rec); }

void RecordingDrawContext::LineTo(int x, int y) {
    Record rec;
    rec.op = Op::Line;
    rec.from = m_at;
    rec.to = {x, y};
    rec.pen = m_pen;
    records.push_back(rec);
    m_at = {x, y};
}

void RecordingDrawContext::FillRect(const DrawRect& r, Colour colour) {
    Record rec;
    rec.op = Op::Fill;
    rec.rect = r;
    rec.colour = colour;
    records.push_back(rec);
}

void RecordingDrawContext::Rectangle(const DrawRect& r) {
    Record rec;
    rec.op = Op::Rectangle;
    rec.rect = r;
    rec.pen = m_pen;
    rec.brush = m_brush;
    records.push_back(rec);
}

void RecordingDrawContext::Ellipse(const DrawRect& box) {
    Record rec;
    rec.op = Op::Ellipse;
    rec.rect = box;
    rec.pen = m_pen;
    rec.brush = m_brush;
    records.push_back(rec);
}

void RecordingDrawContext::Arc(const DrawRect& box, DrawPoint start, DrawPoint end) {
    Record rec;
    rec.op = Op::Arc;
    rec.rect = box;
    rec.from = start;
    rec.to = end;
    rec.pen = m_pen;
    records.push_back(rec);
}

void RecordingDrawContext::FocusRect(const DrawRect& r) {
    Record rec;
    rec.op = Op::Focus;
    rec.rect = r;
    records.push_back(rec);
}

void RecordingDrawContext::DrawTurnedText(const std::string& text, DrawPoint start) {
    Record rec;
    rec.op = Op::TurnedText;
    rec.from = start;
    rec.text = text;
    rec.font = m_font;
    rec.colour = m_textColour;
    records.push_back(rec);
}

DrawSize RecordingDrawContext::MeasureLine(const std::string& line) {
    const int h = m_font.PixelHeight();
    return {static_cast<int>(line.size()) * (h / 2 + 1), h + 3};
}

void RecordingDrawContext::TextOutAt(int x, int y, const std::string& line) {
    Record rec;
    rec.op = Op::Text;
    DrawSize s = MeasureLine(line);
    rec.rect = {x, y, x + s.cx, y + s.cy};
    rec.text = line;
    rec.font = m_font;
    rec.colour = m_textColour;
    records.push_back(rec);
}

std::vector<RecordingDrawContext::Record> RecordingDrawContext::Of(Op op) const {
    std::vector<Record> out;
    for (const Record& r : records)
        if (r.op == op) out.push_back(r);
    return out;
}

std::vector<std::string> RecordingDrawContext::Texts() const {
    std::vector<std::string> out;
    for (const Record& r : records)
        if (r.op == Op::Text || r.op == Op::TurnedText) out.push_back(r.text);
    return out;
}
