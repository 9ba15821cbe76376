#include "platform/qt/QtDrawContext.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <memory>

QtDrawContext::QtDrawContext(QPainter& painter, const Device& device)
    : m_painter(&painter), m_device(device) {
    Init();
}

QtDrawContext::QtDrawContext(QImage& image)
    : m_ownPainter(std::make_unique<QPainter>(&image)), m_painter(m_ownPainter.get()) {
    // The painter draws in logical pixels: an image of device pixel ratio 2 is half as wide
    // as it has pixels.
    const QSizeF logical = image.deviceIndependentSize();
    m_device.bounds = {0, 0, static_cast<int>(std::lround(logical.width())), static_cast<int>(std::lround(logical.height()))};
    // An image without a stored resolution draws as a 96 dpi screen.
    int dx = image.dotsPerMeterX() > 0 ? static_cast<int>(std::lround(image.dotsPerMeterX() * 0.0254)) : 96;
    int dy = image.dotsPerMeterY() > 0 ? static_cast<int>(std::lround(image.dotsPerMeterY() * 0.0254)) : 96;
    m_device.dpiX = dx > 0 ? dx : 96;
    m_device.dpiY = dy > 0 ? dy : 96;
    Init();
}

void QtDrawContext::Init() {
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_qfont = ToQFont(m_font);
    m_painter->setFont(m_qfont);
    ApplyPen();
    ApplyBrush();
}

QtDrawContext::Device QtDrawContext::DescribeDevice(const QPaintDevice& device, bool printing) {
    Device d;
    d.bounds = {0, 0, device.width(), device.height()};
    // Pictures count device pixels; what a painter on them draws in is logical pixels.
    if (device.devType() == QInternal::Image || device.devType() == QInternal::Pixmap) {
        const qreal dpr = device.devicePixelRatioF() > 0 ? device.devicePixelRatioF() : 1.0;
        d.bounds.right = static_cast<int>(std::lround(device.width() / dpr));
        d.bounds.bottom = static_cast<int>(std::lround(device.height() / dpr));
    }
    d.dpiX = device.logicalDpiX() > 0 ? device.logicalDpiX() : 96;
    d.dpiY = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    d.printing = printing;
    return d;
}

QtDrawContext::~QtDrawContext() {
    if (m_ownPainter) m_ownPainter->end();
}

DrawSize QtDrawContext::GetWindowExtent() const {
    if (m_device.windowExtent.cx || m_device.windowExtent.cy) return m_device.windowExtent;
    return {m_device.bounds.Width(), m_device.bounds.Height()};
}

namespace {
// The dashes and gaps, in pixels, of a styled pen; none for a solid one. Styled pens are one
// pixel wide, as on the devices the stored styles were made for.
std::vector<int> DashPattern(const DrawPen& pen) {
    if (pen.width > 1) return {};
    switch (pen.style) {
        case kPenDash: return {18, 6};
        case kPenDot: return {3, 3};
        case kPenDashDot: return {9, 6, 3, 6};
        case kPenDashDotDot: return {9, 3, 3, 3, 3, 3};
        default: return {};
    }
}
}  // namespace

