// The transform, calculate and filter dialogs as a user fills them in.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "DatasetUiSupport.h"
#include "datasets/DatasetCommands.h"
#include "datasets/InPlaceOps.h"
#include "datasets/ui/CalculateDialogs.h"
#include "datasets/ui/DlgFilter.h"
#include "datasets/ui/TransformDialogs.h"
#include "shell/DlgSelectObject.h"
#include "shell/SpinButton.h"
#include "shell/ZcTreeCtrl.h"

namespace {

class TransformDialogsTest : public DatasetUiTest {};

TEST_F(TransformDialogsTest, LimitStartsFromItsDefaultsAndTypingPicksLimitTo) {
    LimitDialog d;
    // The expected texts below are the record's defaults, 0 and 1000.0, so this relies on no limit
    // record having been stored when the test starts.
    d.values = LoadDialogRecord<LimitInfo>(kLimitRecord);
    d.currentMinimum = -3;
    d.currentMaximum = 97;
    CDlgLimit dlg(d);
    dlg.Open();
    EXPECT_EQ(Find<QLineEdit>(dlg, "minimum")->text().trimmed().toStdString(), "0");
    EXPECT_EQ(Find<QLineEdit>(dlg, "maximum")->text().trimmed().toStdString(), "1000.0");
    EXPECT_TRUE(Find<QRadioButton>(dlg, "limitTominimum")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dlg, "limitTomaximum")->isChecked());
    EXPECT_EQ(Find<QLabel>(dlg, "currentmaximum")->text(), "97");
    Keep(dlg, "dialog_limit.png");

    // Both ends are moved to their current values first, so that the typing below has something to
    // change. Typing a minimum brings back limitTominimum alone, which is why the accepted record
    // ends with limitToMinimum 1 and limitToMaximum 0.
    QTest::mouseClick(Find<QRadioButton>(dlg, "useCurrentminimum"), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(dlg, "useCurrentmaximum"), Qt::LeftButton);
    Type(dlg, "minimum", "-6");
    EXPECT_TRUE(Find<QRadioButton>(dlg, "limitTominimum")->isChecked());
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(d.values.minimum, -6.0f);
    EXPECT_EQ(d.values.limitToMinimum, 1);
    EXPECT_EQ(d.values.limitToMaximum, 0);
}

TEST_F(TransformDialogsTest, LimitRunsUndoesAndRedoesAndCancelRecordsNothing) {
    CDaxlabDoc* doc = SmallProject(Frame());
    CDataSet* ds = Data(doc->GetRootFolder(), "Raw", 1, 100, 100, {-5000, 2000, 9000});
    const std::vector<int32_t> before = ds->Amplitudes();

    // The handler has to be queued before QueryParameters, because that call shows the dialog and
    // returns only after it has been closed.
    WhenModal({[](QDialog& d) { ClickCancel(d); }});
    auto op = MakeInPlaceOperation(kCmdLimit, *ds);
    // A result of 1 means the user confirmed. After a cancel the operation is dropped without
    // being run, and the settings still hold no record.
    EXPECT_NE(op->QueryParameters(), 1);
    EXPECT_FALSE(env.settings.GetBinary(kLimitRecord).has_value());

    WhenModal({[](QDialog& d) {
        Type(d, "minimum", "-1");
        Type(d, "maximum", "5");
        ClickOk(d);
    }});
    op = MakeInPlaceOperation(kCmdLimit, *ds);
    ASSERT_EQ(op->QueryParameters(), 1);
    // Run takes ownership, so op must not be used afterwards; the checks go through the dataset
    // and the document instead.
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    // Stored amplitudes are thousandths of the typed unit: -1 and 5 become -1000 and 5000. So
    // -5000 is raised to -1000, 2000 lies inside and stays, and 9000 is lowered to 5000.
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{-1000, 2000, 5000}));
    const std::vector<int32_t> after = ds->Amplitudes();
    doc->OnEditUndo();
    EXPECT_EQ(ds->Amplitudes(), before);
    doc->OnEditRedo();
    EXPECT_EQ(ds->Amplitudes(), after);
    // Undo and redo act on the dataset only; the record saved by the confirmed dialog keeps the
    // typed maximum.
    EXPECT_FLOAT_EQ(LoadDialogRecord<LimitInfo>(kLimitRecord).maximum, 5.0f);
}

