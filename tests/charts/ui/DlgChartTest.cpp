// The chart property sheet as a user drives it from a chart window: the page of the item
// double-clicked, OK on an untouched sheet, pens the combo table lacks, a line of another
// kind, typed distances; and the painters of the pen combos.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QPainter>
#include <QComboBox>
#include <functional>

#include "ChartViewTestSupport.h"
#include "charts/Chart.h"
#include "charts/ui/ComboPainter.h"
#include "charts/ui/DlgChart.h"
#include "core/Folder.h"
#include "platform/Archive.h"
#include "resources/CommandIds.h"
#include "shell/ControlIds.h"
#include "shell/DlgSelectObject.h"
#include "shell/ZcTreeCtrl.h"

namespace {
// Serialises the resource's chart into a fresh archive, so that comparing two results covers every
// field the chart stores without naming them one by one.
std::vector<uint8_t> StoredBytes(CChart* chart) {
    CArchive ar;
    chart->GetSubChart()->Serialize(ar);
    return ar.TakeBytes();
}

// Runs `drive` on the sheet once it shows; `drive` ends it.
void OnSheet(std::function<void(CDlgChart&)> drive) {
    // The timer must be queued before the sheet is opened, because opening it blocks in the
    // sheet's own event loop, and that loop is what fires the timer. The failed assertion only
    // leaves this lambda, so `drive` does not run when some other window is on top. The blocking
    // is also what lets callers capture their locals by reference and read the results right after
    // the call that opened the sheet.
    QTimer::singleShot(0, [drive] {
        auto* sheet = qobject_cast<CDlgChart*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        drive(*sheet);
    });
}

void Ok(CDlgChart& sheet) { sheet.Buttons()->button(QDialogButtonBox::Ok)->click(); }

template <class W>
W* Control(QWidget* page, int id) {
    // The cast gives null both when the page has no such control and when the control is of a
    // class other than W.
    return qobject_cast<W*>(FindControl(page, id));
}

class DlgChartTest : public ChartViewTest {
protected:
    // A chart resource over a frequency response with phase, in its window.
    CDaxchView* ChartOfResponse() {
        Project();
        response = Response();
        chart = AddChart("R.chart", {response});
        // The phase is switched on before the window opens, so that the Y2 axis is there for the
        // first test to click on.
        chart->GetSubChart()->GetLine(0)->showPhase = 1;
        return Open(chart);
    }
    // Both stay null in tests that build their own project instead of calling ChartOfResponse().
    // The document's root folder owns the objects.
    CDataSet* response = nullptr;
    CChart* chart = nullptr;
};
}  // namespace

