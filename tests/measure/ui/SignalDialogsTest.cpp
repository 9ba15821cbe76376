// The signal dialogs as a user drives them: the generator sheet and its one undoable edit,
// the play and record dialogs on "RecordingInfo", and the measurement dialogs' records,
// refusals and the passive result.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "SignalFixture.h"
#include "core/DaxlabApp.h"
#include "measure/DistortionOps.h"
#include "measure/MeasureStrings.h"
#include "measure/ui/DlgGenerator.h"
#include "measure/ui/DlgMsr.h"
#include "measure/ui/DlgRecord.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/SpinButton.h"

namespace {

// Null when the control is of another widget class. The callers dereference the answer at once, so
// the id and W must match the dialog.
template <class W>
W* Control(QWidget* dialog, int id) {
    return qobject_cast<W*>(FindControl(dialog, id));
}

// Selecting first makes the keys replace the old text. Key events also raise textEdited, which
// setText does not, so handlers that react to a user's edit run as well.
void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Finds OK through the standard button box and so needs no control id, but the dialog must have
// such a box with an OK button.
void ClickOk(QDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Drives the next modal dialog once it shows.
void WhenModal(std::function<void(QDialog*)> drive) {
    // Call this before the code that opens the dialog: the timer fires inside the dialog's own
    // event loop. `drive` is captured by copy because WhenModal has returned by then. It must also
    // close the dialog, or the call that opened it does not return.
    QTimer::singleShot(0, [drive] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        drive(d);
    });
}

// Project() must run before a test uses doc or gen, which are null until then. The root folder
// owns the generator and gen only points at it.
class SignalDialogs : public SignalTest {
protected:
    CDaxlabDoc* Project() {
        doc = Frame().NewDocument();
        auto g = std::make_unique<CGenerator>();
        g->SetName("Sig");
        // Taken before the move, which leaves g empty.
        gen = g.get();
        doc->GetRootFolder().AddChild(std::move(g));
        return doc;
    }
    CDaxlabDoc* doc = nullptr;
    CGenerator* gen = nullptr;
};

TEST_F(SignalDialogs, GeneratorSheetOkIsOneUndoableEditAndNothingWithoutChanges) {
    Project();
    EXPECT_EQ(gen->mlsLength, 1024);
    // The undo counts below are compared with this one, so steps recorded while the project was
    // set up do not matter.
    const size_t undo = doc->GetUndoCount();

    // OK with nothing edited records nothing.
    WhenModal([](QDialog* d) { ClickOk(d); });
    EXPECT_EQ(EditGeneratorProperties(*gen, &Frame()), 0);
    EXPECT_EQ(doc->GetUndoCount(), undo);

    // The slider at its right end gives the longest sequence, shown as it moves.
    WhenModal([](QDialog* d) {
        auto* sheet = static_cast<CDlgGenerator*>(d);
        // The tabs run from 0 to 10, and Page(i) is used below with the same index as its tab.
        EXPECT_EQ(sheet->Tabs()->count(), 11);
        EXPECT_EQ(sheet->Tabs()->tabText(1), "MLS Impulse");
        EXPECT_EQ(sheet->Tabs()->tabText(10), "User Defined");
        sheet->Tabs()->setCurrentIndex(1);
        QSlider* slider = Control<QSlider>(sheet->Page(1), 2256);
        slider->setFocus();
        // End sends a slider to its maximum, here 131072, which is 2 to the 17th against the 1024
        // the generator began with. The label is read before OK, so it has to follow the slider
        // and not the saved value.
        QTest::keyClick(slider, Qt::Key_End);
        EXPECT_EQ(Control<QLabel>(sheet->Page(1), 2286)->text(), "131072");
        ClickOk(d);
    });
    EXPECT_EQ(EditGeneratorProperties(*gen, &Frame()), 1);
    EXPECT_EQ(gen->mlsLength, 131072);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    doc->OnEditUndo();
    // Looked up by name again, so the check does not rely on gen still pointing at the object in
    // the folder after the undo.
    EXPECT_EQ(static_cast<CGenerator*>(doc->GetRootFolder().FindByName("Sig", false))->mlsLength, 1024);
}

TEST_F(SignalDialogs, GeneratorSheetPagesLoadAndSaveTheirFields) {
    Project();
    gen->sampleRate = 44100;
    CDlgGenerator sheet(&Frame());
    sheet.LoadFrom(*gen);
    // The card's rates, with the generator's selected.
    QComboBox* rate = Control<QComboBox>(sheet.Page(0), 2233);
    ASSERT_EQ(rate->count(), 3);
    EXPECT_EQ(rate->currentText(), "44100");
    // A new generator's noise is band-limited pink noise.
    EXPECT_TRUE(Control<QRadioButton>(sheet.Page(2), 2501)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(sheet.Page(2), 2226)->isChecked());

    Type(Control<QLineEdit>(sheet.Page(5), 2196), "90");
    Control<QComboBox>(sheet.Page(0), 2340)->setCurrentIndex(4);
    Control<QLineEdit>(sheet.Page(10), 2355)->setText("/tmp/x.wav");
    QTest::mouseClick(Control<QPushButton>(sheet.Page(10), 2036), Qt::LeftButton);
    QTest::mouseClick(Control<QRadioButton>(sheet.Page(2), 2227), Qt::LeftButton);
    // Editing a noise frequency chooses the band.
    QTest::mouseClick(Control<QRadioButton>(sheet.Page(2), 2500), Qt::LeftButton);
    Type(Control<QLineEdit>(sheet.Page(2), 2086), "5000");
    EXPECT_TRUE(Control<QRadioButton>(sheet.Page(2), 2501)->isChecked());
    // A tone's amplitude spin steps its field.
    Control<CSpinButton>(sheet.Page(8), 2107)->Step(1);

    // Saving into a duplicate leaves gen with its old values, which the tone level checks below
    // compare against.
    std::unique_ptr<CNamed> copy = gen->Duplicate();
    auto& g = static_cast<CGenerator&>(*copy);
    // A mark that would still be there if SaveTo skipped the path.
    g.wavePath = "kept?";
    sheet.SaveTo(g);
    EXPECT_EQ(g.sinePhase, 90.0f);
    EXPECT_EQ(g.type, kSignalSine);
    EXPECT_EQ(g.wavePath, "");
    EXPECT_EQ(g.noiseWhite, 1);
    EXPECT_EQ(g.noiseBandLimited, 1);
    EXPECT_EQ(g.noiseEnd, 5000.0f);
    EXPECT_EQ(g.sampleRate, 44100);
    // Spin 2107 belongs to toneLevels[2]. The unchanged level beside it shows that the step did
    // not reach the wrong tone.
    EXPECT_GT(g.toneLevels[2], gen->toneLevels[2]);
    EXPECT_EQ(g.toneLevels[1], gen->toneLevels[1]);

    // Each page is made current before the picture is taken, because a tab widget draws only its
    // current page.
    for (int i = 0; i < sheet.Tabs()->count(); ++i) {
        sheet.Tabs()->setCurrentIndex(i);
        SavePicture(sheet, "generator_sheet_" + std::to_string(i) + ".png");
    }
}

TEST_F(SignalDialogs, RecordDialogEditsItsFieldsOfTheStoredRecord) {
    RecordingInfo stored;
    stored.volume = 70;
    stored.dataType = 1;
    stored.dataChannel = 1;
    stored.referenceChannel = 0;
    // No control shows this field. The value comes through only if Save keeps the parts of the
    // stored record that the dialog does not edit.
    stored.reserved1 = 42;
    env.app->SetRecordingInfo(stored);

    CDlgRecord dlg(&Frame());
    dlg.Load();
    EXPECT_EQ(Control<QLineEdit>(&dlg, 2369)->text(), "70");
    EXPECT_TRUE(Control<QRadioButton>(&dlg, 2227)->isChecked());
    EXPECT_EQ(Control<QComboBox>(&dlg, 2054)->currentIndex(), 1);
    // A time spin steps by 0.01 s and never below 0.
    Type(Control<QLineEdit>(&dlg, 2200), "0.005");
    Control<CSpinButton>(&dlg, 2106)->Step(-1);
    // 0.005 less one step of 0.01 would be -0.005, so the field stops at 0.
    EXPECT_EQ(Control<QLineEdit>(&dlg, 2200)->text(), "0.000");
    Type(Control<QLineEdit>(&dlg, 2238), "0.5");
    // Two steps of 0.01 on 0.5 give the 0.52 expected in recordSeconds.
    Control<CSpinButton>(&dlg, 2107)->Step(2);
    QTest::mouseClick(Control<QCheckBox>(&dlg, 2177), Qt::LeftButton);

    // An impedance recording with data and calibration on one input is refused.
    Control<QComboBox>(&dlg, 2031)->setCurrentIndex(1);
    ClickOk(&dlg);
    // A dialog that nobody has answered also has result 0, so it is the message checked next that
    // proves the refusal.
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], LoadString(6589));
    // The data channel is still 1, so calibration on 2 no longer clashes and the same OK goes
    // through.
    Control<QComboBox>(&dlg, 2031)->setCurrentIndex(2);
    ClickOk(&dlg);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    dlg.Save();

    RecordingInfo after;
    env.app->GetRecordingInfo(after);
    EXPECT_EQ(after.playSeconds, 0.0f);
    EXPECT_FLOAT_EQ(after.recordSeconds, 0.52f);
    EXPECT_EQ(after.playOutput, 0);
    EXPECT_EQ(after.referenceChannel, 2);
    EXPECT_EQ(after.reserved1, 42.0f);  // not the dialog's to change
    SavePicture(dlg, "record_dialog.png");

    CDlgPlayOptions play(&Frame());
    play.Load();
    Type(Control<QLineEdit>(&play, 2369), "35");
    Control<CSpinButton>(&play, 2105)->Step(1);
    Control<QComboBox>(&play, 2193)->setCurrentIndex(0);
    ClickOk(&play);
    play.Save();
    env.app->GetRecordingInfo(after);
    // 35 was typed and the spin added one step of 1.
    EXPECT_EQ(after.volume, 36.0f);
    EXPECT_EQ(after.outputChannels, 0);
    EXPECT_EQ(after.playOutput, 1);  // playing plays
    EXPECT_EQ(after.referenceChannel, 2);
    SavePicture(play, "play_options.png");
}

