// The chart-capable view as a user drives it: drawing where the data says, selecting,
// zooming with a band and the commands, marker drags, the readouts, Make Chart with undo,
// the update rule and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "ChartViewTestSupport.h"
#include "charts/Chart.h"
#include "charts/ui/DaxChartView.h"
#include "charts/ui/DlgLocation.h"
#include "core/DaxlabApp.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "platform/Archive.h"
#include "platform/RecordingDrawContext.h"
#include "platform/qt/QtDrawContext.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/ChildFrame.h"
#include "shell/DlgSelectObject.h"
#include "shell/LocationBar.h"
#include "shell/ZcTreeCtrl.h"

namespace {
// Drives a chart view with mouse events and frame commands, then compares pixels, axis ranges and
// readouts with values computed from the datasets. A test starts with Project, adds datasets and
// opens a view on one of them or on a chart resource. The view works on its own copy of the chart,
// so many checks look at both the copy and the stored chart to see which of them a command
// changed. Document changes that should reach the views or be undone run as operations. Render
// draws the view and is called where a test needs fresh pixels or a fresh layout.
const QRgb kRed = qRgb(255, 0, 0);

// The move to the midpoint gives the view a step between the press and the end point, as a real
// drag would. Coordinates are the widget's own.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

// The pointer moving over a widget with no button held.
void Hover(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the effects of the move can be checked as soon as this
    // returns.
    QApplication::sendEvent(w, &move);
}

// Needs a view that already has a chart with a plot rectangle; the pointer is not checked.
QPoint PlotCentre(CDaxchView* v) {
    const DrawRect p = v->GetChart()->GetPlotRect();
    return QPoint((p.left + p.right) / 2, (p.top + p.bottom) / 2);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Qt removes an event filter when its object is destroyed, so a counter may go out of scope
    // before the widget does.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the widget still paints as usual while being counted.
        return false;
    }
    int paints = 0;
};

// Equal bytes mean that everything Serialize writes is equal, which is how the undo tests compare
// whole charts without naming fields. Fields that are not stored do not show up here.
std::vector<uint8_t> StoredBytes(CChart* chart) {
    CArchive ar;
    chart->GetSubChart()->Serialize(ar);
    return ar.TakeBytes();
}
}  // namespace

TEST_F(ChartViewTest, AFrequencyResponseDrawsWhereItsDataSays) {
    Project();
    CDataSet* d = Response();
    CDaxchView* view = Open(d);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetChart(), nullptr);
    // Red sets the curve apart from the grid, frame and labels, so a red pixel can be taken as
    // part of the data line. This changes the view's copy of the chart.
    view->GetChart()->GetLine(0)->amplitudePen.colour = RGBColour(255, 0, 0);
    const QImage img = Render(view);
    for (float x : {40.0f, 200.0f, 1000.0f, 5000.0f, 15000.0f}) {
        // The expected height comes from the dataset, not from the chart, so a wrong scale or a
        // shifted curve fails here.
        const float a = static_cast<float>(d->GetAmplitudeAt(x, 0));
        EXPECT_TRUE(HasColourNear(img, PixelOf(view, x, a), kRed)) << x;
    }
    // Not blank: the curve spans the plot's width.
    const DrawRect plot = view->GetChart()->GetPlotRect();
    int reds = 0;
    // The mask drops the alpha byte, so the comparison rests on the colour alone.
    for (int x = plot.left; x < plot.right; ++x)
        for (int y = plot.top; y < plot.bottom; ++y) reds += (img.pixel(x, y) & 0xFFFFFF) == (kRed & 0xFFFFFF);
    // In a plot 600 pixels wide, more than 300 must be red; a few stray pixels near the sampled
    // points would not do.
    EXPECT_GT(reds, (plot.right - plot.left) / 2);
    // The x labels of a logarithmic axis from 20 Hz to 20 kHz.
    RecordingDrawContext rec({0, 0, view->width(), view->height()});
    // Labels cannot be read back from pixels, so the same chart is drawn again into a recorder
    // that keeps the text.
    view->DrawChart(rec, rec.GetBounds());
    std::vector<std::string> texts = rec.Texts();
    // A label matches when its first non-blank text is t: "  1K" matches "1K", while "11K" does
    // not.
    auto has = [&](const std::string& t) {
        for (const std::string& s : texts)
            if (s.find(t) != std::string::npos && s.find_first_not_of(" ") == s.find(t)) return true;
        return false;
    };
    EXPECT_TRUE(has("20")) << "no 20 label";
    EXPECT_TRUE(has("20K")) << "no 20K label";
    EXPECT_TRUE(has("1K"));
    EXPECT_TRUE(view->GetChart()->x.logarithmic);
}