// Double-clicks the middle of each axis and a point on the line, and accepts the sheet untouched
// each time. Neither the stored bytes nor the undo count may move, so loading the controls and
// reading them back must lose nothing.
TEST_F(DlgChartTest, DoubleClickOpensThePageOfTheItemAndAnUntouchedOkChangesNothing) {
    CDaxchView* view = ChartOfResponse();
    CSubChart* c = view->GetChart();
    ASSERT_TRUE(c->y2.visible);
    const std::vector<uint8_t> before = StoredBytes(chart);
    const size_t undo = doc->GetUndoCount();
    struct Case {
        std::function<CDrawObj*()> item;  // OK replaces the lines: a line is found afresh
        int page;
        const char* caption;
    };
    const Case cases[] = {{[c] { return &c->y2; }, CDlgChart::kY2Axis, "Y2 Axis"},
                          {[c] { return &c->x; }, CDlgChart::kXAxis, "X Axis"},
                          {[c] { return &c->y; }, CDlgChart::kYAxis, "Y Axis"},
                          {[c] { return c->GetLine(0); }, CDlgChart::kDataSets, "Data Sets"}};
    for (const Case& k : cases) {
        CDrawObj* item = k.item();
        // A line is hit on its curve and not in a rectangle, so its point comes from the data. 500
        // Hz is one octave below the bump, where the curve is at about 80 + 6 * exp(-1) = 82.2 dB.
        const DrawRect r = item->GetType() == kPartDataLine ? DrawRect{} : item->rect;
        QPoint at = item->GetType() == kPartDataLine
                        ? PixelOf(view, 500.0f, static_cast<float>(response->GetAmplitudeAt(500.0f, 0)))
                        : QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Checking the hit first tells a badly chosen point apart from a sheet that opens on the
        // wrong page.
        ASSERT_EQ(c->HitTestObjects({at.x(), at.y()}), item) << k.caption;
        // Stays -1 if the sheet never shows, which matches no page and fails the comparison below.
        int shown = -1;
        QString title;
        OnSheet([&](CDlgChart& sheet) {
            shown = sheet.Tabs()->currentIndex();
            title = sheet.Tabs()->tabText(shown);
            EXPECT_EQ(sheet.windowTitle().toStdString(), "Chart Properties");
            Ok(sheet);
        });
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        EXPECT_EQ(shown, k.page) << k.caption;
        EXPECT_EQ(title.toStdString(), k.caption);
        EXPECT_EQ(StoredBytes(chart), before) << k.caption;
    }
    // Checked after all four rounds: an OK without changes must not leave an empty undo step.
    EXPECT_EQ(doc->GetUndoCount(), undo);
    // Chart Properties (F4) opens on General.
    int shown = -1;
    OnSheet([&](CDlgChart& sheet) {
        shown = sheet.Tabs()->currentIndex();
        sheet.reject();
    });
    Frame().RouteCommand(kIdChartProperties);
    EXPECT_EQ(shown, CDlgChart::kGeneral);
}

// Sets unusual pens on the view's chart, changes just the title in the sheet, and reads the pens
// back from the resource. The combos can't show all these values, so the sheet has to keep what
// the user did not touch.
TEST_F(DlgChartTest, AnEditIsOneUndoableChangeOfTheStoredChartAndPensOutsideTheTableKeepTheirValues) {
    CDaxchView* view = ChartOfResponse();
    CSubChart* c = view->GetChart();
    // Pens the combos' table lacks: a minor grid grey, a line colour of the program's own,
    // a width of 6, and a style outside the five (which is saved as solid).
    c->GetLine(0)->amplitudePen = CObjColor(RGBColour(0, 64, 64), 6, 9);
    c->y.minorPen = CObjColor(RGBColour(192, 192, 192), 1, kPenDash);
    const CObjColor xMajor = c->x.majorPen;
    // Cleared here so that IsModified() below can only come from the sheet's OK and not from
    // building the project.
    doc->SetModifiedFlag(false);
    OnSheet([&](CDlgChart& sheet) {
        // Only the title changes; no axis page is opened.
        Control<QLineEdit>(sheet.General(), 2328)->setText("Woofer on axis");
        // Visiting this page makes its combos show the line's pen. Colour and width 6 must still
        // survive the OK, while style 9 comes back as solid.
        sheet.Tabs()->setCurrentIndex(CDlgChart::kDataSets);
        Ok(sheet);
    });
    Frame().RouteCommand(kIdChartProperties);
    CSubChart* stored = chart->GetSubChart();
    EXPECT_EQ(stored->title, "Woofer on axis");
    EXPECT_EQ(stored->GetLine(0)->amplitudePen, CObjColor(RGBColour(0, 64, 64), 6, kPenSolid));
    EXPECT_EQ(stored->y.minorPen, CObjColor(RGBColour(192, 192, 192), 1, kPenDash));
    EXPECT_EQ(stored->x.majorPen, xMajor);
    EXPECT_TRUE(doc->IsModified());
    doc->OnEditUndo();
    // The chart is fetched from the resource again instead of through `stored`, so the check does
    // not depend on undo keeping the same object. One undo is enough to bring back the empty
    // title.
    EXPECT_EQ(chart->GetSubChart()->title, "");

    // A combo the user changes takes its table value.
    OnSheet([&](CDlgChart& sheet) {
        auto* colour = Control<QComboBox>(sheet.Axis(1), 2037);
        ASSERT_NE(colour, nullptr);
        // Entry 2 of the colour table is pure red, which is expected below as the Y axis's major
        // pen.
        colour->setCurrentIndex(2);
        Ok(sheet);
    });
    Frame().RouteCommand(kIdChartProperties);
    EXPECT_EQ(chart->GetSubChart()->y.majorPen.colour, RGBColour(255, 0, 0));
}

