// Axis storage, scale mapping, tick spacing, grid lines and scale labels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "ChartTestSupport.h"
#include "charts/Grid.h"
#include "platform/Archive.h"
#include "platform/NumericCast.h"

namespace {

using Op = RecordingDrawContext::Op;

// Exercises a single CGrid without a chart around it: its byte form, assignment, tick spacing, the
// mapping between values and pixels, and what it draws. A test builds an axis with Axis(), sets
// the steps or flags it needs, then either calls the mapping directly or draws into a recording
// context and compares the recorded lines and texts. Drawing takes the plot rectangle as an
// argument, so the two collecting helpers pass the same 200 x 100 rectangle that Axis() uses by
// default.
class AxisTest : public ChartTest {};

// Sets the range, orientation, scale and plot; the steps keep the values of a new axis (major 10),
// so a test wanting other spacing sets it afterwards. On the default plot a 0..100 axis has 2
// pixels to the unit across and 1 upwards.
CGrid Axis(float mn, float mx, bool vertical, bool log, DrawRect plot = {0, 0, 200, 100}) {
    CGrid g;
    g.minimum = mn;
    g.maximum = mx;
    g.vertical = vertical;
    g.logarithmic = log;
    g.plotRect = plot;
    return g;
}

// Serialize runs in both directions, depending on how the archive was made, hence the non-const
// reference. Comparing two stored forms stands in for comparing the axes field by field.
std::vector<uint8_t> Store(CGrid& g) {
    CArchive ar;
    g.Serialize(ar);
    return ar.TakeBytes();
}

TEST_F(AxisTest, DefaultAxisStoresItsFiftyFiveBytes) {
    CGrid g;
    std::vector<uint8_t> bytes = Store(g);
    EXPECT_EQ(Hex(bytes),
              "01 00 "                                   // visible
              "80 80 80 00 01 00 00 00 "                 // major pen
              "c0 c0 c0 00 01 00 01 00 "                 // minor pen
              "01 00 01 00 00 00 01 00 00 00 01 00 01 00 01 00 "
              "00 00 00 00 00 00 c8 42 "                 // 0 to 100
              "01 00 00 00 20 41 00 00 00 00 00 40 "     // major 10, minor 2
              "00");                                     // empty caption
    EXPECT_EQ(bytes.size(), 55u);

    // The stale caption proves that loading overwrites an empty text too; were it skipped, the
    // second store would be longer. Nothing may remain unread, because a chart stores its axes
    // back to back.
    CGrid back;
    back.caption = "stale";
    CArchive in(bytes.data(), bytes.size());
    back.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(Store(back), bytes);
}

TEST_F(AxisTest, StoredVariantKeepsItsTwoFloats) {
    CGridZ z;
    z.extra1 = 3.5f;
    z.caption = "Level";
    CArchive out;
    z.Serialize(out);
    std::vector<uint8_t> bytes = out.TakeBytes();
    // The 55 bytes already include the caption's length byte, so "Level" adds five and the two
    // floats eight.
    ASSERT_EQ(bytes.size(), 55u + 5u + 8u);
    CGridZ back;
    CArchive in(bytes.data(), bytes.size());
    back.Serialize(in);
    EXPECT_EQ(back.extra1, 3.5f);
    EXPECT_EQ(back.extra2, 50.0f);
    EXPECT_EQ(back.caption, "Level");
}

// labelSide is set differently on both axes beforehand, so a copied value would show. The other
// fields checked differ from what a plain copy of the target would hold.
TEST_F(AxisTest, AssignmentCopiesAllButLabelSide) {
    CGrid from = Axis(-5, 5, false, true);
    from.labelSide = 1;
    from.caption = "Phase";
    from.minorPen.colour = 7;
    from.selected = 1;
    CGrid to;
    to.labelSide = 0;
    to = from;
    EXPECT_EQ(to.labelSide, 0);
    EXPECT_EQ(to.caption, "Phase");
    EXPECT_EQ(to.minimum, -5.0f);
    EXPECT_EQ(to.logarithmic, 1);
    EXPECT_EQ(to.vertical, 0);
    EXPECT_EQ(to.minorPen.colour, 7u);
    EXPECT_EQ(to.selected, 1);
}

// In these rows the minor step is a quarter of the major one, and the range holds from five to ten
// major steps. The rows for 5000 and 5001 pin a boundary: 900 on one side, 1000 on the other.
TEST_F(AxisTest, TickSpacingTable) {
    struct Case {
        float mn, mx, major, minor;
    } cases[] = {
        {0, 100, 20, 5},       {0, 30, 6, 1.5f},      {0, 3, 0.6f, 0.15f},  {0, 1, 0.2f, 0.05f},
        {20, 20000, 3000, 750}, {-180, 180, 70, 17.5f}, {0, 5000, 900, 225}, {0, 6000, 1000, 250},
        {0, 1000, 100, 25},    {0, 5001, 1000, 250},
    };
    for (const Case& c : cases) {
        CGrid g = Axis(c.mn, c.mx, true, false);
        g.CalcTickSpacing();
        EXPECT_FLOAT_EQ(g.majorStep, c.major) << c.mn << ".." << c.mx;
        EXPECT_FLOAT_EQ(g.minorStep, c.minor) << c.mn << ".." << c.mx;
    }
    // Logarithmic axes and fixed spacing keep their distances.
    CGrid log = Axis(20, 20000, false, true);
    log.CalcTickSpacing();
    EXPECT_EQ(log.majorStep, 10.0f);
    CGrid fixed = Axis(0, 100, true, false);
    fixed.autoTick = 0;
    fixed.CalcTickSpacing();
    // The same range with automatic ticks gives 20 in the table's first row, so 10 shows that the
    // flag stopped the calculation.
    EXPECT_EQ(fixed.majorStep, 10.0f);
}

// Pixel rows grow downwards, so the maximum of a vertical axis is at row 0. On the log axis 100 is
// halfway between 10 and 1000, hence pixel 100 of 200.
TEST_F(AxisTest, ValueToPixelAndBack) {
    struct Case {
        float mn, mx;
        bool vertical, log;
        float v;
        int pixel;
    } cases[] = {
        {0, 100, true, false, 50, 50},   {0, 100, true, false, 100, 0},  {0, 100, false, false, 50, 100},
        {0, 100, false, false, 0, 0},    {10, 1000, false, true, 100, 100}, {10, 1000, true, true, 1000, 0},
        {-180, 180, true, false, 0, 50},
    };
    for (const Case& c : cases) {
        CGrid g = Axis(c.mn, c.mx, c.vertical, c.log);
        EXPECT_EQ(g.ValueToPixel(c.v), c.pixel) << c.v;
        // The absolute part of the tolerance is needed for the rows whose value is 0, where a
        // relative one alone would allow no error at all.
        EXPECT_NEAR(g.PixelToValue(c.pixel), c.v, std::fabs(c.v) * 1e-5 + 1e-4) << c.v;
    }
}

TEST_F(AxisTest, MappingSaturatesAndDegenerateRangesAnswerSafely) {
    // With equal ends the mapping would divide by zero; it answers pixel 0, and the way back gives
    // the minimum.
    CGrid equal = Axis(5, 5, true, false);
    EXPECT_EQ(equal.ValueToPixel(7), 0);
    EXPECT_EQ(equal.PixelToValue(40), 5.0f);

    // A plot without width would divide by zero on the way back, so the minimum is returned.
    CGrid zeroSpan = Axis(0, 100, false, false, {30, 30, 30, 30});
    EXPECT_EQ(zeroSpan.PixelToValue(31), 0.0f);

    // The offset here is about 1e60 times the width, far outside int. Converting such a double
    // directly is undefined in C++, so the result is clamped to the int limits.
    CGrid tiny = Axis(0, 1e-30f, false, false);
    EXPECT_EQ(tiny.ValueToPixel(1e30f), INT_MAX);
    EXPECT_EQ(tiny.ValueToPixel(-1e30f), INT_MIN);
    CGrid tinyV = Axis(0, 1e-30f, true, false);
    // A vertical axis subtracts the offset from the bottom row, so a huge positive value ends at
    // the lower limit instead.
    EXPECT_EQ(tinyV.ValueToPixel(1e30f), INT_MIN);

    // On a log axis values at or below zero lie beyond the low edge.
    CGrid logX = Axis(10, 1000, false, true);
    EXPECT_LT(logX.ValueToPixel(0), 0);
    EXPECT_LT(logX.ValueToPixel(-3), 0);
    CGrid logY = Axis(10, 1000, true, true);
    EXPECT_GT(logY.ValueToPixel(0), 100);
}

// A Mapping built once from an axis and ValueToPixel must both agree with the written-out formula
// to the exact pixel, with no tolerance, so that curves, grid lines and hit tests cannot drift
// apart by one.
TEST_F(AxisTest, AMappingAnswersAsTheMappingWrittenOut) {
    // The mapping as it was first written, every term worked out at each call.
    auto reference = [](const CGrid& a, float v) {
        if (a.minimum == a.maximum) return 0;
        const double span = a.vertical ? static_cast<double>(a.plotRect.bottom) - a.plotRect.top
                                       : static_cast<double>(a.plotRect.right) - a.plotRect.left;
        double g;
        if (a.logarithmic) {
            // Negative values would give NaN from log10; they are sent below the low edge like
            // zero. For an ordinary value: 200 on 20..20000 over 980 pixels is a third of the way,
            // 326.67, cut to 326, so pixel 386 on a plot starting at 60.
            if (v <= 0)
                g = -HUGE_VAL;
            else
                g = std::trunc(span * (std::log10(static_cast<double>(v)) - std::log10(static_cast<double>(a.minimum))) /
                               (std::log10(static_cast<double>(a.maximum)) - std::log10(static_cast<double>(a.minimum))));
        } else {
            // The offset is cut before the plot edge is applied. On a vertical axis with bottom
            // 100, an offset of 50.9 gives row 50, whereas cutting 49.1 at the end would give 49.
            g = std::trunc((static_cast<double>(v) - a.minimum) / (static_cast<double>(a.maximum) - a.minimum) * span);
        }
        // NaN comes from a NaN value, from infinity times a zero span, or from a log axis whose
        // minimum is zero or below. It is placed on the low edge, since it cannot be converted to
        // an int.
        if (std::isnan(g)) g = 0;
        return SaturatingCast<int>(a.vertical ? a.plotRect.bottom - g : a.plotRect.left + g);
    };
    // Ranges ordinary, reversed, flat, touching and below zero, tiny and huge; values
    // inside, outside, at the ends, zero, negative and not finite.
    const float ranges[][2] = {{20, 20000}, {0, 100}, {-50, 50}, {100, 0}, {5, 5}, {0, 1e-30f}, {-1e30f, 1e30f},
                               {1e-3f, 1e3f}, {-10, -1}, {1, 1.0000001f}};
    // The last plot has equal top and bottom, which gives vertical axes a span of zero.
    const DrawRect plots[] = {{60, 10, 1040, 660}, {0, 0, 1, 1}, {-5, 3, 7, 3}};
    // A fixed seed repeats the same values on the next run, so a failure can be reproduced.
    std::mt19937 random(3);
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& r : ranges)
        for (const DrawRect& plot : plots)
            for (bool vertical : {false, true})
                for (bool log : {false, true}) {
                    const CGrid a = Axis(r[0], r[1], vertical, log, plot);
                    const CGrid::Mapping map(a);
                    std::vector<float> values = {r[0], r[1], 0.0f, -1.0f, inf, -inf, std::nanf(""), 1e38f};
                    // One range is reversed, and the distribution requires its lower bound first,
                    // hence min and max. The extra 10 units on both sides reach values outside the
                    // plot.
                    std::uniform_real_distribution<float> near(std::min(r[0], r[1]) - 10, std::max(r[0], r[1]) + 10);
                    for (int k = 0; k < 200; ++k) values.push_back(near(random));
                    for (float v : values) {
                        ASSERT_EQ(map.Pixel(v), reference(a, v)) << r[0] << ".." << r[1] << " at " << v;
                        ASSERT_EQ(a.ValueToPixel(v), reference(a, v)) << r[0] << ".." << r[1] << " at " << v;
                    }
                }
}