TEST_F(ChartViewTest, PicturesOfEitherPixelRatioPutTheCurveWhereTheDataSays) {
    Project();
    CDataSet* d = Response();
    CDaxchView* view = Open(d);
    view->GetChart()->GetLine(0)->amplitudePen.colour = RGBColour(255, 0, 0);
    for (int ratio : {1, 2}) {
        // The picture has ratio times as many pixels each way, but drawing coordinates stay at 640
        // by 480. The chart layout must therefore come out alike for both ratios.
        QImage img(640 * ratio, 480 * ratio, QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
        {
            // The context lives in its own block so that painting has ended before the picture's
            // pixels are read.
            QtDrawContext dc(img);
            EXPECT_EQ(dc.GetBounds(), (DrawRect{0, 0, 640, 480})) << ratio;
            view->DrawChart(dc, dc.GetBounds());
        }
        const DrawRect plot = view->GetChart()->GetPlotRect();
        EXPECT_LT(plot.right, 640);
        EXPECT_LT(plot.bottom, 480);
        for (float x : {100.0f, 1000.0f, 10000.0f}) {
            // PixelOf answers in drawing coordinates while the picture is read in device pixels:
            // at ratio 2, (100, 50) is found at (200, 100). The search distance grows by the same
            // factor.
            const QPoint at = PixelOf(view, x, static_cast<float>(d->GetAmplitudeAt(x, 0))) * ratio;
            EXPECT_TRUE(HasColourNear(img, at, kRed, 2 * ratio)) << "ratio " << ratio << " x " << x;
        }
    }
}

TEST_F(ChartViewTest, OnlyABandOfMoreThanTenPixelsEachWayZoomsAndZoomOutRestoresAutoScaling) {
    Project();
    CDaxchView* view = Open(Response());
    CSubChart* c = view->GetChart();
    const QPoint o = PlotCentre(view);
    struct Case {
        QPoint size;
        bool zooms;
    };
    // Both sides must exceed 10 pixels, so 10 by 10 does nothing and 11 by 11 zooms. The zooming
    // case has to stay last, because the others expect auto scaling to be still on.
    const Case cases[] = {{{8, 50}, false}, {{50, 8}, false}, {{10, 10}, false}, {{11, 11}, true}};
    for (const Case& k : cases) {
        Drag(view, o, o + k.size);
        EXPECT_EQ(c->x.autoScale == 0, k.zooms) << k.size.x() << "x" << k.size.y();
        // The band tracker ends with the release whether or not it zoomed.
        EXPECT_EQ(view->GetTrackerMode(), CDaxchView::kNoTracker);
        if (k.zooms) EXPECT_FALSE(c->y.autoScale);
    }
    Frame().RouteCommand(kIdZoomOut);
    EXPECT_TRUE(c->x.autoScale && c->y.autoScale);
    // Zooming out turns auto scaling back on; the range is checked after a drawing, when the axis
    // has been fitted to the data's 20 Hz to 20 kHz again.
    Render(view);
    EXPECT_FLOAT_EQ(c->x.minimum, 20.0f);
    EXPECT_FLOAT_EQ(c->x.maximum, 20000.0f);
    // A band dragged up and to the left zooms the same rectangle.
    const float lo = c->x.PixelToValue(o.x()), hi = c->x.PixelToValue(o.x() + 11);
    // The drag starts at the larger x and ends at the smaller one, so the view has to sort the
    // corners before using them as minimum and maximum.
    Drag(view, o + QPoint(11, 11), o);
    EXPECT_FALSE(c->x.autoScale);
    // The tolerance is relative, a thousandth of the value, because the axis spans three decades.
    EXPECT_NEAR(c->x.minimum, lo, 1e-3 * lo);
    EXPECT_NEAR(c->x.maximum, hi, 1e-3 * hi);
}

TEST_F(ChartViewTest, ZoomInNeedsAClickInsideThePlotFirst) {
    Project();
    CDaxchView* view = Open(Response());
    // The command is enabled even before a click; running it then shows a message instead of
    // zooming.
    EXPECT_TRUE(Frame().QueryCommand(kIdZoomIn).enabled);
    Frame().RouteCommand(kIdZoomIn);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], LoadString(6116));
    EXPECT_NE(env.ui.messages[0].find("Calvenor"), std::string::npos);
    EXPECT_TRUE(view->GetChart()->x.autoScale);

    const QPoint at = PlotCentre(view);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    // Taken before zooming, while the axis still has its old range. The clicked value must lie
    // inside the new one.
    const float before = view->GetChart()->x.PixelToValue(at.x());
    Frame().RouteCommand(kIdZoomIn);
    // The count still stands at one from the first attempt, so this zoom gave no message.
    EXPECT_EQ(env.ui.messages.size(), 1u);
    CSubChart* c = view->GetChart();
    EXPECT_FALSE(c->x.autoScale);
    EXPECT_LT(c->x.minimum, before);
    EXPECT_GT(c->x.maximum, before);
    // The full range has a ratio of 20000 / 20 = 1000, so anything smaller means the axis was
    // narrowed.
    EXPECT_LT(c->x.maximum / c->x.minimum, 1000.0f);
}

