/*
 * Draws a private copy of a resource's chart and turns mouse and menu input into changes of that
 * copy. EnsureChart makes the copy on demand, and drawing, pressing and most commands go through
 * it first. A press selects a part, sets the tracker and may start a drag; moves update the drag
 * point, and the release lets FinishDrag zoom or move a marker. StoreChart carries the copy back
 * to the resource after a property edit or an added dataset, while zooming stays in the view. Make
 * Chart works on a separate chart resource through one grouped operation.
 */
#include "charts/ui/DaxchView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "charts/Chart.h"
#include "charts/ui/DlgLocation.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "datasets/DataSet.h"
#include "platform/Archive.h"
#include "platform/UserInterface.h"
#include "platform/qt/QtDrawContext.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/DlgSelectObject.h"
#include "shell/LocationBar.h"
#include "shell/MainFrame.h"

namespace {
constexpr int kHandleSize = 7;
constexpr double kTwoPi = 6.283185307179586;

// DrawRect's right and bottom lie just past the area, while QRect's corner points belong to it. A
// DrawRect from 10 to 20 becomes a QRect from 10 to 19, still 10 wide.
QRect ToQRect(const DrawRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
}  // namespace

CDaxchView::CDaxchView(CDaxlabDoc* doc, QWidget* parent) : CDaxlabView(doc, parent) {
    // Moves must arrive with no button held too, or the readout and the handle cursors would work
    // only during a drag.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so OnDraw has to fill the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

CDaxchView::~CDaxchView() {
    // The readout remembers charts by id; a new copy has a new one, but let it go now.
    if (CDlgLocation* loc = GetLocationDisplay(); loc && m_chart && loc->Readout().RemembersChart(m_chart.get()))
        loc->Readout().ForgetChart();
}

// Answers null when the frame, the bar or a child of this type is absent, so callers test the
// result before use.
CDlgLocation* CDaxchView::GetLocationDisplay() {
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->LocationBar()) return nullptr;
    return qobject_cast<CDlgLocation*>(frame->LocationBar()->Child());
}

void CDaxchView::SetChart(const CSubChart* chart) {
    if (!chart) {
        m_chart.reset();
        return;
    }
    if (m_chart) {
        // An existing copy is overwritten in place, so the CSubChart that GetChart answered stays
        // the same object.
        m_chart->CopyFrom(*chart);
    } else {
        std::unique_ptr<CNamed> copy = chart->Duplicate();
        m_chart.reset(static_cast<CSubChart*>(copy.release()));
    }
    if (m_doc) m_chart->SetRoot(&m_doc->GetRootFolder());
}

// Does not build a copy: with no source chart or no copy yet it does nothing, and EnsureChart
// takes the resource's lines later anyway.
void CDaxchView::ResyncLines() {
    auto* g = dynamic_cast<CGraphed*>(GetObject());
    const auto* source = g ? dynamic_cast<const CSubChart*>(g->GetChartObject()) : nullptr;
    if (!source || !m_chart) return;
    for (int i = 0; i < source->GetLineCount(); ++i) {
        const CDataLine* line = source->GetLine(i);
        m_chart->AddLine(line->datasetId, line->showPhase != 0);
    }
}

CSubChart* CDaxchView::EnsureChart() {
    if (m_chart) return m_chart.get();
    auto* g = dynamic_cast<CGraphed*>(GetObject());
    if (!g) return nullptr;
    // CreateChart may leave the resource without a chart; then no copy is made and the caller gets
    // null.
    if (!g->GetChartObject()) g->CreateChart(nullptr);
    if (const auto* chart = dynamic_cast<const CSubChart*>(g->GetChartObject())) SetChart(chart);
    return m_chart.get();
}

void CDaxchView::OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) {
    const uint32_t own = GetObjectId();
    if (id == 0 || id == own) {
        CDlgLocation* loc = GetLocationDisplay();
        // The chart behind the readout may have changed, so it must not go on using what it
        // remembered of this copy.
        if (loc && m_chart && loc->Readout().RemembersChart(m_chart.get())) loc->Readout().ForgetChart();
    } else {
        // The stored ids, not the datasets: a line whose dataset has just gone still names it,
        // and the lines after it must be seen too.
        bool shown = false;
        for (int i = 0; m_chart && i < m_chart->GetLineCount(); ++i) {
            if (m_chart->GetLine(i)->datasetId == id) shown = true;
        }
        // An object this chart does not show ends here, without reaching the base class or causing
        // a repaint.
        if (!shown) return;
    }
    CDaxlabView::OnUpdate(sender, id, hint);
}

