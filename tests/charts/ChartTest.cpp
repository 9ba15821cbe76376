// The chart: layout, automatic scaling, lines, markers, zoom and hit order.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "core/Folder.h"

namespace {

using Op = RecordingDrawContext::Op;

// Drives a whole CSubChart through layout, scaling, markers, zoom, selection and copying, using a
// recording context whose font metrics are fixed, so positions can be compared to the pixel.
// Datasets live in the fixture's document and the chart's lines refer to them by id. Drawing has
// to come before most other calls: it works out the ranges, takes the markers from the application
// settings and sets the rectangles that the pixel conversions, zooming and hit tests then read.
class SubChartTest : public ChartTest {
protected:
    // A time chart of 0..100 over 0..100 drawn into 400 x 300 with the fixed metrics.
    std::unique_ptr<CSubChart> DrawnRampChart(const std::string& title, RecordingDrawContext& dc) {
        // With 101 points one unit apart, x and y both run from 0 to 100, so a point of the curve
        // has the same value on both axes. The pointer stays in the fixture so that a test can put
        // the same dataset into a second chart.
        ramp = AddDataSet("Ramp", DatasetDomain::Time, 0, 1, Ramp(101));
        auto c = NewChart();
        c->title = title;
        c->AddLine(ramp->GetID(), false);
        const DrawRect area{0, 0, 400, 300};
        c->Draw(dc, &area);
        return c;
    }
    CDataSet* ramp = nullptr;
};

TEST_F(SubChartTest, LayoutWithTheFixedMetrics) {
    RecordingDrawContext dc;
    auto c = DrawnRampChart("T", dc);
    // Layout measure "-123.3K": 49 x 16. Title band 23 high; x caption 21 at the bottom;
    // y caption 21 at the left; y labels "556M" 28 wide.
    const DrawRect P{61, 23, 388, 259};
    EXPECT_EQ(c->border.rect, P);
    EXPECT_EQ(c->inside.rect, P);
    EXPECT_EQ(c->GetPlotRect(), P);
    // From the bottom upwards: 300 less the caption's 21 is 279, less a text height of 16 is 263,
    // and the plot ends 4 pixels above that, at 259.
    EXPECT_EQ(c->x.rect, (DrawRect{61, 263, 388, 279}));
    // The labels begin after the caption's 21 pixels. Their 28 pixels and a margin of 6 reach 55,
    // and another 6 lead to the plot at 61.
    EXPECT_EQ(c->y.rect, (DrawRect{21, 23, 55, 259}));

    auto texts = dc.Of(Op::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "T");
    // The title is centred over the full 400 pixels and not over the plot: (400 - 7) / 2 is 196
    // for one 7-pixel letter.
    EXPECT_EQ(texts[0].rect, (DrawRect{196, 3, 203, 19}));
    EXPECT_EQ(texts[1].text, "Time");
    EXPECT_EQ(texts[1].rect, (DrawRect{186, 281, 214, 297}));
    auto turned = dc.Of(Op::TurnedText);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].text, "Amplitude");
    EXPECT_EQ(turned[0].from, (DrawPoint{2, 171}));
    EXPECT_TRUE(dc.Transparent() == false);  // background mode restored

    // Without a title the plot starts a third of the measure below the top.
    RecordingDrawContext untitled;
    auto u = NewChart();
    u->AddLine(ramp->GetID(), false);
    const DrawRect area{0, 0, 400, 300};
    u->Draw(untitled, &area);
    // A third of 16 is 5. The other three edges are the same as with a title.
    EXPECT_EQ(u->GetPlotRect(), (DrawRect{61, 5, 388, 259}));
}

TEST_F(SubChartTest, LegendTakesItsWidthFromTheRight) {
    ramp = AddDataSet("Ramp", DatasetDomain::Time, 0, 1, Ramp(101));
    auto c = NewChart();
    c->AddLine(ramp->GetID(), false);
    c->legend.visible = 1;
    RecordingDrawContext dc;
    const DrawRect area{0, 0, 400, 300};
    c->Draw(dc, &area);
    EXPECT_EQ(c->legend.GetText(0), "Ramp");
    // "Ramp" is 4 characters of 7 pixels, 28 wide. The plot's right edge moves from 388 to 335, by
    // the text width and 25 pixels of margin.
    EXPECT_EQ(c->legend.rect.left, 400 - 28 - 24);
    EXPECT_EQ(c->legend.rect.right, 394);
    EXPECT_EQ(c->GetPlotRect().right, 400 - 28 - 25 - 12);
}

