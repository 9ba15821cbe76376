// Undo and redo of the in-place and result operation bases.
#include <gtest/gtest.h>

#include "datasets/AnalysisOps.h"
#include "datasets/InPlaceOps.h"
#include "datasets/OpCreateResult.h"
#include "DatasetOpsSupport.h"

namespace {

// A result that records how often it was computed and refuses when told to.
class COpCountResult : public COpCreateResult {
public:
    using COpCreateResult::COpCreateResult;
    // The point is written before the refusal is returned, so a refusing run leaves contents
    // behind that the base class has to clear. Copying the source's header is what gives the
    // result its x start.
    int Calculate(CDataSet& result) override {
        CDataSet* source = GetTargetDataSet();
        result.CopyHeader(*source);
        result.SetPointCounts(1, 0);
        result.SetRawAmplitude(0, value);
        return refuse;
    }
    // Raw amplitude to store; giving two runs different values shows which of them last wrote the
    // dataset.
    int32_t value = 7;
    int refuse = 0;
};

class OpBasesTest : public DatasetOpsTest {};

TEST_F(OpBasesTest, LimitUndoRedoRepeatsTheFirstResult) {
    // Raw amplitudes are thousandths, so -5000 shows as -5.0 in the dialog. The limits -1 and 6
    // chosen there become -1000 and 6000: the outer two points are clipped, while 0 and 5000 stay.
    CDataSet* ds = Add("W", 0, 1, {-5000, 0, 5000, 9000});
    dialogs.onLimit = [](LimitDialog& d) {
        EXPECT_EQ(d.values.minimum, 0.0f);  // first run: the record's defaults
        EXPECT_EQ(d.values.maximum, 1000.0f);
        EXPECT_EQ(d.values.limitToMinimum, 1);
        EXPECT_EQ(d.values.limitToMaximum, 1);
        EXPECT_FLOAT_EQ(d.currentMinimum, -5.0f);
        EXPECT_FLOAT_EQ(d.currentMaximum, 9.0f);
        d.values.minimum = -1;
        d.values.maximum = 6;
    };
    auto op = std::make_unique<COpLimit>(ds);
    ASSERT_EQ(op->QueryParameters(), 1);
    // Run takes the operation over, so the test reaches it through the document from here on.
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    const std::vector<int32_t> limited{-1000, 0, 5000, 6000};
    EXPECT_EQ(ds->Amplitudes(), limited);
    std::string name;
    doc.GetUndoOp()->GetName(name);
    EXPECT_EQ(name, "limit data");

    // The next dialog starts from the stored choice; changing it must not affect Redo.
    dialogs.onLimit = [](LimitDialog& d) {
        EXPECT_EQ(d.values.maximum, 6.0f);
        d.values.maximum = 1;
    };
    // This operation is queried but never run. It leaves 1 as the stored maximum, so a Redo that
    // read the settings again would clip to 1000 instead of 6000.
    COpLimit other(ds);
    other.QueryParameters();

    doc.OnEditUndo();
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{-5000, 0, 5000, 9000}));
    doc.OnEditRedo();
    EXPECT_EQ(ds->Amplitudes(), limited);
    EXPECT_EQ(ds->GetName(), "W");
}

TEST_F(OpBasesTest, CancelWritesNothingAndUndoOfAVanishedTargetSucceeds) {
    CDataSet* ds = Add("W", 0, 1, {5000});
    dialogs.answer = 2;
    COpLimit cancelled(ds);
    // The dialog's answer comes back as the result, 2 here against 1 for the accepted dialog
    // above.
    EXPECT_EQ(cancelled.QueryParameters(), 2);
    EXPECT_FALSE(env.settings.GetBinary(kLimitRecord).has_value());

    // The limits are set by hand, with no dialog: a maximum of 1 clips raw 5000 to 1000.
    COpLimit op(ds);
    op.UseMax = 1;
    op.LimitMax = 1;
    ASSERT_EQ(op.Do(), 0);
    EXPECT_EQ(ds->GetRawAmplitude(0), 1000);
    // ds must not be used after this. With the target gone, Undo and Redo have nothing to change
    // and report 0, not an error.
    doc.GetRootFolder().DeleteChild(ds->GetID());
    EXPECT_EQ(op.Undo(), 0);
    EXPECT_EQ(op.Redo(), 0);
}