TEST_F(ChartViewTest, SelectionWithShiftAndDeleteTakesALineOutOfThisWindowOnly) {
    Project();
    CDataSet* a = Response("A");
    CDataSet* b = Response("B");
    CChart* resource = AddChart("Both.chart", {a, b});
    CDaxchView* view = Open(resource);
    ASSERT_NE(dynamic_cast<CDaxChartView*>(view), nullptr);
    CSubChart* c = view->GetChart();
    // Nothing is selected yet, and Delete needs a selection.
    EXPECT_FALSE(Frame().QueryCommand(kIdDelete).enabled);

    // Click the curve: the line is selected; Shift keeps the first selection.
    const QPoint onCurve = PixelOf(view, 300.0f, static_cast<float>(a->GetAmplitudeAt(300.0f, 0)));
    QTest::mouseClick(view, Qt::LeftButton, {}, onCurve);
    ASSERT_NE(c->GetSelectedObject(), nullptr);
    EXPECT_EQ(c->GetSelectedObject()->GetType(), kPartDataLine);
    // The point lies just inside the x axis's label area, so the axis joins the selected line.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(c->x.rect.left + 5, c->x.rect.top + 2));
    EXPECT_TRUE(c->GetLine(0)->selected);
    EXPECT_TRUE(c->x.selected);
    // A click on nothing clears the selection; the next click on the curve selects it alone.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(c->GetSelectedObject(), nullptr);
    QTest::mouseClick(view, Qt::LeftButton, {}, onCurve);
    EXPECT_FALSE(c->x.selected);
    EXPECT_TRUE(c->GetLine(0)->selected);

    EXPECT_TRUE(Frame().QueryCommand(kIdDelete).enabled);
    Frame().RouteCommand(kIdDelete);
    EXPECT_EQ(c->GetLineCount(), 1);
    // Delete works on the view's copy: one line is left there, while the stored chart keeps two
    // and the dataset stays in the document.
    EXPECT_EQ(resource->GetSubChart()->GetLineCount(), 2);
    EXPECT_NE(doc->FindObject(a->GetID()), nullptr);
    // Another window on the same chart still shows both.
    Frame().RouteCommand(kIdWindowNew);
    QApplication::processEvents();
    auto* other = qobject_cast<CDaxchView*>(Frame().ActiveView());
    ASSERT_NE(other, view);
    Render(other);
    // The new window's copy is made from the stored chart, not from the window that was active, so
    // the deleted line is there.
    EXPECT_EQ(other->GetChart()->GetLineCount(), 2);
}