// Replaces the only line, a time signal, by a frequency response within one visit to the sheet.
// The axis pages are never touched, so the logarithmic X axis and its caption must follow from the
// kind of the new line.
TEST_F(DlgChartTest, ALineOfAnotherKindTurnsTheChartToThatKind) {
    Project();
    CDataSet* pulse = AddData("Pulse", DatasetDomain::Time, 0.0f, 0.1f, 200, [](double t) { return std::sin(t); });
    CDataSet* freq = Response("Woofer");
    CChart* resource = AddChart("P.chart", {pulse});
    CDaxchView* view = Open(resource);
    ASSERT_FALSE(view->GetChart()->x.logarithmic);
    OnSheet([&](CDlgChart& sheet) {
        CDlgChData* page = sheet.DataSets();
        sheet.Tabs()->setCurrentIndex(CDlgChart::kDataSets);
        ASSERT_EQ(page->List()->count(), 1);
        Control<QPushButton>(page, 2240)->click();
        EXPECT_EQ(page->List()->count(), 0);
        // With no lines the list is empty and the combos have no selection.
        EXPECT_EQ(Control<QComboBox>(page, 2037)->currentIndex(), -1);
        // A second timer, queued before the click on 2001, since that click blocks in the
        // selection dialog. By the time it fires, that dialog and not the sheet is the active
        // modal widget. The click returns once the dialog has closed, so the list can be checked
        // directly after it.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CDlgSelectObject*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->Tree()->SelectId(freq->GetID());
            dlg->Refresh();
            dlg->OkButton()->click();
        });
        Control<QPushButton>(page, 2001)->click();
        ASSERT_EQ(page->List()->count(), 1);
        EXPECT_EQ(page->List()->item(0)->text().toStdString(), freq->GetFullName());
        EXPECT_TRUE(Control<QCheckBox>(page, 2280)->isChecked());
        EXPECT_FALSE(Control<QCheckBox>(page, 2284)->isChecked());
        Ok(sheet);
    });
    Frame().RouteCommand(kIdChartProperties);
    CSubChart* stored = resource->GetSubChart();
    ASSERT_EQ(stored->GetLineCount(), 1);
    EXPECT_EQ(stored->GetLine(0)->datasetId, freq->GetID());
    EXPECT_TRUE(stored->x.logarithmic);
    EXPECT_EQ(stored->x.caption, "Frequency");
    EXPECT_TRUE(view->GetChart()->x.logarithmic);
}

TEST_F(DlgChartTest, TypingADistanceOrABoundLeavesTheAutomaticSettings) {
    CDaxchView* view = ChartOfResponse();
    // Hidden beforehand, so that the ticked box 2017 below shows that typing a distance also turns
    // the major grid on.
    view->GetChart()->y.majorShown = 0;
    OnSheet([&](CDlgChart& sheet) {
        CDlgGrid* y = sheet.Axis(1);
        sheet.Tabs()->setCurrentIndex(CDlgChart::kYAxis);
        ASSERT_TRUE(Control<QCheckBox>(y, 2016)->isChecked());
        auto* major = Control<QLineEdit>(y, 2159);
        // Selecting the text makes the keystrokes replace the old number instead of adding to it.
        // Real key events are used because QLineEdit does not emit textEdited for setText. The
        // data lies between 80 and 86 dB, so 500 is hard to mistake for an automatic distance.
        major->selectAll();
        QTest::keyClicks(major, "500");
        EXPECT_FALSE(Control<QCheckBox>(y, 2016)->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(y, 2017)->isChecked());
        auto* maximum = Control<QLineEdit>(y, 2162);
        maximum->selectAll();
        QTest::keyClicks(maximum, "95");
        EXPECT_FALSE(Control<QCheckBox>(y, 2012)->isChecked());
        Ok(sheet);
    });
    Frame().RouteCommand(kIdChartProperties);
    const CGrid& y = chart->GetSubChart()->y;
    EXPECT_FLOAT_EQ(y.majorStep, 500.0f);
    EXPECT_FALSE(y.autoTick);
    EXPECT_TRUE(y.majorShown);
    EXPECT_FLOAT_EQ(y.maximum, 95.0f);
    EXPECT_FALSE(y.autoScale);
    // The next drawing keeps the distance.
    Render(view);
    // With automatic ticks still on, drawing could choose a new distance; the typed one has to
    // outlast a repaint.
    EXPECT_FLOAT_EQ(view->GetChart()->y.majorStep, 500.0f);
}

