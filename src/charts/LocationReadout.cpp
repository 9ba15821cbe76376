/*
 * Works out the readout's values for one mouse position. UpdateLocation refills the value lists at
 * each call, but rebuilds the names only when the chart's id or its line count differs from what
 * the names were made for. Names and values come from the same walk over the lines, so equal
 * indexes mean the same line.
 */
#include "charts/LocationReadout.h"

#include "charts/SubChart.h"
#include "core/DaxlabApp.h"
#include "datasets/DataSet.h"
#include "platform/CFormat.h"

std::string CLocationReadout::FormatValue(float v) { return CFormat("%6.2f", static_cast<double>(v)); }

bool CLocationReadout::RemembersChart(const CSubChart* chart) const {
    return chart && m_lastChart == chart->GetID();
}

void CLocationReadout::Clear() {
    m_amplitudes.clear();
    m_phases.clear();
    m_diff1.clear();
    m_diff2.clear();
    m_xText.clear();
}

bool CLocationReadout::UpdateLocation(const CSubChart* chart, DrawPoint point) {
    // A hidden readout or a null chart leaves the old lists as they were.
    if (!m_visible || !chart) return false;
    m_amplitudes.clear();
    m_phases.clear();
    m_diff1.clear();
    m_diff2.clear();
    const size_t previous = m_names.size();
    bool rebuild = false;
    if (!(RemembersChart(chart) && static_cast<size_t>(chart->GetLineCount()) == m_names.size())) {
        m_names.clear();
        m_lastChart = chart->GetID();
        rebuild = true;
        ++m_rebuilds;
    }
    const float x = chart->XFromPixel(point.x);
    if (const CDataSet* first = chart->GetLineDataset(0)) {
        const int kind = MarkerKind(static_cast<int>(first->GetDomain()));
        // The built-in marker positions apply unless the application has stored ones for this
        // kind.
        MarkerEntry e = MarkerSettings{}.kinds[kind];
        if (CDaxlabApp* app = GetApp())
            if (MarkerEntry* stored = app->GetMarkerSettings(kind)) e = *stored;
        for (int i = 0;; ++i) {
            const CDataSet* d = chart->GetLineDataset(i);
            // The walk ends at the first line without a dataset, so the lists can be shorter than
            // the line count.
            if (!d) break;
            const float a = static_cast<float>(d->GetAmplitudeAt(x, 0));
            m_amplitudes.push_back(a);
            m_diff1.push_back(static_cast<float>(a - d->GetAmplitudeAt(e.marker1, 0)));
            m_diff2.push_back(static_cast<float>(a - d->GetAmplitudeAt(e.marker2, 0)));
            m_phases.push_back(static_cast<float>(d->GetPhaseAt(x)));
            if (rebuild) m_names.push_back(d->GetName());
        }
    }
    // A common prefix up to the first '.' is dropped from every name.
    if (rebuild && m_names.size() > 1) {
        // The dot itself stays: "run.a" and "run.b" become ".a" and ".b". A first name without a
        // dot, or starting with one, leaves the names whole.
        const size_t dot = m_names[0].find('.');
        if (dot != std::string::npos && dot != 0) {
            const std::string prefix = m_names[0].substr(0, dot);
            bool all = true;
            for (const std::string& n : m_names)
                if (n.find(prefix) != 0) all = false;
            if (all)
                for (std::string& n : m_names) n.erase(0, prefix.size());
        }
    }
    m_xText = FormatValue(x);
    // Only a changed, non-zero number of names counts; other names in the same number answer
    // false.
    return !m_names.empty() && m_names.size() != previous;
}