TEST_F(ChartViewTest, DeletingAChartedDatasetRepaintsTheViewWithoutIt) {
    Project();
    CDataSet* a = Response("A");
    CDataSet* b = Response("B");
    CDataSet* c = Response("C");
    CDataSet* d = Response("D");
    // The deleted dataset is the second line of one view and the first line of another.
    CDaxchView* second = Open(b);
    // Added to the view's copy only, so the dataset view of B depends on A without B's stored
    // chart being touched.
    second->GetChart()->AddLine(a->GetID(), false);
    CDaxchView* first = Open(c);
    auto lines = std::make_unique<CSubChart>();
    lines->AddLine(a->GetID(), false);
    lines->AddLine(c->GetID(), false);
    // The view is handed a plain pointer and the unique_ptr keeps its chart, so the view has to
    // work from a copy.
    first->SetChart(lines.get());
    CDaxchView* unrelated = Open(d);
    // Side by side, so that no window's paint comes from another's moving.
    Frame().RouteCommand(kIdWindowTile);
    for (CDaxchView* v : {first, second, unrelated}) Render(v);
    // Pending paints from opening and tiling must be used up before the counters start, or the
    // unrelated view would seem to repaint.
    Settle();
    PaintCounter firstPaints(first), secondPaints(second), unrelatedPaints(unrelated);

    // Run gives 0 when the operation went through. The raw pointer a is not used after this.
    ASSERT_EQ(COperation::Run(std::make_unique<COpDelete>(a)), 0);
    Settle();
    EXPECT_GT(firstPaints.paints, 0);
    EXPECT_GT(secondPaints.paints, 0);
    // The view of D has no line on A, so the deletion must not cost it a repaint.
    EXPECT_EQ(unrelatedPaints.paints, 0);
    EXPECT_EQ(first->GetChart()->GetLineCount(), 1);
    EXPECT_EQ(second->GetChart()->GetLineCount(), 1);
}

TEST_F(ChartViewTest, MarkerDragMovesTheMarkerWithTheMouseAndStoresIt) {
    Project();
    // Set before the view is opened, so the chart has its markers in its first drawing: the first
    // at 100 Hz, the second at 5000 Hz.
    env.app->SetMarkerSettings(kChartFrequency, MarkerEntry{1, 100.0f, 5000.0f});
    CDaxchView* view = Open(Response());
    CSubChart* c = view->GetChart();
    Render(view);
    ASSERT_TRUE(c->marker1.visible);
    // A marker's rect starts one pixel left of its value, so left + 1 is the column of the value
    // itself.
    const QPoint grab(c->marker1.rect.left + 1, (c->marker1.rect.top + c->marker1.rect.bottom) / 2);
    // Makes sure the press will land on the marker and not on the plot, where it would start a
    // zoom band.
    ASSERT_EQ(c->HitTestObjects({grab.x(), grab.y()}), &c->marker1);
    // Both distances exceed 10 pixels, so the same drag taken for a band would zoom. That gives
    // the auto scaling check at the end its meaning.
    const QPoint to = grab + QPoint(120, 30);
    QTest::mousePress(view, Qt::LeftButton, {}, grab);
    EXPECT_EQ(view->GetTrackerMode(), CDaxchView::kTrackMarker);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    EXPECT_EQ(view->GetTrackerMode(), CDaxchView::kNoTracker);
    // Dragging a marker does not leave it selected.
    EXPECT_EQ(c->GetSelectedObject(), nullptr);
    const float expected = c->x.PixelToValue(to.x());
    EXPECT_FLOAT_EQ(c->marker1.x, expected);
    // The new place is also written to the application's marker settings, and the drawing that
    // follows must not put the marker back at 100 Hz.
    EXPECT_FLOAT_EQ(env.app->GetMarkerSettings(kChartFrequency)->marker1, expected);
    Render(view);
    EXPECT_FLOAT_EQ(c->marker1.x, expected);
    EXPECT_FALSE(c->x.autoScale == 0);  // a marker drag never zooms
}