DrawRect CDaxchView::PrintRect(const DrawRect& page) {
    DrawRect r = page;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // The bottom a 4:3 chart of full width would have. A page 800 by 1000 gives 600, so the height
    // is cut to 600. A page 1000 by 600 would need 750, so the width is cut to 800 instead. The
    // 64-bit product keeps large printer sizes from overflowing.
    const int c = r.top + static_cast<int>(static_cast<int64_t>(w) * 3 / 4);
    if (r.bottom < c) r.right = r.left + static_cast<int>(static_cast<int64_t>(h) * 4 / 3);
    else if (c < r.bottom) r.bottom = c;
    return r;
}

void CDaxchView::DrawChart(DrawContext& dc, const DrawRect& area) {
    if (!GetObject() || !EnsureChart()) return;
    m_chart->Draw(dc, &area);
}

void CDaxchView::OnDraw(QPainter& p, const QRect& area) {
    const bool printing = p.device() && p.device()->devType() == QInternal::Printer;
    // The right and bottom edges grow by one because DrawRect excludes them, the reverse of
    // ToQRect.
    DrawRect r{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    if (printing) {
        r = PrintRect(r);
    } else {
        p.fillRect(area, Qt::white);
    }
    if (!GetObject()) return;
    QtDrawContext dc(p, QtDrawContext::DescribeDevice(*p.device(), printing));
    DrawChart(dc, r);
    // The tracker goes on top of the chart and is left out of print, being an aid for the mouse
    // only.
    if (!printing) DrawTracker(p);
}

// --- the tracker -------------------------------------------------------------------------

void CDaxchView::SetTracker(const QRect& rect, int mode, bool dotted) {
    m_trackerRect = rect.normalized();
    m_trackerMode = mode;
    m_trackerDotted = dotted;
    m_trackerMinHeight = 0;
    update();
}

// Also ends a drag in progress, so code that still needs to know the kind of drag must save m_drag
// first.
void CDaxchView::RemoveTracker() {
    m_trackerMode = kNoTracker;
    m_trackerRect = QRect();
    m_drag = kNoDrag;
    update();
}

// The two tables turn a handle number into a column and a row. For a rectangle from 100 to 199
// both ways, handle 0 starts at (93, 93), handle 1 at (146, 93) and handle 4 at (200, 200).
QRect CDaxchView::HandleRect(int handle) const {
    const QRect& r = m_trackerRect;
    // The handles lie outside the rectangle: corners and edge middles, clockwise.
    const int xs[3] = {r.left() - kHandleSize, r.center().x() - kHandleSize / 2, r.right() + 1};
    const int ys[3] = {r.top() - kHandleSize, r.center().y() - kHandleSize / 2, r.bottom() + 1};
    static const int col[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    return QRect(xs[col[handle]], ys[row[handle]], kHandleSize, kHandleSize);
}

int CDaxchView::TrackerHit(const QPoint& p) const {
    if (m_trackerMode == kNoTracker) return -1;
    // Handles are tested before the inside. On a rectangle only a few pixels wide they overlap,
    // and the lower number wins.
    for (int h = 0; h < 8; ++h) {
        if (HandleRect(h).contains(p)) return h;
    }
    return m_trackerRect.contains(p) ? 8 : -1;
}

// Applies the movement since the press to the edges the handle governs. Dragging handle 7 by (-20,
// 5) moves the left edge by -20 and ignores the 5; a corner takes both parts. m_trackerRect itself
// stays as it was, so repeated moves do not add up.
QRect CDaxchView::DraggedTrackerRect() const {
    QRect r = m_trackerRect;
    const QPoint d = m_dragTo - m_dragFrom;
    switch (m_dragHandle) {
        case 0: r.setTopLeft(r.topLeft() + d); break;
        case 1: r.setTop(r.top() + d.y()); break;
        case 2: r.setTopRight(r.topRight() + d); break;
        case 3: r.setRight(r.right() + d.x()); break;
        case 4: r.setBottomRight(r.bottomRight() + d); break;
        case 5: r.setBottom(r.bottom() + d.y()); break;
        case 6: r.setBottomLeft(r.bottomLeft() + d); break;
        case 7: r.setLeft(r.left() + d.x()); break;
        default: break;
    }
    // An edge pulled past the opposite one would give a negative size; this turns the rectangle
    // the right way round.
    return r.normalized();
}

void CDaxchView::DrawTracker(QPainter& p) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_trackerMode != kNoTracker) {
        // Only the outline follows the mouse during a handle drag; the handles are placed from
        // m_trackerRect and stay put until the release.
        const QRect r = m_drag == kDragHandle ? DraggedTrackerRect() : m_trackerRect;
        if (m_trackerDotted) {
            p.setPen(QPen(Qt::black, 0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        } else {
            // A hatched band around the item.
            QRegion band(r.adjusted(-kHandleSize, -kHandleSize, kHandleSize, kHandleSize));
            band -= QRegion(r);
            p.setClipRegion(band);
            p.fillRect(r.adjusted(-kHandleSize, -kHandleSize, kHandleSize, kHandleSize), QBrush(Qt::black, Qt::BDiagPattern));
            // The outline lies within the area cut out of the band, so it would not appear with
            // the clip still on.
            p.setClipping(false);
            p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
        // During a marker or band drag the tracker cannot be resized, so its handles are hidden.
        if (m_drag != kDragMarker && m_drag != kDragBand) {
            for (int h = 0; h < 8; ++h) p.fillRect(HandleRect(h), Qt::black);
        }
    }
    if (m_drag == kDragBand) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(std::min(m_dragFrom.x(), m_dragTo.x()), std::min(m_dragFrom.y(), m_dragTo.y())),
                         QPoint(std::max(m_dragFrom.x(), m_dragTo.x()), std::max(m_dragFrom.y(), m_dragTo.y()))));
    } else if (m_drag == kDragMarker) {
        const QRect r = m_trackerRect;
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        // A marker moves sideways only, so its preview is an upright line at the mouse's x over
        // the tracker's height.
        p.drawLine(m_dragTo.x(), r.top(), m_dragTo.x(), r.bottom());
    }
    p.restore();
}