TEST_F(SubChartTest, NothingIsDrawnWithoutLinesOrPoints) {
    CDataSet* empty = AddDataSet("Empty", DatasetDomain::Time, 0, 1, {});
    // Both a chart without lines and one whose line has no points must leave the context
    // untouched; even the title is held back.
    for (bool withLine : {false, true}) {
        auto c = NewChart();
        c->title = "Title";
        if (withLine) c->AddLine(empty->GetID(), false);
        RecordingDrawContext dc;
        c->Draw(dc);
        EXPECT_TRUE(dc.records.empty());
    }
}

TEST_F(SubChartTest, AutomaticScalingFollowsTheData) {
    // A thousand steps of 19.98 from 20 end at 20000, so both ends of the x range come straight
    // from the data.
    CDataSet* f = AddDataSet("Resp", DatasetDomain::Frequency, 20, 19.98f, Ramp(1001, 10));
    auto c = NewChart();
    c->AddLine(f->GetID(), true);  // no phase in the dataset: cleared at drawing
    RecordingDrawContext dc;
    c->Draw(dc);
    EXPECT_EQ(c->x.logarithmic, 1);
    EXPECT_FLOAT_EQ(c->x.minimum, 20);
    EXPECT_FLOAT_EQ(c->x.maximum, 20000);
    EXPECT_FLOAT_EQ(c->y.minimum, 0);
    EXPECT_FLOAT_EQ(c->y.maximum, 10);
    EXPECT_EQ(c->GetLine(0)->showPhase, 0);
    auto texts = dc.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), " 20K"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Phase"), texts.end());

    // From 0 Hz a log axis starts at 1.
    CDataSet* dc0 = AddDataSet("FromZero", DatasetDomain::Frequency, 0, 10, Ramp(10));
    auto z = NewChart();
    z->AddLine(dc0->GetID(), false);
    RecordingDrawContext dz;
    z->Draw(dz);
    // Zero has no logarithm, and a log axis starting there would draw no grid and no labels.
    EXPECT_EQ(z->x.minimum, 1.0f);

    // No amplitude shown: the y range stays at its starting values.
    z->GetLine(0)->showAmplitude = 0;
    z->Draw(dz);
    // The search for the smallest value begins at 1e20 and no shown amplitude lowers it. The
    // maximum ends up equal, a flat range for which the mapping answers pixel 0.
    EXPECT_EQ(z->y.minimum, 1e20f);
    EXPECT_EQ(z->y.maximum, z->y.minimum);

    // Fixed ranges are kept.
    z->x.autoScale = 0;
    z->x.minimum = 5;
    z->Draw(dz);
    EXPECT_EQ(z->x.minimum, 5.0f);
}

TEST_F(SubChartTest, PhaseAxisAppearsWhenALineShowsPhase) {
    CDataSet* f = AddDataSet("P", DatasetDomain::Frequency, 20, 20, Ramp(100), std::vector<int32_t>(100, 45000));
    auto c = NewChart();
    c->AddLine(f->GetID(), true);
    RecordingDrawContext dc;
    const DrawRect area{0, 0, 400, 300};
    c->Draw(dc, &area);
    auto turned = dc.Texts();
    EXPECT_NE(std::find(turned.begin(), turned.end(), "Phase"), turned.end());
    // A flat phase gets a narrow range around it, so that it has a scale.
    EXPECT_NEAR(c->y2.minimum, 45 - 0.005, 1e-4);
    EXPECT_NEAR(c->y2.maximum, 45 + 0.005, 1e-4);
    EXPECT_EQ(c->y2.plotRect, c->GetPlotRect());
    // The phase labels need room at the right, so the plot ends before the 388 it reaches without
    // them.
    EXPECT_LT(c->GetPlotRect().right, 388);
}

