// One chart: a title, four axes (x, y for amplitude, y2 for phase, and a fourth that is only
// stored), the data lines, a legend, the plot border and area, and two markers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/Border.h"
#include "charts/DataLine.h"
#include "charts/Grid.h"
#include "charts/Legend.h"
#include "charts/Marker.h"
#include "core/Named.h"

class CDataSet;

// The chart kinds: the domain of the first line's dataset.
enum ChartKind : int { kChartTime = 0, kChartFrequency = 1, kChartImpedance = 2 };

class CSubChart;

// The chart's property sheet lives in the window layer, which registers it at start-up.
// It edits `chart` in place, opening on the page of `item` (none: the general page), and
// answers 1 when the user pressed OK.
using ChartPropertiesEditor = std::function<int(CSubChart& chart, void* parent, CDrawObj* item)>;
void SetChartPropertiesEditor(ChartPropertiesEditor editor);

class CSubChart : public CNamed {
    CALV_DECLARE_CLASS(CSubChart)
public:
    static constexpr int kMaxColourIndex = 15;

    CSubChart();
    CSubChart(const CSubChart&) = delete;
    CSubChart& operator=(const CSubChart&) = delete;
    ~CSubChart() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kPartBase; }
    std::unique_ptr<CNamed> Duplicate() const override;
    void CopyFrom(const CNamed& source) override;
    // The property sheet over `parent` (a QWidget*, or null); 0 without a sheet registered.
    int EditProperties(void* parent, CDrawObj* item);

    // Draws into `area` (the device's whole area when none is given). Drawing rescales the
    // axes, drops lines whose dataset has gone and reloads the markers.
    void Draw(DrawContext& dc, const DrawRect* area = nullptr);

    void AddLine(uint32_t datasetId, bool showPhase);
    void RemoveLine(uint32_t datasetId);
    // The chart's lines become these, each taking this chart as its owner.
    void ReplaceLines(std::vector<std::unique_ptr<CDataLine>> lines);
    // 1-based index of the first line showing the dataset; 0 when none.
    int FindLine(uint32_t datasetId) const;
    CDataLine* GetLine(int i) const;
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    CDataSet* GetLineDataset(int i) const;
    CDataSet* FindDataSet(uint32_t id) const;

    void SetChartType(const std::string& title, int kind);
    float XFromPixel(int px) const { return x.PixelToValue(px); }
    // The plot area as the last drawing laid it out (from the axes' plot rectangles).
    DrawRect GetPlotRect() const;

    int MoveMarker(CMarker& marker, int px);
    int ZoomOut();
    int ZoomInAt(int px);
    int ZoomToRect(int left, int top, int right, int bottom);

    // The first item of the hit order under the point, or none.
    CDrawObj* HitTestObjects(DrawPoint point);
    CDrawObj* GetSelectedObject();
    void SelectObject(CDrawObj* item, bool keep);
    // x, y, y2, legend, marker1, marker2, the lines in order, border, inside.
    std::vector<CDrawObj*> HitOrder();

    // The chart kind of the first line's dataset (0, 1, or 2 for any other domain); -1 when
    // the first line has no dataset.
    int GetChartKind() const;

    std::string title;
    CGrid x, y, y2, fourth;
    CLegend legend;
    CBorder border;
    CInside inside;
    CMarker marker1, marker2;

private:
    std::vector<std::unique_ptr<CDataLine>> m_lines;
};

// The colour of line `index` (0 to 15; other indexes wrap).
Colour LineColour(int index);
// The Marker settings' kind for a chart kind: 0, 1, and 2 for every other value.
int MarkerKind(int kind);