// --- the mouse ---------------------------------------------------------------------------

void CDaxchView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        CDaxlabView::mousePressEvent(e);
        return;
    }
    const QPoint pt = e->position().toPoint();
    // Kept after the release as well: OnZoomIn zooms at the x of the last left press.
    m_buttonDown = pt;
    // A press on one of the tracker's handles drags it; elsewhere it goes.
    if (m_trackerMode != kNoTracker) {
        const int hit = TrackerHit(pt);
        if (hit >= 0 && hit < 8) {
            m_drag = kDragHandle;
            m_dragHandle = hit;
            m_dragFrom = m_dragTo = pt;
            // The press is used up here, so neither the selection nor the base class sees it.
            return;
        }
        RemoveTracker();
    }
    if (CSubChart* chart = EnsureChart()) {
        CDrawObj* hit = chart->HitTestObjects({pt.x(), pt.y()});
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        // A press on a part already selected leaves the selection alone, and one on nothing clears
        // it only if there is one. That saves a needless repaint.
        if ((hit && !hit->selected) || (!hit && chart->GetSelectedObject())) {
            chart->SelectObject(hit, shift);
            update();
        }
        if (hit) {
            switch (hit->GetType()) {
                // A border only gets a tracker, whose handles a second press can drag. A marker or
                // the plot's inside starts its drag with this same press.
                case kPartBorder: SetTracker(ToQRect(hit->rect), kTrackBorder, false); break;
                case kPartMarker:
                    SetTracker(ToQRect(hit->rect), kTrackMarker, true);
                    m_trackerMinHeight = hit->rect.Height();
                    m_drag = kDragMarker;
                    m_dragMarker = static_cast<CMarker*>(hit);
                    m_dragFrom = pt;
                    m_dragTo = pt;
                    break;
                case kPartInside:
                    SetTracker(ToQRect(chart->GetPlotRect()), kTrackPlot, true);
                    m_drag = kDragBand;
                    m_dragFrom = m_dragTo = pt;
                    break;
                default: break;
            }
        }
    }
    CDaxlabView::mousePressEvent(e);
}