TEST_F(TransformDialogsTest, ScaleInvertSmoothAndDelayGiveBackWhatWasChosen) {
    ScaleDialog scale;
    CDlgScale s(scale);
    s.Open();
    EXPECT_TRUE(Find<QRadioButton>(s, "dB")->isChecked());
    // Typing a factor also moves the choice from dB to absolute, so inDb comes back as 0 although
    // neither radio button was clicked.
    Type(s, "factor", "2.5");
    EXPECT_TRUE(Find<QRadioButton>(s, "absolute")->isChecked());
    Find<QComboBox>(s, "method")->setCurrentIndex(2);
    Keep(s, "dialog_scale.png");
    ClickOk(s);
    EXPECT_EQ(scale.values.inDb, 0);
    EXPECT_EQ(scale.values.method, 2);
    EXPECT_FLOAT_EQ(scale.values.factor, 2.5f);

    InvertDialog invert;
    CDlgInvert i(invert);
    i.Open();
    // Only the phase box is clicked. The amplitude flag expected below is already set when the
    // dialog opens and must survive OK.
    QTest::mouseClick(Find<QCheckBox>(i, "invertPhase"), Qt::LeftButton);
    Keep(i, "dialog_invert.png");
    ClickOk(i);
    EXPECT_EQ(invert.values.invertAmplitude, 1);
    EXPECT_EQ(invert.values.invertPhase, 1);

    SmoothDialog smooth;
    // Set before the dialog is built, since Open selects the radio button from it: index 2 checks
    // range2. The custom fraction belongs to index 8, so typing one moves the choice to range8.
    smooth.values.rangeIndex = 2;
    CDlgSmooth m(smooth);
    m.Open();
    EXPECT_TRUE(Find<QRadioButton>(m, "range2")->isChecked());
    Type(m, "customFraction", "12");
    EXPECT_TRUE(Find<QRadioButton>(m, "range8")->isChecked());
    Find<QComboBox>(m, "averaging")->setCurrentIndex(2);
    Keep(m, "dialog_smooth.png");
    ClickOk(m);
    EXPECT_EQ(smooth.values.rangeIndex, 8);
    EXPECT_EQ(smooth.values.averaging, 2);
    EXPECT_FLOAT_EQ(smooth.values.customFraction, 12.0f);

    DelayDialog delay;
    CDlgDelay dl(delay);
    dl.Open();
    EXPECT_TRUE(Find<QCheckBox>(dl, "removeExcess")->isChecked());
    Type(dl, "delayTime", "0.25");
    Keep(dl, "dialog_delay.png");
    ClickOk(dl);
    EXPECT_FLOAT_EQ(delay.values.delayMs, 0.25f);
}

TEST_F(TransformDialogsTest, TruncateShowsTheMarkersAndTypingPicksTheRange) {
    TruncateDialog d;
    d.marker1 = 1500;
    d.marker2 = 12000;
    CDlgTruncate dlg(d);
    dlg.Open();
    EXPECT_EQ(Find<QLabel>(dlg, "marker1")->text().toStdString(), "1500");
    EXPECT_EQ(Find<QLabel>(dlg, "marker2")->text().toStdString(), "12000");
    EXPECT_TRUE(Find<QRadioButton>(dlg, "useMarkers")->isChecked());
    // Asked through findChild because a null result is the expected one: truncating offers the
    // markers or a typed range, but not the entire range.
    EXPECT_EQ(dlg.findChild<QRadioButton*>("useEntireRange"), nullptr);
    // Typing one end is enough to leave the markers, so useMarkers comes back as 0 although marker
    // values were supplied.
    Type(dlg, "end", "300");
    EXPECT_TRUE(Find<QRadioButton>(dlg, "useRange")->isChecked());
    Keep(dlg, "dialog_truncate.png");
    ClickOk(dlg);
    EXPECT_EQ(d.values.useMarkers, 0);
    EXPECT_FLOAT_EQ(d.values.end, 300.0f);
}

