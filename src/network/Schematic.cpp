// The schematic: each part's symbol and labels, the wiring of every node, and the geometric
// edits (hit testing, rubber-band selection, moving, connecting pins) the editor calls.
#include <algorithm>
#include <cmath>
#include <optional>

#include "charts/ChartFonts.h"
#include "charts/FxFont.h"
#include "core/DaxlabApp.h"
#include "core/NumberText.h"
#include "network/Network.h"
#include "network/Schematic.h"

namespace {

constexpr int kNetworkFont = 5;
const DrawPen kBlackPen{RGBColour(0, 0, 0), 1, kPenSolid};
const DrawBrush kGreyBrush{RGBColour(128, 128, 128), false};
const DrawBrush kBlackBrush{RGBColour(0, 0, 0), false};

// Absolute points of a symbol as a chain of offsets, each relative to the one before.
std::vector<PartPoint> Chain(std::initializer_list<PartPoint> points) {
    std::vector<PartPoint> chain;
    PartPoint last{0, 0};
    for (PartPoint p : points) {
        // The points {0,0}, {7,0}, {10,-7} become the offsets {0,0}, {7,0}, {3,-7}, the form
        // DrawChain adds up.
        chain.push_back({p.x - last.x, p.y - last.y});
        last = p;
    }
    return chain;
}

// The label precision the network precision setting asks for.
int LabelPrecision() {
    // Settings 0 to 3 become -1 to -4, 4 and 5 become 1 and 2, and -1 becomes -3; other values
    // pass unchanged. Without an application the setting counts as 3, which gives -4.
    const int p = GetApp() ? GetApp()->GetNetworkPrecision(0) : 3;
    if (p == -1) return -3;
    if (p >= 0 && p <= 3) return -(p + 1);
    if (p == 4) return 1;
    if (p == 5) return 2;
    return p;
}

}  // namespace

// Turns a point of the unrotated symbol by the part's orientation, then shifts it to the part's
// position. Symbols use it for boxes, which cannot go through DrawChain.
PartPoint ZpPassive::Place(PartPoint p) const {
    PartPoint d = TurnOffset(p, m_orientation);
    return {m_x + d.x, m_y + d.y};
}

// Walks from the part's position, turning each offset before adding it to the point reached so
// far. The chain must therefore hold offsets as Chain makes them, not absolute points.
void ZpPassive::DrawChain(DrawContext& dc, const std::vector<PartPoint>& chain) const {
    std::vector<PartPoint> points;
    PartPoint at{m_x, m_y};
    for (PartPoint d : chain) {
        PartPoint t = TurnOffset(d, m_orientation);
        at = {at.x + t.x, at.y + t.y};
        points.push_back(at);
    }
    dc.Polyline(points);
}

std::string ZpPassive::FormatValueText() const {
    std::string text;
    FormatWithPrefix(text, static_cast<float>(m_value), LabelPrecision());
    return text;
}

void ZpResistor::DrawSymbol(DrawContext& dc) const {
    DrawChain(dc, Chain({{0, 0}, {7, 0}, {10, -7}, {17, 7}, {24, -7}, {31, 7}, {38, -7}, {41, 0}, {49, 0}}));
}

void ZpCapacitor::DrawSymbol(DrawContext& dc) const {
    // Each half is a single stroke: along the lead, out to one end of the plate, then back across
    // the axis to the other end.
    DrawChain(dc, Chain({{0, 0}, {7, 0}, {7, -14}, {7, 14}}));
    DrawChain(dc, Chain({{21, 0}, {14, 0}, {14, -14}, {14, 14}}));
}

void ZpInductor::DrawSymbol(DrawContext& dc) const {
    DrawChain(dc, Chain({{0, 0}, {8, 0}}));
    DrawChain(dc, Chain({{63, 0}, {71, 0}}));
    // Four arcs start at x = 7, 21, 35 and 49; the last ends at 63, where the second lead begins.
    for (int x = 7; x < 63; x += 14) {
        PartPoint a = Place({x, 0}), b = Place({x + 14, 0});
        DrawRect box;
        // Equal x means the turned part runs vertically. The box reaches 14 to both sides of the
        // axis, which puts a and b at the middle of opposite edges, so each arc is half an
        // ellipse.
        if (a.x == b.x)
            box = {a.x - 14, std::min(a.y, b.y), a.x + 14, std::max(a.y, b.y)};
        else
            box = {std::min(a.x, b.x), a.y - 14, std::max(a.x, b.x), a.y + 14};
        dc.Arc(box, b, a);
    }
}