void CDaxchView::mouseMoveEvent(QMouseEvent* e) {
    m_mouse = e->position().toPoint();
    m_mouseInside = rect().contains(m_mouse);
    if (m_drag != kNoDrag) {
        m_dragTo = m_mouse;
        update();
    } else {
        // Over a handle of the tracker the cursor shows which way it drags.
        static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const int hit = TrackerHit(m_mouse);
        if (hit >= 0 && hit < 8) setCursor(shapes[hit]);
        else unsetCursor();
    }
    // Runs during drags too, so the readout keeps following the mouse.
    FeedLocation();
    CDaxlabView::mouseMoveEvent(e);
}

void CDaxchView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_drag != kNoDrag) FinishDrag(e->position().toPoint());
    CDaxlabView::mouseReleaseEvent(e);
}

void CDaxchView::FinishDrag(const QPoint& p) {
    // The end point must be set before DraggedTrackerRect is asked for the result below.
    m_dragTo = p;
    // Saved first, because m_drag is cleared before the work and RemoveTracker would clear it as
    // well.
    const Drag drag = m_drag;
    m_drag = kNoDrag;
    CSubChart* chart = m_chart.get();
    if (!chart) {
        RemoveTracker();
        return;
    }
    if (drag == kDragHandle) {
        const QRect r = DraggedTrackerRect();
        // Pressing and releasing a handle without moving it zooms nothing. After a real drag the
        // tracker is put on the plot rectangle and stays up for another pull.
        if (r != m_trackerRect) {
            chart->ZoomToRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            m_trackerRect = ToQRect(chart->GetPlotRect());
        }
        update();
        return;
    }
    if (drag == kDragMarker) {
        // A click without movement leaves the marker where it was. The pointer is dropped
        // afterwards, since it belongs to a part of the chart and is good for this drag only.
        if (m_dragTo != m_dragFrom && m_dragMarker) chart->MoveMarker(*m_dragMarker, m_dragTo.x());
        m_dragMarker = nullptr;
    } else if (drag == kDragBand) {
        // Normalised by hand: the band's corners are the press and release points whichever
        // way it was dragged.
        const int left = std::min(m_dragFrom.x(), m_dragTo.x()), right = std::max(m_dragFrom.x(), m_dragTo.x());
        const int top = std::min(m_dragFrom.y(), m_dragTo.y()), bottom = std::max(m_dragFrom.y(), m_dragTo.y());
        // Both sides must exceed the limit: a band of 200 by 10 counts as a click, one of 11 by 11
        // zooms.
        if (right - left > kMinZoomBand && bottom - top > kMinZoomBand) chart->ZoomToRect(left, top, right, bottom);
    }
    RemoveTracker();
    // A marker or band drag ends with nothing selected, and so does a plain click inside the plot.
    chart->SelectObject(nullptr, false);
    update();
}

void CDaxchView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && EnsureChart()) {
        const QPoint pt = e->position().toPoint();
        // The first press of the double click may have begun a drag. It is dropped before the
        // sheet opens, so the release that follows finds nothing to finish.
        m_drag = kNoDrag;
        RemoveTracker();
        EditItem(m_chart->HitTestObjects({pt.x(), pt.y()}));
    }
    CDaxlabView::mouseDoubleClickEvent(e);
}

void CDaxchView::leaveEvent(QEvent* e) {
    m_mouseInside = false;
    if (CDlgLocation* loc = GetLocationDisplay()) loc->Clear();
    CDaxlabView::leaveEvent(e);
}

bool CDaxchView::MouseOverPlot() const {
    if (!m_chart || !m_mouseInside) return false;
    const DrawRect plot = m_chart->GetPlotRect();
    return plot.Contains({m_mouse.x(), m_mouse.y()}) && m_chart->GetLineDataset(0);
}

void CDaxchView::FeedLocation() {
    CDlgLocation* loc = GetLocationDisplay();
    if (!loc || !m_chart) return;
    if (MouseOverPlot()) loc->UpdateLocation(m_chart.get(), m_mouse);
    else loc->Clear();
}