TEST_F(ChartViewTest, TheBorderTrackerZoomsToTheRectangleItsHandlesAreDraggedTo) {
    Project();
    CDaxchView* view = Open(Response());
    CSubChart* c = view->GetChart();
    const DrawRect plot = c->GetPlotRect();
    const QPoint onBorder(plot.left, (plot.top + plot.bottom) / 2);
    // The point is on the left edge at half height, clear of the corners; it must be taken as the
    // border, not as the inside of the plot.
    ASSERT_EQ(c->HitTestObjects({onBorder.x(), onBorder.y()})->GetType(), kPartBorder);
    QTest::mouseClick(view, Qt::LeftButton, {}, onBorder);
    // A plain click is enough to bring up this tracker, and it stays after the button is released.
    EXPECT_EQ(view->GetTrackerMode(), CDaxchView::kTrackBorder);
    const QRect t = view->GetTrackerRect();
    ASSERT_TRUE(Render(view).save(QString::fromStdString((ArtefactDir() / "chart_view_tracker.png").string())));
    // The right-middle handle lies just outside the right edge; the cursor says so.
    const QPoint handle(t.right() + 4, t.center().y());
    Hover(view, handle);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
    // The edge itself is right() + 1. Moved 200 pixels to the left, it becomes the new maximum;
    // this is worked out before the drag changes the axis.
    const float newMaximum = c->x.PixelToValue(t.right() + 1 - 200);
    Drag(view, handle, handle - QPoint(200, 0));
    EXPECT_FALSE(c->x.autoScale);
    EXPECT_TRUE(c->y.autoScale);  // the height did not change
    EXPECT_NEAR(c->x.maximum, newMaximum, newMaximum * 1e-3);
    // The tracker outlives the zoom, so the handles can be dragged again.
    EXPECT_EQ(view->GetTrackerMode(), CDaxchView::kTrackBorder);
    // A press away from the tracker removes it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(view->GetTrackerMode(), CDaxchView::kNoTracker);
}

