// The driver, enclosure and room views as the user drives them: the driver measured on the
// simulated card and estimated, the enclosure's response switches and calculators, and the
// pictures of both views.
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <complex>

#include "DriversUiFixture.h"
#include "charts/SubChart.h"
#include "core/DaxlabApp.h"
#include "datasets/DataSet.h"
#include "drivers/OpEstimateDriver.h"
#include "drivers/Room.h"
#include "drivers/ui/DaxDriverView.h"
#include "drivers/ui/DaxEnclView.h"
#include "drivers/ui/DaxRoomView.h"
#include "uisupport/TrueDriver.h"
#include "shell/MainFrame.h"

class ViewsTest : public DriversUiTest {
protected:
    template <class View>
    View* Open(CNamed& r) {
        Frame().show();
        Frame().OpenResourceView(*doc, r);
        auto* v = dynamic_cast<View*>(Frame().ActiveView());
        EXPECT_NE(v, nullptr);
        return v;
    }
    // Runs a view's command as the menu does, and the card's completions after it.
    bool Measure(CDaxDriverView* view, uint32_t command) {
        Frame().RouteCommand(command);
        return PumpUntil([&] { return !view->HasPendingMeasurement(); }, 2000) &&
               env.ui.messages.empty();
    }
    TrueDriver truth;
};

TEST_F(ViewsTest, DriverMeasuredEstimatedAndUndoneFromItsView) {
    MeasureSettings m;
    env.app->GetMeasureSettings(m);
    m.sampleSize = 65536;  // 0.67 Hz bins: the resonance is a few dozen of them wide
    m.seriesResistance = 0;
    env.app->SetMeasureSettings(m);
    card.rig.wiring = SimRig::kJig;
    card.rig.referenceResistor = m.referenceResistor;
    card.rig.seriesResistance = 0;
    driver->SealedVolume = static_cast<float>(truth.vb);
    driver->UseDcResistance = 1;
    driver->DcResistance = static_cast<float>(truth.re);
    auto* view = Open<CDaxDriverView>(*driver);
    ASSERT_NE(view, nullptr);

    card.impedance = truth.Impedance(false);
    ASSERT_TRUE(Measure(view, 32812));
    card.impedance = truth.Impedance(true);
    ASSERT_TRUE(Measure(view, 32825));
    ASSERT_NE(driver->FindDataSet(driver->FreeAirId), nullptr);
    ASSERT_NE(driver->FindDataSet(driver->SealedId), nullptr);

    const auto before = Bytes(*driver);
    const size_t undo = doc->GetUndoCount();
    WhenModal([&](QWidget* w) {
        QTest::mouseClick(Control<QRadioButton>(w, 2500), Qt::LeftButton);
        Press(w, QDialogButtonBox::Ok);
    });
    Frame().RouteCommand(32776);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_NEAR(driver->Fs, truth.fs, 0.005 * truth.fs);
    EXPECT_NEAR(driver->Vas, truth.vas, 0.03 * truth.vas);
    EXPECT_NE(root->FindByName("Woofer.Estimate", false), nullptr);
    doc->OnEditUndo();
    EXPECT_EQ(Bytes(*driver), before);

    // Redone, the estimate designs the driver's sealed box from the enclosure's view.
    doc->OnEditRedo();
    EXPECT_NEAR(driver->Fs, truth.fs, 0.005 * truth.fs);
    auto* box = Open<CDaxEnclView>(*enclosure);
    ASSERT_NE(box, nullptr);
    WhenModal([&](QWidget* w) {
        Type(w, 2223, "0.707");
        Press(w, QDialogButtonBox::Ok);
    });
    Frame().RouteCommand(32795);
    const double r = 0.707 / driver->Qts;
    EXPECT_NEAR(enclosure->Chamber1.Volume, driver->Vas / (r * r - 1.0), 1e-6);
    ASSERT_NE(box->EnsureChart(), nullptr);
    Frame().OpenResourceView(*doc, *driver);
    ASSERT_EQ(Frame().ActiveView(), view);

    // The amplifier reference through a wire, then the on-axis response of a box rolling
    // off below 45 Hz and above 4 kHz: the driver's chart.
    card.rig.wiring = SimRig::kDirect;
    card.response = [](double) { return std::complex<double>(1.0, 0.0); };
    ASSERT_TRUE(Measure(view, 32824));
    doc->SetAmpReferenceId(driver->PulseId);
    env.app->SetMarkerSettings(0, MarkerEntry{0, 0.0f, 1000.0f});
    card.response = [](double f) {
        const std::complex<double> s(0.0, f / 45.0), t(0.0, f / 4000.0);
        return s * s / (s * s + s / 0.7 + 1.0) / (1.0 + t);
    };
    ASSERT_TRUE(Measure(view, 32840));
    CSubChart* chart = view->EnsureChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetLineCount(), 1);
    EXPECT_EQ(chart->GetLine(0)->datasetId, driver->OnAxisId);
    const CDataSet* onAxis = driver->FindDataSet(driver->OnAxisId);
    ASSERT_NE(onAxis, nullptr);
    EXPECT_NEAR(onAxis->GetAmplitudeAt(450.0), 0.0, 0.2);
    EXPECT_NEAR(onAxis->GetAmplitudeAt(45.0), 20.0 * std::log10(0.7), 0.5);
    view->resize(800, 600);
    QImage img = Render(view, "driver_view.png");
    // Something was drawn besides the background.
    int inked = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) inked += img.pixel(x, y) != img.pixel(0, 0);
    EXPECT_GT(inked, 200);
    // On a HiDPI screen the chart is drawn at the device's pixels, not scaled up.
    QImage sharp = Render(view, "driver_view@2x.png", 2.0);
    EXPECT_EQ(sharp.size(), QSize(1600, 1200));
    int thin = 0;
    for (int y = 200; y < 1000; ++y)
        thin += sharp.pixel(800, y) != sharp.pixel(800, y - 1) && sharp.pixel(800, y) != sharp.pixel(800, y + 1);
    EXPECT_GT(thin, 0);
}