TEST_F(TransformDialogsTest, FftCountsThePointsOfTheChosenRangeAndRefusesAnEmptyOne) {
    CDaxlabDoc* doc = SmallProject(Frame());
    // 100 points from 0 in steps of 0.5 ms, so the last one lies at 49.5 ms. The counts below
    // follow from this grid.
    CDataSet* t = Data(doc->GetRootFolder(), "T", 0, 0, 0.5f, std::vector<int32_t>(100, 0));
    FftDialog d;
    d.dataset = t;
    d.marker1 = 10;
    d.marker2 = 20;
    CDlgFft dlg(d);
    dlg.Open();
    auto* points = Find<QLabel>(dlg, "numberOfPoints");
    EXPECT_EQ(points->text(), "100");
    QTest::mouseClick(Find<QRadioButton>(dlg, "useMarkers"), Qt::LeftButton);
    // Both markers count as points: (20 - 10) / 0.5 + 1 = 21.
    EXPECT_EQ(points->text(), "21");
    Type(dlg, "start", "5");
    Type(dlg, "end", "6");
    EXPECT_TRUE(Find<QRadioButton>(dlg, "useRange")->isChecked());
    // The typed range includes its ends too: 5, 5.5 and 6 ms make 3 points.
    EXPECT_EQ(points->text(), "3");
    Find<QComboBox>(dlg, "window")->setCurrentIndex(3);
    Keep(dlg, "dialog_fft.png");

    Type(dlg, "start", "30");  // after the end: no point between them
    ClickOk(dlg);
    // QDialog also reports Rejected while it has not been closed, so this alone does not prove a
    // refusal; the single message below does.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_NE(env.ui.messages[0].find("no points"), std::string::npos);
    // The same dialog is corrected and confirmed again, which shows that the refusal kept it
    // usable. From 2 to the earlier end of 6 there are points, and the window chosen before is
    // still set.
    Type(dlg, "start", "2");
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.values.rangeMode, 2);
    EXPECT_EQ(d.values.window, 3);
    EXPECT_FLOAT_EQ(d.values.startMs, 2.0f);
}

TEST_F(TransformDialogsTest, InverseFftTakesATypedRate) {
    InverseFftDialog d;
    d.suggestedRate = 44100;
    d.marker1 = 99.7f;
    d.marker2 = 20000.4f;
    CDlgIfft dlg(d);
    dlg.Open();
    EXPECT_EQ(Find<QLabel>(dlg, "suggestedRate")->text(), "44100");
    // The fraction is cut off rather than rounded: 99.7 shows as 99.
    EXPECT_EQ(Find<QLabel>(dlg, "marker1")->text(), "99");
    EXPECT_TRUE(Find<QRadioButton>(dlg, "useInput")->isChecked());
    auto* rate = Find<QComboBox>(dlg, "rate");
    // The combo box is editable and already holds text; selecting it makes the typed digits
    // replace that text instead of joining it.
    rate->lineEdit()->selectAll();
    QTest::keyClicks(rate->lineEdit(), "8000");
    EXPECT_TRUE(Find<QRadioButton>(dlg, "useValue")->isChecked());
    Keep(dlg, "dialog_ifft.png");
    ClickOk(dlg);
    EXPECT_EQ(d.values.sampleRate, 8000);
    EXPECT_EQ(d.values.rateSource, 1);
}

