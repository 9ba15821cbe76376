/*
 * Turns drawing calls into records appended to one list, each stamped with the pen, brush, font
 * and text colour selected at that moment. The drawing methods call Add and then fill in the
 * fields their operation uses, while selecting a pen or moving the position adds no record.
 */
#include "platform/RecordingDrawContext.h"

RecordingDrawContext::Record& RecordingDrawContext::Add(Op op) {
    Record rec;
    rec.op = op;
    rec.pen = m_pen;
    rec.brush = m_brush;
    rec.font = m_font;
    rec.colour = m_textColour;
    records.push_back(std::move(rec));
    // The reference points into the vector, so it must be filled in before the next Add, which may
    // reallocate and leave it dangling.
    return records.back();
}

std::optional<DrawFont> RecordingDrawContext::MakeFont(const DrawFont& wanted) {
    if (failFonts) return std::nullopt;
    ++fontsMade;
    return wanted;
}

void RecordingDrawContext::SetClip(const DrawRect& r) { Add(Op::Clip).rect = r; }

void RecordingDrawContext::ClearClip() { Add(Op::Unclip); }

void RecordingDrawContext::LineTo(int x, int y) {
    Record& rec = Add(Op::Line);
    // A line starts where the last MoveTo or LineTo ended; updating m_at afterwards lets
    // successive calls form a connected path.
    rec.from = m_at;
    rec.to = {x, y};
    m_at = {x, y};
}

void RecordingDrawContext::FillRect(const DrawRect& r, Colour colour) {
    Record& rec = Add(Op::Fill);
    rec.rect = r;
    rec.colour = colour;
}

void RecordingDrawContext::Rectangle(const DrawRect& r) { Add(Op::Rectangle).rect = r; }

void RecordingDrawContext::Ellipse(const DrawRect& box) { Add(Op::Ellipse).rect = box; }

void RecordingDrawContext::Arc(const DrawRect& box, DrawPoint start, DrawPoint end) {
    Record& rec = Add(Op::Arc);
    rec.rect = box;
    rec.from = start;
    rec.to = end;
}

void RecordingDrawContext::FocusRect(const DrawRect& r) { Add(Op::Focus).rect = r; }

void RecordingDrawContext::DrawTurnedText(const std::string& text, DrawPoint start) {
    Record& rec = Add(Op::TurnedText);
    rec.from = start;
    rec.text = text;
}

DrawSize RecordingDrawContext::MeasureLine(const std::string& line) {
    // At a pixel height of 16, three characters measure 3 * (16 / 2 + 1) = 27 wide and 19 high.
    // Bytes are counted, so a multi-byte UTF-8 character advances more than once.
    const int h = m_font.PixelHeight();
    return {static_cast<int>(line.size()) * (h / 2 + 1), h + 3};
}

void RecordingDrawContext::TextOutAt(int x, int y, const std::string& line) {
    const DrawSize s = MeasureLine(line);
    Record& rec = Add(Op::Text);
    rec.rect = {x, y, x + s.cx, y + s.cy};
    rec.text = line;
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