void QtDrawContext::ApplyPen() {
    QPen pen(ToQColor(m_pen.colour));
    // Width 1 and below is the one-pixel cosmetic pen; the flat cap leaves out the end pixel.
    pen.setWidth(m_pen.width > 1 ? m_pen.width : 0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const std::vector<int> dashes = DashPattern(m_pen);
    if (!dashes.empty()) pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    m_painter->setPen(pen);
}

void QtDrawContext::ApplyBrush() {
    if (m_brush.hollow)
        m_painter->setBrush(Qt::NoBrush);
    else
        m_painter->setBrush(QBrush(ToQColor(m_brush.colour)));
}

DrawPen QtDrawContext::SetPen(const DrawPen& pen) {
    DrawPen old = m_pen;
    m_pen = pen;
    ApplyPen();
    return old;
}

DrawBrush QtDrawContext::SetBrush(const DrawBrush& brush) {
    DrawBrush old = m_brush;
    m_brush = brush;
    ApplyBrush();
    return old;
}

QFont QtDrawContext::ToQFont(const DrawFont& f) const {
    QFont q(QString::fromStdString(f.face));
    q.setPixelSize(f.PixelHeight());
    q.setWeight(static_cast<QFont::Weight>(f.weight <= 0 ? 400 : std::clamp(f.weight, 100, 900)));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    q.setStyleStrategy(QFont::PreferDefault);
    return q;
}

DrawFont QtDrawContext::SetFont(const DrawFont& font) {
    DrawFont old = m_font;
    m_font = font;
    m_qfont = ToQFont(font);
    m_painter->setFont(m_qfont);
    return old;
}

Colour QtDrawContext::SetTextColour(Colour colour) {
    Colour old = m_textColour;
    m_textColour = colour;
    return old;
}

bool QtDrawContext::SetTransparentText(bool transparent) {
    bool old = m_transparent;
    m_transparent = transparent;
    return old;
}

std::optional<DrawFont> QtDrawContext::MakeFont(const DrawFont& wanted) {
    // Qt substitutes a face it has for one it lacks, so any sane description can be made.
    if (wanted.PixelHeight() <= 0 || wanted.PixelHeight() > 32767) return std::nullopt;
    return wanted;
}

void QtDrawContext::SetClip(const DrawRect& r) { m_painter->setClipRect(QRect(r.left, r.top, r.Width(), r.Height())); }

void QtDrawContext::ClearClip() { m_painter->setClipping(false); }

void QtDrawContext::MoveTo(int x, int y) { m_at = {x, y}; }

void QtDrawContext::LineTo(int x, int y) {
    if (m_at.x != x || m_at.y != y) m_painter->drawLine(QPoint(m_at.x, m_at.y), QPoint(x, y));
    m_at = {x, y};
}

// The picture the painter draws on, when a one-pixel vertical line can be set on it pixel by
// pixel exactly as the painter would draw it: no antialiasing, plain opaque painting and
// whole-pixel offsets (answered in `offset`), on a picture whose pixels hold the pen's colour
// as given.
QImage* QtDrawContext::ColumnTarget(QPoint& offset) const {
    if (m_pen.width > 1) return nullptr;
    QPaintEngine* engine = m_painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    if ((m_painter->renderHints() & QPainter::Antialiasing) ||
        m_painter->compositionMode() != QPainter::CompositionMode_SourceOver || m_painter->opacity() != 1.0)
        return nullptr;
    const QTransform& t = m_painter->deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy()) ||
        std::abs(t.dx()) > 1e6 || std::abs(t.dy()) > 1e6)
        return nullptr;
    offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    return image;
}

void QtDrawContext::Segments(const std::vector<DrawSegment>& segments) {
    QPoint offset;
    const QImage* target = segments.empty() ? nullptr : ColumnTarget(offset);
    if (!target) {
        DrawContext::Segments(segments);
        return;
    }
    // Crowded curves are mostly vertical bars, and the painter spends most of a drawing on
    // their pixels one span at a time. Bars that lie wholly on the picture are set here on a
    // layer laid over it at the end, pixel for pixel where the painter puts them: a bar
    // downward covers its rows from the start on, one upward those from the row above its
    // start, and the pen's dashes run from that first pixel. Everything is in one colour, so
    // the order of the pixels does not matter.
    const int width = target->width(), height = target->height();
    auto onPicture = [&](const DrawSegment& s) {
        if (s.from.x != s.to.x || s.from.y == s.to.y) return false;
        const int64_t x = static_cast<int64_t>(s.from.x) + offset.x();
        const int64_t y0 = static_cast<int64_t>(std::min(s.from.y, s.to.y)) + offset.y();
        const int64_t y1 = static_cast<int64_t>(std::max(s.from.y, s.to.y)) + offset.y();
        return x >= 0 && x < width && y0 >= 0 && y1 <= height;
    };
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (const DrawSegment& s : segments) {
        if (onPicture(s)) {
            left = std::min(left, s.from.x);
            right = std::max(right, s.from.x + 1);
            top = std::min(top, std::min(s.from.y, s.to.y));
            bottom = std::max(bottom, std::max(s.from.y, s.to.y));
        } else if (s.from != s.to) {
            m_painter->drawLine(QPoint(s.from.x, s.from.y), QPoint(s.to.x, s.to.y));
        }
    }
    m_at = segments.back().to;
    if (left >= right) return;
    const int w = right - left, h = bottom - top;
    // Kept between drawings: a picture's worth of layer is too large to make for each one.
    thread_local std::vector<uint32_t> layerPixels;
    layerPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const uint32_t ink = 0xFF000000u | (static_cast<uint32_t>(ColourRed(m_pen.colour)) << 16) |
                         (static_cast<uint32_t>(ColourGreen(m_pen.colour)) << 8) | ColourBlue(m_pen.colour);
    // One flag per pixel along a line, over the dash pattern's period.
    std::vector<uint8_t> inked;
    uint8_t dash = 1;
    for (const int d : DashPattern(m_pen)) {
        inked.insert(inked.end(), static_cast<size_t>(d), dash);
        dash = static_cast<uint8_t>(1 - dash);
    }
    for (const DrawSegment& s : segments) {
        if (!onPicture(s)) continue;
        uint32_t* column = layerPixels.data() + (s.from.x - left);
        const bool down = s.to.y > s.from.y;
        int y = down ? s.from.y - top : s.from.y - 1 - top;
        const int n = std::abs(s.to.y - s.from.y);
        const ptrdiff_t step = down ? w : -w;
        uint32_t* p = column + static_cast<ptrdiff_t>(y) * w;
        if (inked.empty()) {
            for (int k = 0; k < n; ++k, p += step) *p = ink;
        } else {
            for (size_t k = 0, phase = 0; k < static_cast<size_t>(n); ++k, p += step) {
                if (inked[phase]) *p = ink;
                if (++phase == inked.size()) phase = 0;
            }
        }
    }
    const QImage layer(reinterpret_cast<const uchar*>(layerPixels.data()), w, h, w * 4,
                       QImage::Format_ARGB32_Premultiplied);
    m_painter->drawImage(QPoint(left, top), layer);
}

