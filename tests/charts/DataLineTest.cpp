// Data lines: one bar per crowded pixel column, single points where sparse, clamping,
// hit testing and the selection marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "ChartTestSupport.h"
#include "charts/DataLine.h"
#include "platform/Archive.h"

namespace {

using Op = RecordingDrawContext::Op;

// Checks how a data line turns dataset points into recorded draw calls. Tests that need exact
// pixels store a dataset in the document's root folder, fix the axis ranges through LineFor and
// compare the recorded lines or marks with positions worked out by hand; two tests draw a whole
// chart instead. Values are stored in thousandths and rows grow downward, so an axis maximum lands
// on the plot's top row and its minimum on the bottom one. The line that LineFor returns belongs
// to the fixture's chart, which the next call replaces, so an earlier reference must not be used
// after it.
class DataLineTest : public ChartTest {
protected:
    // A chart whose axes map onto `plot` as a drawing would leave them.
    CDataLine& LineFor(CDataSet* d, float xmin, float xmax, float ymin, float ymax, DrawRect plot) {
        chart = NewChart();
        chart->AddLine(d->GetID(), false);
        // Both flags are set outright because the expected pixels assume a horizontal, linear x
        // axis.
        chart->x.vertical = 0;
        chart->x.logarithmic = 0;
        chart->x.minimum = xmin;
        chart->x.maximum = xmax;
        chart->y.minimum = ymin;
        chart->y.maximum = ymax;
        // The tests call the line's own methods without drawing the chart first, so the rectangles
        // have to be filled in here. y2 is included because phases are placed against it.
        for (CGrid* a : {&chart->x, &chart->y, &chart->y2}) {
            a->plotRect = plot;
            a->rect = plot;
        }
        return *chart->GetLine(0);
    }
    std::unique_ptr<CSubChart> chart;
};

// The spike is one point among about five in its column, so a line that skipped points within a
// column could lose it. Point 500 lies at 500 / 999 * 200 = 100.1, which is column 100.
TEST_F(DataLineTest, ThousandPointsWithASpikeReachTheTopOfATwoHundredPixelPlot) {
    std::vector<int32_t> amps(1000, 0);
    amps[500] = 100000;
    CDataSet* d = AddDataSet("Spike", DatasetDomain::Time, 0, 1, amps);
    const DrawRect plot{0, 0, 200, 100};
    CDataLine& line = LineFor(d, 0, 999, 0, 100, plot);
    RecordingDrawContext dc;
    line.Draw(dc, plot);
    EXPECT_EQ(line.rect, plot);
    auto lines = dc.Of(Op::Line);
    EXPECT_LT(lines.size(), 1000u);
    const bool reachesTop = std::any_of(lines.begin(), lines.end(), [](const auto& r) {
        // The bar starts on row 100, where the value 0 lies, and ends at -1, one row past the
        // spike's row 0.
        return r.from.x == 100 && r.to.x == 100 && r.from.y == 100 && r.to.y == -1;
    });
    EXPECT_TRUE(reachesTop);
    for (const auto& r : lines) {
        // The plot's edge rows are 0 and 100; the limits leave one more row on either side for the
        // end of a bar.
        EXPECT_GE(r.to.y, -1);
        EXPECT_LE(r.to.y, 101);
    }
    ASSERT_GE(dc.records.size(), 2u);
    // The clip has to be in force for everything the line draws, so it is the first record and its
    // removal the last.
    EXPECT_EQ(dc.records.front().op, Op::Clip);
    // The clip takes in the plot's last row and column, where clamped values land.
    EXPECT_EQ(dc.records.front().rect, (DrawRect{0, 0, 201, 101}));
    EXPECT_EQ(dc.records.back().op, Op::Unclip);
}

// 10000 points on 400 pixels give 25 per column. Any 25 consecutive points hold both 0 and 96, so
// it does not matter where exactly a column begins.
TEST_F(DataLineTest, CrowdedColumnsAreOneBarFromLowestToHighest) {
    std::vector<int32_t> amps(10000);
    for (int i = 0; i < 10000; ++i) amps[static_cast<size_t>(i)] = (i % 25) * 4000;  // 0..96 in each column
    CDataSet* d = AddDataSet("Dense", DatasetDomain::Time, 0, 1, amps);
    const DrawRect plot{0, 0, 400, 100};
    CDataLine& line = LineFor(d, 0, 10000, 0, 100, plot);
    RecordingDrawContext dc;
    line.Draw(dc, plot);
    auto lines = dc.Of(Op::Line);
    // A few segments per column, not one per point.
    EXPECT_LT(lines.size(), 3u * 400u + 10u);
    int fullBars = 0;
    for (const auto& r : lines)
        if (r.from.x == r.to.x && r.from.y == 100 && r.to.y == 3) ++fullBars;  // 96 -> row 4, one past
    // The limit stays below 400 because a column at the plot's edge may hold fewer points and miss
    // an extreme.
    EXPECT_GT(fullBars, 350);
}

TEST_F(DataLineTest, StoredRangesThatMakeNoSenseStillFinishDrawing) {
    // A column walk that would step back (a NaN end maps every point to one column while
    // the column's end maps nowhere) must still move on.
    CDataSet* d = AddDataSet("D", DatasetDomain::Time, 0, 1, Ramp(5000));
    const float nan = std::nanf("");
    // The pairs cover NaN at either end, a reversed range, infinite ends, a range far narrower
    // than one step and one far wider than the data.
    const float ranges[][2] = {{0, nan}, {nan, 100}, {1000, 0}, {0, INFINITY}, {-INFINITY, 10}, {0, 1e-30f}, {-1e30f, 1e30f}};
    for (const auto& r : ranges)
        for (int log = 0; log < 2; ++log) {
            // A new chart for each combination keeps one odd range from affecting the next.
            auto c = NewChart();
            c->AddLine(d->GetID(), false);
            // Autoscaling would work out a range from the data; switching it off keeps the odd one
            // in use.
            c->x.autoScale = 0;
            c->x.logarithmic = log;
            c->x.minimum = r[0];
            c->x.maximum = r[1];
            RecordingDrawContext dc;
            c->Draw(dc);
            // The main check is that Draw returns at all; the limit of three lines per point also
            // catches a walk that repeats itself for a while.
            EXPECT_LE(dc.Of(Op::Line).size(), 3u * 5000u) << r[0] << ".." << r[1];
        }
}

// The points at 0, 10 and 20 fall on columns 0, 50 and 100, far enough apart to be drawn singly.
TEST_F(DataLineTest, SparsePointsAreJoinedAndClampedToThePlot) {
    // Three points: both segments are drawn, up to the last point.
    CDataSet* d = AddDataSet("Three", DatasetDomain::Time, 0, 10, {0, 200000, 50000});
    const DrawRect plot{0, 0, 100, 100};
    CDataLine& line = LineFor(d, 0, 20, 0, 100, plot);
    RecordingDrawContext dc;
    line.Draw(dc, plot);
    auto lines = dc.Of(Op::Line);
    // Three points give three lines, because the first point is drawn as a line of zero length.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from, (DrawPoint{0, 100}));
    EXPECT_EQ(lines[0].to, (DrawPoint{0, 100}));
    EXPECT_EQ(lines[1].to, (DrawPoint{50, 0}));  // 200 lies above the maximum: on the top edge
    EXPECT_EQ(lines[2].to, (DrawPoint{100, 50}));
    EXPECT_EQ(lines[1].pen.colour, RGBColour(0, 0, 0));
}

TEST_F(DataLineTest, EveryColumnSpansItsPointsFromTheFirstToTheLast) {
    // A ramp two pixels high per point: a column's lowest point is its first, its highest its
    // last, so a point left out of a column or off the end moves a bar's end.
    for (int n : {10, 1000000}) {
        // Each point is one thousandth above the one before. With a maximum of n thousandths on 2
        // * n rows, that makes two rows per point, so neighbouring points never share a row.
        std::vector<int32_t> amps(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) amps[static_cast<size_t>(i)] = i;
        CDataSet* d = AddDataSet("Ramp", DatasetDomain::Time, 0, 1, amps);
        // Ten points stay single at every width, while a million put about 500 or more in a full
        // column, so both branches below are exercised.
        for (int width : {100, 1000, 1999}) {
            const DrawRect plot{0, 0, width, 2 * n};
            CDataLine& line = LineFor(d, 0, static_cast<float>(n - 1), 0, static_cast<float>(n) * 0.001f, plot);
            // Only amplitude lines may be recorded, since the search below goes by position and
            // cannot tell the curves apart.
            line.showPhase = 0;
            RecordingDrawContext dc;
            line.Draw(dc, plot);
            const auto lines = dc.Of(Op::Line);
            ASSERT_FALSE(lines.empty());
            // The columns' points, in the chart's own mapping.
            std::map<int, std::pair<int, int>> columns;  // column -> first and last point
            for (int i = 0; i < n; ++i) {
                const int u = chart->x.ValueToPixel(d->GetValue(0, i));
                // The first point of a column sets both ends of its range and later ones move only
                // the second. This relies on i rising, so that a is the lowest point and b the
                // highest.
                auto [it, fresh] = columns.try_emplace(u, i, i);
                if (!fresh) it->second.second = i;
            }
            auto row = [&](int i) { return chart->y.ValueToPixel(d->GetValue(1, i)); };
            for (const auto& [u, range] : columns) {
                const int a = range.first, b = range.second, low = row(a), high = row(b);
                // From five points on, a column is expected as a bar; with fewer, each point has
                // to be found singly.
                if (b - a + 1 >= 5) {
                    // A crowded column: one bar from its lowest point up to and with its highest.
                    const auto bars = std::count_if(lines.begin(), lines.end(), [&, u = u](const auto& r) {
                        // The end is compared with high - 1 because a bar runs one row past its
                        // highest point.
                        return r.from.x == u && r.to.x == u && r.from.y == low && r.to.y == high - 1;
                    });
                    EXPECT_EQ(bars, 1) << "n " << n << " width " << width << " column " << u;
                    // A second, longer bar would pass the count above, so vertical lines reaching
                    // past either end are looked for separately.
                    const bool beyond = std::any_of(lines.begin(), lines.end(), [&, u = u](const auto& r) {
                        return r.from.x == u && r.to.x == u && (r.from.y > low || r.to.y < high - 1);
                    });
                    EXPECT_FALSE(beyond) << "n " << n << " width " << width << " column " << u;
                } else {
                    for (int i = a; i <= b; ++i) {
                        const DrawPoint p{u, row(i)};
                        // A single point shows up as the end of a segment. The very first point
                        // may also be the start of the first line, with no segment leading to it.
                        const bool drawn = lines.front().from == p ||
                                           std::any_of(lines.begin(), lines.end(), [&](const auto& r) { return r.to == p; });
                        EXPECT_TRUE(drawn) << "n " << n << " width " << width << " point " << i;
                    }
                }
            }
            // The map is ordered by column, so its last entry is the rightmost one. The last x
            // equals the axis maximum and therefore maps to width itself.
            EXPECT_EQ(columns.rbegin()->first, width) << "the last point lies on the plot's right edge";
        }
    }
}

TEST_F(DataLineTest, ScaledChartsDrawAsWithTheirScaleFixed) {
    // A scaled drawing takes the columns' extremes from what the scaling scanned; the same
    // chart with the scale it found fixed scans every column itself. Crowded curves, phases
    // stored for part of the points, zoomed in and not.
    struct Case {
        int points, stored;
        bool zoomed;
    };
    // The second case ends its stored phases inside the zoomed range: 20 + 120000 * 0.0666 = 8012,
    // between 700 and 9000. The last case has less than one point per pixel of the 1100 pixel
    // surface.
    for (const Case c : {Case{300000, 300000, false}, Case{300000, 120000, true}, Case{50000, 50000, true},
                         Case{999, 999, false}}) {
        std::vector<int32_t> amps(static_cast<size_t>(c.points)), phases(static_cast<size_t>(c.points));
        for (int i = 0; i < c.points; ++i) {
            // The product needs 64 bits: 299999 * 7919 is about 2.38 billion, more than an int32_t
            // holds.
            amps[static_cast<size_t>(i)] = static_cast<int32_t>(60000 + 9000 * std::sin(i * 0.0007) + (i * 7919LL) % 5000);
            phases[static_cast<size_t>(i)] = (i % 3600) * 100 - 180000;
        }
        CDataSet* d = AddDataSet("Response", DatasetDomain::Frequency, 20, 19980.0f / static_cast<float>(c.points),
                                 amps, phases);
        d->SetPointCounts(c.points, c.stored);
        chart = NewChart();
        chart->AddLine(d->GetID(), true);
        if (c.zoomed) {
            chart->x.autoScale = 0;
            chart->x.minimum = 700;
            chart->x.maximum = 9000;
        }
        RecordingDrawContext scaled({0, 0, 1100, 700});
        chart->Draw(scaled);
        // The order matters: the first drawing leaves the ranges it found in the axes, and only
        // then can switching autoscaling off fix them for the second.
        chart->y.autoScale = 0;
        chart->y2.autoScale = 0;
        RecordingDrawContext fixed({0, 0, 1100, 700});
        chart->Draw(fixed);
        const auto a = scaled.Of(Op::Line), b = fixed.Of(Op::Line);
        // Without a minimum, two empty drawings would count as equal. The equal sizes checked next
        // keep the loop from reading past the end of b.
        ASSERT_GT(a.size(), 100u);
        ASSERT_EQ(a.size(), b.size()) << c.points;
        for (size_t k = 0; k < a.size(); ++k)
            ASSERT_TRUE(a[k].from == b[k].from && a[k].to == b[k].to) << c.points << " line " << k;
    }
}

TEST_F(DataLineTest, TinyPlotsShortDatasetsAndHiddenLinesDrawNothing) {
    CDataSet* two = AddDataSet("Two", DatasetDomain::Time, 0, 1, {0, 5000});
    CDataLine& line = LineFor(two, 0, 1, 0, 10, {0, 0, 100, 100});
    struct Case {
        DrawRect plot;
        // A plot four pixels wide or high is too small to draw in; the third case has room but a
        // hidden line.
        int visible;
    } cases[] = {{{0, 0, 4, 100}, 1}, {{0, 0, 100, 4}, 1}, {{0, 0, 100, 100}, 0}};
    for (const Case& c : cases) {
        RecordingDrawContext dc;
        line.visible = c.visible;
        line.Draw(dc, c.plot);
        EXPECT_TRUE(dc.Of(Op::Line).empty());
        // The rectangle is stored even when nothing is drawn.
        EXPECT_EQ(line.rect, c.plot);
    }
    // Two points: a zero-length line at the first, then the segment to the second.
    line.visible = 1;
    RecordingDrawContext dc;
    line.Draw(dc, {0, 0, 100, 100});
    auto lines = dc.Of(Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, lines[0].to);
    EXPECT_EQ(lines[1].to, (DrawPoint{100, 50}));
}

TEST_F(DataLineTest, PhaseIsDrawnFirstWithItsOwnPenAgainstThePhaseAxis) {
    CDataSet* d = AddDataSet("F", DatasetDomain::Frequency, 0, 10, {0, 0, 0}, {-90000, 90000, 0});
    const DrawRect plot{0, 0, 100, 100};
    CDataLine& line = LineFor(d, 0, 20, 0, 100, plot);
    // Phase is switched on and y2 given its range after LineFor, which sets only the x and y
    // ranges.
    line.showPhase = 1;
    chart->y2.minimum = -180;
    chart->y2.maximum = 180;
    line.phasePen.colour = RGBColour(9, 9, 9);
    RecordingDrawContext dc;
    line.Draw(dc, plot);
    auto lines = dc.Of(Op::Line);
    // Each curve has three lines, the first of zero length: 0 to 2 are the phase, 3 to 5 the
    // amplitude.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].pen.style, kPenDot);
    EXPECT_EQ(lines[0].pen.colour, RGBColour(9, 9, 9));
    // A phase of 90 on an axis from -180 to 180 lies at (180 - 90) / 360 * 100 = row 25.
    EXPECT_EQ(lines[1].to, (DrawPoint{50, 25}));
    EXPECT_EQ(lines[3].pen.style, kPenSolid);
}

TEST_F(DataLineTest, HitTestCoversTheSpreadOfTheNeighbouringPoints) {
    std::vector<int32_t> amps(100);
    // Neighbours alternate between 20 and 80, rows 80 and 20, with one point per pixel column. Row
    // 50 is far from every point but still on the curve as drawn.
    for (int i = 0; i < 100; ++i) amps[static_cast<size_t>(i)] = (i % 2) ? 80000 : 20000;
    CDataSet* d = AddDataSet("Zig", DatasetDomain::Time, 0, 1, amps);
    CDataLine& line = LineFor(d, 0, 99, 0, 100, {0, 0, 99, 100});
    int code = 7;
    EXPECT_TRUE(line.HitTest({50, 50}, &code));
    // Rows 19 and 81 lie one pixel outside the spread and still count as hits; ten pixels outside,
    // at rows 10 and 90, is a miss.
    EXPECT_TRUE(line.HitTest({50, 19}, nullptr));
    EXPECT_TRUE(line.HitTest({50, 81}, nullptr));
    EXPECT_FALSE(line.HitTest({50, 10}, nullptr));
    EXPECT_FALSE(line.HitTest({50, 90}, nullptr));
    // A hit leaves the caller's code untouched, and the calls above show that a null pointer is
    // accepted.
    EXPECT_EQ(code, 7);
    // A line without a chart has no axes to measure against and reports a miss.
    CDataLine orphan;
    EXPECT_FALSE(orphan.HitTest({50, 50}, nullptr));
}

TEST_F(DataLineTest, SelectionMarksEveryTwentyPixelsWithinThePlotWidth) {
    CDataSet* d = AddDataSet("Flat", DatasetDomain::Time, 0, 1, std::vector<int32_t>(200, 50000));
    CDataLine& line = LineFor(d, 0, 199, 0, 100, {0, 0, 100, 100});
    line.selected = 1;
    RecordingDrawContext dc;
    line.DrawSelection(dc);
    auto marks = dc.Of(Op::Ellipse);
    // The marks sit at columns 0, 20, 40, 60 and 80; column 100 gets none.
    ASSERT_EQ(marks.size(), 5u);
    // Each mark reaches four pixels to every side of its point, here column 0 and row 50. The last
    // one starts at 80 - 4 = 76.
    EXPECT_EQ(marks[0].rect, (DrawRect{-4, 46, 4, 54}));
    EXPECT_EQ(marks[4].rect.left, 76);
}

TEST_F(DataLineTest, StoredFormAndCopy) {
    CDataLine line;
    // Four different bytes make the byte order visible: the stored form holds them as 04 03 02 01,
    // lowest first.
    line.datasetId = 0x01020304;
    line.amplitudePen = CObjColor(RGBColour(255, 0, 0), 2, kPenSolid);
    line.showPhase = 0;
    CArchive out;
    line.Serialize(out);
    // The bytes are compared literally because stored documents depend on this layout; a round
    // trip alone would not notice a change made to both reading and writing.
    EXPECT_EQ(Hex(out.Bytes()), "01 00 ff 00 00 00 02 00 00 00 00 00 00 00 01 00 02 00 04 03 02 01 00 00 01 00");
    std::vector<uint8_t> bytes = out.TakeBytes();
    CDataLine back;
    CArchive in(bytes.data(), bytes.size());
    back.Serialize(in);
    EXPECT_EQ(back.datasetId, 0x01020304u);
    EXPECT_EQ(back.amplitudePen, line.amplitudePen);
    EXPECT_EQ(back.showPhase, 0);

    auto owner = NewChart();
    CDataLine copy(owner.get());
    copy = line;
    // Assignment copies the line's settings but not its owner, so a copy stays attached to the
    // chart it was created for.
    EXPECT_EQ(copy.GetOwner(), owner.get());
    EXPECT_EQ(copy.datasetId, line.datasetId);
}

}  // namespace
