// The schematic drawn into the recording context: symbols, labels, wiring, and the
// geometric edits of the editor.
#include <gtest/gtest.h>

#include "NetworkFixtures.h"
#include "charts/ChartFonts.h"
#include "charts/FxFont.h"
#include "network/Schematic.h"
#include "platform/RecordingDrawContext.h"

namespace {

using Op = RecordingDrawContext::Op;
using Segment = std::pair<DrawPoint, DrawPoint>;

// The lines drawn, zero-length ones left out (they paint nothing).
std::vector<Segment> Segments(const RecordingDrawContext& dc) {
    std::vector<Segment> out;
    for (const auto& r : dc.Of(Op::Line))
        if (!(r.from == r.to)) out.push_back({r.from, r.to});
    return out;
}

std::vector<DrawPoint> Path(const RecordingDrawContext& dc) {
    std::vector<DrawPoint> out;
    for (const Segment& s : Segments(dc)) {
        if (out.empty()) out.push_back(s.first);
        out.push_back(s.second);
    }
    return out;
}

class SchematicTest : public NetworkTest {};

TEST_F(SchematicTest, TwoPinWiresFollowTheDirections) {
    struct Case {
        const char* what;
        PinRecord a, b;
        std::vector<DrawPoint> path;
    };
    const Case cases[] = {
        {"facing pins at equal y: one straight wire", {1, 100, 50, 2}, {1, 150, 50, 0}, {{100, 50}, {150, 50}}},
        {"both rightward, 30 lower: vertical first", {1, 10, 10, 0}, {1, 60, 40, 0}, {{10, 10}, {10, 40}, {60, 40}}},
        {"both rightward, 10 lower: dog-leg through the middle height",
         {1, 10, 10, 0},
         {1, 60, 20, 0},
         {{10, 10}, {10, 15}, {60, 15}, {60, 20}}},
        {"facing pins at different y: dog-leg through the middle x",
         {1, 10, 10, 2},
         {1, 61, 30, 0},
         {{10, 10}, {35, 10}, {35, 30}, {61, 30}}},
        {"downward then leftward: horizontal first", {1, 10, 10, 1}, {1, 50, 40, 2}, {{10, 10}, {50, 10}, {50, 40}}},
    };
    for (const Case& c : cases) {
        RecordingDrawContext dc;
        ConnectTwoPins(dc, c.b, c.a);  // either order gives the same wire
        EXPECT_EQ(Path(dc), c.path) << c.what;
    }
}

TEST_F(SchematicTest, GroupsDrawABusWithDotsOrAStarOnConflict) {
    {
        RecordingDrawContext dc;
        ConnectPinGroup(dc, {{4, 10, 80, 3}, {4, 50, 80, 3}, {4, 90, 80, 3}});
        std::vector<Segment> s = Segments(dc);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0], (Segment{{10, 80}, {90, 80}}));
        auto dots = dc.Of(Op::Ellipse);
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_EQ(dots[0].rect, (DrawRect{47, 77, 53, 83}));
        EXPECT_EQ(dots[0].brush.colour, RGBColour(0, 0, 0));
    }
    {
        // The pin facing left lies right of the pin facing right: a star from the first pin.
        RecordingDrawContext dc;
        ConnectPinGroup(dc, {{4, 100, 20, 2}, {4, 10, 20, 0}, {4, 40, 60, 1}});
        EXPECT_TRUE(dc.Of(Op::Ellipse).empty());
        std::vector<Segment> s = Segments(dc);
        ASSERT_FALSE(s.empty());
        int fromFirst = 0;
        for (const Segment& seg : s) fromFirst += seg.first == DrawPoint{10, 20} || seg.first == DrawPoint{40, 60};
        EXPECT_EQ(fromFirst, 2);  // one wire to each of the other two pins
    }
    {
        // The same node with the left-facing pin on the left: a vertical bus between them.
        RecordingDrawContext dc;
        ConnectPinGroup(dc, {{4, 10, 20, 2}, {4, 100, 50, 0}, {4, 10, 80, 2}});
        std::vector<Segment> s = Segments(dc);
        EXPECT_NE(std::find(s.begin(), s.end(), Segment{{55, 20}, {55, 80}}), s.end());
        ASSERT_EQ(dc.Of(Op::Ellipse).size(), 1u);
        EXPECT_EQ(dc.Of(Op::Ellipse)[0].rect, (DrawRect{52, 47, 58, 53}));
    }
}

