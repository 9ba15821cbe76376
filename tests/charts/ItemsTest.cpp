// The small chart items: base hit testing, the border, plot area, markers, legend and the
// sunken frame.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "charts/Border.h"
#include "charts/Legend.h"
#include "charts/Marker.h"
#include "platform/Archive.h"

namespace {

using Op = RecordingDrawContext::Op;

// Checks the small chart items one at a time, with no view around them. A test sets an item's
// fields, draws it into a RecordingDrawContext and compares the recorded operations and the item's
// rect with coordinates worked out by hand. Draw also stores the rect that hit testing uses, so in
// the border and marker tests drawing has to come before the hit tests. The last test passes items
// through a CArchive to pin down which fields are stored.
class ItemsTest : public ChartTest {};

TEST_F(ItemsTest, BaseHitTestIncludesLeftTopOnly) {
    CDrawObj item;
    item.rect = {10, 10, 20, 20};
    struct Case {
        // The rect runs from 10 up to but not including 20 both ways: pixel 19 is the last hit, 20
        // the first miss.
        DrawPoint p;
        bool hit;
    } cases[] = {{{10, 10}, true}, {{19, 19}, true}, {{20, 15}, false}, {{15, 20}, false}, {{9, 15}, false}};
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(item.HitTest(c.p, &code), c.hit) << c.p.x << "," << c.p.y;
        // The code is written on a miss too, 2 instead of 1, so a caller's initial 0 does not
        // survive either way.
        EXPECT_EQ(code, c.hit ? 1 : 2);
    }
    EXPECT_EQ(item.GetType(), kPartBase);
}

TEST_F(ItemsTest, SelectionDrawsAFocusRectangle) {
    CDrawObj item;
    item.rect = {1, 2, 3, 4};
    RecordingDrawContext dc;
    item.DrawSelection(dc);
    EXPECT_TRUE(dc.records.empty());
    item.selected = 1;
    item.DrawSelection(dc);
    ASSERT_EQ(dc.Of(Op::Focus).size(), 1u);
    EXPECT_EQ(dc.records[0].rect, item.rect);
}

TEST_F(ItemsTest, BorderIsHitNearItsOutlineAndInsideAwayFromIt) {
    CBorder border;
    CInside inside;
    RecordingDrawContext dc;
    const DrawRect plot{50, 50, 150, 150};
    // Draw stores the plot as the item's rect; the hit tests below measure from it.
    border.Draw(dc, plot);
    inside.Draw(dc, plot);
    EXPECT_EQ(border.rect, plot);
    EXPECT_EQ(inside.rect, plot);
    struct Case {
        DrawPoint p;
        bool border, inside;
    } cases[] = {
        {{47, 100}, true, false},  // 3 outside
        {{53, 100}, true, true},   // 3 inside
        {{55, 100}, false, true},  // 5 inside
        {{45, 100}, false, false}, // 5 outside
        {{100, 100}, false, true},
        {{51, 100}, true, false},
    };
    // The two zones overlap: 3 pixels inside the left edge at 50 both items claim the point, so
    // the order in which a caller asks them decides which one wins.
    for (const Case& c : cases) {
        EXPECT_EQ(border.HitTest(c.p, nullptr), c.border) << c.p.x;
        EXPECT_EQ(inside.HitTest(c.p, nullptr), c.inside) << c.p.x;
    }
}

TEST_F(ItemsTest, SunkenFrameFillsAndOutlines) {
    RecordingDrawContext dc;
    DrawSunkenFrame(dc, {10, 20, 30, 40});
    auto fills = dc.Of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // Right and bottom grow by one, 30 to 31 and 40 to 41, so the fill covers the rect's own last
    // column and row.
    EXPECT_EQ(fills[0].rect, (DrawRect{10, 20, 31, 41}));
    EXPECT_EQ(fills[0].colour, RGBColour(255, 255, 255));
    auto lines = dc.Of(Op::Line);
    // Three groups in drawing order: four lines from index 0, two from 4 and two from 6. The first
    // starts two pixels left of the rect, 10 - 2 = 8.
    ASSERT_EQ(lines.size(), 4u + 2u + 2u);
    EXPECT_EQ(lines[0].from, (DrawPoint{8, 41}));
    EXPECT_EQ(lines[0].to, (DrawPoint{8, 18}));
    EXPECT_EQ(lines[0].pen.colour, RGBColour(128, 128, 128));
    EXPECT_EQ(lines[4].from, (DrawPoint{9, 40}));
    EXPECT_EQ(lines[4].pen.colour, RGBColour(0, 0, 0));
    EXPECT_EQ(lines[6].from, (DrawPoint{32, 18}));
    EXPECT_EQ(lines[7].to, (DrawPoint{8, 42}));
    EXPECT_EQ(lines[7].pen.colour, RGBColour(255, 255, 255));
    // The frame leaves the default pen behind, so its last colour does not leak into later
    // drawing.
    EXPECT_EQ(dc.Pen(), DrawPen{});
}

