// The properties sheet's effect on a dataset, resampling, and the dataset view's commands.
#include <gtest/gtest.h>

#include <cmath>

#include "datasets/DatasetCommands.h"
#include "datasets/DatasetSheetData.h"
#include "datasets/ResultOps.h"
#include "DatasetOpsSupport.h"

namespace {

class DatasetSheetTest : public DatasetOpsTest {};

// The numbers are raw thousandths. 20 dB is 10^(20/20) = 10 V, stored as 10000, and 0 dB is 1 V,
// stored as 1000, so the conversion back must land on the starting values.
TEST_F(DatasetSheetTest, ModeChangeConvertsEveryAmplitude) {
    CDataSet* ds = Add("W", 0, 1, {20000, 0});
    CDatasetSheetData v;
    v.LoadFrom(*ds);
    EXPECT_EQ(v.count, 2.0f);
    v.mode = static_cast<int>(AmplitudeMode::Volts);
    v.SaveTo(*ds);
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{10000, 1000}));
    v.LoadFrom(*ds);
    v.mode = static_cast<int>(AmplitudeMode::Db20Log);
    v.SaveTo(*ds);
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{20000, 0}));
}

TEST_F(DatasetSheetTest, DomainChangeAddsOrRemovesThePhase) {
    CDataSet* ds = Add("W", 0, 1, {1, 2, 3}, {}, DatasetDomain::Time, AmplitudeMode::Volts);
    CDatasetSheetData v;
    v.LoadFrom(*ds);
    // The sheet holds the domain as an integer, 1 for frequency and 0 for time. Going to frequency
    // adds one zero phase per amplitude; going back drops them and must leave the amplitudes
    // alone.
    v.domain = 1;
    v.SaveTo(*ds);
    EXPECT_EQ(ds->Phases(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(ds->GetDomain(), DatasetDomain::Frequency);
    v.domain = 0;
    v.SaveTo(*ds);
    EXPECT_FALSE(ds->HasPhase());
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(DatasetSheetTest, ResampleKeepsTheSpanAndInterpolates) {
    std::vector<int32_t> amps;
    for (int i = 0; i < 1000; ++i) amps.push_back(1000 + 2 * i);
    CDataSet* ds = Add("W", 5, 1, amps, {}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    // The span of 1000 points at step 1 is kept, so 500 points get step 2. New index 10 lies at x
    // = 25, which was index 20, and 1000 + 2 * 20 = 1040.
    ResampleDataset(*ds, 500);
    EXPECT_EQ(ds->GetCount(), 500);
    EXPECT_EQ(ds->GetXStart(), 5.0f);
    EXPECT_EQ(ds->GetXStep(), 2.0f);
    EXPECT_EQ(ds->GetRawAmplitude(10), 1040);

    // Halfway points of a complex curve come from interpolated real and imaginary parts.
    CDataSet* c = Add("C", 0, 2, {1000, 1000}, {0, 90000}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    // Index 1 now falls midway between 1 at 0 degrees and 1 at 90 degrees. Averaging the parts
    // gives 0.5 + 0.5j, magnitude 0.707 and phase 45 degrees; averaging the magnitudes would give
    // 1000 instead.
    ResampleDataset(*c, 4);
    EXPECT_EQ(c->GetXStep(), 1.0f);
    EXPECT_NEAR(c->GetRawAmplitude(1), 707, 1);
    EXPECT_NEAR(c->GetRawPhase(1), 45000, 1);

    // Zero, negative and too large counts are refused, and the four points stay.
    for (int n : {0, -5, (1 << 24) + 1}) {
        ResampleDataset(*c, n);
        EXPECT_EQ(c->GetCount(), 4) << n;
    }
}

TEST_F(DatasetSheetTest, RangeChangeResamplesOnTheSameStep) {
    CDataSet* ds = Add("W", 0, 1, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}, {},
                       DatasetDomain::Time, AmplitudeMode::Volts);
    CDatasetSheetData v;
    v.LoadFrom(*ds);
    EXPECT_EQ(v.end, 9.0f);
    // With byCount at 0 the start and end fields describe the new range. The step stays 1, so
    // start 2 and end 9 give (9 - 2) / 1 = 7 points, at x = 2 to 8.
    v.byCount = 0;
    v.start = 2;
    std::unique_ptr<CDataSet> untouched = ds->DuplicateDataSet();
    v.SaveTo(*untouched);  // not edited by the user: the range stands
    EXPECT_EQ(untouched->Amplitudes(), ds->Amplitudes());
    v.rangeEdited = true;
    v.SaveTo(*ds);
    EXPECT_EQ(ds->GetXStart(), 2.0f);
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{2000, 3000, 4000, 5000, 6000, 7000, 8000}));
}

TEST_F(DatasetSheetTest, OnlyAnEditedCountResamples) {
    CDataSet* big = Add("Big", 0, 0.5f, std::vector<int32_t>(600000, 7), {}, DatasetDomain::Time, AmplitudeMode::Volts);
    CDataSet* one = Add("One", 3, 1, {42});
    for (CDataSet* ds : {big, one}) {
        // Copied by value, since a reference would follow a change made by SaveTo and the
        // comparison could not fail.
        const std::vector<int32_t> amps = ds->Amplitudes();
        const float step = ds->GetXStep();
        CDatasetSheetData v;
        v.LoadFrom(*ds);
        v.count = 2;  // what a field clamped to its range would give back
        v.SaveTo(*ds);
        EXPECT_EQ(ds->Amplitudes(), amps);
        EXPECT_EQ(ds->GetXStep(), step);
    }
    CDatasetSheetData v;
    v.LoadFrom(*big);
    v.count = 300000;
    // The flag lets the count through: 600000 points at step 0.5 span 300000, which 300000 points
    // cover at step 1.
    v.countEdited = true;
    v.SaveTo(*big);
    EXPECT_EQ(big->GetCount(), 300000);
    EXPECT_EQ(big->GetXStep(), 1.0f);
}

class ScriptedSheet : public CDatasetSheet {
public:
    int Run(CDatasetSheetData& v) override {
        v.description = "edited";
        return 1;
    }
};

// The sheet's answer 1 makes EditProperties keep the edit as a single undo entry and return 0;
// with no sheet installed it returns 2. The local sheet is uninstalled before it goes out of
// scope.
TEST_F(DatasetSheetTest, EditPropertiesIsOneUndoableEdit) {
    ScriptedSheet sheet;
    SetDatasetSheet(&sheet);
    CDataSet* ds = Add("W", 0, 1, {5, 6, 7});
    ds->SetDescription("old");
    EXPECT_EQ(ds->EditProperties(), 0);
    EXPECT_EQ(ds->GetDescription(), "edited");
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(doc.GetUndoCount(), 1u);
    doc.OnEditUndo();
    EXPECT_EQ(ds->GetDescription(), "old");
    SetDatasetSheet(nullptr);
    EXPECT_EQ(ds->EditProperties(), 2);
}

TEST_F(DatasetSheetTest, CommandsEnabledByDomain) {
    const std::vector<uint32_t> timeOnly{kCmdFft, kCmdFrequencyResponse};
    const std::vector<uint32_t> freqOnly{kCmdIfft, kCmdGroupDelay, kCmdImpedance, kCmdSplice, kCmdDelay};
    const std::vector<uint32_t> always{kCmdCombine, kCmdLimit,  kCmdInvert, kCmdScale,
                                       kCmdTruncate, kCmdFilter, kCmdSmooth, kCmdMakeChart};
    for (int domain = 0; domain <= 3; ++domain) {
        CDataSet ds;
        ds.SetDomain(static_cast<DatasetDomain>(domain));
        for (uint32_t c : timeOnly) EXPECT_EQ(IsDatasetCommandEnabled(c, &ds), domain == 0) << c;
        for (uint32_t c : freqOnly) EXPECT_EQ(IsDatasetCommandEnabled(c, &ds), domain == 1) << c;
        for (uint32_t c : always) EXPECT_TRUE(IsDatasetCommandEnabled(c, &ds)) << c;
        // Domains 2 and 3 are neither time nor frequency. The totals are 8 + 2 = 10 for time, 8 +
        // 5 = 13 for frequency and 8 otherwise, which also catches an enabled command missing from
        // the lists above.
        EXPECT_EQ(EnabledDatasetCommands(&ds).size(), always.size() + (domain == 0 ? 2 : domain == 1 ? 5 : 0));
    }
    EXPECT_FALSE(IsDatasetCommandEnabled(kCmdFft, nullptr));
    EXPECT_TRUE(IsDatasetCommandEnabled(kCmdLimit, nullptr));
}

class CommandDialogs : public ScriptedDatasetDialogs {
public:
    int Fft(FftDialog& d) override {
        // Markers at 10 and 20 with a step of 0.5 enclose 20 steps, so 21 points counting both
        // ends.
        points = NumberOfPoints(*d.dataset, 1, d.marker1, d.marker2, 0, 0);
        d.values.rangeMode = 1;
        d.values.window = 3;
        return 1;
    }
    int InverseFft(InverseFftDialog& d) override {
        suggested = d.suggestedRate;
        return 2;
    }
    int Impedance(ImpedanceDialog& d) override {
        // Read before it is overwritten, so seen keeps the reference the command preselected.
        seen = d.referenceId;
        d.referenceId = choose;
        return 1;
    }
    int points = 0, suggested = 0;
    uint32_t seen = 0, choose = 0;
};

TEST_F(DatasetSheetTest, ResultCommandsTakeTheDialogsChoices) {
    CommandDialogs script;
    SetDatasetDialogs(&script);
    env.app->SetMarkerSettings(0, MarkerEntry{0, 10.0f, 20.0f});
    CDataSet* t = Add("T", 0, 0.5f, std::vector<int32_t>(100, 0), {}, DatasetDomain::Time, AmplitudeMode::Volts);
    ASSERT_EQ(RunResultCommand(kCmdFft, *t), 0);
    EXPECT_EQ(script.points, 21);
    auto* fft = static_cast<CDataSet*>(doc.GetRootFolder().FindByName("T.Fft", false));
    ASSERT_NE(fft, nullptr);
    // Range mode 1 follows the markers: 10 / 0.5 = 20 and 20 / 0.5 = 40 are the sample indices in
    // the text.
    EXPECT_EQ(fft->GetDescription(), "The FFT of T from 20 to 40 using window 3.");
    EXPECT_EQ(LoadDialogRecord<FftInfo>(kFftRecord).window, 3);
    EXPECT_EQ(RunResultCommand(kCmdIfft, *t), kCommandCancelled);  // not time data's command

    // The last point lies at 100 * 200 = 20000 Hz, and the suggested rate of 44100 is more than
    // twice that.
    CDataSet* f = Add("F", 0, 200, std::vector<int32_t>(101, 0), std::vector<int32_t>(101, 0));
    EXPECT_EQ(RunResultCommand(kCmdIfft, *f), kCommandCancelled);  // cancelled
    EXPECT_EQ(script.suggested, 44100);

    CDataSet* ref = Add("R", 0, 200, std::vector<int32_t>(101, 0), std::vector<int32_t>(101, 0));
    script.choose = t->GetID();  // not a frequency dataset: refused
    EXPECT_EQ(RunResultCommand(kCmdImpedance, *f), kCommandCancelled);
    EXPECT_EQ(GetLastImpedanceReference(), 0u);
    script.choose = ref->GetID();
    EXPECT_EQ(RunResultCommand(kCmdImpedance, *f), 0);
    EXPECT_NE(doc.GetRootFolder().FindByName("F.Z", false), nullptr);
    EXPECT_EQ(RunResultCommand(kCmdImpedance, *f), 0);
    EXPECT_EQ(script.seen, ref->GetID());  // remembered for the run
    // The remembered reference and the dialogs pointer outlive this body. The first is cleared for
    // later tests, and the second goes back to the fixture's dialogs before script is destroyed.
    SetLastImpedanceReference(0);
    SetDatasetDialogs(&dialogs);
}

}  // namespace
