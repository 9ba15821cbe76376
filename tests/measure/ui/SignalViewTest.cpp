// The signal view driven through the main window's commands on the simulated card: what it
// charts, play and record, every measurement with its result, and the dialog commands.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "SignalFixture.h"
#include "charts/SubChart.h"
#include "core/DaxlabApp.h"
#include "measure/DistortionOps.h"
#include "measure/MeasureStrings.h"
#include "measure/ui/DaxGenView.h"
#include "measure/ui/DlgMsr.h"
#include "charts/ui/ChartsUi.h"
#include "measure/ui/SignalWindows.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/ChildFrame.h"
#include "shell/ControlIds.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void ClickButton(QDialog* d, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

// Drives the next modal dialog once it shows (a posted one may take a while).
void WhenModal(std::function<void(QDialog*)> drive, int tries = 2000) {
    // The first look is queued with no delay, so this must be called before the command that opens
    // the dialog: the timer then fires inside the dialog's own event loop. Later looks come 5 ms
    // apart, 2000 of them, which gives a slow dialog about 10 seconds.
    QTimer::singleShot(tries == 2000 ? 0 : 5, [drive, tries] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d && tries > 0) return WhenModal(drive, tries - 1);
        ASSERT_NE(d, nullptr);
        drive(d);
    });
}

class SignalView : public SignalTest {
protected:
    // The window kinds are registered before OpenResourceView, so that the generator has a view to
    // open. That view is then the active one, and the cast proves it is the signal view that the
    // tests ask about pending work.
    void SetUp() override {
        SignalTest::SetUp();
        RegisterChartsUi();
        RegisterSignalWindows();
        doc = Frame().NewDocument();
        Frame().resize(1000, 700);
        Frame().show();
        gen = static_cast<CGenerator*>(doc->GetMeasurementGenerator());
        ASSERT_NE(doc->OpenResourceView(gen), 0);
        view = dynamic_cast<CDaxGenView*>(Frame().ActiveView());
        ASSERT_NE(view, nullptr);
    }
    // The viewer is set through a free function and not held by the fixture, so it is cleared here
    // before the base fixture is torn down.
    void TearDown() override {
        SetPassiveResultViewer(nullptr);
        SignalTest::TearDown();
    }
    // Routes the command and pumps events until the view has nothing pending. A command that
    // starts no measurement meets that condition at once, so a true result does not prove that
    // something ran; check the data as well.
    bool Run(uint32_t command) {
        Frame().RouteCommand(command);
        return PumpUntil([&] { return !view->HasPendingMeasurement(); });
    }
    bool Busy() const { return GetApp()->GetAppBusyFlag() != 0; }
    // The names of the datasets the view charts.
    std::vector<std::string> Charted() {
        std::vector<std::string> names;
        if (CSubChart* chart = view->GetChart())
            for (int i = 0; i < chart->GetLineCount(); ++i)
                if (CDataSet* d = chart->GetLineDataset(i)) names.push_back(d->GetName());
        return names;
    }
    // Reads the stored record, changes it and writes it back, so fields the caller leaves alone
    // keep their values.
    void StoreRecording(const std::function<void(RecordingInfo&)>& change) {
        RecordingInfo info;
        env.app->GetRecordingInfo(info);
        change(info);
        env.app->SetRecordingInfo(info);
    }
    // Data on the right input, the reference on the left.
    void DataOnTheRight() {
        // The setting and the rig have to change together: swapping just one would feed the
        // reference to the input read as data, and the impedance would come out wrong.
        MeasureSettings m;
        env.app->GetMeasureSettings(m);
        m.reverseChannels = 1;
        env.app->SetMeasureSettings(m);
        card.rig.swapInputs = true;
    }

    CDaxlabDoc* doc = nullptr;
    CGenerator* gen = nullptr;
    CDaxGenView* view = nullptr;
};