TEST_F(SchematicTest, SymbolsTurnWithTheirOrientation) {
    ZpResistor r;
    r.SetPosition(100, 100);
    RecordingDrawContext dc;
    r.DrawSymbol(dc);
    std::vector<DrawPoint> path = Path(dc);
    ASSERT_EQ(path.size(), 9u);
    EXPECT_EQ(path[2], (DrawPoint{110, 93}));
    EXPECT_EQ(path.back(), (DrawPoint{149, 100}));

    r.SetOrientation(1);
    RecordingDrawContext down;
    r.DrawSymbol(down);
    path = Path(down);
    EXPECT_EQ(path[2], (DrawPoint{107, 110}));
    EXPECT_EQ(path.back(), (DrawPoint{100, 149}));
    EXPECT_EQ(path.back(), r.GetPin2Position());

    ZpInductor l;
    l.SetPosition(0, 50);
    RecordingDrawContext coil;
    l.DrawSymbol(coil);
    auto arcs = coil.Of(Op::Arc);
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_EQ(arcs[0].rect, (DrawRect{7, 36, 21, 64}));
    EXPECT_EQ(arcs[0].from, (DrawPoint{21, 50}));  // counter-clockwise from the second end: above
    EXPECT_EQ(arcs[0].to, (DrawPoint{7, 50}));
    l.SetOrientation(3);
    RecordingDrawContext up;
    l.DrawSymbol(up);
    EXPECT_EQ(up.Of(Op::Arc)[0].rect, (DrawRect{-14, 29, 14, 43}));

    ZpDriver d;
    d.SetPosition(200, 200);
    d.SetOrientation(1);
    RecordingDrawContext drv;
    d.DrawSymbol(drv);
    EXPECT_EQ(Path(drv)[1], (DrawPoint{214, 200}));
}

TEST_F(SchematicTest, LabelsStandWhereTheLabelPositionSays) {
    CNetwork net;
    ZpPassive* r = AddPart(net, kPartResistor, "R1", 4700, 1, 2);
    r->SetPosition(100, 100);
    EXPECT_EQ(r->GetValueText(), "4.700 K");  // four significant digits at precision 3

    r->SetLabelPosition(2);
    RecordingDrawContext below;
    r->Draw(below, {0, 0, 640, 480});
    auto texts = below.Of(Op::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "R1");
    EXPECT_GE(texts[0].rect.top, r->rect.bottom);
    EXPECT_GT(texts[1].rect.top, texts[0].rect.top);
    // Both centred on the symbol.
    for (const auto& t : texts) EXPECT_NEAR((t.rect.left + t.rect.right) / 2.0, 124.5, 1.0) << t.text;

    r->SetLabelPosition(3);
    RecordingDrawContext split;
    r->Draw(split, {0, 0, 640, 480});
    texts = split.Of(Op::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "R1");
    EXPECT_LE(texts[0].rect.bottom, r->rect.top);
    EXPECT_EQ(texts[1].text, "4.700 K");
    EXPECT_GE(texts[1].rect.top, r->rect.bottom);

    r->SetLabelPosition(4);  // vertical, both lines right-aligned to the left
    RecordingDrawContext left;
    r->Draw(left, {0, 0, 640, 480});
    texts = left.Of(Op::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rect.right, r->rect.left - 1);
    EXPECT_LT(texts[0].rect.top, (r->rect.top + r->rect.bottom) / 2);
    EXPECT_GT(texts[1].rect.bottom, (r->rect.top + r->rect.bottom) / 2);
}