// FirstMultiple rounds up to a multiple of the step: -180 / 70 is -2.57, rounded up to -2, giving
// -140. A minimum that is already a multiple stays, and a zero step returns the minimum instead of
// dividing by it.
TEST_F(AxisTest, FirstMultipleAndDecadeStart) {
    EXPECT_EQ(FirstMultiple(-180, 70), -140.0f);
    EXPECT_EQ(FirstMultiple(15, 10), 20.0f);
    EXPECT_EQ(FirstMultiple(20, 10), 20.0f);
    EXPECT_EQ(FirstMultiple(-25, 10), -20.0f);
    EXPECT_EQ(FirstMultiple(3.5f, 0), 3.5f);
    float start, step;
    LogDecadeStart(20, 20000, start, step);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(step, 10.0f);
    // Starting at 100 with step 10 is what makes the 100..300 row of LabelTable begin with 110.
    LogDecadeStart(100, 300, start, step);
    EXPECT_EQ(start, 100.0f);
    EXPECT_EQ(step, 10.0f);
}

std::vector<std::string> Labels(CGrid& g, DrawRect band = {0, 0, 200, 100}) {
    RecordingDrawContext dc;
    g.DrawLabels(dc, band);
    return dc.Texts();
}

TEST_F(AxisTest, LabelTable) {
    struct Case {
        float mn, mx, major;
        bool log;
        std::string format;
        std::vector<std::string> texts;
    } cases[] = {
        {0, 100, 20, false, "%3.0f%c", {"  0 ", " 20 ", " 40 ", " 60 ", " 80 ", "100 "}},
        {-180, 180, 70, false, "%4.0f%c", {"-140 ", " -70 ", "   0 ", "  70 ", " 140 "}},
        {0, 1, 0.2f, false, "%1.1f%c", {"0.0 ", "0.2 ", "0.4 ", "0.6 ", "0.8 ", "1.0 "}},
        {0, 5000, 900, false, "%3.1f%c", {"0.0 ", "900.0 ", "1.8K", "2.7K", "3.6K", "4.5K"}},
        {20, 20000, 3000, true, "%3.0f%c",
         {" 20 ", " 50 ", "100 ", "200 ", "500 ", "  1K", "  2K", "  5K", " 10K", " 20K"}},
        {100, 300, 20, true, "%3.0f%c", {"110 ", "120 ", "150 ", "200 ", "300 "}},
        // Labels that round to the same text repeat, as they always have.
        {1000, 2500, 100, true, "%3.0f%c", {"  1K", "  1K", "  2K", "  2K"}},
    };
    for (const Case& c : cases) {
        CGrid g = Axis(c.mn, c.mx, true, c.log);
        // The step is set by hand, not by CalcTickSpacing, because it takes part in both the
        // number format and the positions: -180..180 by 70 begins at -140 and ends at 140.
        g.majorStep = c.major;
        EXPECT_EQ(c.log ? LogLabelFormat(c.mn, c.mx, c.major) : LinearLabelFormat(c.mn, c.mx, c.major), c.format)
            << c.mn << ".." << c.mx;
        EXPECT_EQ(Labels(g), c.texts) << c.mn << ".." << c.mx;
    }
    EXPECT_EQ(LogLabelFormat(0, 100, 1), "%3.3f%c");
    // 2.5 million is exactly halfway, and printf rounds such a tie to the even digit, so the text
    // is 2M and not 3M.
    EXPECT_EQ(AxisLabelText("%3.0f%c", 2500000), "  2M");
}