TEST_F(ViewsTest, DriverChartFollowsOnlyItsOwnLinks) {
    CDataSet* first = static_cast<CDataSet*>(AddDataSet(*root, "On1", 1));
    CDataSet* second = static_cast<CDataSet*>(AddDataSet(*root, "On2", 1));
    CDataSet* other = static_cast<CDataSet*>(AddDataSet(*root, "Other", 1));
    for (CDataSet* d : {first, second, other}) d->SetSize(10);
    driver->OnAxisId = first->GetID();
    driver->CreateChart(nullptr);
    auto* view = Open<CDaxDriverView>(*driver);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->EnsureChart(), nullptr);
    driver->OnAxisId = second->GetID();
    // Another dataset's change leaves the chart as it was ...
    doc->UpdateAllViews(nullptr, other->GetID(), nullptr);
    EXPECT_EQ(view->EnsureChart()->GetLine(0)->datasetId, first->GetID());
    // ... the driver's own rebuilds it from the driver.
    doc->UpdateAllViews(nullptr, driver->GetID(), nullptr);
    EXPECT_EQ(view->EnsureChart()->GetLine(0)->datasetId, second->GetID());
}

TEST_F(ViewsTest, ResponseSwitchRecalculatesAsOneStep) {
    TextbookDriver();
    driver->Qes = 0.4f;
    driver->Qms = 2.8f;
    // Only the frequency response chosen.
    env.app->SetEnclosureInfo(1u << 1);
    auto* view = Open<CDaxEnclView>(*enclosure);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->EnsureChart(), nullptr);
    EXPECT_EQ(root->FindByName("Box.Impedance", false), nullptr);
    const size_t undo = doc->GetUndoCount();

    CmdUI ui(32782);
    EXPECT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_FALSE(ui.checked);
    Frame().RouteCommand(32782);
    EXPECT_EQ(env.app->GetEnclosureInfo(), (1u << 1) | (1u << 3));
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    auto* impedance = dynamic_cast<CDataSet*>(root->FindByName("Box.Impedance", false));
    ASSERT_NE(impedance, nullptr);
    EXPECT_EQ(impedance->GetCount(), enclosure->RangePoints);
    EXPECT_GT(impedance->GetAmplitude(impedance->IndexOf(60.0), 1), 100.0);
    CmdUI again(32782);
    view->OnUpdateCommand(again);
    EXPECT_TRUE(again.checked);

    // Off again: the switch is as it was, the dataset keeps its points.
    const auto kept = Bytes(*impedance);
    Frame().RouteCommand(32782);
    EXPECT_EQ(env.app->GetEnclosureInfo(), 1u << 1);
    EXPECT_EQ(Bytes(*impedance), kept);
    // Undoing the first switch's step takes the new response away again.
    doc->OnEditUndo();
    doc->OnEditUndo();
    EXPECT_EQ(root->FindByName("Box.Impedance", false), nullptr);
}