TEST_F(ChartViewTest, MakeChartRefillsThroughUndoableEdits) {
    Project();
    CDataSet* d = Response();
    CDaxchView* view = Open(d);
    ASSERT_TRUE(Frame().QueryCommand(kIdMakeChart).enabled);
    view->OnMakeChart();
    auto* made = dynamic_cast<CChart*>(doc->GetRootFolder().FindByName("Woofer.chart", false));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSubChart()->GetLineCount(), 1);
    EXPECT_EQ(made->GetSubChart()->title, "Woofer");
    // Making the chart also opens it and brings its window to the front.
    EXPECT_EQ(Frame().ActiveChildFrame()->GetObjectId(), made->GetID());
    // The user changes the chart, then makes it again from the dataset.
    CDataSet* other = Response("Tweeter");
    // These edits bypass the operations and so are not undo steps of their own. The first undo
    // below must bring them back as part of undoing the second Make Chart.
    made->GetSubChart()->AddLine(other->GetID(), false);
    made->GetSubChart()->title = "Mine";
    const std::vector<uint8_t> edited = StoredBytes(made);
    // The chart's own window is in front after the first Make Chart, so the dataset's view is
    // brought forward again before the second.
    doc->OpenResourceView(d);
    view->OnMakeChart();
    EXPECT_EQ(made->GetSubChart()->GetLineCount(), 1);
    EXPECT_EQ(made->GetSubChart()->title, "Woofer");
    doc->OnEditUndo();
    EXPECT_EQ(StoredBytes(made), edited);
    // Two Make Chart commands are two undo steps: the first undo restored the edited chart, this
    // one takes the chart itself away. The pointer made is not used afterwards.
    doc->OnEditUndo();
    Settle();
    EXPECT_EQ(doc->GetRootFolder().FindByName("Woofer.chart", false), nullptr);
    // Refilling an existing chart did not ask or warn.
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(ChartViewTest, AddDatasetListsTheFirstLinesKindAndIsAnUndoableEdit) {
    Project();
    CDataSet* z1 = Impedance("Woofer.Impedance");
    CDataSet* z2 = Impedance("Tweeter.Impedance");
    Response("Woofer.Frequency");
    CChart* resource = AddChart("Z.chart", {z1});
    // Cleared after the setup, so that IsModified further down reflects the command alone.
    doc->SetModifiedFlag(false);
    CDaxchView* view = Open(resource);
    const std::vector<uint8_t> before = StoredBytes(resource);
    // Starts as true so that the test fails if the timer's code never runs.
    bool listedFrequency = true;
    // Queued before the command because the dialog is modal: RouteCommand returns only once it is
    // closed, and the dialog's own event loop is what runs this code.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgSelectObject*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // Only impedance datasets are offered.
        listedFrequency = dlg->Tree()->SelectId(doc->GetRootFolder().FindByName("Woofer.Frequency", false)->GetID());
        dlg->Tree()->SelectId(z2->GetID());
        dlg->Refresh();
        dlg->OkButton()->click();
    });
    Frame().RouteCommand(kIdAddDataSet);
    EXPECT_FALSE(listedFrequency);
    EXPECT_EQ(view->GetChart()->GetLineCount(), 2);
    // Unlike Delete, which changes the window's copy, adding a dataset also changes the stored
    // chart, and so it can be undone.
    EXPECT_EQ(resource->GetSubChart()->GetLineCount(), 2);
    EXPECT_TRUE(doc->IsModified());
    doc->OnEditUndo();
    EXPECT_EQ(StoredBytes(resource), before);
}

TEST_F(ChartViewTest, TheChartViewRepaintsForItsResourceAndItsDatasetsOnly) {
    Project();
    CDataSet* d = Response();
    CChart* resource = AddChart("R.chart", {d});
    CDataSet* unrelated = Response("Other");
    CDaxchView* view = Open(resource);
    QApplication::processEvents();
    // Installed after the pending events are handled, so the paints of opening the window are not
    // counted.
    PaintCounter paints(view);
    COperation::Run(std::make_unique<COpRename>(unrelated, "Else"));
    QApplication::processEvents();
    EXPECT_EQ(paints.paints, 0);
    COperation::Run(std::make_unique<COpRename>(resource, "S.chart"));
    QApplication::processEvents();
    EXPECT_GT(paints.paints, 0);
    // Reset so that the next check cannot pass on the paints of the previous rename.
    paints.paints = 0;
    COperation::Run(std::make_unique<COpRename>(d, "Woofer 2"));
    QApplication::processEvents();
    EXPECT_GT(paints.paints, 0);
    // A zoom survives a rename; an undone change of the stored chart reaches the window.
    Drag(view, PlotCentre(view), PlotCentre(view) + QPoint(40, 40));
    ASSERT_FALSE(view->GetChart()->x.autoScale);
    COperation::Run(std::make_unique<COpRename>(resource, "T.chart"));
    // A rename repaints the view but must not replace its copy of the chart, or the user's zoom
    // would be lost.
    EXPECT_FALSE(view->GetChart()->x.autoScale);
    // The change is made on a duplicate, and the operation takes ownership of it. The resource
    // stays untouched until Run, which leaves a former state for undo to return to.
    auto copy = resource->Duplicate();
    static_cast<CChart*>(copy.get())->GetSubChart()->title = "Edited";
    COperation::Run(std::make_unique<COpEdit>(resource, std::move(copy)));
    EXPECT_EQ(view->GetChart()->title, "Edited");
    doc->OnEditUndo();
    EXPECT_EQ(view->GetChart()->title, "");
}