TEST_F(TransformDialogsTest, SecondDatasetDialogsShowOnlyDatasetsOfThisProjectAndRefuseAWrongOne) {
    CDaxlabDoc* doc = SmallProject(Frame());
    CFolder& root = doc->GetRootFolder();
    CDataSet* target = Data(root, "Target", 1, 10, 10, {0, 0});
    // Domain 0, while Target and Other share domain 1. This difference is what makes Pulse the
    // wrong partner in the checks below.
    CDataSet* time = Data(root, "Pulse", 0, 0, 1, {0, 0});
    CDataSet* other = Data(root, "Other", 1, 10, 10, {0, 0});

    // A record from another project: its id names nothing here, so nothing shows.
    CombineDialog d;
    d.root = &root;
    d.targetId = target->GetID();
    d.values.otherId = 999999;
    {
        // The block destroys this dialog before d is changed and given to the next one, as a
        // dialog writes into the values it was built on. Here opening alone resets the unknown id
        // to 0.
        CDlgCombine dlg(d);
        dlg.Open();
        EXPECT_EQ(Find<QLabel>(dlg, "target")->text(), "Target");
        EXPECT_TRUE(Find<QLabel>(dlg, "other")->text().isEmpty());
        EXPECT_EQ(d.values.otherId, 0u);
    }
    // Another domain: the message, and the dialog stays open.
    d.values.otherId = time->GetID();
    CDlgCombine dlg(d);
    dlg.Open();
    EXPECT_EQ(Find<QLabel>(dlg, "other")->text(), "Pulse");
    Keep(dlg, "dialog_combine.png");
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "You must select a valid reference dataset to calculate impedance.");
    // The "?" button picks through the select-object dialog.
    WhenModal({[&](QDialog& select) {
        // The cast holds because the button clicked below opens the select-object dialog and no
        // other. The item is found by dataset id, so the handler does not depend on the order of
        // the tree.
        auto* s = static_cast<CDlgSelectObject*>(&select);
        QTreeWidgetItem* item = s->Tree()->FindItem(other->GetID());
        ASSERT_NE(item, nullptr);
        s->Tree()->Tree()->setCurrentItem(item);
        s->accept();
    }});
    QTest::mouseClick(Find<QPushButton>(dlg, "otherChoose"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(dlg, "other")->text(), "Other");
    // Other has the same domain as Target, so the dialog that refused Pulse now accepts without
    // being reopened.
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.values.otherId, other->GetID());

    SpliceDialog sp;
    sp.root = &root;
    sp.datasetA = target->GetID();
    sp.values.datasetB = time->GetID();
    sp.marker1 = 500;
    sp.marker2 = 2000;
    CDlgSplice splice(sp);
    splice.Open();
    EXPECT_EQ(Find<QLabel>(splice, "datasetA")->text(), "Target");
    // Typing a frequency selects choice2, the typed value, over the markers supplied above.
    Type(splice, "spliceFrequency", "800");
    EXPECT_TRUE(Find<QRadioButton>(splice, "choice2")->isChecked());
    Keep(splice, "dialog_splice.png");
    ClickOk(splice);
    EXPECT_EQ(splice.result(), QDialog::Rejected);  // time data is no frequency response
    // Messages add up over the whole test: one from the combine dialog and one from this refusal.
    EXPECT_EQ(env.ui.messages.size(), 2u);

    FrequencyDialog fr;
    fr.root = &root;
    fr.values.referenceId = target->GetID();  // shown: any dataset of the project
    CDlgFreqResponse response(fr);
    response.Open();
    EXPECT_EQ(Find<QLabel>(response, "reference")->text(), "Target");
    Keep(response, "dialog_frequency_response.png");

    ImpedanceDialog z;
    z.root = &root;
    CDlgImpedanceCalc impedance(z);
    impedance.Open();
    Keep(impedance, "dialog_impedance.png");
    // No dataset was chosen, so OK must leave the dialog unaccepted.
    ClickOk(impedance);
    EXPECT_EQ(impedance.result(), QDialog::Rejected);

    GroupDelayDialog g;
    CDlgGroupDelay delay(g);
    delay.Open();
    // The ampersand is Qt's mnemonic mark and is part of what text() returns.
    EXPECT_EQ(Find<QRadioButton>(delay, "useEntireRange")->text(), "&Use entire range");
    Keep(delay, "dialog_group_delay.png");
}