TEST_F(SubChartTest, LinesForDeletedDatasetsAreDropped) {
    CDataSet* a = AddDataSet("A", DatasetDomain::Time, 0, 1, Ramp(10));
    CDataSet* b = AddDataSet("B", DatasetDomain::Time, 0, 1, Ramp(10));
    auto c = NewChart();
    c->AddLine(a->GetID(), false);
    c->AddLine(b->GetID(), false);
    // The id is read before the deletion, because the pointer is dead afterwards.
    const uint32_t bId = b->GetID();
    doc.GetRootFolder().DeleteChild(bId);
    RecordingDrawContext dc;
    c->Draw(dc);
    EXPECT_EQ(c->GetLineCount(), 1);
    // FindLine answers 0 for an id without a line and 1 for the line at index 0, so its result is
    // not an index for GetLine.
    EXPECT_EQ(c->FindLine(bId), 0);
    EXPECT_EQ(c->FindLine(a->GetID()), 1);
}

TEST_F(SubChartTest, AddLineColoursKindsAndDuplicates) {
    std::vector<CDataSet*> sets;
    for (int i = 0; i < 10; ++i) sets.push_back(AddDataSet("D" + std::to_string(i), DatasetDomain::Impedance, 1, 1, Ramp(5)));
    auto c = NewChart();
    c->title = "Kept";
    // The first line gives an empty chart its kind, here the impedance caption and a log x axis,
    // but the title already set is kept.
    for (CDataSet* d : sets) c->AddLine(d->GetID(), true);
    c->AddLine(sets[0]->GetID(), false);
    ASSERT_EQ(c->GetLineCount(), 10);
    EXPECT_EQ(c->title, "Kept");
    EXPECT_EQ(c->y.caption, "Impedance");
    EXPECT_EQ(c->x.logarithmic, 1);
    struct Case {
        int line;
        Colour amplitude, phase;
    } cases[] = {
        {0, RGBColour(0, 0, 0), RGBColour(128, 128, 128)},
        {1, RGBColour(255, 0, 0), RGBColour(128, 0, 0)},
        {2, RGBColour(0, 0, 255), RGBColour(0, 0, 128)},
        {7, RGBColour(255, 255, 255), RGBColour(64, 64, 64)},
        {8, RGBColour(128, 128, 128), RGBColour(0, 0, 0)},  // phase colours wrap round the table
        {9, RGBColour(128, 0, 0), RGBColour(255, 0, 0)},
    };
    for (const Case& k : cases) {
        const CDataLine* l = c->GetLine(k.line);
        EXPECT_EQ(l->amplitudePen.colour, k.amplitude) << k.line;
        EXPECT_EQ(l->phasePen.colour, k.phase) << k.line;
        EXPECT_EQ(l->phasePen.style, kPenDot);
        EXPECT_EQ(l->showPhase, 1);
    }
    EXPECT_EQ(c->GetLine(10), nullptr);
    EXPECT_EQ(c->GetLine(-1), nullptr);
    EXPECT_EQ(c->GetLineDataset(3), sets[3]);
    c->RemoveLine(sets[3]->GetID());
    // Removing an unknown id changes nothing. After the real removal the later lines move down, so
    // index 3 now gives the former fourth.
    c->RemoveLine(12345);
    EXPECT_EQ(c->GetLineCount(), 9);
    EXPECT_EQ(c->GetLineDataset(3), sets[4]);
}

TEST_F(SubChartTest, ChartTypeSetsAxesAndCaptions) {
    struct Case {
        int kind;
        int xLog, y2Visible;
        const char *xCaption, *yCaption;
    } cases[] = {
        {0, 0, 0, "Time", "Amplitude"},
        {1, 1, 1, "Frequency", "Amplitude"},
        {2, 1, 1, "Frequency", "Impedance"},
        {3, 0, 1, "Frequency", "Amplitude"},
    };
    for (const Case& k : cases) {
        auto c = NewChart();
        // These three values differ from what a new kind sets, so the checks can tell which fields
        // SetChartType resets and which it leaves alone.
        c->y.logarithmic = 1;
        c->y2.minimum = 5;
        c->x.autoScale = 0;
        c->SetChartType("Name", k.kind);
        EXPECT_EQ(c->title, "Name");
        EXPECT_EQ(c->x.logarithmic, k.xLog) << k.kind;
        EXPECT_EQ(c->y.logarithmic, 0);
        EXPECT_EQ(c->y2.visible, k.y2Visible) << k.kind;
        EXPECT_EQ(c->x.caption, k.xCaption);
        EXPECT_EQ(c->y.caption, k.yCaption);
        EXPECT_EQ(c->y2.caption, "Phase");
        EXPECT_EQ(c->y2.minimum, -180.0f);
        EXPECT_EQ(c->x.autoScale, 0);  // scaling flags are untouched
    }
}