void CDaxchView::FillReadout(LocationReadout& r) const {
    // Cleared first, so an early return leaves an empty readout and not old values.
    r = LocationReadout{};
    if (!MouseOverPlot()) return;
    const CDataSet* d = m_chart->GetLineDataset(0);
    if (d->GetCount() == 0) return;
    const float x = m_chart->XFromPixel(m_mouse.x());
    // Written as a negated range test so that an x that is not a number is turned away too.
    if (!(x >= d->GetMinimum(0) && x <= d->GetMaximum(0))) return;
    r.x = x;
    r.amplitude = static_cast<float>(d->GetAmplitudeAt(x, 0));
    r.phase = static_cast<float>(d->GetPhaseAt(x));
    // Zero x would make the angular frequency zero and the divisions below meaningless.
    if (x != 0 && r.amplitude != 0 && d->GetDomain() == DatasetDomain::Impedance) {
        float re = 0, im = 0;
        d->GetComplexAt(x, re, im);
        r.resistance = re;
        const double w = kTwoPi * x;
        // A reactance of zero or more gives an inductance, a negative one a capacitance with a
        // minus sign that tells them apart. At x = 1000, im = 6.283 gives about 0.001, and im =
        // -159.15 gives about -0.000001. An im of exactly 0 takes the first branch, so nothing
        // divides by zero.
        r.equivalent = static_cast<float>(im >= 0 ? im / w : 1.0 / (im * w));
    }
}

// --- the commands ------------------------------------------------------------------------

bool CDaxchView::OnCommand(uint32_t id) {
    switch (id) {
        case kIdChartProperties: OnChartProperties(); return true;
        case kIdAddDataSet:
        case kIdAddDataSetMenu: OnAddDataset(); return true;
        case kIdDelete: OnDeleteLine(); return true;
        case kIdZoomIn: OnZoomIn(); return true;
        case kIdZoomOut: OnZoomOut(); return true;
        case kIdMakeChart:
            // On other kinds of resource the command counts as not handled; OnUpdateCommand makes
            // the same test, and the two must agree.
            if (!GetObject() || GetObject()->GetType() != kTypeDataSet) return false;
            OnMakeChart();
            return true;
        default: return CDaxlabView::OnCommand(id);
    }
}

bool CDaxchView::OnUpdateCommand(CmdUI& ui) {
    switch (ui.id) {
        case kIdChartProperties:
        case kIdAddDataSet:
        case kIdAddDataSetMenu:
        case kIdZoomIn:
        case kIdZoomOut:
            // Asking for the menu state can already build the copy, and the resource's chart with
            // it.
            ui.Enable(GetObject() && EnsureChart());
            return true;
        case kIdDelete: {
            // Does not create a copy, since a new one would have no line the user had picked.
            CDrawObj* selected = m_chart ? m_chart->GetSelectedObject() : nullptr;
            ui.Enable(selected && selected->GetType() == kPartDataLine);
            return true;
        }
        case kIdMakeChart:
            if (!GetObject() || GetObject()->GetType() != kTypeDataSet) return false;
            ui.Enable(true);
            return true;
        default: return CDaxlabView::OnUpdateCommand(ui);
    }
}

void CDaxchView::StoreChart() {
    CNamed* r = GetObject();
    auto* g = dynamic_cast<CGraphed*>(r);
    if (!g || !m_chart) return;
    if (r->GetType() == kTypeChart) {
        // A chart resource stores its chart: the change is an edit the user can undo.
        std::unique_ptr<CNamed> copy = r->Duplicate();
        // The chart goes into a duplicate of the resource and the operation receives that
        // duplicate, so the resource is not touched before the operation runs.
        static_cast<CGraphed*>(copy.get())->SetChart(m_chart.get());
        COperation::Run(std::make_unique<COpEdit>(r, std::move(copy)));
    } else {
        g->SetChart(m_chart.get());
    }
}

void CDaxchView::OnChartProperties() { EditItem(nullptr); }

