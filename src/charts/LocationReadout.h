// What the mouse-location readout shows for a chart: the x under the mouse and, per data
// line, the dataset's name, its amplitude and phase there and the amplitude's differences
// to the values at the two markers. The panel around it shows these lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawContext.h"

class CSubChart;

class CLocationReadout {
public:
    // A hidden readout is not updated.
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }

    // Recomputes the lists for the mouse at `point` over `chart`. Answers true when the
    // panel must change its number of rows.
    bool UpdateLocation(const CSubChart* chart, DrawPoint point);
    // Empties the values and the x text while keeping the names: the mouse left the plot,
    // or there is nothing under it.
    void Clear();
    // Makes the next update rebuild the names (the chart they belong to changed).
    void ForgetChart() { m_lastChart = kNoChart; }
    bool RemembersChart(const CSubChart* chart) const;

    const std::string& GetXText() const { return m_xText; }
    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<float>& GetAmplitudes() const { return m_amplitudes; }
    const std::vector<float>& GetPhases() const { return m_phases; }
    const std::vector<float>& GetDifferences1() const { return m_diff1; }
    const std::vector<float>& GetDifferences2() const { return m_diff2; }
    // A value as the lists show it.
    static std::string FormatValue(float v);
    int GetNameRebuilds() const { return m_rebuilds; }

private:
    static constexpr uint64_t kNoChart = ~uint64_t{0};

    bool m_visible = true;
    // The chart is remembered by its id, which is never reused, so a deleted chart is never
    // mistaken for a new one at the same address.
    uint64_t m_lastChart = kNoChart;
    std::string m_xText;
    std::vector<std::string> m_names;
    std::vector<float> m_amplitudes, m_phases, m_diff1, m_diff2;
    int m_rebuilds = 0;
};
