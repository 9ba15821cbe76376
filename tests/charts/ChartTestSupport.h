// A project with datasets to chart, the charts' classes registered, and a recording surface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charts/ChartClasses.h"
#include "charts/ChartFonts.h"
#include "charts/SubChart.h"
#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "platform/RecordingDrawContext.h"
#include "support/TestEnv.h"

class ChartTest : public EnvTest {
protected:
    ChartTest() {
        RegisterDatasetClasses();
        RegisterChartClasses();
    }

    // A dataset in the root folder: x = start + step * i, amplitudes and phases in thousandths.
    CDataSet* AddDataSet(const std::string& name, DatasetDomain domain, float start, float step,
                         const std::vector<int32_t>& amplitudes, const std::vector<int32_t>& phases = {}) {
        auto d = std::make_unique<CDataSet>();
        d->SetName(name);
        d->SetDomain(domain);
        d->SetXStart(start);
        d->SetXStep(step);
        for (size_t i = 0; i < amplitudes.size(); ++i) {
            if (phases.empty())
                d->AppendAmplitude(amplitudes[i]);
            else
                d->AppendPoint(amplitudes[i], phases[i]);
        }
        CDataSet* raw = d.get();
        doc.GetRootFolder().AddChild(std::move(d));
        return raw;
    }

    // Amplitudes that rise by one unit per point: 0, 1000, 2000, ...
    static std::vector<int32_t> Ramp(int n, int32_t stepRaw = 1000) {
        std::vector<int32_t> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i * stepRaw;
        return v;
    }

    std::unique_ptr<CSubChart> NewChart() {
        auto c = std::make_unique<CSubChart>();
        c->SetRoot(&doc.GetRootFolder());
        return c;
    }

    CDaxlabDoc doc;
};
