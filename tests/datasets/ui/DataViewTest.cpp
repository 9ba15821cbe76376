// The dataset view: its menus enabled by the dataset's kind, each command run with its
// dialog, undoable, and the result shown in a window of its own.
#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <cmath>

#include "DatasetUiSupport.h"
#include "charts/SubChart.h"
#include "datasets/DatasetCommands.h"
#include "datasets/ui/DaxDataView.h"
#include "resources/CommandIds.h"
#include "shell/ChildFrame.h"

namespace {

// Drives the dataset commands through the main frame with real dialogs, then checks the data, the
// undo count, the messages and the window that became active. A command goes to the active view,
// so a test opens its dataset first. WhenModal has to be called before RouteCommand: the command
// does not return until its dialog closes, and the answers come from a timer running meanwhile.
// Each WhenModal call starts a new list of steps and resets StepsRun.
class DataViewTest : public DatasetUiTest {
protected:
    // Opens `ds` in its view and answers the view.
    CDaxDataView* Open(CDaxlabDoc& doc, CDataSet& ds) {
        doc.OpenResourceView(&ds);
        Settle();
        auto* view = dynamic_cast<CDaxDataView*>(Frame().ActiveView());
        EXPECT_NE(view, nullptr);
        return view;
    }
    bool Enabled(uint32_t id) {
        // Refreshes the actions for the view that is active now; otherwise the answer could still
        // reflect the view before it.
        Frame().UpdateCommandUI();
        QAction* a = Frame().Action(id);
        return a && a->isEnabled();
    }
    // A decaying 1 kHz tone at 48 kHz.
    static std::vector<int32_t> Tone(int n) {
        std::vector<int32_t> v(n);
        // The tone falls to 1/e every 400 samples, about 8.3 ms, and is down to some 8 percent at
        // the end of 1024 samples.
        for (int i = 0; i < n; ++i) v[i] = CDataSet::ToRaw(std::sin(2 * M_PI * 1000 * i / 48000.0) * std::exp(-i / 400.0));
        return v;
    }
};

TEST_F(DataViewTest, CommandsFollowTheDatasetsKind) {
    CDaxlabDoc* doc = SmallProject(Frame());
    CFolder& root = doc->GetRootFolder();
    const std::vector<uint32_t> timeOnly{kCmdFft, kCmdFrequencyResponse};
    const std::vector<uint32_t> freqOnly{kCmdIfft, kCmdGroupDelay, kCmdImpedance, kCmdSplice, kCmdDelay};
    const std::vector<uint32_t> always{kCmdCombine, kCmdLimit, kCmdInvert, kCmdScale,
                                       kCmdTruncate, kCmdFilter, kCmdSmooth, kCmdMakeChart};
    // Domain 0 is time data and 1 is frequency data. Domains 2 and 3 get neither special group,
    // just the commands common to every kind.
    for (int domain : {0, 1, 2, 3}) {
        CDataSet* ds = Data(root, "D" + std::to_string(domain), domain, 0, 1, {1000, 2000, 3000});
        ASSERT_NE(Open(*doc, *ds), nullptr);
        for (uint32_t c : timeOnly) EXPECT_EQ(Enabled(c), domain == 0) << c << " domain " << domain;
        for (uint32_t c : freqOnly) EXPECT_EQ(Enabled(c), domain == 1) << c << " domain " << domain;
        for (uint32_t c : always) EXPECT_TRUE(Enabled(c)) << c << " domain " << domain;
    }
}

TEST_F(DataViewTest, LimitFromTheMenuIsUndoableAndCancelRecordsNothing) {
    CDaxlabDoc* doc = SmallProject(Frame());
    CDataSet* ds = Data(doc->GetRootFolder(), "Raw", 1, 100, 100, {-5000, 2000, 9000});
    Open(*doc, *ds);
    const size_t undo = doc->GetUndoCount();
    for (uint32_t c : DatasetCommands()) {
        if (c == kCmdMakeChart || !IsDatasetCommandEnabled(c, ds)) continue;
        WhenModal({[](QDialog& d) { ClickCancel(d); }});
        Frame().RouteCommand(c);
        // One step run means the command did open a dialog; without this check a command that did
        // nothing would pass as cancelled.
        EXPECT_EQ(StepsRun(), 1u) << c;
        EXPECT_EQ(doc->GetUndoCount(), undo) << c;
    }
    EXPECT_TRUE(env.ui.messages.empty());
    // A cancelled dialog must not store its values as the next defaults either.
    EXPECT_FALSE(env.settings.GetBinary("LimitInfo").has_value());

    WhenModal({[](QDialog& d) {
        // The dialog takes display units: -1 and 5 are -1000 and 5000 as stored, so -5000 and 9000
        // are clipped and 2000 stays.
        Type(d, "minimum", "-1");
        Type(d, "maximum", "5");
        ClickOk(d);
    }});
    Frame().RouteCommand(kCmdLimit);
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{-1000, 2000, 5000}));
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    Frame().RouteCommand(kIdEditUndo);
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{-5000, 2000, 9000}));
    Frame().RouteCommand(kIdEditRedo);
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{-1000, 2000, 5000}));
}