TEST_F(SignalView, ImpedanceOfAResistorIsChartedFlat) {
    DataOnTheRight();
    Resistor(6.8);
    StoreRecording([](RecordingInfo& r) { r.dataType = 1; });
    Frame().RouteCommand(32897);  // Show > Right Input
    EXPECT_TRUE(Frame().QueryCommand(32897).checked);
    EXPECT_FALSE(Frame().QueryCommand(32895).checked);
    ASSERT_TRUE(Run(32958));
    EXPECT_FALSE(Busy());
    ASSERT_EQ(Charted(), std::vector<std::string>{"Measurement.in.r.Fft.Z"});
    CDataSet* z = DataSetNamed(*doc, "Measurement.in.r.Fft.Z");
    ASSERT_NE(z, nullptr);
    for (double f : {100.0, 1000.0, 5000.0, 15000.0})
        EXPECT_NEAR(z->GetAmplitude(z->IndexOf(f), 1), 6.8, 6.8 * 0.01) << f;
    EXPECT_NE(DataSetNamed(*doc, "Measurement.Impedance"), nullptr);

    // The picture: a driver on the jig (resonance at 100 Hz, voice-coil inductance above).
    card.impedance = [](double f) {
        const std::complex<double> jw(0, 2 * kPi * f);
        const double res = 30, cmes = 1.59e-4, lces = 0.0159;
        return 6.8 + jw * 0.1e-3 + 1.0 / (1.0 / res + 1.0 / (jw * lces) + jw * cmes);
    };
    // z still points at the dataset of the first run, so the checks below also need the second run
    // to refill that object rather than replace it.
    ASSERT_TRUE(Run(32958));
    EXPECT_GT(z->GetAmplitude(z->IndexOf(100.0), 1), 25.0);
    // At 1 kHz the capacitor all but shorts the resonance, leaving about -j1.01 ohms, and the coil
    // adds j0.63. With 6.8 ohms in series the magnitude is about 6.85, inside the 0.5 allowed.
    EXPECT_NEAR(z->GetAmplitude(z->IndexOf(1000.0), 1), 6.8, 0.5);
    view->parentWidget()->resize(800, 600);
    Settle();
    QImage img(view->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before the view paints over it.
    img.fill(Qt::white);
    view->render(&img);
    std::filesystem::create_directories(ArtefactDir());
    ASSERT_TRUE(img.save(QString::fromStdString((ArtefactDir() / "signal_view.png").string()), "PNG"));
    // The chart drew a line: not every pixel is the background.
    int differing = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) differing += img.pixel(x, y) != img.pixel(0, 0);
    EXPECT_GT(differing, 100);
}

TEST_F(SignalView, ShowCommandsChartTheInputTheirLabelsName) {
    Resistor(6.8);
    StoreRecording([](RecordingInfo& r) {
        r.dataType = 2;
        r.outputChannels = 2;  // the rig hangs on the left output
        r.playSeconds = 0.3f;
        r.recordSeconds = 0.6f;
    });
    ASSERT_TRUE(Run(32905));  // Record Again
    struct Case {
        uint32_t command;
        std::vector<std::string> charted;
    };
    const Case cases[] = {
        {32895, {"Measurement.in.l"}},
        {32897, {"Measurement.in.r"}},
        {32894, {"Measurement.in.r", "Measurement.in.l"}},
        {32896, {"Measurement.Output"}},
    };
    // One recording serves all four cases; the commands only choose what is charted. Comparing the
    // whole list shows that a command replaces the former lines and does not add to them. With
    // both inputs the right one comes first.
    for (const Case& c : cases) {
        Frame().RouteCommand(c.command);
        EXPECT_EQ(Charted(), c.charted) << c.command;
        EXPECT_TRUE(Frame().QueryCommand(c.command).checked) << c.command;
    }
}

