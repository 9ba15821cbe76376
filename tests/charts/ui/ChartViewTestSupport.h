// Chart windows under test: a main window, a project with datasets to chart, and views on
// them sized like a user's window.
#pragma once

#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>

#include "charts/ui/DaxchView.h"
#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "uisupport/ShellTestEnv.h"

class CChart;

class ChartViewTest : public ShellTest {
protected:
    void SetUp() override;

    // A project of its own in a shown main window.
    CDaxlabDoc* Project();
    // A dataset in `folder` (the root when none) with x = start + step * i and the values
    // given by `amplitude` and, when given, `phase` (their units, not thousandths).
    template <class A, class P = std::nullptr_t>
    CDataSet* AddData(const std::string& name, DatasetDomain domain, float start, float step, int n, A amplitude,
                      P phase = nullptr, CFolder* folder = nullptr) {
        auto d = std::make_unique<CDataSet>();
        d->SetName(name);
        d->SetDomain(domain);
        d->SetXStart(start);
        d->SetXStep(step);
        for (int i = 0; i < n; ++i) {
            const double x = start + static_cast<double>(step) * i;
            if constexpr (std::is_same_v<P, std::nullptr_t>)
                d->AppendAmplitude(CDataSet::ToRaw(amplitude(x)));
            else
                d->AppendPoint(CDataSet::ToRaw(amplitude(x)), CDataSet::ToRaw(phase(x)));
        }
        CDataSet* raw = d.get();
        (folder ? *folder : doc->GetRootFolder()).AddChild(std::move(d));
        return raw;
    }
    // A frequency response from 20 Hz to 20 kHz: a 6 dB bump at 1 kHz on 80 dB.
    CDataSet* Response(const std::string& name = "Woofer");
    // An impedance curve with a resonance at 40 Hz (ohms, degrees).
    CDataSet* Impedance(const std::string& name = "Woofer.Impedance");
    // A chart resource in the root folder showing the datasets.
    CChart* AddChart(const std::string& name, std::initializer_list<CDataSet*> lines);
    // Opens (or activates) the window on `resource`, sized 820 x 560, and draws it once.
    CDaxchView* Open(CNamed* resource);
    // The view as the screen shows it.
    static QImage Render(CDaxchView* view);
    // Where the view draws the point (x, amplitude) of its chart.
    static QPoint PixelOf(CDaxchView* view, float x, float amplitude);
    // True when a pixel of colour `c` lies within `r` pixels of `at`.
    static bool HasColourNear(const QImage& img, QPoint at, QRgb c, int r = 2);
    static std::filesystem::path ArtefactDir();

    CDaxlabDoc* doc = nullptr;
};
