/*
 * Builds the scene for chart view tests: a shown main window with a new project, calculated
 * curves, chart resources over them, and views whose drawing is read back as pixels. Project()
 * must run first, because AddChart, Open and AddData without a folder reach the document through
 * `doc`. The data sets and charts belong to the folder that received them, so the pointers
 * returned do not own.
 */
#include "ChartViewTestSupport.h"

#include <QApplication>
#include <QMdiSubWindow>

#include "charts/Chart.h"
#include "charts/ui/ChartsUi.h"
#include "core/Folder.h"
#include "shell/ChildFrame.h"

void ChartViewTest::SetUp() {
    ShellTest::SetUp();
    RegisterChartsUi();
}

CDaxlabDoc* ChartViewTest::Project() {
    CMainFrame& f = Frame();
    f.resize(1100, 800);
    f.show();
    doc = f.NewDocument();
    QApplication::processEvents();
    return doc;
}

CDataSet* ChartViewTest::Response(const std::string& name) {
    // The 1000 points run from 20 to 20 * 1000 = 20000 Hz; the phase falls from 0 to -90 degrees,
    // as log10(1000) / 3 is 1.
    return AddData(name, DatasetDomain::Frequency, 20.0f, 20.0f, 1000, [](double x) {
        const double o = std::log2(x / 1000.0);
        return 80.0 + 6.0 * std::exp(-o * o);
    }, [](double x) { return -90.0 * std::log10(x / 20.0) / 3.0; });
}

CDataSet* ChartViewTest::Impedance(const std::string& name) {
    return AddData(name, DatasetDomain::Impedance, 10.0f, 2.0f, 500, [](double f) {
        // q is 0 at 40 Hz, which gives the peak of 6 + 30 = 36 ohms and a phase of 0.
        const double q = 3.0 * (f / 40.0 - 40.0 / f);
        return 6.0 + 30.0 / std::sqrt(1.0 + q * q);
    }, [](double f) {
        const double q = 3.0 * (f / 40.0 - 40.0 / f);
        return -std::atan(q) * 57.29577951308232 * 0.8;
    });
}

CChart* ChartViewTest::AddChart(const std::string& name, std::initializer_list<CDataSet*> lines) {
    auto chart = std::make_unique<CChart>();
    chart->SetName(name);
    chart->SetRoot(&doc->GetRootFolder());
    for (CDataSet* d : lines) chart->GetSubChart()->AddLine(d->GetID(), false);
    CChart* raw = chart.get();
    doc->GetRootFolder().AddChild(std::move(chart));
    return raw;
}

CDaxchView* ChartViewTest::Open(CNamed* resource) {
    doc->OpenResourceView(resource);
    CChildFrame* child = Frame().ActiveChildFrame();
    child->resize(820, 560);
    QApplication::processEvents();
    auto* view = qobject_cast<CDaxchView*>(child->GetView());
    // A resource whose window holds another kind of view gives null and is not drawn.
    if (view) Render(view);
    return view;
}

QImage ChartViewTest::Render(CDaxchView* view) {
    QImage img(view->size(), QImage::Format_RGB32);
    img.fill(Qt::gray);
    view->render(&img);
    return img;
}

QPoint ChartViewTest::PixelOf(CDaxchView* view, float x, float amplitude) {
    const CSubChart* c = view->GetChart();
    return QPoint(c->x.ValueToPixel(x), c->y.ValueToPixel(amplitude));
}

bool ChartViewTest::HasColourNear(const QImage& img, QPoint at, QRgb c, int r) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // The mask drops the alpha byte; points outside the image are skipped.
            const QPoint p = at + QPoint(dx, dy);
            if (img.rect().contains(p) && (img.pixel(p) & 0xFFFFFF) == (c & 0xFFFFFF)) return true;
        }
    return false;
}

std::filesystem::path ChartViewTest::ArtefactDir() {
    // A directory from the environment is returned as it stands; only the default one is created.
    if (const char* dir = std::getenv("CALVENOR_ARTEFACTS")) return dir;
    std::filesystem::path p = std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts";
    std::filesystem::create_directories(p);
    return p;
}