void ZpGenerator::DrawSymbol(DrawContext& dc) const {
    DrawChain(dc, Chain({{0, 0}, {14, 0}}));
    DrawChain(dc, Chain({{42, 0}, {56, 0}}));
    PartPoint a = Place({14, -14}), b = Place({42, 14});
    // Turning can swap which corner has the smaller coordinates, so the box is put in order again.
    dc.Ellipse({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
}

void ZpDriver::DrawSymbol(DrawContext& dc) const {
    DrawChain(dc, Chain({{0, 0}, {0, -14}, {14, -14}, {0, -28}, {28, -28}, {14, -14}, {28, -14}, {28, 1}}));
}

// Lays the texts out around rect, which Draw refreshes first. Orientations 0 and 2 place them
// above and below, the others left and right. Positions 1 and 2 (above, below) or 4 and 5 (left,
// right) keep name and value together in one block; a position that does not fit the orientation
// falls back to the name on one side and the value on the other.
void ZpPassive::DrawLabels(DrawContext& dc) const {
    const std::string value = GetValueText();
    const std::string both = value.empty() ? m_name : m_name + "\n" + value;
    const DrawRect& r = rect;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const unsigned one = kTextSingleLine | kTextNoPrefix;
    // Measures the combined text without drawing it, for the cases that must place a block of one
    // or two lines themselves.
    auto height = [&](unsigned align) {
        DrawRect calc{0, 0, 0, 0};
        return dc.DrawText(both, calc, kTextCalcRect | kTextNoPrefix | align);
    };
    if (m_orientation == 0 || m_orientation == 2) {
        const DrawRect above{cx - 100, r.top - 100, cx + 100, r.top - 1};
        const DrawRect below{cx - 100, r.bottom, cx + 100, r.bottom + 300};
        if (m_labelPosition == 1) {
            DrawRect box = above;
            // Raises the top by the text height so that the block ends just above the symbol: with
            // r.top 50 and height 30 it spans 19 to 49.
            box.top = above.bottom - height(kTextCenter);
            dc.DrawText(both, box, kTextCenter | kTextNoPrefix);
        } else if (m_labelPosition == 2) {
            DrawRect box = below;
            dc.DrawText(both, box, kTextCenter | kTextNoPrefix);
        } else {
            DrawRect a = above, b = below;
            dc.DrawText(m_name, a, one | kTextCenter | kTextBottom);
            if (!value.empty()) dc.DrawText(value, b, one | kTextCenter | kTextTop);
        }
    } else {
        const DrawRect left{r.left - 300, cy - 50, r.left - 1, cy + 50};
        const DrawRect right{r.right + 1, cy - 50, r.right + 301, cy + 50};
        if (m_labelPosition == 4 || m_labelPosition == 5) {
            const unsigned align = m_labelPosition == 4 ? kTextRight : kTextLeft;
            DrawRect box = m_labelPosition == 4 ? left : right;
            const int h = height(align);
            // Centres the block on the symbol: cy 100 and height 30 give 85 to 115.
            box.top = cy - h / 2;
            box.bottom = box.top + h;
            dc.DrawText(both, box, align | kTextNoPrefix);
        } else {
            DrawRect a = left, b = right;
            dc.DrawText(m_name, a, one | kTextRight | kTextVCenter);
            if (!value.empty()) dc.DrawText(value, b, one | kTextLeft | kTextVCenter);
        }
    }
}

void ZpPassive::DrawPinCircles(DrawContext& dc) const {
    if (selected) return;
    DrawBrush old = dc.SetBrush(kGreyBrush);
    for (PartPoint pin : {GetPin1Position(), GetPin2Position()})
        dc.Ellipse({pin.x - 6, pin.y - 6, pin.x + 6, pin.y + 6});
    dc.SetBrush(old);
}

void ZpPassive::Draw(DrawContext& dc, const DrawRect& area) {
    // Must come before DrawLabels, which places the texts around rect; SelectInRect reads the same
    // field later.
    rect = GetSymbolRect();
    DrawPen old = dc.SetPen(kBlackPen);
    DrawSymbol(dc);
    dc.SetPen(old);
    DrawLabels(dc);
    DrawSelection(dc);
}

// The wiring.

void ConnectTwoPins(DrawContext& dc, const PinRecord& first, const PinRecord& second) {
    // Orders the pins left to right, and top to bottom when x is equal. The cases below thus only
    // need the sign of dy, because b is never to the left of a.
    const bool firstIsA = first.x < second.x || (first.x == second.x && first.y <= second.y);
    const PinRecord& a = firstIsA ? first : second;
    const PinRecord& b = firstIsA ? second : first;
    const int dy = b.y - a.y;
    bool vertical = false, dogLeg = false;
    switch (a.direction) {
    case 0:
        vertical = true;
        // With both directions 0, a single corner is used only when b is at least 20 below a;
        // otherwise the wire crosses over at the middle height.
        if (b.direction == 0) dogLeg = dy < 20;
        else if (b.direction == 2) dogLeg = true;
        break;
    case 1:
        vertical = dy < 0;
        if (b.direction == 1 && dy < 0) vertical = true;
        else if (b.direction == 2) vertical = false;
        else if (b.direction == 3) dogLeg = true;
        break;
    case 2:
        // Pins at the same height are joined by a straight line, so the bend is only needed when
        // dy is not 0.
        if (b.direction == 0) dogLeg = dy != 0;
        else if (b.direction == 1 && dy < 0) vertical = true;
        else if (b.direction == 2) vertical = dogLeg = false;
        else if (b.direction == 3) dogLeg = dy > 0;
        break;
    case 3:
        vertical = dy > 0;
        if (b.direction == 0) dogLeg = dy < 0;
        else if (b.direction == 1) dogLeg = true;
        else if (b.direction == 2) dogLeg = dy > 0;
        break;
    default: break;
    }
    // From a (0,0) to b (40,30) the four shapes run through (0,15) and (40,15), through (20,0) and
    // (20,30), through the corner (0,30), or through the corner (40,0).
    dc.MoveTo(a.x, a.y);
    if (dogLeg && vertical) {
        const int m = (a.y + b.y) / 2;
        dc.LineTo(a.x, m);
        dc.LineTo(b.x, m);
    } else if (dogLeg) {
        const int n = (a.x + b.x) / 2;
        dc.LineTo(n, a.y);
        dc.LineTo(n, b.y);
    } else if (vertical) {
        dc.LineTo(a.x, b.y);
    } else {
        dc.LineTo(b.x, a.y);
    }
    dc.LineTo(b.x, b.y);
}

// Wires three or more pins of a node to one straight trunk, vertical or horizontal, with a branch
// from each pin. The trunk must stay left of direction 0 pins and right of direction 2 pins, or
// above direction 1 pins and below direction 3 pins; where the pins rule that out, plain wires
// from the first pin replace it.
void ConnectPinGroup(DrawContext& dc, const std::vector<PinRecord>& pins) {
    if (pins.empty()) return;
    int count[4] = {0, 0, 0, 0};
    DrawRect box[4];
    // The boxes start inverted so that the first pin of a direction sets all four edges, which
    // holds for coordinates within -10000 to 10000.
    for (DrawRect& b : box) b = {10000, 10000, -10000, -10000};
    int minX = pins[0].x, maxX = pins[0].x, minY = pins[0].y, maxY = pins[0].y;
    for (const PinRecord& p : pins) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        // Such a pin still widens the overall range and gets a branch, but it must not index the
        // four-element arrays.
        if (p.direction > 3) continue;
        ++count[p.direction];
        DrawRect& b = box[p.direction];
        b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
    }
    // No position satisfies both sides when, say, a direction 2 pin is at x = 120 and a direction
    // 0 pin at x = 80. Past this test lo cannot exceed hi for the trunk, as long as coordinates
    // stay within the limits above.
    const bool conflict = (count[0] && count[2] && box[2].right > box[0].left) ||
                          (count[1] && count[3] && box[3].bottom > box[1].top);
    if (conflict) {
        for (size_t i = 1; i < pins.size(); ++i) ConnectTwoPins(dc, pins[0], pins[i]);
        return;
    }
    // The middle of the range of the pins of directions d1 and d2 together, or of either.
    auto middle = [&](int d1, int d2, bool xAxis, int& out) {
        int lo = 10000, hi = -10000;
        for (int d : {d1, d2}) {
            if (!count[d]) continue;
            lo = std::min(lo, xAxis ? box[d].left : box[d].top);
            hi = std::max(hi, xAxis ? box[d].right : box[d].bottom);
        }
        // Still inverted when neither direction has pins; out is then left alone and the caller
        // picks a place from its own bounds.
        if (lo > hi) return false;
        out = (lo + hi) / 2;
        return true;
    };
    const DrawBrush oldBrush = dc.SetBrush(kBlackBrush);
    // The more numerous pair of directions decides; a tie gives the horizontal trunk.
    if (count[1] + count[3] < count[0] + count[2]) {
        const int lo = count[2] ? box[2].right : -10000;
        const int hi = count[0] ? box[0].left : 10000;
        int x = 0;
        // The trunk prefers the middle of the direction 1 and 3 pins, and the clamps then keep it
        // between lo and hi. With lo 100 and hi 200, a lone direction 1 pin at 240 gives 240, cut
        // to 200; with no such pin the result is 150.
        if (!middle(1, 3, true, x)) x = !count[2] ? hi : (!count[0] ? lo : (lo + hi) / 2);
        if (x < lo) x = lo;
        if (x > hi) x = hi;
        for (const PinRecord& q : pins) {
            // The trunk point shares the pin's y, so whichever shape ConnectTwoPins picks
            // collapses into a straight horizontal branch.
            ConnectTwoPins(dc, PinRecord{q.node, x, q.y, static_cast<uint8_t>(x < q.x ? 2 : 0)}, q);
            // Dots mark branches that meet the trunk between its ends; at the topmost and
            // bottommost pins it merely turns a corner.
            if (q.y != minY && q.y != maxY) dc.Ellipse({x - 3, q.y - 3, x + 3, q.y + 3});
        }
        dc.MoveTo(x, minY);
        dc.LineTo(x, maxY);
    } else {
        const int lo = count[3] ? box[3].bottom : -10000;
        const int hi = count[1] ? box[1].top : 10000;
        int y = 0;
        // The same choice along y: with lo 50 and hi 90, a lone direction 0 pin at y = 30 gives
        // 30, raised to 50.
        if (!middle(0, 2, false, y)) y = !count[3] ? hi : (!count[1] ? lo : (lo + hi) / 2);
        if (y < lo) y = lo;
        if (y > hi) y = hi;
        for (const PinRecord& q : pins) {
            ConnectTwoPins(dc, PinRecord{q.node, q.x, y, static_cast<uint8_t>(y <= q.y ? 1 : 3)}, q);
            if (q.x != minX && q.x != maxX) dc.Ellipse({q.x - 3, y - 3, q.x + 3, y + 3});
        }
        dc.MoveTo(minX, y);
        dc.LineTo(maxX, y);
    }
    dc.SetBrush(oldBrush);
}

// The network.

void CNetwork::Draw(DrawContext& dc, const DrawRect& area) {
    const bool oldTransparent = dc.SetTransparentText(true);
    // Stays empty when no chart font could be had, so that only a font really replaced is put back
    // at the end.
    std::optional<DrawFont> oldFont;
    if (const DrawFont* font = GetChartFont(kNetworkFont).GetFont(dc)) oldFont = dc.SetFont(*font);

    std::vector<PinRecord> pins;
    for (ZpPassive* part : GetAllParts()) {
        part->Draw(dc, area);
        if (m_showPinCircles) part->DrawPinCircles(dc);
        PartPoint p1 = part->GetPin1Position(), p2 = part->GetPin2Position();
        pins.push_back({part->GetNode1(), p1.x, p1.y, static_cast<uint8_t>(part->GetPinDirection(0))});
        pins.push_back({part->GetNode2(), p2.x, p2.y, static_cast<uint8_t>(part->GetPinDirection(1))});
    }
    // Marks pins already collected by an earlier pin of the same node, so each node is wired once.
    // Pins on nodes 3, 5, 5, 3 form two groups, the first with the fourth and the second with the
    // third.
    std::vector<bool> taken(pins.size(), false);
    for (size_t i = 0; i < pins.size(); ++i) {
        if (taken[i]) continue;
        std::vector<PinRecord> group{pins[i]};
        for (size_t j = i + 1; j < pins.size(); ++j) {
            if (!taken[j] && pins[j].node == pins[i].node) {
                group.push_back(pins[j]);
                taken[j] = true;
            }
        }
        // A pin alone on its node gets no wire.
        if (group.size() == 2)
            ConnectTwoPins(dc, group[1], group[0]);
        else if (group.size() > 2)
            ConnectPinGroup(dc, group);
    }

    if (oldFont) dc.SetFont(*oldFont);
    dc.SetTransparentText(oldTransparent);
}

// Drivers are tried before the other parts, and the first hit wins. The returned pointer stays
// owned by the network.
ZpPassive* CNetwork::HitTest(DrawPoint point, int* code) const {
    for (const auto& d : m_drivers)
        if (d->HitTest(point, code)) return d.get();
    for (const auto& p : m_parts)
        if (p->HitTest(point, code)) return p.get();
    return nullptr;
}

void CNetwork::SelectInRect(int x1, int y1, int x2, int y2) {
    // The drag may run in any direction, so the corners are sorted first. A part must lie wholly
    // inside the band, edges included, and parts outside it lose their selection.
    const DrawRect band{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    for (ZpPassive* part : GetAllParts()) {
        const DrawRect& r = part->rect;
        part->SetSelected(r.left >= band.left && r.top >= band.top && r.right <= band.right &&
                          r.bottom <= band.bottom);
    }
}

void CNetwork::MoveSelected(int dx, int dy) {
    for (ZpPassive* part : GetAllParts()) {
        if (!part->IsSelected()) continue;
        // Adding in double keeps a large offset from overflowing int before ClampPosition sees the
        // sum. Node numbers do not change, so the wiring follows at the next drawing.
        part->SetPosition(ClampPosition(double(part->GetX()) + dx), ClampPosition(double(part->GetY()) + dy));
    }
}

DrawRect CNetwork::GetBounds(bool selectedOnly) const {
    // Growing from a zero rectangle keeps the origin inside the result: pins at (50,60) and
    // (99,60) give 0, 0, 99, 60. Only pin positions count, not symbols or labels, and with no
    // matching part the result stays zero.
    DrawRect r{0, 0, 0, 0};
    for (ZpPassive* part : GetAllParts()) {
        if (selectedOnly && !part->IsSelected()) continue;
        for (PartPoint p : {part->GetPin1Position(), part->GetPin2Position()}) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
    }
    return r;
}

void CNetwork::ConnectPins(ZpPassive* a, int pinA, ZpPassive* b, int pinB, bool merge) {
    if (!a) return;
    auto node = [](ZpPassive* p, int pin) { return pin == 0 ? p->GetNode1() : p->GetNode2(); };
    auto setNode = [](ZpPassive* p, int pin, uint32_t n) {
        if (pin == 0) p->SetNode1(n);
        else p->SetNode2(n);
    };
    if (merge && b) {
        // Both numbers are taken before the loop, since it renumbers pin A itself along with the
        // others on its node. Afterwards everything that was on from belongs to to.
        const uint32_t from = node(a, pinA), to = node(b, pinB);
        for (ZpPassive* part : GetAllParts()) {
            if (part->GetNode1() == from) part->SetNode1(to);
            if (part->GetNode2() == from) part->SetNode2(to);
        }
        return;
    }
    // A number above all in use cannot join an existing node. Only the named pins move to it, so
    // other pins on their former nodes are left behind; with b null this simply detaches pin A,
    // even when merge is set.
    const uint32_t fresh = GetMaxNode() + 1;
    setNode(a, pinA, fresh);
    if (b) setNode(b, pinB, fresh);
}
