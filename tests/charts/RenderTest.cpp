// Drawing through QPainter: pixels land where the chart arithmetic puts them, and a chart of
// a frequency response renders to a picture kept beside the build.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "ChartTestSupport.h"
#include "platform/qt/QtDrawContext.h"

namespace {

QGuiApplication& Gui() {
    static int argc = 1;
    static char name[] = "test_charts";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

std::filesystem::path ArtefactDir() {
    if (const char* dir = std::getenv("CALVENOR_ARTEFACTS")) return dir;
    // Beside the fuzz seeds, in the build folder.
    return std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts";
}

const QRgb kBackground = qRgb(240, 240, 240);

QImage Canvas(int w, int h) {
    Gui();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kBackground);
    return img;
}

class QtDrawContextTest : public ChartTest {};

TEST_F(QtDrawContextTest, LinesLeaveOutTheirEndPixel) {
    QImage img = Canvas(20, 20);
    {
        QtDrawContext dc(img);
        dc.SetPen({RGBColour(0, 0, 0), 1, kPenSolid});
        dc.MoveTo(1, 1);
        dc.LineTo(5, 1);
        dc.LineTo(5, 6);
        dc.MoveTo(10, 10);
        dc.LineTo(10, 10);  // zero length: nothing
    }
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(img.pixel(x, 1), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(img.pixel(5, 1), qRgb(0, 0, 0));  // the second line's first pixel
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(5, 6), kBackground);
    EXPECT_EQ(img.pixel(0, 1), kBackground);
    EXPECT_EQ(img.pixel(10, 10), kBackground);
}

TEST_F(QtDrawContextTest, FillsRectanglesAndClipping) {
    QImage img = Canvas(20, 20);
    {
        QtDrawContext dc(img);
        dc.FillRect({1, 1, 3, 4}, RGBColour(0, 0, 255));
        dc.SetPen({RGBColour(0, 0, 0), 1, kPenSolid});
        dc.SetBrush({RGBColour(255, 0, 0), false});
        dc.Rectangle({10, 10, 14, 14});
        dc.SetClip({0, 15, 3, 20});
        dc.MoveTo(0, 17);
        dc.LineTo(19, 17);
        dc.ClearClip();
        // A line from far off the device still lands where its equation says.
        dc.MoveTo(INT_MIN, 8);
        dc.LineTo(12, 8);
    }
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(2, 3), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(3, 3), kBackground);
    EXPECT_EQ(img.pixel(2, 4), kBackground);
    EXPECT_EQ(img.pixel(10, 12), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(13, 12), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(12, 12), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(14, 12), kBackground);
    EXPECT_EQ(img.pixel(12, 14), kBackground);
    EXPECT_EQ(img.pixel(2, 17), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(3, 17), kBackground);
    EXPECT_EQ(img.pixel(0, 8), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(11, 8), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(12, 8), kBackground);
}

TEST_F(QtDrawContextTest, ArcsRunCounterclockwiseFromStartToEnd) {
    QImage img = Canvas(30, 30);
    {
        QtDrawContext dc(img);
        dc.SetPen({RGBColour(0, 0, 0), 1, kPenSolid});
        // The quarter from three o'clock up to twelve o'clock.
        dc.Arc({0, 0, 21, 21}, {20, 10}, {10, 0});
        dc.SetBrush({RGBColour(255, 0, 0), false});
        dc.Ellipse({22, 22, 29, 29});
    }
    int upperRight = 0, elsewhere = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            if (img.pixel(x, y) == kBackground) continue;
            (x >= 10 && y <= 10 ? upperRight : elsewhere)++;
        }
    EXPECT_GT(upperRight, 10);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(img.pixel(25, 25), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(29, 25), kBackground);
}

TEST_F(QtDrawContextTest, TextIsMeasuredAndTurnedTextRunsUpward) {
    QImage img = Canvas(60, 120);
    DrawSize size;
    {
        QtDrawContext dc(img);
        DrawFont f;
        f.height = -13;
        dc.SetFont(*dc.MakeFont(f));
        size = dc.MeasureLine("Phase");
        dc.SetTextColour(RGBColour(0, 0, 0));
        dc.DrawTurnedText("Phase", {20, 100});
    }
    EXPECT_GT(size.cx, 20);
    EXPECT_GE(size.cy, 13);
    int inked = 0, below = 0, left = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x) {
            if (img.pixel(x, y) == kBackground) continue;
            ++inked;
            if (y > 100) ++below;
            if (x < 20) ++left;
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(left, 0);
}

// The painter's own way: every segment as MoveTo and LineTo, the reference for Segments.
class LineByLineContext : public QtDrawContext {
public:
    using QtDrawContext::QtDrawContext;
    void Segments(const std::vector<DrawSegment>& segments) override { DrawContext::Segments(segments); }
};