TEST_F(SubChartTest, MarkersComeFromTheSettingsOfTheChartKind) {
    env.app->SetMarkerSettings(0, {1, 50, 500});
    env.app->SetMarkerSettings(1, {1, 100, 1000});
    env.app->SetMarkerSettings(2, {0, 200, 2000});
    struct Case {
        DatasetDomain domain;
        int shown;
        float m1, m2;
    } cases[] = {
        {DatasetDomain::Time, 1, 50, 500},
        {DatasetDomain::Frequency, 1, 100, 1000},
        {DatasetDomain::Impedance, 0, 200, 2000},
        {DatasetDomain::None, 0, 200, 2000},
    };
    for (const Case& k : cases) {
        CDataSet* d = AddDataSet("M", k.domain, 10, 10, Ramp(500));
        auto c = NewChart();
        c->AddLine(d->GetID(), false);
        // Drawing overwrites this position with the stored setting, so a marker placed by hand
        // does not outlive the next draw.
        c->marker1.x = -7;
        RecordingDrawContext dc;
        c->Draw(dc);
        EXPECT_EQ(c->marker1.visible, k.shown) << static_cast<int>(k.domain);
        EXPECT_EQ(c->marker1.x, k.m1);
        EXPECT_EQ(c->marker2.x, k.m2);
        EXPECT_EQ(c->marker1.axis, &c->x);
        // A shown marker inside the range fills three columns.
        EXPECT_EQ(dc.Of(Op::Fill).size(), 1u + (k.shown ? 6u : 0u));
    }
}

TEST_F(SubChartTest, MovingAMarkerStoresItsPosition) {
    RecordingDrawContext dc;
    auto c = DrawnRampChart("", dc);
    const DrawRect P = c->GetPlotRect();
    EXPECT_EQ(c->MoveMarker(c->marker2, P.left + (P.right - P.left) / 2), 0);
    // Half of the 327 pixels is 163 in whole numbers, so the marker lands near 49.85 and not on
    // 50. The expected value is therefore read back through the same conversion.
    const float v = c->XFromPixel(P.left + (P.right - P.left) / 2);
    EXPECT_EQ(c->marker2.x, v);
    EXPECT_EQ(env.app->GetMarkerSettings(0)->marker2, v);
    // Moving one marker must not write the other's setting. The record holds all three entries
    // together, 12 bytes each, hence 36.
    EXPECT_EQ(env.app->GetMarkerSettings(0)->marker1, 0.0f);
    ASSERT_EQ(env.settings.records.count("Marker"), 1u);
    EXPECT_EQ(env.settings.records["Marker"].size(), 36u);

    CDataSet* none = AddDataSet("None", DatasetDomain::None, 0, 1, Ramp(5));
    auto n = NewChart();
    n->AddLine(none->GetID(), false);
    // Without a domain there is no entry to store the move under, so it is refused, even though
    // drawing borrows one. A chart without lines reports 0 but leaves the marker where it was.
    EXPECT_NE(n->MoveMarker(n->marker1, 10), 0);
    auto empty = NewChart();
    EXPECT_EQ(empty->MoveMarker(empty->marker1, 10), 0);
    EXPECT_EQ(empty->marker1.x, 0.0f);
}