TEST_F(AxisTest, LabelsAlignByAxisRoleAndSetTheBand) {
    CGrid y = Axis(0, 100, true, false);
    y.majorStep = 50;
    y.labelSide = 1;
    y.selected = 1;
    RecordingDrawContext dc;
    const DrawRect band{10, 20, 60, 120};
    y.DrawLabels(dc, band);
    EXPECT_EQ(y.rect, band);
    EXPECT_EQ(y.plotRect, band);
    ASSERT_EQ(dc.Of(Op::Focus).size(), 1u);
    auto texts = dc.Of(Op::Text);
    ASSERT_EQ(texts.size(), 3u);
    // Right-aligned in the band, centred on the value's pixel (120 for 0: rows 20..220).
    EXPECT_EQ(texts[0].rect.right, 60);
    // Centring a text 16 high on row 120 puts its top at 112.
    EXPECT_EQ(texts[0].rect.top, 20 + (200 - 16) / 2);

    CGrid x = Axis(0, 100, false, false);
    x.majorStep = 50;
    RecordingDrawContext dx;
    x.DrawLabels(dx, {0, 300, 200, 340});
    auto xt = dx.Of(Op::Text);
    ASSERT_EQ(xt.size(), 3u);
    EXPECT_EQ(xt[1].rect.top, 300);  // top-aligned below the plot
    // The value 50 maps to pixel 100, and " 50 " is 4 characters of 7 pixels, so half its width is
    // 14.
    EXPECT_EQ(xt[1].rect.left, 100 - 14);
}

