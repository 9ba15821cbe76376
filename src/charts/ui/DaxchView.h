// The base of every view that shows its resource as a chart. It draws a private copy of the
// resource's chart, so zooming, selecting and dragging in one window never disturb the
// resource or another window; edits made through the chart's property sheet or by adding a
// dataset are written back into the resource.
//
// A derived view (dataset, signal, driver, enclosure views):
// - Chart: the copy is made on first use from the resource's attached chart; a resource
//   without one is asked to build it with its CGraphed::CreateChart(nullptr), so a kind
//   supplies its chart by overriding CreateChart in its model class. To show later changes
//   of the resource's chart, call SetChart (replace the copy) or ResyncLines (add the
//   resource chart's lines) from the derived view's OnUpdate.
// - Menu: the menu bar is the document template's menu of the resource's type
//   (TemplateMenuForType); handle its commands in OnCommand / OnUpdateCommand and pass
//   the rest on to CDaxchView's, which serves Chart Properties, Add Dataset, Delete, Zoom in
//   and out and Make Chart.
// - Update rule: override OnUpdate, do what the kind needs, then call CDaxchView::OnUpdate,
//   which repaints on the view's own id, on 0 and on the id of any dataset the copy shows.
// - Context menu: GetContextMenuId answers 5021 here; answer another menu resource id to
//   replace it (its first submenu pops up on the right button's release).
#pragma once

#include <QRect>
#include <memory>

#include "charts/SubChart.h"
#include "shell/DaxlabView.h"

class CDrawObj;
class CDlgLocation;
class DrawContext;

class CDaxchView : public CDaxlabView {
    Q_OBJECT
public:
    // The rectangle tracker's owners: none, or the chart part it belongs to.
    enum TrackerMode : int { kNoTracker = 10000, kTrackBorder = kPartBorder, kTrackMarker = kPartMarker, kTrackPlot = kPartInside };
    // Band zooms smaller than this many pixels either way are taken for clicks.
    static constexpr int kMinZoomBand = 10;

    explicit CDaxchView(CDaxlabDoc* doc, QWidget* parent = nullptr);
    ~CDaxchView() override;

    // The view's copy; none until first drawn (or until EnsureChart).
    CSubChart* GetChart() const { return m_chart.get(); }
    // With a chart the copy becomes a copy of it; with none the copy goes.
    void SetChart(const CSubChart* chart);
    // Adds each line of the resource's chart, in order, to the copy.
    void ResyncLines();
    // Makes the copy when the view has none (from the resource's chart, building that
    // first when needed). Answers the copy, or none when the resource has no chart.
    CSubChart* EnsureChart();

    uint32_t GetContextMenuId() const override { return 5021; }
    void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) override;
    void OnDraw(QPainter& painter, const QRect& area) override;
    void FillReadout(LocationReadout& readout) const override;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    // Draws the copy into `area` of a drawing context (pictures, printing, the window).
    void DrawChart(DrawContext& dc, const DrawRect& area);
    // The printed chart's rectangle: the largest 4:3 rectangle at the page's top-left.
    static DrawRect PrintRect(const DrawRect& page);

    // The commands.
    void OnChartProperties();
    // The sheet on the page of `item` (none: the general page); on OK the resource's chart
    // takes the copy.
    void EditItem(CDrawObj* item);
    void OnAddDataset();
    void OnDeleteLine();
    void OnZoomIn();
    void OnZoomOut();
    void OnMakeChart();

    int GetTrackerMode() const { return m_trackerMode; }
    QRect GetTrackerRect() const { return m_trackerRect; }
    // The readout window of the main frame's location bar, or none.
    static CDlgLocation* GetLocationDisplay();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

    // Writes the copy into the resource: a chart resource through one undoable edit, the
    // charts other resources rebuild on demand directly.
    void StoreChart();

private:
    enum Drag { kNoDrag, kDragHandle, kDragMarker, kDragBand };

    void SetTracker(const QRect& rect, int mode, bool dotted);
    void RemoveTracker();
    // The tracker's handle under the point: 0-7 clockwise from the top-left corner, 8 the
    // middle, -1 none.
    int TrackerHit(const QPoint& p) const;
    QRect HandleRect(int handle) const;
    QRect DraggedTrackerRect() const;
    void FinishDrag(const QPoint& p);
    void DrawTracker(QPainter& p) const;
    bool MouseOverPlot() const;
    void FeedLocation();

    std::unique_ptr<CSubChart> m_chart;
    int m_trackerMode = kNoTracker;
    QRect m_trackerRect;
    bool m_trackerDotted = false;
    int m_trackerMinHeight = 0;
    Drag m_drag = kNoDrag;
    int m_dragHandle = -1;
    QPoint m_dragFrom;
    QPoint m_dragTo;
    CMarker* m_dragMarker = nullptr;
    QPoint m_mouse;
    bool m_mouseInside = false;
};