// Follows the selection through two removals. Taking C (row 2) leaves no row 2, so B at row 1
// becomes current; taking A (row 0) then moves B up to row 0.
TEST_F(DlgChartTest, RemovingTheLastEntrySelectsTheNewLast) {
    Project();
    CDataSet* a = Response("A");
    CDataSet* b = Response("B");
    CDataSet* c = Response("C");
    CChart* resource = AddChart("Three.chart", {a, b, c});
    resource->GetSubChart()->GetLine(1)->amplitudePen.colour = RGBColour(0, 0, 255);
    Open(resource);
    OnSheet([&](CDlgChart& sheet) {
        CDlgChData* page = sheet.DataSets();
        page->List()->setCurrentRow(2);
        Control<QPushButton>(page, 2240)->click();
        EXPECT_EQ(page->List()->currentRow(), 1);
        EXPECT_EQ(page->CurrentLine(), 1);
        // The blue pen was given to B alone, so this shows that the combos were reloaded for the
        // new selection and not just the row moved.
        EXPECT_EQ(Control<QComboBox>(page, 2037)->currentIndex(), 4);  // blue
        page->List()->setCurrentRow(0);
        Control<QPushButton>(page, 2240)->click();
        EXPECT_EQ(page->List()->currentRow(), 0);
        // The item carries the index of its line as user data; B's must drop from 1 to 0 with the
        // removal of A, or the entry would refer to a line that is gone.
        EXPECT_EQ(page->List()->item(0)->data(Qt::UserRole).toInt(), 0);
        Ok(sheet);
    });
    Frame().RouteCommand(kIdChartProperties);
    ASSERT_EQ(resource->GetSubChart()->GetLineCount(), 1);
    EXPECT_EQ(resource->GetSubChart()->GetLine(0)->datasetId, b->GetID());
}