TEST_F(TransformDialogsTest, FilterEnablesWhatTheTypeUsesAndRefusesWhatCannotRun) {
    CDaxlabDoc* doc = SmallProject(Frame());
    // The step is in milliseconds, so 1000 / 44100 gives a rate of 44100 Hz. Half of it is the
    // 22050 Hz named in the message further down.
    CDataSet* t = Data(doc->GetRootFolder(), "T", 0, 0, static_cast<float>(1000.0 / 44100), std::vector<int32_t>(64, 0));
    FilterDialog d;
    d.dataset = t;
    CDlgFilter dlg(d);
    dlg.Open();
    auto* type = Find<QComboBox>(dlg, "2104");
    auto* shape = Find<QComboBox>(dlg, "2102");
    auto* f1 = Find<QLineEdit>(dlg, "2092");
    auto* f2 = Find<QLineEdit>(dlg, "2093");
    auto* ripple = Find<QLineEdit>(dlg, "2245");
    auto* picture = Find<CFilterPicture>(dlg, "2132");
    EXPECT_EQ(Find<QLineEdit>(dlg, "2189")->text(), "2");
    EXPECT_TRUE(f1->isEnabled());
    EXPECT_FALSE(f2->isEnabled());
    EXPECT_FALSE(ripple->isEnabled());
    // Kept as the picture to compare with, so that a change of type can be seen to redraw it.
    const QImage lowPass = picture->grab().toImage();
    type->setCurrentIndex(kHighPass);
    // A low-pass uses the first frequency and a high-pass the second, so the enabled field swaps.
    EXPECT_FALSE(f1->isEnabled());
    EXPECT_TRUE(f2->isEnabled());
    EXPECT_EQ(picture->Type(), kHighPass);
    EXPECT_NE(picture->grab().toImage(), lowPass);
    shape->setCurrentIndex(kShapeChebychev);
    EXPECT_TRUE(ripple->isEnabled());

    // The order's spin stays within 1 to 50.
    auto* spin = Find<CSpinButton>(dlg, "2314");
    // 60 steps up from 2 would reach 62 without a limit; the field stops at 50.
    for (int i = 0; i < 60; ++i) spin->Step(1);
    EXPECT_EQ(Find<QLineEdit>(dlg, "2189")->text(), "50");

    // A band with equal edges, then a low-pass above half the sample rate: each refused.
    type->setCurrentIndex(kBandPass);
    // The band type is set first because it uses both frequencies, while the high-pass before it
    // had the first field disabled. Equal edges are refused since #1 must be strictly lower.
    Type(dlg, "2092", "1000");
    Type(dlg, "2093", "1000");
    Keep(dlg, "dialog_filter.png");
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "Frequency #1 must be less than frequency #2.");
    type->setCurrentIndex(kLowPass);
    Type(dlg, "2092", "30000");
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(env.ui.messages.size(), 2u);
    EXPECT_NE(env.ui.messages[1].find("22050 Hz"), std::string::npos);
    // Typing can pass the limit that holds the spin button, so OK has to check the order itself.
    // The frequency is made valid in the same step, leaving the order as the only reason to
    // refuse.
    Type(dlg, "2189", "60");
    Type(dlg, "2092", "3000");
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_NE(env.ui.messages.back().find("between 1 and 50"), std::string::npos);
    Type(dlg, "2189", "4");
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.values.type, kLowPass);
    // The shape was chosen while the type was high-pass; changing the type and being refused three
    // times must not reset it.
    EXPECT_EQ(d.values.shape, kShapeChebychev);
    EXPECT_EQ(d.values.order, 4);
    EXPECT_FLOAT_EQ(d.values.frequency1, 3000.0f);
}

}  // namespace