TEST_F(SchematicTest, NetworkDrawsEverySymbolAndEveryNode) {
    CNetwork net;  // starts with its source
    ZpPassive* source = net.GetPart(0);
    source->SetPosition(20, 100);
    ZpPassive* r1 = AddPart(net, kPartResistor, "R1", 8, 1, 2);
    r1->SetPosition(100, 60);
    ZpPassive* r2 = AddPart(net, kPartResistor, "R2", 8, 2, 3);  // open end: node 3 has one pin
    r2->SetPosition(149, 60);
    r2->SetSelected(true);
    net.SetShowPinCircles(1);
    RecordingDrawContext dc;
    net.Draw(dc, {0, 0, 2000, 2000});
    EXPECT_TRUE(dc.Transparent() == false);  // restored
    std::vector<Segment> s = Segments(dc);
    // R1's right pin and R2's left pin coincide: the wire between them has no length, and the
    // source's plus pin reaches R1's left pin with a wire that ends there.
    int intoR1 = 0;
    for (const Segment& seg : s) intoR1 += seg.second == DrawPoint{100, 60};
    EXPECT_GE(intoR1, 1);
    // Grey circles for the unselected parts' pins, black selection circles for R2.
    int grey = 0, selection = 0;
    for (const auto& e : dc.Of(Op::Ellipse)) {
        if (e.rect.Width() != 12) continue;
        if (e.brush.colour == RGBColour(128, 128, 128)) ++grey;
        else ++selection;
    }
    EXPECT_EQ(grey, 4);
    EXPECT_EQ(selection, 2);
    // Texts in the network font.
    ASSERT_FALSE(dc.Of(Op::Text).empty());
    EXPECT_EQ(dc.Of(Op::Text)[0].font, *GetChartFont(5).GetFont(dc));
}

TEST_F(SchematicTest, HitTestSelectionMovingAndBounds) {
    CNetwork net;
    ZpPassive* r = AddPart(net, kPartResistor, "R1", 8, 1, 2);
    r->SetPosition(100, 100);
    CDriver* drv = AddFlatDriver("W");
    ZpDriver* d = AddDriverPart(net, drv, "W", 2, 0);
    d->SetPosition(100, 100);  // on top of the resistor's pin
    RecordingDrawContext dc;
    net.Draw(dc, {0, 0, 640, 480});

    int code = 0;
    EXPECT_EQ(net.HitTest({100, 100}, &code), d);  // driver parts first
    EXPECT_TRUE(code & 0x800);
    EXPECT_EQ(net.HitTest({149, 101}, &code), r);
    EXPECT_TRUE(code & 0x400);
    EXPECT_EQ(net.HitTest({600, 400}), nullptr);

    net.SelectInRect(160, 120, 90, 80);  // any corner order; the resistor lies inside
    EXPECT_TRUE(r->IsSelected());
    EXPECT_FALSE(d->IsSelected());  // its rectangle reaches above the band
    EXPECT_FALSE(net.GetPart(0)->IsSelected());

    net.MoveSelected(-200, 40000);
    EXPECT_EQ(r->GetX(), 0);
    EXPECT_EQ(r->GetY(), 32767);
    EXPECT_EQ(d->GetX(), 100);

    DrawRect all = net.GetBounds(false);
    EXPECT_EQ(all.left, 0);
    EXPECT_EQ(all.bottom, 32767);
    r->SetPosition(300, 200);
    DrawRect sel = net.GetBounds(true);
    EXPECT_EQ(sel, (DrawRect{0, 0, 349, 200}));  // always holds (0, 0)
}

TEST_F(SchematicTest, ConnectingPinsMergesNodesOrMakesANewOne) {
    CNetwork net;
    ZpPassive* a = AddPart(net, kPartResistor, "A", 1, 1, 2);
    ZpPassive* b = AddPart(net, kPartResistor, "B", 1, 2, 3);
    ZpPassive* c = AddPart(net, kPartResistor, "C", 1, 4, 0);
    const uint32_t top = net.GetMaxNode();

    net.ConnectPins(a, 1, c, 0, false);  // a's node 2 pin and c's node 4 pin: a fresh node
    EXPECT_EQ(a->GetNode2(), top + 1);
    EXPECT_EQ(c->GetNode1(), top + 1);
    EXPECT_EQ(b->GetNode1(), 2u);  // its old partner stays

    net.ConnectPins(b, 1, a, 0, true);  // node 3 joins node 1
    EXPECT_EQ(b->GetNode2(), 1u);
    net.ConnectPins(c, 0, b, 0, true);  // everything on a fresh node joins node 2
    EXPECT_EQ(a->GetNode2(), 2u);
    EXPECT_EQ(c->GetNode1(), 2u);
}

}  // namespace
