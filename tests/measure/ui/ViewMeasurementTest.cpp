// The measuring part of a view: progress and Stop in the status bar, Escape, a card that
// fails or never completes, and a measurement that runs on the event loop to its result.
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "SignalFixture.h"
#include "measure/MeasureKinds.h"
#include "measure/ui/ViewMeasurement.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/DaxlabView.h"

namespace {

class MeasuringView : public CDaxlabView {
public:
    using CDaxlabView::CDaxlabView;
    bool HasPendingMeasurement() const override { return measure.HasPending(); }
    void StopMeasurement() override { measure.Stop(); }
    CViewMeasurement measure{this};
};

class ViewMeasurementTest : public SignalTest {
protected:
    void SetUp() override {
        SignalTest::SetUp();
        doc = Frame().NewDocument();
        target = static_cast<CGenerator*>(doc->GetMeasurementGenerator());
        view = std::make_unique<MeasuringView>(doc);
        Frame().show();
    }
    void TearDown() override {
        view.reset();
        SignalTest::TearDown();
    }
    bool Busy() const { return GetApp()->GetAppBusyFlag() != 0; }
    QPushButton* StopButton() const { return Frame().findChild<QPushButton*>("measurementStop"); }
    CMainFrame& Frame() const { return const_cast<ViewMeasurementTest*>(this)->ShellTest::Frame(); }
    // Every dataset of the project with its point count.
    std::vector<std::string> DataSetNames() {
        std::vector<std::string> names;
        std::function<void(const CFolder&)> walk = [&](const CFolder& f) {
            for (const auto& child : f.Children()) {
                // The generator's output dataset follows its wave; it is not a result.
                auto* d = dynamic_cast<CDataSet*>(child.get());
                if (d && !d->GetName().ends_with(".Output"))
                    names.push_back(d->GetName() + ":" + std::to_string(d->GetCount()));
                if (auto* sub = dynamic_cast<CFolder*>(child.get())) walk(*sub);
            }
        };
        walk(doc->GetRootFolder());
        return names;
    }

    CDaxlabDoc* doc = nullptr;
    CGenerator* target = nullptr;
    std::unique_ptr<MeasuringView> view;
};

TEST_F(ViewMeasurementTest, RunsOnTheEventLoopWithProgressAndStopShown) {
    Resistor(6.8);
    ASSERT_EQ(view->measure.Start(std::make_unique<COpMsrImpedance>(target, view->measure.Window())), 0);
    // Started, not yet recorded: the status bar says so and offers Stop.
    EXPECT_TRUE(view->HasPendingMeasurement());
    EXPECT_TRUE(Busy());
    EXPECT_EQ(Frame().ProgressDepth(), 1);
    EXPECT_EQ(Frame().MessagePane()->text().toStdString(), LoadString(6580));
    ASSERT_NE(StopButton(), nullptr);
    EXPECT_FALSE(StopButton()->isHidden());

    ASSERT_TRUE(PumpUntil([&] { return !view->HasPendingMeasurement(); }));
    EXPECT_FALSE(Busy());
    EXPECT_EQ(Frame().ProgressDepth(), 0);
    EXPECT_TRUE(StopButton()->isHidden());
    CDataSet* z = DataSetNamed(*doc, "Measurement.Impedance");
    ASSERT_NE(z, nullptr);
    EXPECT_NEAR(z->GetAmplitude(z->IndexOf(1000.0), 1), 6.8, 6.8 * 0.01);
}

TEST_F(ViewMeasurementTest, ACardThatNeverCompletesIsStoppedAndTheDocumentIsAsBefore) {
    Resistor(6.8);
    card.holdInput = true;
    // Escape on the view, the status bar's Stop button, the Stop command, and the watchdog.
    const std::function<void()> stops[] = {
        [&] { QTest::keyClick(view.get(), Qt::Key_Escape); },
        [&] { QTest::mouseClick(StopButton(), Qt::LeftButton); },
        [&] { EXPECT_TRUE(view->OnCommand(kIdStop)); },
        [&] {
            view->measure.Watchdog()->start(1);
            PumpUntil([&] { return !view->HasPendingMeasurement(); }, 100000);
        },
    };
    // The generator is set up by a first measurement's constructor; that is not what is compared.
    COpMsrImpedance(target, nullptr);
    const auto before = DataSetNames();
    for (size_t i = 0; i < std::size(stops); ++i) {
        env.ui.messages.clear();
        const size_t undo = doc->GetUndoCount();
        ASSERT_EQ(view->measure.Start(std::make_unique<COpMsrImpedance>(target, view->measure.Window())), 0);
        PumpUntil([] { return false; }, 5);
        ASSERT_TRUE(view->HasPendingMeasurement()) << i;
        stops[i]();
        EXPECT_FALSE(view->HasPendingMeasurement()) << i;
        EXPECT_FALSE(Busy()) << i;
        EXPECT_EQ(Frame().ProgressDepth(), 0) << i;
        EXPECT_EQ(GetCurrentInputWave(), nullptr) << i;
        EXPECT_EQ(DataSetNames(), before) << i;
        // The stopped measurement is one empty step: undoing it changes nothing.
        ASSERT_EQ(doc->GetUndoCount(), undo + 1) << i;
        EXPECT_TRUE(static_cast<COpGroup*>(doc->GetUndoOp())->SubOperations().empty()) << i;
        EXPECT_EQ(env.ui.messages.size(), i == 3 ? 1u : 0u) << i;
    }
    EXPECT_EQ(env.ui.messages.back(), LoadString(6582));
}

TEST_F(ViewMeasurementTest, ACardThatFailsToStartLeavesNothingPending) {
    Resistor(6.8);
    const auto before = DataSetNames();
    for (SimCall call : {SimCall::kOpenInput, SimCall::kStartInput}) {
        env.ui.messages.clear();
        card.FailNext(call);
        view->measure.Start(std::make_unique<COpMsrImpedance>(target, view->measure.Window()));
        PumpUntil([] { return false; }, 5);
        EXPECT_FALSE(view->HasPendingMeasurement());
        EXPECT_FALSE(Busy());
        EXPECT_EQ(Frame().ProgressDepth(), 0);
        EXPECT_EQ(env.ui.messages.size(), 1u);  // the card's own message
        EXPECT_EQ(DataSetNames(), before);
    }
}

}  // namespace