TEST_F(SignalView, RecordAndPlayCommands) {
    Resistor(6.8);
    card.noise = 20;  // without output the inputs hear only noise
    // Record with no output, then Loop Record, then Stop.
    WhenModal([](QDialog* d) {
        qobject_cast<QCheckBox*>(FindControl(d, 2177))->setFocus();
        QTest::keyClick(qobject_cast<QCheckBox*>(FindControl(d, 2177)), Qt::Key_Space);
        ClickButton(d, QDialogButtonBox::Ok);
    });
    const size_t undo = doc->GetUndoCount();
    // The dialog driver is queued above, since Run does not return until the dialog has closed and
    // the recording has ended.
    ASSERT_TRUE(Run(32904));
    EXPECT_EQ(card.CallCount(SimCall::kWriteOutput), 0);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    Frame().RouteCommand(32900);
    // Every pass records again, playing nothing, until Stop.
    PumpUntil([&] { return card.RecordingsRendered() >= 4; });
    EXPECT_GE(card.RecordingsRendered(), 4);
    EXPECT_TRUE(view->HasPendingMeasurement());
    EXPECT_TRUE(Busy());
    // No events are pumped after this, so Stop has to clear the pending measurement and the busy
    // flag before it returns.
    Frame().RouteCommand(kIdStop);
    EXPECT_FALSE(view->HasPendingMeasurement());
    EXPECT_FALSE(Busy());
    EXPECT_EQ(card.CallCount(SimCall::kWriteOutput), 0);
    // However many passes the loop made, it counts as a single undo step.
    EXPECT_EQ(doc->GetUndoCount(), undo + 2);

    // Play Again after Loop Play plays once.
    Frame().RouteCommand(32899);
    ASSERT_TRUE(view->HasPendingMeasurement());
    EXPECT_EQ(view->Measurement().Pending()->Settings.loopPlay, 1);
    // The loop is still playing here, so Play Again has to replace the pending play, and the loop
    // setting must not carry over to it.
    Frame().RouteCommand(32902);
    ASSERT_TRUE(view->HasPendingMeasurement());
    EXPECT_EQ(view->Measurement().Pending()->Settings.loopPlay, 0);
    EXPECT_TRUE(Busy());
    Frame().RouteCommand(kIdStop);
    EXPECT_FALSE(Busy());

    // Convert: the output as a dataset, the same one each time, and the project modified.
    doc->SetModifiedFlag(false);
    Frame().RouteCommand(32898);
    CDataSet* out = DataSetNamed(*doc, "Measurement.out");
    ASSERT_NE(out, nullptr);
    EXPECT_GT(out->GetCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    Frame().RouteCommand(32898);
    EXPECT_EQ(DataSetNamed(*doc, "Measurement.out"), out);
}

TEST_F(SignalView, EveryMeasureCommandSavesItsResultBesideTheGenerator) {
    Resistor(6.8);
    card.rig.wiring = SimRig::kJig;
    struct Case {
        uint32_t command;
        const char* result;
    };
    const Case cases[] = {
        {32813, "Measurement.Frequency"},    {32817, "Measurement.Impedance"},
        {32821, "Measurement.Mic Response"}, {32828, "Measurement.Pulse"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(c.command)) << c.command;
        EXPECT_NE(DataSetNamed(*doc, c.result), nullptr) << c.result;
    }
    env.app->SetMarkerSettings(0, MarkerEntry{1, 0.0f, 20.0f});
    ASSERT_TRUE(Run(32816));
    EXPECT_NE(DataSetNamed(*doc, "Measurement.Mic Gated"), nullptr);
}

TEST_F(SignalView, DistortionDialogBuildsTheMeasurementOnOkOnly) {
    card.rig.wiring = SimRig::kDirect;
    card.a2 = 0.05;
    const int32_t type = gen->type, rate = gen->sampleRate;
    const size_t undo = doc->GetUndoCount();
    // Cancel changes nothing, not even the measurement generator.
    WhenModal([](QDialog* d) { ClickButton(d, QDialogButtonBox::Cancel); });
    Frame().RouteCommand(32809);
    EXPECT_EQ(gen->type, type);
    EXPECT_EQ(gen->sampleRate, rate);
    EXPECT_EQ(doc->GetUndoCount(), undo);
    EXPECT_FALSE(view->HasPendingMeasurement());

    // A spectrum at 1 kHz (on a bin of the transform): the second harmonic stands beside
    // the generator at its known level.
    WhenModal([](QDialog* d) {
        auto type = [d](int id, const char* text) {
            auto* edit = qobject_cast<QLineEdit*>(FindControl(d, id));
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        type(2187, "999.957");
        type(2374, "100");
        ClickButton(d, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(Run(32809));
    EXPECT_NEAR(LoadDistortionInfo().Frequency, 999.957, 1e-3);
    CDataSet* hd = DataSetNamed(*doc, "Measurement.Harmonic Distortion");
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->GetParent(), gen->GetParent());
    // a is the tone's peak as a fraction of full scale. Squaring a sine of peak a gives a second
    // harmonic of a2 * a * a / 2, and relative to the tone that is a2 * a / 2: with a near 1 it
    // would be 0.05 / 2, or 2.5 percent.
    const double a = card.LeftVolume() / 65535.0 * 32767 / 32768;
    EXPECT_NEAR(hd->GetMaximumIn(1, 1.98 * 999.957, 2.02 * 999.957), 100 * card.a2 * a / 2, 0.02);

    // The default power run: warned, and the card is never asked for more than full volume.
    StoreDistortionInfo(MsrDistortionInfo());
    WhenModal([](QDialog* d) {
        QTest::mouseClick(qobject_cast<QRadioButton*>(FindControl(d, 2505)), Qt::LeftButton);
        ClickButton(d, QDialogButtonBox::Ok);
    });
    env.ui.messages.clear();
    ASSERT_TRUE(Run(32809));
    ASSERT_FALSE(env.ui.messages.empty());
    EXPECT_NE(env.ui.messages[0].find("201 %"), std::string::npos) << env.ui.messages[0];
    // The volume is a 16-bit number with 0xFFFF as full; a run that asks for 201 percent has to
    // end at the top of that range and must not wrap to a low value.
    EXPECT_GE(card.LeftVolume(), 0xFFFE);
    CDataSet* second = DataSetNamed(*doc, "Measurement.2nd Harmonic");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCount(), 5);

    // Intermodulation with its tones in the wrong order is refused in the dialog.
    WhenModal([&](QDialog* d) {
        auto* f = qobject_cast<QLineEdit*>(FindControl(d, 2092));
        f->selectAll();
        QTest::keyClicks(f, "20k");
        ClickButton(d, QDialogButtonBox::Ok);
        // OK must leave the dialog open. Cancel then closes it, since otherwise RouteCommand would
        // never return.
        EXPECT_TRUE(d->isVisible());
        ClickButton(d, QDialogButtonBox::Cancel);
    });
    Frame().RouteCommand(32820);
    EXPECT_FALSE(view->HasPendingMeasurement());
}

TEST_F(SignalView, PassiveComponentValueIsShownOnceTheCompletionReturns) {
    card.rig.wiring = SimRig::kJig;
    MeasureSettings m;
    env.app->GetMeasureSettings(m);
    m.seriesResistance = 0;
    env.app->SetMeasureSettings(m);
    // The rig uses the same reference resistor as the stored setting; a mismatch would scale the
    // measured impedance, and with it the shown value, by their ratio.
    card.rig.referenceResistor = m.referenceResistor;
    auto capacitor = [](double c) {
        // c is captured by value because the returned function outlives this call. At 1 kHz 4.7 uF
        // gives about -j33.9 ohms and 0.1 uF about -j1592.
        return [c](double f) { return std::complex<double>(0, -1 / (2 * kPi * f * c)); };
    };
    struct Case {
        double farads;
        const char* value;
        bool note;
    };
    const Case cases[] = {{4.7e-6, "4.7", false}, {1e-7, nullptr, true}};
    for (const Case& c : cases) {
        card.impedance = capacitor(c.farads);
        QString value;
        bool note = false;
        WhenModal([&](QDialog* d) {
            value = qobject_cast<QLabel*>(FindControl(d, 2357))->text();
            note = !d->findChild<QLabel*>("passiveNote")->isHidden();
            ClickButton(d, QDialogButtonBox::Ok);
        });
        Frame().RouteCommand(32823);
        // The dialog may open after RouteCommand has returned, so the wait is for the text the
        // driver copies out. It also keeps value and note alive for the lambda that refers to
        // them.
        PumpUntil([&] { return !value.isEmpty(); });
        ASSERT_FALSE(value.isEmpty()) << c.farads;
        EXPECT_TRUE(value.endsWith("F")) << value.toStdString();
        EXPECT_EQ(note, c.note) << c.farads;
        if (c.value) {
            // The number ends at the first space: "4.70 uF" reads as 4.70, and 4.653 to 4.747 is
            // accepted.
            const double shown = value.left(value.indexOf(' ')).toDouble();
            EXPECT_NEAR(shown, 4.7, 4.7 * 0.01) << value.toStdString();
            EXPECT_TRUE(value.contains(" u")) << value.toStdString();
        } else {
            EXPECT_TRUE(value.contains(" n") || value.contains(" u")) << value.toStdString();
        }
    }
}

}  // namespace