void CDaxchView::EditItem(CDrawObj* item) {
    CNamed* r = GetObject();
    if (!r || !EnsureChart()) return;
    const uint32_t id = r->GetID();
    CArchive before;
    // Taken before the sheet opens, because the sheet edits the copy directly and its old state
    // could not be compared later.
    m_chart->Serialize(before);
    if (m_chart->EditProperties(this, item) != 1) {
        update();
        return;
    }
    // OK on an unchanged sheet records nothing: the stored chart stays as it was.
    CArchive after;
    m_chart->Serialize(after);
    if (after.Bytes() != before.Bytes()) StoreChart();
    // Only the id is used from here on, so views are told even when the bytes were equal and
    // nothing was stored.
    if (m_doc) m_doc->UpdateAllViews(nullptr, id, nullptr);
    update();
}

void CDaxchView::OnAddDataset() {
    CNamed* r = GetObject();
    if (!r || !m_doc || !EnsureChart()) return;
    const CDataSet* first = m_chart->GetLineDataset(0);
    // A chart that already has a line asks for datasets of that line's domain; an empty one
    // accepts any.
    const int kind = first && m_chart->GetLine(0) ? static_cast<int>(first->GetDomain()) : kTypeAny;
    CDlgSelectObject dlg(this);
    dlg.SetSelection(&m_doc->GetRootFolder(), 0, kTypeDataSet, kind);
    if (dlg.exec() != QDialog::Accepted) return;
    // The dialog ran its own event loop, so the choice is looked up by id and the view's object is
    // checked again.
    CNamed* chosen = m_doc->FindObject(dlg.GetChosenId());
    if (!chosen || chosen->GetType() != kTypeDataSet || !GetObject()) return;
    const uint32_t id = r->GetID();
    m_chart->AddLine(chosen->GetID(), false);
    StoreChart();
    m_doc->UpdateAllViews(nullptr, id, nullptr);
    update();
}

void CDaxchView::OnDeleteLine() {
    if (!m_chart) return;
    CDrawObj* selected = m_chart->GetSelectedObject();
    if (!selected || selected->GetType() != kPartDataLine) return;
    // The type test above makes this cast valid. Only the view's copy loses the line; nothing is
    // written to the resource here.
    m_chart->RemoveLine(static_cast<CDataLine*>(selected)->datasetId);
    update();
}

void CDaxchView::OnZoomIn() {
    if (!EnsureChart()) return;
    // A result other than 0 means no zoom took place, and the user is told. OnZoomOut lets the
    // same case pass silently.
    if (m_chart->ZoomInAt(m_buttonDown.x()) != 0) {
        ShowMessage(LoadString(6116), UserInterface::kInformation);
        return;
    }
    update();
}

void CDaxchView::OnZoomOut() {
    if (!EnsureChart()) return;
    if (m_chart->ZoomOut() == 0) update();
}

void CDaxchView::OnMakeChart() {
    CNamed* dataset = GetObject();
    if (!dataset || dataset->GetType() != kTypeDataSet || !m_doc) return;
    auto group = std::make_unique<COpMakeChart>(m_doc, dataset->GetID());
    // For a dataset named A this looks for a chart resource A.chart and creates it when there is
    // none.
    auto find = std::make_unique<COpFindOrCreate>(dataset, dataset->GetName() + ".chart", kTypeChart);
    // Ownership moves into the group on the next step, so a plain pointer is kept to ask for the
    // result.
    COpFindOrCreate* finder = find.get();
    if (group->AddAndDo(std::move(find)) != 0) return;
    CNamed* chart = finder->GetResult();
    if (!chart) return;
    // The fill is an edit inside the same group: Undo brings back what an existing chart
    // resource of that name held.
    std::unique_ptr<CNamed> filled = chart->Duplicate();
    auto* graphed = dynamic_cast<CGraphed*>(filled.get());
    if (!graphed) return;
    graphed->CreateChart(dataset);
    const uint32_t chartId = chart->GetID();
    if (group->AddAndDo(std::make_unique<COpEdit>(chart, std::move(filled))) != 0) {
        // Takes back the first step too, so a failed fill does not leave a newly created, empty
        // chart resource behind.
        group->Undo();
        return;
    }
    if (COperation::Run(std::move(group)) != 0) return;
    // Looked up again by id once the operation has run, so the view opens on what the document
    // then holds.
    if (CNamed* made = m_doc->FindObject(chartId)) {
        m_doc->OpenResourceView(made);
        made->UpdateDocument();
    }
}
