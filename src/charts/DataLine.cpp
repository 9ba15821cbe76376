#include "charts/DataLine.h"

#include <algorithm>

#include "charts/SubChart.h"
#include "datasets/DataSet.h"
#include "platform/Archive.h"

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

void CDataLine::DrawCurve(DrawContext& dc, const DrawRect& plot, const CDataSet& d, int kind, int first, int last) {
    const CGrid& xa = m_owner->x;
    const CGrid& ya = kind == 1 ? m_owner->y : m_owner->y2;
    auto row = [&](float v) { return ClampRow(ya.ValueToPixel(v), plot); };
    auto value = [&](int i) { return static_cast<float>((kind == 1 ? d.GetRawAmplitude(i) : d.GetRawPhase(i)) * 0.001); };
    bool joined = true;
    dc.MoveTo(xa.ValueToPixel(d.GetValue(0, first)), row(value(first)));
    for (int i = first; i <= last; ++i) {
        const float t = d.GetValue(0, i);
        const int u = xa.ValueToPixel(t);
        if (u != xa.ValueToPixel(d.GetValue(0, i + 4))) {
            dc.LineTo(u, row(value(i)));
            joined = true;
            continue;
        }
        // At least five points fall into column u: one bar from its lowest to its highest.
        int j = d.IndexOf(xa.PixelToValue(Offset(u, 1))) - 1;
        j = std::max(j, i);  // always move on, whatever rounding says
        i = j;
        const float w = d.GetValue(0, j);
        const int lo = row(d.GetMinimumIn(kind, t, w));
        const int hi = row(d.GetMaximumIn(kind, t, w));
        if (joined)
            dc.LineTo(u, lo);
        else
            dc.MoveTo(u, lo);
        dc.LineTo(u, hi > lo ? hi + 1 : hi - 1);
        joined = false;
    }
}

void CDataLine::Draw(DrawContext& dc, const DrawRect& plot) {
    rect = plot;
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
    if (last >= n - 1) last = n - 2;
    if (first > last) return;
    // The plot's last row and column belong to it (the border fills them white, clamped
    // values land on them), so the clip takes them in: a curve at the axis minimum shows.
    dc.SetClip({plot.left, plot.top, Offset(plot.right, 1), Offset(plot.bottom, 1)});
    DrawPen old = dc.SetPen(phasePen.CreatePen());
    if (showPhase) DrawCurve(dc, plot, *d, 2, first, last);
    dc.SetPen(amplitudePen.CreatePen());
    if (showAmplitude) DrawCurve(dc, plot, *d, 1, first, last);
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