TEST_F(AxisTest, LabelExtentUsesTheFormatWidth) {
    RecordingDrawContext dc;
    CGrid y = Axis(0, 100, true, false);
    y.majorStep = 20;
    // "556M" in 13-pixel characters of 7 pixels.
    EXPECT_EQ(y.GetLabelExtent(dc, {0, 0, 400, 300}), 28);
    CGrid x = Axis(0, 100, false, false);
    EXPECT_EQ(x.GetLabelExtent(dc, {0, 0, 400, 300}), 16);
    // The font is reset after failures are switched on, so the next measurement has to obtain it
    // again. Without a font the extent is 1 rather than 0, and no labels are drawn.
    dc.failFonts = true;
    GetChartFont(3).ResetFonts();
    EXPECT_EQ(y.GetLabelExtent(dc, {0, 0, 400, 300}), 1);
    y.DrawLabels(dc, {0, 0, 50, 100});
    EXPECT_TRUE(dc.Of(Op::Text).empty());
}

// A vertical axis draws horizontal lines, so the row identifies a line there and the column
// otherwise. Positions come in drawing order, minor lines before major ones.
std::vector<int> GridLinePixels(CGrid& g, DrawRect plot = {0, 0, 200, 100}) {
    RecordingDrawContext dc;
    g.Draw(dc, plot);
    std::vector<int> at;
    for (const auto& r : dc.Of(Op::Line)) at.push_back(g.vertical ? r.from.y : r.from.x);
    return at;
}

