// Drawing cost of a chart: a million-point frequency response drawn into a 1000-pixel plot
// on a picture, against the same drawing of ten thousand points. Drawing should cost a few
// dataset queries per pixel column, so the ratio stays well below the ratio of the points.
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "charts/SubChart.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "platform/qt/QtDrawContext.h"

namespace {

// Median milliseconds of drawing an n-point response `reps` times.
double DrawMs(int n, int reps) {
    CFolder root;
    auto d = std::make_unique<CDataSet>();
    d->SetName("Response");
    d->SetDomain(DatasetDomain::Frequency);
    d->SetXStart(20);
    d->SetXStep(static_cast<float>(19980.0 / (n - 1)));
    d->SetPointCounts(n, n);
    for (int i = 0; i < n; ++i)
        d->SetRawPoint(i, static_cast<int32_t>(80000 + 6000 * std::sin(i * 0.001) + (i % 7) * 300),
                       static_cast<int32_t>((i % 3600) * 100 - 180000));
    const uint32_t id = d->GetID();
    root.AddChild(std::move(d));

    CSubChart chart;
    chart.SetRoot(&root);
    chart.AddLine(id, true);

    QImage img(1100, 700, QImage::Format_RGB32);
    std::vector<double> times;
    for (int r = 0; r < reps; ++r) {
        img.fill(Qt::white);
        QtDrawContext dc(img);
        const DrawRect area{0, 0, 1100, 700};
        auto t0 = std::chrono::steady_clock::now();
        chart.Draw(dc, &area);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (r == 0 && chart.GetPlotRect().Width() < 900)
            std::fprintf(stderr, "plot is %d pixels wide\n", chart.GetPlotRect().Width());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const bool quick = std::getenv("CALVENOR_BENCH_QUICK") != nullptr;
    const int reps = quick ? 3 : 15;
    DrawMs(10000, 1);  // warms the font caches
    const double small = DrawMs(10000, reps);
    const double large = DrawMs(1000000, reps);
    std::printf("chart_draw_10000_points: %.3f ms\n", small);
    std::printf("chart_draw_1000000_points: %.3f ms\n", large);
    std::printf("ratio chart_draw_1000000_vs_10000: %.2f\n", large / std::max(small, 1e-6));
    return 0;
}