TEST_F(ItemsTest, MarkerDrawsInsideItsRangeOnly) {
    CGrid axis;
    axis.vertical = 0;
    axis.plotRect = {0, 0, 200, 100};
    CMarker m;
    m.axis = &axis;
    // The value 50 falls halfway along the 200-pixel axis, at pixel 100.
    m.x = 50;
    RecordingDrawContext dc;
    const DrawRect plot{0, 10, 200, 90};
    m.Draw(dc, plot);
    auto fills = dc.Of(Op::Fill);
    ASSERT_EQ(fills.size(), 3u);
    // The height comes from the plot passed to Draw, 10 to 90, and not from the axis's own 0 to
    // 100.
    EXPECT_EQ(fills[0].rect, (DrawRect{99, 10, 102, 91}));
    EXPECT_EQ(fills[0].colour, RGBColour(140, 0, 0));
    EXPECT_EQ(fills[1].rect, (DrawRect{100, 10, 101, 91}));
    EXPECT_EQ(fills[2].colour, RGBColour(0, 0, 0));
    // The stored rect is a column narrower than the paint: columns 99 to 101 are filled, but 101
    // is no longer a hit.
    EXPECT_EQ(m.rect, (DrawRect{99, 10, 101, 90}));
    EXPECT_TRUE(m.HitTest({99, 50}, nullptr));
    EXPECT_TRUE(m.HitTest({100, 50}, nullptr));
    EXPECT_FALSE(m.HitTest({101, 50}, nullptr));

    for (float x : {-1.0f, 101.0f}) {
        RecordingDrawContext out;
        m.x = x;
        m.Draw(out, plot);
        EXPECT_TRUE(out.records.empty());
        // An out-of-range marker also empties its rect, so its former place cannot be hit.
        EXPECT_EQ(m.rect, (DrawRect{0, 0, 0, 0}));
    }
    // Back in range, so that the visible flag alone accounts for the missing output.
    m.x = 50;
    m.visible = 0;
    RecordingDrawContext hidden;
    m.Draw(hidden, plot);
    EXPECT_TRUE(hidden.records.empty());
}

TEST_F(ItemsTest, LegendBoxSitsAtTheRightAndListsItsEntries) {
    CLegend legend;
    legend.AddEntry("Woofer", RGBColour(255, 0, 0));
    legend.AddEntry("Tweet", RGBColour(0, 0, 255));
    RecordingDrawContext dc;
    const DrawRect area{0, 0, 400, 300};
    legend.Draw(dc, area);
    // 6 characters of 7 pixels; rows 17 high.
    EXPECT_EQ(legend.rect, (DrawRect{400 - 42 - 24, (300 - 34) / 2, 394, (300 - 34) / 2 + 34}));
    auto boxes = dc.Of(Op::Rectangle);
    ASSERT_EQ(boxes.size(), 2u);
    // The legend starts at 400 - 42 - 24 = 334 and 133; its first box is set in by 2 pixels, and
    // the next is one row of 17 lower.
    EXPECT_EQ(boxes[0].rect, (DrawRect{336, 135, 347, 146}));
    EXPECT_EQ(boxes[1].rect, (DrawRect{336, 152, 347, 163}));
    EXPECT_EQ(boxes[1].brush.colour, RGBColour(0, 0, 255));
    auto texts = dc.Of(Op::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "Tweet");
    EXPECT_EQ(texts[1].rect.left, 334 + 15);
    EXPECT_EQ(texts[1].rect.top, 133 + 17);

    CLegend empty;
    RecordingDrawContext e;
    empty.Draw(e, area);
    // Without entries the text width and the height are 0: left is 400 - 24 = 376, and top and
    // bottom meet at 150.
    EXPECT_EQ(empty.rect, (DrawRect{376, 150, 394, 150}));

    CLegend copy;
    copy = legend;
    // Assignment takes over the rect but not the entries.
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.rect, legend.rect);
}

TEST_F(ItemsTest, ItemsStoreTheirOwnFieldsOnly) {
    CMarker m;
    m.x = 2.5f;
    m.selected = 1;
    CLegend l;
    l.option = 3;
    CBorder b;
    b.visible = 0;
    CArchive out;
    m.Serialize(out);
    l.Serialize(out);
    b.Serialize(out);
    // The marker's 2.5 is 00 00 20 40 in little-endian order. Its selected flag is not written,
    // which is why m2 reads back unselected.
    EXPECT_EQ(Hex(out.Bytes()), "01 00 00 00 20 40 01 00 03 00 00 00");
    std::vector<uint8_t> bytes = out.TakeBytes();
    CArchive in(bytes.data(), bytes.size());
    CMarker m2;
    CLegend l2;
    CBorder b2;
    // Nothing in the bytes marks where an item begins, so reading must follow the order of
    // writing.
    m2.Serialize(in);
    l2.Serialize(in);
    b2.Serialize(in);
    EXPECT_EQ(m2.x, 2.5f);
    EXPECT_EQ(m2.selected, 0);
    EXPECT_EQ(l2.option, 3);
    EXPECT_EQ(b2.visible, 0);
    EXPECT_EQ(b2.schema, -1);  // stored inline: no schema
}

}  // namespace