TEST_F(AxisTest, LinearGridDrawsMinorThenMajorIncludingTheEdges) {
    CGrid g = Axis(0, 100, false, false);
    g.majorStep = 50;
    g.minorShown = 1;
    g.minorStep = 25;
    RecordingDrawContext dc;
    g.Draw(dc, {0, 0, 200, 100});
    auto lines = dc.Of(Op::Line);
    // Minor lines at 0, 25, 50, 75 and 100 make five, major ones at 0, 50 and 100 three; index 5
    // is therefore the first major line and 7 the last.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].pen.style, kPenDash);
    EXPECT_EQ(lines[5].pen.colour, RGBColour(128, 128, 128));
    // Across the plot from its bottom to its top, the end pixel left out.
    EXPECT_EQ(lines[5].from, (DrawPoint{0, 100}));
    EXPECT_EQ(lines[5].to, (DrawPoint{0, 0}));
    EXPECT_EQ(lines[7].from.x, 200);
    EXPECT_EQ(dc.Pen(), DrawPen{});  // previous pen restored

    g.visible = 0;
    EXPECT_TRUE(GridLinePixels(g).empty());
    g.visible = 1;
    // A zero step would never advance the walk, so it draws no lines.
    g.majorStep = 0;
    g.minorShown = 0;
    EXPECT_TRUE(GridLinePixels(g).empty());
}