// How the painter is set up before the segments are drawn.
struct PainterSetup {
    const char* name;
    QImage::Format format;
    void (*prepare)(QPainter&);
};

const PainterSetup kPainterSetups[] = {
    {"plain", QImage::Format_RGB32, [](QPainter&) {}},
    {"premultiplied", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}},
    {"straight alpha", QImage::Format_ARGB32, [](QPainter&) {}},
    {"sixteen bits", QImage::Format_RGB16, [](QPainter&) {}},
    {"moved", QImage::Format_RGB32, [](QPainter& p) { p.translate(3, -2); }},
    {"moved by a fraction", QImage::Format_RGB32, [](QPainter& p) { p.translate(0.5, 0.25); }},
    {"scaled", QImage::Format_RGB32, [](QPainter& p) { p.scale(2, 1.5); }},
    {"antialiased", QImage::Format_RGB32, [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, true); }},
    {"see-through", QImage::Format_RGB32, [](QPainter& p) { p.setOpacity(0.5); }},
    {"exclusive or", QImage::Format_RGB32,
     [](QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }},
};

// Draws on a fresh picture through a context of type Context, set up as `setup` says.
template <class Context, class Draw>
QImage Drawn(const PainterSetup& setup, int w, int h, Draw draw) {
    QImage img = Canvas(w, h).convertToFormat(setup.format);
    QPainter painter(&img);
    Context dc(painter, QtDrawContext::DescribeDevice(img, false));
    setup.prepare(painter);
    draw(dc);
    return img;
}

TEST_F(QtDrawContextTest, SegmentsDrawWhatMoveToAndLineToDraw) {
    // Mostly vertical bars of every length both ways, some reaching or crossing the edges,
    // with joins, points, flat and slanted lines among them; every pen and a clip or none.
    const int w = 97, h = 83;
    std::mt19937 random(18);
    auto coordinate = [&](int size) {
        switch (random() % 8) {
            case 0: return static_cast<int>(random() % 3) - 1;
            case 1: return size - 1 + static_cast<int>(random() % 3);
            case 2: return random() % 2 ? INT_MIN / 2 : INT_MAX / 2;
            default: return static_cast<int>(random() % static_cast<unsigned>(size));
        }
    };
    for (const PainterSetup& setup : kPainterSetups) {
        for (int round = 0; round < 40; ++round) {
            std::vector<DrawSegment> segments;
            const int count = 1 + static_cast<int>(random() % 60);
            for (int k = 0; k < count; ++k) {
                DrawSegment s{{coordinate(w), coordinate(h)}, {0, 0}};
                switch (random() % 6) {
                    case 0: s.to = {coordinate(w), coordinate(h)}; break;
                    case 1: s.to = {s.from.x, s.from.y}; break;
                    case 2: s.to = {coordinate(w), s.from.y}; break;
                    default: s.to = {s.from.x, coordinate(h)}; break;
                }
                if (random() % 3 == 0 && !segments.empty()) s.from = segments.back().to;
                segments.push_back(s);
            }
            const DrawPen pen{RGBColour(random() % 256, random() % 256, random() % 256),
                              static_cast<int>(random() % 4), static_cast<int>(random() % 6)};
            const bool clip = random() % 2;
            const DrawRect clipRect{static_cast<int>(random() % 30), static_cast<int>(random() % 30),
                                    40 + static_cast<int>(random() % 60), 40 + static_cast<int>(random() % 50)};
            auto draw = [&](DrawContext& dc) {
                dc.SetPen(pen);
                if (clip) dc.SetClip(clipRect);
                dc.Segments(segments);
                // On from where the segments end.
                dc.LineTo(w / 2, h / 2);
            };
            const QImage reference = Drawn<LineByLineContext>(setup, w, h, draw);
            const QImage batched = Drawn<QtDrawContext>(setup, w, h, draw);
            ASSERT_EQ(batched, reference) << setup.name << " round " << round << " pen " << pen.width << "/" << pen.style;
        }
    }
}