TEST_F(OpBasesTest, ResultRunTwiceReplacesOneDatasetAndUndoRestoresTheFirst) {
    CDataSet* ds = Add("Woofer", 10, 5, {1, 2, 3});
    auto first = std::make_unique<COpCountResult>(ds);
    ASSERT_EQ(COperation::Run(std::move(first)), 0);
    auto* result = static_cast<CDataSet*>(doc.GetRootFolder().FindByName("Woofer.Unknown", false));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetRawAmplitude(0), 7);
    EXPECT_EQ(result->GetXStart(), 10.0f);

    auto second = std::make_unique<COpCountResult>(ds);
    second->value = 8;
    ASSERT_EQ(COperation::Run(std::move(second)), 0);
    // The two are the source and a single result: the second run wrote into the object the first
    // one had created, so the pointer found earlier still serves.
    EXPECT_EQ(doc.GetRootFolder().CountOfType(kTypeDataSet), 2);
    EXPECT_EQ(result->GetRawAmplitude(0), 8);

    doc.OnEditUndo();
    EXPECT_EQ(result->GetRawAmplitude(0), 7);
    doc.OnEditUndo();  // the first run created the result: undoing it removes the dataset
    EXPECT_EQ(doc.GetRootFolder().FindByName("Woofer.Unknown", false), nullptr);
    // The undo removed the dataset, so the old pointer is dead and the result must be looked up
    // again. Redo repeats the first run, hence 7 and not 8.
    doc.OnEditRedo();
    result = static_cast<CDataSet*>(doc.GetRootFolder().FindByName("Woofer.Unknown", false));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetRawAmplitude(0), 7);
}

TEST_F(OpBasesTest, RefusedResultIsNotRecordedAndLeavesTheCreatedDatasetEmpty) {
    CDataSet* ds = Add("W", 0, 1, {1});
    auto op = std::make_unique<COpCountResult>(ds);
    op->refuse = 1;
    // A refusal of 1 from Calculate comes out of Run as 2. The created dataset stays in the
    // folder, and its count of 0 shows that the point Calculate had written was dropped.
    EXPECT_EQ(COperation::Run(std::move(op)), 2);
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    auto* result = static_cast<CDataSet*>(doc.GetRootFolder().FindByName("W.Unknown", false));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetCount(), 0);
}

TEST_F(OpBasesTest, SystemFolderResultsAreWrittenDirectly) {
    CDataSet* ds = Add("Gen", 0, 1, {1}, {}, DatasetDomain::Frequency, AmplitudeMode::Db20Log,
                       doc.GetSystemFolder());
    auto first = std::make_unique<COpCountResult>(ds);
    ASSERT_EQ(COperation::Run(std::move(first)), 0);
    // The result lands in the folder of its source, here the system folder.
    auto* result = static_cast<CDataSet*>(doc.GetSystemFolder()->FindByName("Gen.Unknown", false));
    ASSERT_NE(result, nullptr);
    auto second = std::make_unique<COpCountResult>(ds);
    second->value = 9;
    ASSERT_EQ(COperation::Run(std::move(second)), 0);
    doc.OnEditUndo();  // nothing of the first contents was kept
    EXPECT_EQ(result->GetRawAmplitude(0), 9);
    EXPECT_FALSE(env.views.updates.empty());
}

TEST_F(OpBasesTest, AnOperandDeletedBeforeTheRunIsSeenAsGone) {
    CDataSet* v = Add("V", 100, 100, {0, 0}, {0, 0});
    CDataSet* r = Add("R", 100, 100, {0, 0}, {0, 0});
    auto op = std::make_unique<COpCalcImpedance>(v, r);
    EXPECT_EQ(op->GetOperand(), r);
    doc.GetRootFolder().DeleteChild(r->GetID());
    // The operation notices the deletion and does not hand out the old pointer; Run then fails
    // with 2.
    EXPECT_EQ(op->GetOperand(), nullptr);
    EXPECT_EQ(COperation::Run(std::move(op)), 2);

    // A detached operand (a measurement's intermediate) is used as given.
    CDataSet detached;
    detached.Amplitudes() = {6000, 6000};
    // The operand is used by address, so it has to outlive the operation. v starts at zero, so the
    // 6000 in both points can only come from the operand.
    COpCombine combine(v, &detached);
    EXPECT_EQ(combine.GetOperand(), &detached);
    combine.Operator = 2;
    ASSERT_EQ(combine.Perform(), 0);
    EXPECT_EQ(v->Amplitudes(), (std::vector<int32_t>{6000, 6000}));
}

}  // namespace