TEST_F(AxisTest, LinearWalksComputeEachValueAndStopAfterTenThousandLines) {
    // Adding 0.1f ten times in float gives slightly more than 1, while ten times 0.1f rounds to
    // exactly 1.
    CGrid tenths = Axis(0, 1, false, false);
    tenths.majorStep = 0.1f;
    EXPECT_EQ(GridLinePixels(tenths).size(), 11u);  // summing steps would lose the last
    EXPECT_EQ(Labels(tenths).size(), 11u);

    // This range would need a billion lines, and a float sum would stop growing at 2^24, where
    // adding 1 no longer changes it. The limit ends both walks.
    CGrid dense = Axis(0, 1e9f, true, false);
    dense.majorStep = 1;
    EXPECT_EQ(GridLinePixels(dense).size(), static_cast<size_t>(kMaxLinearLines));
    EXPECT_EQ(Labels(dense).size(), static_cast<size_t>(kMaxLinearLines));
}

TEST_F(AxisTest, LogGridSkipsTheEdges) {
    CGrid g = Axis(10, 1000, false, true);
    // A decade is 100 pixels wide here: 20 is at 30.1 and 50 at 69.9, both cut down. The ends 10
    // and 1000 would be at 0 and 200 and are left out.
    EXPECT_EQ(GridLinePixels(g), (std::vector<int>{30, 69, 100, 130, 169}));
    g.minorShown = 1;
    // 20..90 and 100..900 minor lines strictly inside, then the five major ones.
    EXPECT_EQ(GridLinePixels(g).size(), 8u + 9u + 5u);
}

// A usable log range is finite, above zero and increasing. NaN needs its own care, since every
// ordering comparison with it is false, and an infinite maximum would give the walk no end.
TEST_F(AxisTest, LogAxisWithoutAValidRangeDrawsNothing) {
    const float nan = std::nanf("");
    struct Case {
        float mn, mx;
    } cases[] = {{0, 100}, {-10, 100}, {100, 100}, {200, 100}, {nan, 100}, {1, nan}, {1, INFINITY}, {1e-45f, 1e-45f}};
    for (const Case& c : cases) {
        CGrid g = Axis(c.mn, c.mx, false, true);
        g.minorShown = 1;
        EXPECT_TRUE(GridLinePixels(g).empty()) << c.mn << ".." << c.mx;
        EXPECT_TRUE(Labels(g).empty()) << c.mn << ".." << c.mx;
    }
}

TEST_F(AxisTest, HugeRangesFormatWithoutOverflow) {
    EXPECT_EQ(LinearLabelFormat(-1e30f, 1e30f, 1e25f).substr(0, 2), "%4");
    EXPECT_EQ(LogLabelFormat(1e20f, 3e38f, 1).substr(0, 2), "%3");
    // The width of this range, 6e38, exceeds the largest float, about 3.4e38, so the spacing has
    // to be worked out in a wider type to stay usable.
    CGrid g = Axis(-3e38f, 3e38f, true, false);
    g.CalcTickSpacing();
    EXPECT_GT(g.majorStep, 0.0f);
    EXPECT_FALSE(Labels(g).empty());
}

}  // namespace