TEST_F(SubChartTest, ZoomInOutAndToABand) {
    RecordingDrawContext dc;
    auto c = DrawnRampChart("T", dc);
    const DrawRect P = c->GetPlotRect();  // 61..388
    EXPECT_EQ(c->ZoomInAt(30), 1);         // left of the plot
    EXPECT_EQ(c->x.autoScale, 1);
    EXPECT_EQ(c->ZoomInAt(100), 0);
    EXPECT_EQ(c->x.autoScale, 0);
    // Each new edge lies halfway between the old edge and the click, so the clicked value stays
    // under the pointer: (61 + 100) / 2 is 80 and (100 + 388) / 2 is 244, or about 5.8 to 56 on
    // the axis.
    EXPECT_FLOAT_EQ(c->x.minimum, (80 - 61) / 327.0f * 100);
    EXPECT_FLOAT_EQ(c->x.maximum, (244 - 61) / 327.0f * 100);
    EXPECT_EQ(c->ZoomOut(), 0);
    EXPECT_EQ(c->x.autoScale, 1);
    // With automatic scaling already back on there is nothing left to undo, which is reported as
    // 1.
    EXPECT_EQ(c->ZoomOut(), 1);

    const DrawRect area{0, 0, 400, 300};
    // Drawing again lets automatic scaling restore the full range before the next zoom converts
    // pixels with it.
    c->Draw(dc, &area);
    ASSERT_EQ(c->GetPlotRect(), P);
    // The plot's own left and right edges leave x alone.
    EXPECT_EQ(c->ZoomToRect(P.left, P.top + 59, P.right, P.top + 177), 0);
    EXPECT_EQ(c->x.autoScale, 1);
    EXPECT_EQ(c->y.autoScale, 0);
    EXPECT_NEAR(c->y.minimum, 25, 0.01);
    EXPECT_NEAR(c->y.maximum, 75, 0.01);
    EXPECT_EQ(c->ZoomToRect(100, P.top, 200, P.bottom), 0);
    EXPECT_EQ(c->x.autoScale, 0);
    EXPECT_NEAR(c->x.minimum, (100 - 61) / 327.0 * 100, 1e-3);
}

TEST_F(SubChartTest, HiddenAxesKeepZoomAndPlotRect) {
    RecordingDrawContext dc;
    auto shown = DrawnRampChart("T", dc);
    auto hidden = NewChart();
    hidden->title = "T";
    hidden->AddLine(ramp->GetID(), false);
    hidden->x.visible = 0;
    hidden->y.visible = 0;
    const DrawRect area{0, 0, 400, 300};
    hidden->Draw(dc, &area);
    // A hidden axis still takes its place in the layout and receives the plot rectangle. If
    // drawing skipped it altogether, the conversions, zooming and selection marks below would work
    // with an outdated one.
    EXPECT_EQ(hidden->GetPlotRect(), shown->GetPlotRect());
    EXPECT_EQ(hidden->XFromPixel(200), shown->XFromPixel(200));
    // A selected line marks the plot's whole width either way.
    auto marks = [&](CSubChart& c) {
        c.GetLine(0)->selected = 1;
        RecordingDrawContext sel;
        c.GetLine(0)->DrawSelection(sel);
        std::vector<DrawRect> boxes;
        for (const auto& r : sel.Of(Op::Ellipse)) boxes.push_back(r.rect);
        return boxes;
    };
    const std::vector<DrawRect> shownMarks = marks(*shown);
    // 327 / 20 is 16.35, so marks at offsets 0 to 320 make 17.
    EXPECT_EQ(shownMarks.size(), 17u);  // every 20 pixels over 61..388
    EXPECT_EQ(marks(*hidden), shownMarks);
    EXPECT_EQ(hidden->ZoomInAt(200), 0);
    EXPECT_EQ(shown->ZoomInAt(200), 0);
    EXPECT_EQ(hidden->x.minimum, shown->x.minimum);
    EXPECT_EQ(hidden->x.maximum, shown->x.maximum);
}