TEST_F(ViewsTest, EnclosureViewDesignsAndCompares) {
    TextbookDriver();
    driver->Qes = 0.4f;
    driver->Qms = 2.8f;
    enclosure->Chamber1.PortQ = 7.0f;
    auto* view = Open<CDaxEnclView>(*enclosure);
    ASSERT_NE(view, nullptr);
    const size_t undo = doc->GetUndoCount();
    auto choose = [](QWidget* w, int downs) {
        auto* combo = Control<QComboBox>(w, 2003);
        combo->setFocus();
        for (int i = 0; i < downs; ++i) QTest::keyClick(combo, Qt::Key_Down);
    };
    // A Butterworth sealed box, applied.
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Calculate optimum sealed box");
        choose(w, 0);
        Press(w, QDialogButtonBox::Ok);
    });
    Frame().RouteCommand(32795);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_NEAR(enclosure->Chamber1.Volume, 0.0162317, 1e-7);

    // A vented B4 design compared with it, then cancelled.
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Calculate optimum vented box");
        Type(w, 2195, "5");
        choose(w, 1);
        EXPECT_EQ(Control<QComboBox>(w, 2003)->currentIndex(), 0);
        QTest::mouseClick(Control<QPushButton>(w, 2040), Qt::LeftButton);
        Press(w, QDialogButtonBox::Cancel);
    });
    Frame().RouteCommand(32796);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_NEAR(enclosure->Chamber1.Volume, 0.0162317, 1e-7);
    EXPECT_EQ(enclosure->Chamber1.HasPort, 0);
    // The chart shows the box and, beside it, the "Compare" design.
    CSubChart* chart = view->EnsureChart();
    ASSERT_NE(chart, nullptr);
    CNamed* compare = doc->GetSystemFolder()->FindByName("Compare.Frequency Response", false);
    ASSERT_NE(compare, nullptr);
    EXPECT_TRUE(chart->FindLine(compare->GetID()));
    EXPECT_TRUE(chart->FindLine(enclosure->ResponseId));
    EXPECT_NEAR(enclosure->GetCompareEnclosure()->Chamber1.Volume, 0.0471117, 5e-6);
    view->resize(800, 600);
    Render(view, "enclosure_view.png");

    // Band-pass type 2 has no menu entry; its command still opens it, and OK records nothing.
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Calculate Optimum Bandpass Type 2");
        Press(w, QDialogButtonBox::Ok);
    });
    Frame().RouteCommand(32793);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
}

TEST_F(ViewsTest, RoomViewDrawsNothing) {
    auto made = std::make_unique<CRoom>();
    made->SetName("Lounge");
    CRoom* room = made.get();
    root->AddChild(std::move(made));
    auto* view = Open<CDaxRoomView>(*room);
    ASSERT_NE(view, nullptr);
    view->resize(300, 200);
    QImage img = Render(view, "room_view.png");
    for (int y = 0; y < img.height(); y += 5)
        for (int x = 0; x < img.width(); x += 5) ASSERT_EQ(img.pixel(x, y), img.pixel(0, 0));
}

TEST_F(ViewsTest, DistortionCommandAsksForItsSettingsFirst) {
    auto* view = Open<CDaxDriverView>(*driver);
    ASSERT_NE(view, nullptr);
    const size_t undo = doc->GetUndoCount();
    bool asked = false;
    WhenModal([&](QWidget* w) {
        asked = true;
        Press(w, QDialogButtonBox::Cancel);
    });
    Frame().RouteCommand(32809);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(view->HasPendingMeasurement());
    EXPECT_EQ(doc->GetUndoCount(), undo);
}