TEST_F(QtDrawContextTest, ChartsDrawAsTheyDidLineByLine) {
    // Crowded and sparse responses with phase (whose pen is dotted), on a log and a linear
    // axis, zoomed into and not, in a large and a small picture.
    struct Case {
        int points, width, height;
        bool logarithmic, zoomed;
    };
    const Case cases[] = {{200000, 1100, 700, true, false}, {30000, 640, 480, false, false},
                          {5000, 300, 200, true, true},     {40, 640, 480, false, false},
                          {3, 120, 90, true, false},        {60000, 900, 500, false, true}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        std::vector<int32_t> amps(static_cast<size_t>(c.points)), phases(amps.size());
        for (int i = 0; i < c.points; ++i) {
            amps[static_cast<size_t>(i)] = static_cast<int32_t>(80000 + 6000 * std::sin(i * 0.001) + random() % 4000);
            phases[static_cast<size_t>(i)] = static_cast<int32_t>((i % 3600) * 100 - 180000);
        }
        CDataSet* d = AddDataSet("Response", DatasetDomain::Frequency, 20, 19980.0f / static_cast<float>(c.points),
                                 amps, phases);
        auto chart = NewChart();
        chart->AddLine(d->GetID(), true);
        chart->x.logarithmic = c.logarithmic;
        if (c.zoomed) {
            chart->x.autoScale = 0;
            chart->x.minimum = 300;
            chart->x.maximum = 3000;
        }
        auto draw = [&](DrawContext& dc) {
            const DrawRect area{0, 0, c.width, c.height};
            chart->Draw(dc, &area);
        };
        const QImage reference = Drawn<LineByLineContext>(kPainterSetups[0], c.width, c.height, draw);
        const QImage batched = Drawn<QtDrawContext>(kPainterSetups[0], c.width, c.height, draw);
        ASSERT_EQ(batched, reference) << c.points << " points";
    }
}

TEST_F(QtDrawContextTest, FrequencyChartRendersToAPicture) {
    // 20 Hz to 20 kHz, rising from 60 to 90 dB.
    std::vector<int32_t> amps(1000);
    for (int i = 0; i < 1000; ++i) amps[static_cast<size_t>(i)] = 60000 + i * 30;
    CDataSet* d = AddDataSet("Woofer.Frequency Response", DatasetDomain::Frequency, 20, 19.98f, amps);
    ASSERT_EQ(d->CreateChart(nullptr), 1);
    auto chart = NewChart();
    chart->CopyFrom(*d->GetChartObject());
    chart->title = "Woofer";
    chart->legend.visible = 1;

    QImage img = Canvas(640, 480);
    {
        QtDrawContext dc(img);
        chart->Draw(dc);
    }
    const DrawRect P = chart->GetPlotRect();
    ASSERT_GT(P.Width(), 300);
    ASSERT_GT(P.Height(), 300);
    const int mid = (P.top + P.bottom) / 2;
    // The sunken frame: gray outline, black inner line, white lower-right edge.
    EXPECT_EQ(img.pixel(P.left - 2, mid), qRgb(128, 128, 128));
    EXPECT_EQ(img.pixel(P.left - 1, mid), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(P.right + 2, mid), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(P.left + 1, P.bottom + 2), qRgb(255, 255, 255));

    // The major grid line at 1 kHz, away from the curve (which is low there... or high).
    const int gx = chart->x.ValueToPixel(1000);
    const int curveRow = chart->y.ValueToPixel(static_cast<float>(d->GetAmplitudeAt(1000)));
    const int gridRow = curveRow > mid ? P.top + 5 : P.bottom - 5;
    EXPECT_EQ(img.pixel(gx, gridRow), qRgb(128, 128, 128));

    // The data line passes through its values.
    for (float f : {100.0f, 2000.0f, 15000.0f}) {
        const int u = chart->x.ValueToPixel(f);
        const int v = chart->y.ValueToPixel(static_cast<float>(d->GetAmplitudeAt(f)));
        bool black = false;
        for (int y = v - 2; y <= v + 2; ++y) black = black || img.pixel(u, y) == qRgb(0, 0, 0);
        EXPECT_TRUE(black) << f;
    }
    // The lowest values (60.0 dB from 20 Hz up) lie on the plot's bottom row and show there,
    // over the grid line of the axis minimum.
    EXPECT_EQ(img.pixel(chart->x.ValueToPixel(30), P.bottom), qRgb(0, 0, 0));
    // The curve spans the plot's height: its top reaches the top edge.
    bool top = false;
    for (int x = P.right - 40; x < P.right; ++x) top = top || img.pixel(x, P.top) == qRgb(0, 0, 0);
    EXPECT_TRUE(top);

    // Labels are inked in both bands; the legend box sits right of the plot.
    auto inked = [&](const DrawRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (img.pixel(x, y) != kBackground) ++n;
        return n;
    };
    EXPECT_GT(inked(chart->x.rect), 30);
    EXPECT_GT(inked(chart->y.rect), 30);
    EXPECT_GT(chart->legend.rect.left, P.right);
    EXPECT_EQ(img.pixel(chart->legend.rect.left + 5, chart->legend.rect.top + 5), qRgb(0, 0, 0));

    std::filesystem::create_directories(ArtefactDir());
    const std::string path = (ArtefactDir() / "frequency_chart.png").string();
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    QImage back(QString::fromStdString(path));
    EXPECT_EQ(back.size(), img.size());
}

}  // namespace