TEST_F(ChartViewTest, TheReadoutsShowWhatLiesUnderTheMouseAndClearOutsideThePlot) {
    Project();
    CDataSet* z = Impedance("Woofer.Impedance");
    CDataSet* w = Impedance("Woofer.Free Air");
    CDaxchView* view = Open(z);
    // Only the view's copy gets the second line, so the two rows expected below show that the
    // readout follows the window and not the stored chart.
    view->GetChart()->AddLine(w->GetID(), false);
    Frame().RouteCommand(kIdViewLocations);
    QApplication::processEvents();
    CDlgLocation* loc = CDaxchView::GetLocationDisplay();
    ASSERT_NE(loc, nullptr);
    ASSERT_TRUE(loc->isVisible());
    Render(view);

    // One frequency on each side of the resonance, so that both the inductive and the capacitive
    // branch are used.
    for (float f : {25.0f, 100.0f}) {
        const QPoint at(view->GetChart()->x.ValueToPixel(f), PlotCentre(view).y());
        Hover(view, at);
        // Hovering updates the shared readout; the status panes are brought up to date by this
        // call.
        Frame().UpdateLocationPanes();
        // The pixel is rounded, so the values are looked up at the frequency it really stands for,
        // not at f.
        const float x = view->GetChart()->XFromPixel(at.x());
        LocationReadout expect;
        expect.x = x;
        expect.amplitude = static_cast<float>(z->GetAmplitudeAt(x, 0));
        expect.phase = static_cast<float>(z->GetPhaseAt(x));
        float re = 0, im = 0;
        z->GetComplexAt(x, re, im);
        expect.resistance = re;
        // A positive reactance X gives an inductance X / (2 pi f): 10 ohm at 25 Hz is about 0.064
        // H. A negative one gives a capacitance 1 / (2 pi f X), which keeps the minus sign: -10
        // ohm at 100 Hz gives about -159 microfarads.
        expect.equivalent = im >= 0 ? static_cast<float>(im / (6.283185307179586 * x))
                                    : static_cast<float>(1.0 / (im * 6.283185307179586 * x));
        for (uint32_t pane : {6204u, 6200u, 6201u, 6202u, 6203u})
            EXPECT_EQ(Frame().Pane(pane)->text().toStdString(), LocationPaneText(pane, expect)) << f << " " << pane;
        // Below resonance the reactance is inductive, above it capacitive.
        EXPECT_EQ(Frame().Pane(6202)->text().back(), f < 40.0f ? QChar('H') : QChar('F'));
        EXPECT_EQ(loc->XText()->text().toStdString(), CLocationReadout::FormatValue(x));
    }
    // The names lose their common prefix; the lists hold a row per line.
    ASSERT_EQ(loc->List(0)->count(), 2);
    EXPECT_EQ(loc->List(0)->item(0)->text().toStdString(), ".Impedance");
    EXPECT_EQ(loc->List(0)->item(1)->text().toStdString(), ".Free Air");
    EXPECT_EQ(loc->List(1)->count(), 2);
    EXPECT_EQ(loc->RowCount(), 2);
    // The list must be tall enough for two rows of text, one per line of the chart.
    EXPECT_GE(loc->List(0)->height(), 2 * loc->XText()->sizeHint().height());
    ASSERT_TRUE(loc->grab().save(QString::fromStdString((ArtefactDir() / "location_readout.png").string())));
    ASSERT_TRUE(Frame().grab().save(QString::fromStdString((ArtefactDir() / "chart_window_readouts.png").string())));

    // Out of the plot: both readouts clear.
    Hover(view, QPoint(2, 2));
    Frame().UpdateLocationPanes();
    // A default LocationReadout supplies the expected text, so the cleared pane is compared with
    // the formatter's own output for no value.
    EXPECT_EQ(Frame().Pane(6200)->text().toStdString(), LocationPaneText(6200, LocationReadout{}));
    EXPECT_EQ(GetLocationReadout().amplitude, 0.0f);
    EXPECT_EQ(loc->List(1)->count(), 0);
    EXPECT_TRUE(loc->XText()->text().isEmpty());
}

