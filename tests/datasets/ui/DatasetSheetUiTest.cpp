// The "Dataset Properties" sheet, opened through the Properties command as a user does.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "DatasetUiSupport.h"
#include "shell/PropertyEditors.h"

namespace {

// Opens the property sheet on a dataset, lets a test fill it in, and compares the points, axis,
// mode and undo count with those before. Edit answers 1 when the sheet was closed with OK and 0
// when it was cancelled. Changing the mode or the count converts the stored points, so the tests
// check that this happens when asked for and not otherwise.
class DatasetSheetUiTest : public DatasetUiTest {
protected:
    // Opens the sheet on `ds` and lets `fill` work on it; answers the editor's result.
    int Edit(CDataSet& ds, std::function<void(QDialog&)> fill) {
        // The step is queued first because the next call blocks until the sheet closes.
        WhenModal({std::move(fill)});
        return EditResourceProperties(ds, frame.get());
    }
};

TEST_F(DatasetSheetUiTest, OkWithoutAChangeLeavesEveryPointAsItWas) {
    CDaxlabDoc* doc = SmallProject(Frame());
    std::vector<int32_t> amps(600000);
    // A sawtooth from -5000 to 7688 that repeats every 977 points, so lost, shifted or resampled
    // points would show.
    for (size_t i = 0; i < amps.size(); ++i) amps[i] = static_cast<int32_t>(i % 977) * 13 - 5000;
    // A start and step no short decimal shows exactly.
    CDataSet* big = Data(doc->GetRootFolder(), "Big", 0, 0.1234567f, static_cast<float>(1000.0 / 48000), amps);
    CDataSet* tiny = Data(doc->GetRootFolder(), "Tiny", 1, 3, 1, {42});
    for (CDataSet* ds : {big, tiny}) {
        // Copies, since the edit works on the dataset itself.
        const std::vector<int32_t> a = ds->Amplitudes(), p = ds->Phases();
        const float start = ds->GetXStart(), step = ds->GetXStep();
        EXPECT_EQ(Edit(*ds, [](QDialog& d) { ClickOk(d); }), 1) << ds->GetName();
        EXPECT_EQ(ds->Amplitudes(), a);
        EXPECT_EQ(ds->Phases(), p);
        // Compared exactly: reading the rounded text back from the field would already change the
        // value.
        EXPECT_EQ(ds->GetXStart(), start);
        EXPECT_EQ(ds->GetXStep(), step);
    }
    EXPECT_EQ(doc->GetUndoCount(), 2u);  // each OK is still an edit
}

TEST_F(DatasetSheetUiTest, ModeCountAndUndo) {
    CDaxlabDoc* doc = SmallProject(Frame());
    CDataSet* ds = Data(doc->GetRootFolder(), "Response", 1, 100, 1, {20000, 0}, 0);
    ASSERT_EQ(Edit(*ds,
                   [](QDialog& d) {
                       d.findChild<QTabWidget*>()->setCurrentIndex(1);
                       Keep(d, "dataset_sheet.png");
                       Find<QComboBox>(d, "mode")->setCurrentIndex(3);
                       ClickOk(d);
                   }),
              1);
    // From decibels to a linear value: 20 dB is 10^(20/20) = 10, stored as 10000, and 0 dB is 1,
    // stored as 1000.
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{10000, 1000}));
    EXPECT_EQ(ds->GetModeValue(), 3);

    std::vector<int32_t> ramp(1000);
    for (int i = 0; i < 1000; ++i) ramp[i] = 1000 + 2 * i;
    CDataSet* long1 = Data(doc->GetRootFolder(), "Ramp", 1, 5, 1, ramp);
    ASSERT_EQ(Edit(*long1,
                   [](QDialog& d) {
                       Find<QPlainTextEdit>(d, "description")->setPlainText("halved");
                       Type(d, "count", "500");
                       // Typing a count must by itself select the choice that goes by count, or OK
                       // would not use the 500.
                       EXPECT_TRUE(Find<QRadioButton>(d, "byCount")->isChecked());
                       ClickOk(d);
                   }),
              1);
    EXPECT_EQ(long1->GetCount(), 500);
    // Half the points over the same range take twice the step, and the start stays at 5.
    EXPECT_EQ(long1->GetXStep(), 2.0f);
    EXPECT_EQ(long1->GetXStart(), 5.0f);
    EXPECT_EQ(long1->GetDescription(), "halved");
    doc->OnEditUndo();
    // The 500 points dropped by the edit cannot be computed back from the rest, so the undo must
    // restore the stored ones.
    EXPECT_EQ(long1->Amplitudes(), ramp);
    EXPECT_EQ(long1->GetXStep(), 1.0f);

    // Cancel changes nothing and records nothing.
    const size_t undo = doc->GetUndoCount();
    // The count typed before the cancel must reach neither the dataset nor the undo list.
    EXPECT_EQ(Edit(*long1, [](QDialog& d) {
                  Type(d, "count", "10");
                  ClickCancel(d);
              }),
              0);
    EXPECT_EQ(long1->GetCount(), 1000);
    EXPECT_EQ(doc->GetUndoCount(), undo);
}

}  // namespace