TEST_F(SignalDialogs, DistortionDialogRefusesWhatCannotBeMeasured) {
    CDlgMsrDistortion dlg(&Frame());
    dlg.LoadFrom(LoadDistortionInfo());
    // The record's defaults.
    EXPECT_TRUE(Control<QRadioButton>(&dlg, 2503)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dlg, 2140)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(&dlg, 2181)->text(), "5");
    SavePicture(dlg, "distortion_dialog.png");

    struct Case {
        const char* what;
        std::function<void()> edit;
        uint32_t message;
    };
    auto text = [&](int id, const char* t) { Type(Control<QLineEdit>(&dlg, id), t); };
    // The cases share one dialog and run in this order. Each one starts by repairing the field the
    // case before it spoiled, 5 points and then 1000 in field 2093, so that only its own fault is
    // left to refuse. A case that is added or moved has to keep that chain.
    const Case cases[] = {
        {"no points", [&] { text(2181, "0"); }, 6590},
        {"1001 points", [&] { text(2181, "1001"); }, 6590},
        {"a frequency run that falls",
         [&] {
             text(2181, "5");
             QTest::mouseClick(Control<QRadioButton>(&dlg, 2504), Qt::LeftButton);
             text(2093, "20");
         },
         6591},
        {"a power run that falls",
         [&] {
             text(2093, "1000");
             QTest::mouseClick(Control<QRadioButton>(&dlg, 2505), Qt::LeftButton);
             text(2211, "0.1");
         },
         6592},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that exactly one message means one refusal by this OK.
        env.ui.messages.clear();
        c.edit();
        ClickOk(&dlg);
        EXPECT_EQ(dlg.result(), 0) << c.what;
        ASSERT_EQ(env.ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(env.ui.messages[0], LoadString(c.message)) << c.what;
    }
    // The default power run's top step needs 200 %: a warning, and Cancel stays.
    text(2211, "10");
    env.ui.messages.clear();
    // The answers are used in order: the first OK meets Cancel and leaves the dialog open, the
    // second meets OK and closes it.
    env.ui.answers = {UserInterface::kAnswerCancel, UserInterface::kAnswerOk};
    ClickOk(&dlg);
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_NE(env.ui.messages[0].find("201 %"), std::string::npos) << env.ui.messages[0];
    ClickOk(&dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    MsrDistortionInfo p;
    dlg.SaveTo(p);
    // Style 2 is the power run, still selected from the last case through button 2505.
    EXPECT_EQ(p.Style, 2);
    EXPECT_EQ(p.EndPower, 10.0f);

    CDlgMsrIntermod im(&Frame());
    im.LoadFrom(LoadIntermodInfo());
    // The only field changed since the record was loaded, so the refusal comes from this value.
    Type(Control<QLineEdit>(&im, 2092), "20k");
    env.ui.messages.clear();
    ClickOk(&im);
    EXPECT_EQ(im.result(), 0);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], LoadString(6594));
    SavePicture(im, "intermod_dialog.png");
}