void QtDrawContext::FillRect(const DrawRect& r, Colour colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    m_painter->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(colour));
}

void QtDrawContext::Rectangle(const DrawRect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!m_brush.hollow) FillRect({r.left, r.top, r.right, r.bottom}, m_brush.colour);
    // The outline lies on the rectangle's last row and column, inside it.
    QPainter::RenderHints hints = m_painter->renderHints();
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    m_painter->setRenderHints(hints);
    ApplyBrush();
}

void QtDrawContext::Ellipse(const DrawRect& box) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    m_painter->drawEllipse(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
}

void QtDrawContext::Arc(const DrawRect& box, DrawPoint start, DrawPoint end) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    // Angles on screen, counterclockwise from three o'clock, with y growing downward.
    auto angle = [&](DrawPoint p) { return std::atan2(cy - p.y, p.x - cx) * 180.0 / M_PI; };
    double a0 = angle(start);
    double a1 = angle(end);
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    m_painter->drawArc(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1),
                       static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
}

void QtDrawContext::FocusRect(const DrawRect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    m_painter->save();
    m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white);
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({1, 1});
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    m_painter->restore();
}

DrawSize QtDrawContext::MeasureLine(const std::string& line) {
    QFontMetrics fm(m_qfont, m_painter->device());
    return {fm.horizontalAdvance(QString::fromStdString(line)), fm.height()};
}

void QtDrawContext::TextOutAt(int x, int y, const std::string& line) {
    QFontMetrics fm(m_qfont, m_painter->device());
    QString text = QString::fromStdString(line);
    if (!m_transparent)
        m_painter->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Qt::white);
    m_painter->save();
    m_painter->setPen(ToQColor(m_textColour));
    m_painter->drawText(QPoint(x, y + fm.ascent()), text);
    m_painter->restore();
}

void QtDrawContext::DrawTurnedText(const std::string& text, DrawPoint start) {
    QFontMetrics fm(m_qfont, m_painter->device());
    m_painter->save();
    m_painter->setPen(ToQColor(m_textColour));
    m_painter->translate(start.x, start.y);
    m_painter->rotate(-90.0);
    // After turning, the text's top lies on the line through `start`.
    m_painter->drawText(QPoint(0, fm.ascent()), QString::fromStdString(text));
    m_painter->restore();
}

void QtDrawContext::PushTextClip(const DrawRect& r) {
    m_textClips.emplace_back(m_painter->hasClipping(), m_painter->clipRegion());
    m_painter->setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtDrawContext::PopTextClip() {
    if (m_textClips.empty()) return;
    auto [had, region] = m_textClips.back();
    m_textClips.pop_back();
    if (had)
        m_painter->setClipRegion(region);
    else
        m_painter->setClipping(false);
}