TEST_F(DataViewTest, FftResultOpensBesideItsSourceAndAnInverseTakesTheTypedRate) {
    CDaxlabDoc* doc = SmallProject(Frame());
    CFolder* drivers = static_cast<CFolder*>(doc->GetRootFolder().FindByName("Drivers", false));
    CDataSet* woofer = static_cast<CDataSet*>(drivers->FindByName("Woofer", false));
    woofer->SetDomain(DatasetDomain::Time);
    woofer->SetModeValue(3);
    woofer->SetXStart(0);
    woofer->SetXStep(static_cast<float>(1000.0 / 48000));
    // Sized for 1024 amplitudes and no phases, as time data has none, before the samples are put
    // in.
    woofer->SetPointCounts(1024, 0);
    woofer->Amplitudes() = Tone(1024);
    Open(*doc, *woofer);

    WhenModal({[](QDialog& d) {
        Find<QComboBox>(d, "window")->setCurrentIndex(3);
        ClickOk(d);
    }});
    Frame().RouteCommand(kCmdFft);
    auto* fft = static_cast<CDataSet*>(drivers->FindByName("Woofer.Fft", false));
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->GetDomain(), DatasetDomain::Frequency);
    auto* view = dynamic_cast<CDaxDataView*>(Frame().ActiveView());
    ASSERT_NE(view, nullptr);
    // The result's window is now the active one. The inverse further down depends on this, since
    // it is routed to the active view and must work on Woofer.Fft.
    EXPECT_EQ(view->GetObjectId(), fft->GetID());
    view->resize(640, 400);
    Keep(*view, "dataset_view.png");
    ASSERT_NE(view->GetChart(), nullptr);
    ASSERT_GE(view->GetChart()->GetLineCount(), 1);
    EXPECT_EQ(view->GetChart()->GetLineDataset(0), fft);

    WhenModal({[](QDialog& d) {
        auto* rate = Find<QComboBox>(d, "rate");
        // The box already holds a text; selecting it lets the typed 8000 replace it instead of
        // being added to it.
        rate->lineEdit()->selectAll();
        QTest::keyClicks(rate->lineEdit(), "8000");
        ClickOk(d);
    }});
    Frame().RouteCommand(kCmdIfft);
    auto* back = static_cast<CDataSet*>(drivers->FindByName("Woofer.Fft.Ifft", false));
    ASSERT_NE(back, nullptr);
    // 8000 Hz is a step of 0.125 ms, against about 0.0208 ms in the original tone.
    EXPECT_FLOAT_EQ(back->GetXStep(), 1000.0f / 8000);
    EXPECT_EQ(dynamic_cast<CDaxDataView*>(Frame().ActiveView())->GetObjectId(), back->GetID());
}

TEST_F(DataViewTest, ACommandThatCannotRunSaysSoAndRecordsNothing) {
    CDaxlabDoc* doc = SmallProject(Frame());
    // No step: smoothing has no octave to work over.
    CDataSet* flat = Data(doc->GetRootFolder(), "Flat", 1, 100, 0, {1000, 2000, 3000});
    Open(*doc, *flat);
    const size_t undo = doc->GetUndoCount();
    // The dialog accepts its values here; the refusal comes from the operation afterwards, as a
    // message and with no undo entry.
    WhenModal({[](QDialog& d) { ClickOk(d); }});
    Frame().RouteCommand(kCmdSmooth);
    EXPECT_EQ(doc->GetUndoCount(), undo);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_NE(env.ui.messages[0].find("\"smooth data\" could not be done"), std::string::npos);

    // A range that ends before it starts is refused in the dialog, which stays open.
    CDataSet* resp = Data(doc->GetRootFolder(), "Resp", 1, 100, 100, {1000, 2000, 3000}, 0);
    Open(*doc, *resp);
    // Both steps meet the same dialog. The refused OK leaves it open, the timer finds it again,
    // and the second step cancels it so that RouteCommand can return.
    WhenModal({[](QDialog& d) {
                   Type(d, "start", "300");
                   Type(d, "end", "100");
                   ClickOk(d);
                   EXPECT_TRUE(d.isVisible());
               },
               [](QDialog& d) { ClickCancel(d); }});
    Frame().RouteCommand(kCmdGroupDelay);
    // One message from the smoothing above and one from the refused range.
    EXPECT_EQ(env.ui.messages.size(), 2u);
    EXPECT_EQ(doc->GetUndoCount(), undo);
}

}  // namespace