TEST_F(ChartViewTest, PrintsAtFourToThreeAboveTheFooter) {
    struct Case {
        DrawRect page, expect;
    };
    // The largest 4:3 rectangle from the page's top left corner. At 3000 by 2000 the height limits
    // it: 2000 * 4 / 3 = 2666.67, cut to 2666. At 2000 by 3000 the width does: 2000 * 3 / 4 =
    // 1500. A page that is already 4:3 is used whole.
    const Case cases[] = {{{0, 0, 3000, 2000}, {0, 0, 2666, 2000}},
                          {{0, 0, 2000, 3000}, {0, 0, 2000, 1500}},
                          {{0, 0, 400, 300}, {0, 0, 400, 300}}};
    for (const Case& c : cases) EXPECT_EQ(CDaxchView::PrintRect(c.page), c.expect);

    Project();
    env.app->SetMarkerSettings(kChartFrequency, MarkerEntry{1, 100.0f, 5000.0f});
    CDaxchView* view = Open(Response());
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF file keeps the test independent of any installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    const std::string pdf = (ArtefactDir() / "chart_print.pdf").string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    view->PrintPage(printer);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    in.seekg(0, std::ios::end);
    // The signature alone would also fit a nearly empty file; the size asks for some content on
    // the page.
    EXPECT_GT(in.tellg(), 2000);
}

TEST_F(ChartViewTest, KeepsAPictureOfAZoomedResponseWithMarkers) {
    Project();
    env.app->SetMarkerSettings(kChartFrequency, MarkerEntry{1, 200.0f, 4000.0f});
    CDaxchView* view = Open(Response());
    const DrawRect p = view->GetChart()->GetPlotRect();
    // The band leaves out an eighth of the width on either side, 100 pixels each in a plot 800
    // wide, and 10 pixels at top and bottom.
    const QPoint from(p.left + (p.right - p.left) / 8, p.top + 10);
    const QPoint to(p.right - (p.right - p.left) / 8, p.bottom - 10);
    Drag(view, from, to);
    // Without this check the saved picture could show an unzoomed chart and the test would still
    // pass, since the picture's content is not compared.
    ASSERT_FALSE(view->GetChart()->x.autoScale);
    const QImage img = Render(view);
    ASSERT_TRUE(img.save(QString::fromStdString((ArtefactDir() / "chart_view.png").string())));
}

TEST_F(ChartViewTest, TheCopyFollowsTheResourcesChartOnlyWhenAskedTo) {
    Project();
    CDataSet* a = Response("A");
    CDataSet* b = Response("B");
    CDaxchView* view = Open(a);
    // The dataset is first taken as its base CNamed; dynamic_cast then crosses over to its
    // CGraphed side at run time.
    auto* resource = dynamic_cast<CGraphed*>(static_cast<CNamed*>(a));
    auto* stored = dynamic_cast<CSubChart*>(resource->GetChartObject());
    ASSERT_NE(stored, nullptr);
    // Changed directly and not through an operation, so the view is not told about it.
    stored->AddLine(b->GetID(), true);
    // The copy is the view's own until it is resynchronised.
    EXPECT_EQ(view->GetChart()->GetLineCount(), 1);
    view->ResyncLines();
    ASSERT_EQ(view->GetChart()->GetLineCount(), 2);
    EXPECT_EQ(view->GetChart()->GetLine(1)->datasetId, b->GetID());
    // A second call must not add the lines again.
    view->ResyncLines();
    EXPECT_EQ(view->GetChart()->GetLineCount(), 2);
    // SetChart replaces the copy; with none it goes and the next drawing makes it again.
    view->GetChart()->title = "Zoomed";
    view->SetChart(stored);
    EXPECT_EQ(view->GetChart()->title, stored->title);
    view->SetChart(nullptr);
    EXPECT_EQ(view->GetChart(), nullptr);
    Render(view);
    ASSERT_NE(view->GetChart(), nullptr);
    // The remade copy must point at the document's root folder, through which its lines' dataset
    // ids are looked up.
    EXPECT_EQ(view->GetChart()->GetRoot(), &doc->GetRootFolder());
}