TEST_F(SubChartTest, HitOrderTable) {
    // Marker 1 at 0 lies exactly on the plot's left edge, where the border is as well, so the
    // table can show which of the two wins.
    env.app->SetMarkerSettings(0, {1, 0, 10});
    ramp = AddDataSet("Ramp", DatasetDomain::Time, 0, 1, Ramp(101));
    auto c = NewChart();
    c->title = "T";
    c->AddLine(ramp->GetID(), false);
    c->legend.visible = 1;
    RecordingDrawContext dc;
    const DrawRect area{0, 0, 400, 300};
    c->Draw(dc, &area);
    const DrawRect P = c->GetPlotRect();
    ASSERT_EQ(P, (DrawRect{61, 23, 335, 259}));
    const int m2 = c->x.ValueToPixel(10);
    const int lineX = 200;
    // As x equals y on the ramp, the value under column 200 can go straight to the y axis to find
    // the curve's row.
    const int lineY = c->y.ValueToPixel(c->XFromPixel(lineX));
    struct Case {
        DrawPoint p;
        CDrawObj* expected;
    } cases[] = {
        {{30, 100}, &c->y},
        {{100, 270}, &c->x},
        {{360, 160}, &c->legend},
        {{60, 100}, &c->marker1},  // also within the border's reach: the marker comes first
        {{m2 - 1, 100}, &c->marker2},
        {{lineX, lineY}, c->GetLine(0)},
        {{63, 60}, &c->border},
        {{200, 60}, &c->inside},
        {{5, 5}, nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(c->HitTestObjects(k.p), k.expected) << k.p.x << "," << k.p.y;

    // The fourth axis takes no part; hidden items are still hit where they were drawn.
    EXPECT_EQ(c->HitOrder().size(), 9u);
    c->y.visible = 0;
    EXPECT_EQ(c->HitTestObjects({30, 100}), &c->y);

    c->SelectObject(&c->legend, false);
    // The second argument adds to the selection instead of replacing it. With two objects selected
    // the legend is still the one reported; selecting the line without it clears the border again.
    c->SelectObject(&c->border, true);
    EXPECT_EQ(c->GetSelectedObject(), &c->legend);
    c->SelectObject(c->GetLine(0), false);
    EXPECT_EQ(c->GetSelectedObject(), c->GetLine(0));
    EXPECT_EQ(c->border.selected, 0);
    c->SelectObject(nullptr, false);
    EXPECT_EQ(c->GetSelectedObject(), nullptr);
}

TEST_F(SubChartTest, CopyClonesLinesAndRebindsMarkers) {
    CDataSet* d = AddDataSet("D", DatasetDomain::Frequency, 20, 20, Ramp(50));
    auto c = NewChart();
    c->SetName("Orig");
    c->title = "Title";
    c->AddLine(d->GetID(), false);
    c->x.labelSide = 1;
    c->legend.visible = 1;
    c->marker1.x = 3;
    auto copy = c->Duplicate();
    auto* dup = dynamic_cast<CSubChart*>(copy.get());
    ASSERT_NE(dup, nullptr);
    EXPECT_NE(dup->GetID(), c->GetID());
    EXPECT_EQ(dup->GetName(), "Orig");
    EXPECT_EQ(dup->title, "Title");
    // Assigning an axis leaves the target's label side alone, so the copy keeps the value a new
    // chart has and not the 1 set above.
    EXPECT_EQ(dup->x.labelSide, 0);
    EXPECT_EQ(dup->legend.visible, 1);
    EXPECT_EQ(dup->marker1.x, 3.0f);
    // A marker copied field by field would still point to the original's axis, which may be gone
    // before the copy is.
    EXPECT_EQ(dup->marker1.axis, &dup->x);
    ASSERT_EQ(dup->GetLineCount(), 1);
    EXPECT_NE(dup->GetLine(0), c->GetLine(0));
    // The lines are cloned, and each clone has to name the copy as its owner; the dataset itself
    // is shared, not duplicated.
    EXPECT_EQ(dup->GetLine(0)->GetOwner(), dup);
    EXPECT_EQ(dup->GetLineDataset(0), d);
}

}  // namespace

namespace {
// A flat and a nearly flat impedance (a resistor measured) keep a labelled amplitude scale.
TEST_F(SubChartTest, FlatCurvesStillGetALabelledScale) {
    // The first set has no spread at all, the second one of a single stored unit, 0.001 on the
    // axis. Both must end up with a range that lies strictly around the data and a step above
    // zero, since a zero step would draw no labels.
    for (const std::vector<int32_t>& values :
         {std::vector<int32_t>(64, 6800), std::vector<int32_t>{6800, 6801, 6800, 6801, 6800, 6801}}) {
        CDataSet* z = AddDataSet("R", DatasetDomain::Impedance, 20, 100, values);
        auto c = NewChart();
        c->AddLine(z->GetID(), false);
        RecordingDrawContext dc;
        const DrawRect area{0, 0, 400, 300};
        c->Draw(dc, &area);
        EXPECT_LT(c->y.minimum, 6.8f);
        EXPECT_GT(c->y.maximum, 6.801f);
        EXPECT_GT(c->y.majorStep, 0.0f);
        int labels = 0;
        // Texts ending within the y axis band are its own labels, so a matching text elsewhere on
        // the chart is not counted.
        for (const auto& t : dc.Of(Op::Text))
            if (t.rect.right <= c->y.rect.right && t.text.find("6.8") != std::string::npos) ++labels;
        EXPECT_GE(labels, 1);
        // The dataset goes while the chart still holds its id. That chart is not drawn again and
        // ends with this pass, so the next one starts with a single "R".
        doc.GetRootFolder().RemoveChild(z->GetID());
    }
}
}  // namespace
