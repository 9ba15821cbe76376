#include "charts/DataLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/SubChart.h"
#include "datasets/DataSet.h"
#include "platform/Archive.h"
#include "platform/NumericCast.h"

CALV_IMPLEMENT_CLASS(CDataLine, CDrawObj, 225, false, 80)

namespace {
int ClampRow(int y, const DrawRect& plot) {
    if (y <= plot.top) return plot.top;
    if (y >= plot.bottom) return plot.bottom;
    return y;
}
// Pixel arithmetic near the saturated ends must not overflow.
int Offset(int v, int d) {
    const int64_t r = static_cast<int64_t>(v) + d;
    return static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// One step of a curve across the plot: a single point where its column is sparse, or every
// point of a crowded column with their extremes.
struct ColumnStep {
    int u;            // pixel column
    int first, last;  // the point, or the column's points
    bool bar;
    int32_t amplitudeLow, amplitudeHigh, phaseLow, phaseHigh;
};

// The last point from i on whose column is u, given that point i lies in it. Columns never
// step back along the points, so a column's points are contiguous; the guess is checked and,
// where it is off, mended by a galloping search, so every point of the column is found.
template <class Column>
int LastInColumn(const Column& column, int i, int n, int u, int64_t guess) {
    int64_t lo = std::clamp<int64_t>(guess, i, n - 1);
    int64_t hi = n;  // the first point known to lie beyond the column (n: none known)
    if (column(static_cast<int>(lo)) == u) {
        for (int64_t s = 1;; s *= 2) {
            const int64_t next = lo + s;
            if (next >= n) break;
            if (column(static_cast<int>(next)) != u) {
                hi = next;
                break;
            }
            lo = next;
        }
    } else {
        hi = lo;
        lo = i;
    }
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (column(static_cast<int>(mid)) == u)
            lo = mid;
        else
            hi = mid;
    }
    return static_cast<int>(lo);
}

// The curve's steps over points first..last. A column that holds the next five points is
// crowded: one bar spans all of its points.
std::vector<ColumnStep> WalkColumns(const CDataSet& d, const CGrid& xa, int first, int last, bool amplitude,
                                    bool phase, const RawBlocks (&blocks)[2]) {
    const int n = d.GetCount();
    const int np = d.GetPhaseCount();
    const int32_t* amps = d.Amplitudes().data();
    const int32_t* phases = d.Phases().data();
    const CGrid::Mapping xMap(xa);
    auto column = [&](int i) { return xMap.Pixel(d.GetValue(0, i)); };
    const double start = d.GetXStart(), step = d.GetXStep();
    std::vector<ColumnStep> steps;
    for (int i = first; i <= last; ++i) {
        const int u = column(i);
        if (i + 4 >= n || u != column(i + 4)) {
            steps.push_back({u, i, i, false, 0, 0, 0, 0});
            continue;
        }
        // The last point left of the column's right edge, by index arithmetic on the even grid.
        const double edge = (static_cast<double>(xa.PixelToValue(Offset(u, 1))) - start) / step;
        const int64_t guess = std::isfinite(edge) ? SaturatingCast<int>(std::floor(edge)) : i;
        const int j = LastInColumn(column, i, n, u, guess);
        ColumnStep s{u, i, j, true, 0, 0, 0, 0};
        if (amplitude) blocks[0].Range(amps, i, j, s.amplitudeLow, s.amplitudeHigh);
        if (phase) {
            // Points past the stored phases read as 0.
            s.phaseLow = INT32_MAX;
            s.phaseHigh = INT32_MIN;
            if (i < np) blocks[1].Range(phases, i, std::min(j, np - 1), s.phaseLow, s.phaseHigh);
            if (j >= np) {
                s.phaseLow = std::min(s.phaseLow, 0);
                s.phaseHigh = std::max(s.phaseHigh, 0);
            }
        }
        steps.push_back(s);
        i = j;
    }
    return steps;
}

// Draws one curve (kind 1 amplitude, 2 phase) against its axis along the steps.
void DrawSteps(DrawContext& dc, const DrawRect& plot, const CDataSet& d, const CGrid& ya, int kind, int startColumn,
               int first, const std::vector<ColumnStep>& steps) {
    const CGrid::Mapping yMap(ya);
    auto row = [&](int32_t raw) { return ClampRow(yMap.Pixel(static_cast<float>(raw * 0.001)), plot); };
    auto point = [&](int i) { return kind == 1 ? d.GetRawAmplitude(i) : d.GetRawPhase(i); };
    // The whole curve goes to the device in one call.
    std::vector<DrawSegment> segments;
    segments.reserve(2 * steps.size());
    bool joined = true;
    DrawPoint at{startColumn, row(point(first))};
    auto lineTo = [&](DrawPoint to) {
        segments.push_back({at, to});
        at = to;
    };
    for (const ColumnStep& s : steps) {
        if (!s.bar) {
            lineTo({s.u, row(point(s.first))});
            joined = true;
            continue;
        }
        const int lo = row(kind == 1 ? s.amplitudeLow : s.phaseLow);
        const int hi = row(kind == 1 ? s.amplitudeHigh : s.phaseHigh);
        if (joined)
            lineTo({s.u, lo});
        else
            at = {s.u, lo};
        lineTo({s.u, hi > lo ? hi + 1 : hi - 1});
        joined = false;
    }
    if (segments.empty())
        dc.MoveTo(at.x, at.y);
    else
        dc.Segments(segments);
}
}  // namespace