TEST_F(SignalDialogs, PassiveResultIsShownAfterTheCompletionReturns) {
    struct Case {
        PassiveResult result;
        // A null resistance means the text of that label is not checked.
        const char *type, *value, *resistance;
        // resistanceShown is compared with whether the two resistance labels are enabled, while
        // note is compared with whether the note is hidden.
        bool resistanceShown, note;
    };
    // The first number picks the kind: 0 capacitor, 1 inductor, 2 resistor. The value is in base
    // units and the text scales it, so 1e-7 reads "100.00 nF" and a resistance of 0.05 reads
    // "50.00 mOhms".
    const Case cases[] = {
        {{0, 1e-7f, 0.05f, PassiveResult::kMeasured}, "Capacitor", "100.00 nF", "50.00 mOhms", true, false},
        {{1, 1e-3f, 0.5f, PassiveResult::kOutsideJigRange}, "Inductor", "1.00 mH", "500.00 mOhms", true, true},
        {{2, 8.2f, 0.0f, PassiveResult::kMeasured}, "Resistor", "8.20 Ohms", nullptr, false, false},
    };
    for (const Case& c : cases) {
        CDlgMsrPassive dlg(&Frame());
        dlg.Show(c.result);
        EXPECT_EQ(Control<QLabel>(&dlg, 2340)->text(), c.type);
        EXPECT_EQ(Control<QLabel>(&dlg, 2357)->text(), c.value);
        if (c.resistance) EXPECT_EQ(Control<QLabel>(&dlg, 2194)->text(), c.resistance);
        EXPECT_EQ(Control<QLabel>(&dlg, 2194)->isEnabled(), c.resistanceShown);
        EXPECT_EQ(Control<QLabel>(&dlg, 2388)->isEnabled(), c.resistanceShown);
        // isHidden reports the label's own state. isVisible would also be false whenever the
        // dialog itself is not on the screen.
        EXPECT_EQ(!dlg.findChild<QLabel*>("passiveNote")->isHidden(), c.note);
        if (c.note) SavePicture(dlg, "passive_dialog.png");
    }

    // The result is only posted: nothing modal runs inside the card's completion.
    int shown = 0;
    PostPassiveResult({0, 4.7e-6f, 0.1f, PassiveResult::kMeasured});
    // Checked before the event loop runs again, so a window opened directly by the call above
    // would be caught here.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Queued after the result was posted, so that the dialog is already up when the driver looks
    // for it.
    WhenModal([&](QDialog* d) {
        ++shown;
        EXPECT_EQ(Control<QLabel>(d, 2357)->text(), "4.70 uF");
        ClickOk(d);
    });
    // The pump gives up after 200 rounds, so a dialog that never comes fails the count below
    // instead of blocking the test.
    PumpUntil([&] { return shown > 0; });
    EXPECT_EQ(shown, 1);
    // No value: a message says so.
    env.ui.messages.clear();
    // This outcome goes through the recorded messages and not a dialog, so no driver is queued for
    // it.
    PostPassiveResult({0, 0.0f, 0.0f, PassiveResult::kNoValue});
    PumpUntil([&] { return !env.ui.messages.empty(); });
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], LoadString(kStrNoPassiveValue));
}

}  // namespace