TEST_F(DlgChartTest, ThePaintersDrawSwatchesStylesAndWidths) {
    Project();
    QWidget host;
    // The combos are children of `host` but live on the stack. Declared after it, they are
    // destroyed first and leave its child list, so `host` does not delete them a second time. The
    // painters come later still and go before the combos they are attached to.
    CPenCombo colour(&host), style(&host), width(&host);
    CColorCombo colours(&colour);
    CStyleCombo styles(&style);
    CWidthCombo widths(&width);
    colours.Attach(&colour);
    styles.Attach(&style);
    widths.Attach(&width);
    EXPECT_EQ(colour.count(), 16);
    EXPECT_EQ(style.count(), 5);
    EXPECT_EQ(width.count(), 4);
    EXPECT_EQ(colours.sizeHint({}, {}).height(), 20);
    const QRect item(0, 0, 60, 20);
    auto paint = [&](const CComboPainter& p, int value) {
        QImage img(60, 20, QImage::Format_RGB32);
        // Grey is neither the black nor the white that the painters use, so a pixel they left
        // alone can be recognised, as at x = 1 below.
        img.fill(Qt::gray);
        QPainter painter(&img);
        p.DrawItem(painter, item, value);
        return img;
    };
    // A swatch of the colour inside a black frame 2 pixels in.
    QImage swatch = paint(colours, static_cast<int>(CColorCombo::TableColour(9)));
    EXPECT_EQ(swatch.pixel(30, 10), qRgb(0, 128, 0));
    EXPECT_EQ(swatch.pixel(2, 10), qRgb(0, 0, 0));
    EXPECT_EQ(swatch.pixel(1, 10), QColor(Qt::gray).rgb());
    // Three rows of the style at the middle; a width of n+1 pixels.
    QImage solid = paint(styles, kPenSolid);
    for (int y : {9, 10, 11}) EXPECT_EQ(solid.pixel(30, y), qRgb(0, 0, 0)) << y;
    EXPECT_EQ(solid.pixel(30, 7), qRgb(255, 255, 255));
    QImage dotted = paint(styles, kPenDot);
    int gaps = 0;
    // Looks at the 48 columns from 6 to 53 in the middle row; a solid line would give 0 gaps.
    for (int x = 6; x < 54; ++x) gaps += dotted.pixel(x, 10) == qRgb(255, 255, 255);
    EXPECT_GT(gaps, 10);
    auto thickness = [&](int w) {
        QImage img = paint(widths, w);
        int rows = 0;
        // Counts black rows in the middle column and leaves out the top and bottom three. The
        // value passed is the width itself, not the entry's index: 4 gives four rows.
        for (int y = 3; y < 17; ++y) rows += img.pixel(30, y) == qRgb(0, 0, 0);
        return rows;
    };
    EXPECT_EQ(thickness(1), 1);
    EXPECT_EQ(thickness(4), 4);
    // Values: in the table, beyond it, and the style that is saved as solid.
    PenCombos pen{&colours, &styles, &widths};
    pen.Show(CObjColor(RGBColour(0, 0, 255), 3, kPenDashDot));
    EXPECT_EQ(colour.currentIndex(), 4);
    // Width 3 is entry 2, because the entries start at a width of 1.
    EXPECT_EQ(width.currentIndex(), 2);
    EXPECT_EQ(pen.Value(), CObjColor(RGBColour(0, 0, 255), 3, kPenDashDot));
    pen.Show(CObjColor(RGBColour(1, 2, 3), 1, 12));
    // A colour outside the table gets a temporary 17th entry, so that Value() can return it
    // exactly. Showing a table colour afterwards removes it, and the count is 16 again.
    EXPECT_EQ(colour.count(), 17);
    EXPECT_EQ(pen.Value(), CObjColor(RGBColour(1, 2, 3), 1, kPenSolid));
    pen.Show(CObjColor(RGBColour(255, 0, 0), 1, kPenSolid));
    EXPECT_EQ(colour.count(), 16);
}

TEST_F(DlgChartTest, KeepsPicturesOfEveryPage) {
    CDaxchView* view = ChartOfResponse();
    // The sheet is shown without a modal loop, so the test can step through the pages itself and
    // needs no timer. It is filled from the view's chart by LoadFrom before it shows.
    CDlgChart sheet(view, CDlgChart::kGeneral);
    sheet.LoadFrom(&doc->GetRootFolder(), *view->GetChart(), nullptr);
    sheet.show();
    sheet.adjustSize();
    const char* names[5] = {"general", "datasets", "x", "y", "y2"};
    for (int i = 0; i < 5; ++i) {
        sheet.Tabs()->setCurrentIndex(i);
        // Lets the newly selected page be laid out and painted before it is grabbed.
        QApplication::processEvents();
        const QImage img = sheet.grab().toImage();
        EXPECT_GE(img.width(), sheet.minimumSizeHint().width());
        // save() returns false when the directory does not exist, so a directory named in the
        // environment has to be there already.
        ASSERT_TRUE(img.save(QString::fromStdString((ArtefactDir() / ("chart_sheet_" + std::string(names[i]) + ".png")).string())));
    }
    sheet.reject();
}