CDataLine& CDataLine::operator=(const CDataLine& o) {
    if (this == &o) return *this;
    CDrawObj::CopyFrom(o);
    amplitudePen = o.amplitudePen;
    phasePen = o.phasePen;
    datasetId = o.datasetId;
    showPhase = o.showPhase;
    showAmplitude = o.showAmplitude;
    return *this;
}

void CDataLine::Serialize(CArchive& ar) {
    CDrawObj::Serialize(ar);
    amplitudePen.Serialize(ar);
    phasePen.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteDWord(datasetId);
        ar.WriteWord(static_cast<uint16_t>(showPhase));
        ar.WriteWord(static_cast<uint16_t>(showAmplitude));
    } else {
        datasetId = ar.ReadDWord();
        showPhase = ar.ReadWord();
        showAmplitude = ar.ReadWord();
    }
}

CDataSet* CDataLine::GetDataSet() const {
    if (!m_owner) return nullptr;
    return m_owner->FindDataSet(datasetId);
}

void CDataLine::Draw(DrawContext& dc, const DrawRect& plot) {
    rect = plot;
    // Taken for this drawing only: the data may change before the next.
    const RawBlocks blocks[2] = {std::move(scanned[0]), std::move(scanned[1])};
    scanned[0].Clear();
    scanned[1].Clear();
    if (static_cast<int64_t>(plot.right) - plot.left + 1 <= 5 || static_cast<int64_t>(plot.bottom) - plot.top + 1 <= 5 ||
        !m_owner || !visible)
        return;
    const CDataSet* d = GetDataSet();
    if (!d || d->GetCount() == 0) return;
    const CGrid& xa = m_owner->x;
    const int n = d->GetCount();
    int first = d->IndexOf(xa.PixelToValue(plot.left));
    if (first < 0) first = 0;
    int last = d->IndexOf(xa.PixelToValue(plot.right)) + 1;
    if (last > n - 1) last = n - 1;
    if (first > last) return;
    const std::vector<ColumnStep> steps = WalkColumns(*d, xa, first, last, showAmplitude != 0, showPhase != 0, blocks);
    const int startColumn = xa.ValueToPixel(d->GetValue(0, first));
    // The plot's last row and column belong to it (the border fills them white, clamped
    // values land on them), so the clip takes them in: a curve at the axis minimum shows.
    dc.SetClip({plot.left, plot.top, Offset(plot.right, 1), Offset(plot.bottom, 1)});
    DrawPen old = dc.SetPen(phasePen.CreatePen());
    if (showPhase) DrawSteps(dc, plot, *d, m_owner->y2, 2, startColumn, first, steps);
    dc.SetPen(amplitudePen.CreatePen());
    if (showAmplitude) DrawSteps(dc, plot, *d, m_owner->y, 1, startColumn, first, steps);
    DrawSelection(dc);
    dc.SetPen(old);
    dc.ClearClip();
}

bool CDataLine::HitTest(DrawPoint point, int*) const {
    if (!m_owner) return false;
    const CDataSet* d = GetDataSet();
    if (!d) return false;
    const CGrid& xa = m_owner->x;
    const CGrid& ya = m_owner->y;
    const int i = d->IndexOf(xa.PixelToValue(point.x));
    const float a = d->GetValue(0, i - 2);
    const float b = d->GetValue(0, i + 2);
    const float hiV = d->GetMaximumIn(1, a, b);
    const float loV = d->GetMinimumIn(1, a, b);
    const DrawRect box{Offset(xa.ValueToPixel(a), -2), Offset(ya.ValueToPixel(hiV), -2), Offset(xa.ValueToPixel(b), 2),
                       Offset(ya.ValueToPixel(loV), 2)};
    return box.Contains(point);
}

void CDataLine::DrawSelection(DrawContext& dc) {
    if (!selected || !m_owner) return;
    const CDataSet* d = GetDataSet();
    if (!d) return;
    const CGrid& xa = m_owner->x;
    const CGrid& ya = m_owner->y;
    // The plot's width from the axis's plot rectangle, which every drawing sets, hidden or not.
    const int start = std::max(xa.ValueToPixel(d->GetMinimum(0)), xa.plotRect.left);
    const int end = std::min(xa.ValueToPixel(d->GetMaximum(0)), xa.plotRect.right);
    for (int64_t p = start; p < end; p += 20) {
        const int px = static_cast<int>(p);
        const int py = ya.ValueToPixel(static_cast<float>(d->GetAmplitudeAt(xa.PixelToValue(px), 0)));
        dc.Ellipse({px - 4, Offset(py, -4), px + 4, Offset(py, 4)});
    }
}
