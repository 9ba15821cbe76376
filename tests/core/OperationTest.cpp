// The undo list, operation groups, Run's stamping and every generic operation's undo and redo.
#include <gtest/gtest.h>

#include "TestResources.h"
#include "core/DaxlabDoc.h"
#include "core/GenericOps.h"

namespace {

// An operation that answers scripted results and logs what it was asked.
class ScriptOp : public COperation {
public:
    // A non-zero doResult makes Do report failure. The default name id is the one whose menu text
    // is "Rename". Each call adds a letter and the tag to the log, so "dAuA" reads as A done, then
    // A undone.
    ScriptOp(CDaxlabDoc* doc, uint32_t target, std::string* log, char tag, int doResult = 0, uint32_t nameId = 4036)
        : COperation(doc, target), m_log(log), m_tag(tag), m_doResult(doResult), m_nameId(nameId) {}
    // Logging the destruction shows when an owner lets go of the operation, such as the undo list
    // dropping its redo entries.
    ~ScriptOp() override { *m_log += std::string("~") + m_tag; }
    uint32_t GetNameID() const override { return m_nameId; }
    int Do() override {
        *m_log += std::string("d") + m_tag;
        return m_doResult;
    }
    int Undo() override {
        *m_log += std::string("u") + m_tag;
        return undoResult;
    }
    int Redo() override {
        *m_log += std::string("r") + m_tag;
        return 0;
    }
    // Public, so a test can script a failing undo before it hands the operation over.
    int undoResult = 0;

private:
    std::string* m_log;
    char m_tag;
    int m_doResult;
    uint32_t m_nameId;
};

// Builds root, G, F and Woofer, each inside the one before. The extra level G lets the tests tell
// a resource's own folder from the folders above it, which matters for the time stamps.
class OperationTest : public CoreTest {
protected:
    OperationTest() {
        outer = AddTo<CFolder>(doc.GetRootFolder(), "G");
        folder = AddTo<CFolder>(*outer, "F");
        data = AddTo<CTestData>(*folder, "Woofer");
        data->value = 1;
    }
    int RunScript(char tag, int doResult = 0) {
        return COperation::Run(std::make_unique<ScriptOp>(&doc, data->GetID(), &log, tag, doResult));
    }
    // Puts + or - for enabled or disabled in front of the text, so one comparison covers both.
    std::string Menu(bool undo) {
        bool enabled = false;
        std::string text = undo ? UndoMenuText(doc, enabled) : RedoMenuText(doc, enabled);
        return (enabled ? "+" : "-") + text;
    }
    CDaxlabDoc doc;
    CFolder* outer;
    CFolder* folder;
    CTestData* data;
    std::string log;
};

TEST_F(OperationTest, NewOperationDropsTheRedoEntries) {
    RunScript('A');
    RunScript('B');
    RunScript('C');
    // Two undos leave only A done, with B and C waiting for redo.
    doc.OnEditUndo();
    doc.OnEditUndo();
    log.clear();
    RunScript('D');
    // D is done before the redo entries are dropped, hence "dD" ahead of the destructions.
    EXPECT_EQ(log, "dD~C~B");  // the redo entries go, newest first
    EXPECT_EQ(doc.GetUndoCount(), 2u);
    EXPECT_EQ(doc.GetUndoPosition(), 2u);
    log.clear();
    doc.OnEditUndo();
    doc.OnEditUndo();
    EXPECT_EQ(log, "uDuA");
}

TEST_F(OperationTest, MenuTextsFollowThePosition) {
    EXPECT_EQ(Menu(true), "-&Undo");
    EXPECT_EQ(Menu(false), "-&Redo");
    doc.OnEditUndo();  // nothing to undo: nothing moves
    doc.OnEditRedo();
    EXPECT_EQ(doc.GetUndoPosition(), 0u);

    RunScript('A');
    EXPECT_EQ(Menu(true), "+&Undo Rename\tCtrl+Z");
    EXPECT_EQ(Menu(false), "-&Redo");
    doc.OnEditUndo();
    EXPECT_EQ(Menu(true), "-&Undo");
    EXPECT_EQ(Menu(false), "+&Redo Rename\tCtrl+Y");
    doc.OnEditRedo();
    doc.OnEditRedo();  // at the end: nothing
    // A single undo and redo in the log: the calls made at either end of the list reached no
    // operation.
    EXPECT_EQ(log, "dAuArA");

    COperation::Run(std::make_unique<ScriptOp>(&doc, 0, &log, 'N', 0, 0));
    EXPECT_EQ(Menu(true), "+&Undo \tCtrl+Z");  // no name id: empty name
}

TEST_F(OperationTest, FailedUndoStillMovesThePosition) {
    auto op = std::make_unique<ScriptOp>(&doc, data->GetID(), &log, 'A');
    op->undoResult = 2;
    COperation::Run(std::move(op));
    doc.OnEditUndo();
    // The undo answered 2, but the entry still counts as undone, so the list does not stick at an
    // operation that cannot be undone.
    EXPECT_EQ(doc.GetUndoPosition(), 0u);
    EXPECT_TRUE(doc.IsModified());  // Undo neither sets nor clears the flag
}

TEST_F(OperationTest, RunRecordsOnlySuccessAndStamps) {
    EXPECT_EQ(RunScript('X', 1), 1);
    // The failed operation is destroyed within Run and never reaches the undo list.
    EXPECT_EQ(log, "dX~X");
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    EXPECT_FALSE(doc.IsModified());
    // Without a document there is nowhere to record the operation, and Run answers 3.
    EXPECT_EQ(COperation::Run(std::make_unique<ScriptOp>(nullptr, 0, &log, 'Y')), 3);

    // Moves the clock on, so new stamps differ from the time the fixture's resources were made.
    env.clock.time = TestEnv::kTime + 50;
    EXPECT_EQ(RunScript('A'), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(data->GetModified(), TestEnv::kTime + 50);
    EXPECT_EQ(folder->GetModified(), TestEnv::kTime + 50);
    EXPECT_EQ(doc.GetRootFolder().GetModified(), TestEnv::kTime + 50);
    // Stamped are the target, the folder it lies in and the root; G, between that folder and the
    // root, keeps its old time.
    EXPECT_EQ(outer->GetModified(), TestEnv::kTime);

    // On a folder: the folder and the root, not its parent.
    env.clock.time = TestEnv::kTime + 60;
    COperation::Run(std::make_unique<ScriptOp>(&doc, folder->GetID(), &log, 'F'));
    EXPECT_EQ(folder->GetModified(), TestEnv::kTime + 60);
    EXPECT_EQ(doc.GetRootFolder().GetModified(), TestEnv::kTime + 60);
    EXPECT_EQ(outer->GetModified(), TestEnv::kTime);
    EXPECT_EQ(data->GetModified(), TestEnv::kTime + 50);
}

TEST_F(OperationTest, GroupUndoesOnlyWhatWasDone) {
    auto group = std::make_unique<COpNamedGroup>(&doc, data->GetID());
    group->SetNameID(6135);
    // A group's operations are done here, as they are added, not when the group is run.
    EXPECT_EQ(group->AddAndDo(std::make_unique<ScriptOp>(&doc, 0, &log, 'A')), 0);
    EXPECT_EQ(group->AddAndDo(std::make_unique<ScriptOp>(&doc, 0, &log, 'B', 1)), 1);
    // The failed operation is kept until the next AddAndDo, so the caller can still inspect it.
    EXPECT_NE(group->LastFailed(), nullptr);
    EXPECT_EQ(group->AddAndDo(std::make_unique<ScriptOp>(&doc, 0, &log, 'C')), 0);
    EXPECT_EQ(log, "dAdB~BdC");  // the failed one goes at the next AddAndDo
    EXPECT_EQ(group->AddAndDo(std::make_unique<ScriptOp>(&doc, 0, &log, 'D', 2)), 2);
    // Still usable after the move, because a successful Run leaves the group in the undo list.
    COpNamedGroup* raw = group.get();
    EXPECT_EQ(COperation::Run(std::move(group)), 0);  // recorded although a sub failed
    std::string name;
    raw->GetName(name);
    EXPECT_EQ(name, "Make Chart");

    log.clear();
    doc.OnEditUndo();
    doc.OnEditRedo();
    // Undo goes from last to first and redo from first to last. B and D failed, so neither is
    // asked.
    EXPECT_EQ(log, "uCuArArC");
    log.clear();
    doc.ClearUndo();
    // The successful ones go newest first; D was still held as the last failure and goes after
    // them.
    EXPECT_EQ(log, "~C~A~D");
}

TEST_F(OperationTest, GroupUndoStopsAtTheFirstFailure) {
    COpGroup group(&doc, 0);
    auto a = std::make_unique<ScriptOp>(&doc, 0, &log, 'A');
    auto b = std::make_unique<ScriptOp>(&doc, 0, &log, 'B');
    b->undoResult = 3;
    group.AddAndDo(std::move(a));
    group.AddAndDo(std::move(b));
    log.clear();
    EXPECT_EQ(group.Undo(), 3);
    // B is undone first and fails, so A is never asked and stays done.
    EXPECT_EQ(log, "uB");
    COpGroup empty(&doc, 0);
    EXPECT_EQ(empty.Undo(), 0);
    EXPECT_EQ(empty.Redo(), 0);
    EXPECT_EQ(empty.GetNameID(), 4041u);
}

TEST_F(OperationTest, RenameUndoRedo) {
    env.clock.time = TestEnv::kTime + 5;
    auto op = std::make_unique<COpRename>(data, "Tweeter");
    // The new time shows before the operation has run: building a rename already touches its
    // target.
    EXPECT_EQ(data->GetModified(), TestEnv::kTime + 5);  // stamped when built
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    EXPECT_EQ(data->GetName(), "Tweeter");
    doc.OnEditUndo();
    EXPECT_EQ(data->GetName(), "Woofer");
    doc.OnEditRedo();
    EXPECT_EQ(data->GetName(), "Tweeter");
    EXPECT_EQ(env.views.updates.back(), data->GetID());

    // Built while the resource exists and run after its deletion, so Do has to cope with a target
    // it can no longer find.
    COpRename gone(data, "X");
    folder->DeleteChild(data->GetID());
    EXPECT_EQ(gone.Do(), 0);  // the target is gone: nothing, still done
}

TEST_F(OperationTest, DeleteAndUndoPutTheSubtreeBack) {
    CTestData* other = AddTo<CTestData>(*outer, "Other");
    const uint32_t dataId = data->GetID();
    ASSERT_EQ(COperation::Run(std::make_unique<COpDelete>(folder)), 0);
    // Only the deleted folder is reported as closed, with no entry for the dataset inside it.
    EXPECT_EQ(env.views.closed, std::vector<uint32_t>{folder->GetID()});
    EXPECT_EQ(doc.FindObject(dataId), nullptr);
    doc.OnEditUndo();
    // The operation holds the removed subtree itself, so the very same objects return, ids
    // included.
    EXPECT_EQ(doc.FindObject(dataId), data);  // same ids
    // Other moved up to index 0 when the folder left, so the folder comes back behind it.
    EXPECT_EQ(outer->GetChild(1), folder);  // back at the end
    EXPECT_EQ(outer->GetChild(0), other);
    EXPECT_TRUE(env.views.opened.empty());  // no window reopened
    doc.OnEditRedo();
    EXPECT_EQ(doc.FindObject(dataId), nullptr);

    COpDelete root(&doc.GetRootFolder());
    // The root cannot be deleted. Do refuses with 1, which leaves Undo without a resource to put
    // back.
    EXPECT_EQ(root.Do(), 1);
    EXPECT_EQ(root.Undo(), 3);  // nothing held

    COpDelete lost(other);
    ASSERT_EQ(lost.Do(), 0);
    // Removes the folder that the held resource came from, so the undo has nowhere to put it.
    doc.GetRootFolder().DeleteChild(outer->GetID());
    EXPECT_EQ(lost.Undo(), 1);  // its folder is gone
}

TEST_F(OperationTest, NewObjectUndoRedoKeepsTheObject) {
    auto made = std::make_unique<CTestData>();
    // Taken before the move below. The pointer stays good because the resource is owned by its
    // folder or, while undone, by the operation.
    CTestData* raw = made.get();
    const uint32_t id = raw->GetID();
    // A target that is not a folder: the new resource joins its folder.
    ASSERT_EQ(COperation::Run(std::make_unique<COpNewObject>(data, std::move(made))), 0);
    EXPECT_EQ(raw->GetParent(), folder);
    doc.OnEditUndo();
    EXPECT_EQ(doc.FindObject(id), nullptr);
    doc.OnEditRedo();
    EXPECT_EQ(doc.FindObject(id), raw);

    COpNewObject empty(folder, nullptr);
    // With no resource to add, Do fails before the folder is touched.
    EXPECT_EQ(empty.Do(), 1);
    auto second = std::make_unique<COpNewObject>(folder, std::make_unique<CTestData>());
    ASSERT_EQ(second->Do(), 0);
    // Called on the root although the resource lies two folders down: the deletion searches the
    // subtree. The undo then finds nothing to take out and answers 2.
    doc.GetRootFolder().DeleteChild(second->GetResourceId());
    EXPECT_EQ(second->Undo(), 2);
}

TEST_F(OperationTest, EditRestoresEverythingOnUndo) {
    data->SetDescription("before");
    // Odd times on purpose: after the undo both must be back exactly, although running the edit
    // stamps the current time.
    data->SetCreated(11);
    data->SetModified(12);
    // Duplicate returns a base-class pointer. Ownership is released and taken up again at once
    // under the derived type.
    auto copy = std::unique_ptr<CTestData>(static_cast<CTestData*>(data->Duplicate().release()));
    copy->SetName("Edited");
    copy->SetDescription("after");
    copy->value = 99;
    const uint32_t id = data->GetID();
    // Set after the copy was made, so the copy lacks the flag. That it survives the edit shows
    // that flags, like the id, stay with the edited resource.
    data->SetFlags(CNamed::kFlagReadOnly);
    ASSERT_EQ(COperation::Run(std::make_unique<COpEdit>(data, std::move(copy))), 0);
    EXPECT_EQ(data->GetName(), "Edited");
    EXPECT_EQ(data->value, 99);
    EXPECT_EQ(data->GetID(), id);
    EXPECT_TRUE(data->IsReadOnly());
    doc.OnEditUndo();
    EXPECT_EQ(data->GetName(), "Woofer");
    EXPECT_EQ(data->GetDescription(), "before");
    EXPECT_EQ(data->GetCreated(), 11);
    EXPECT_EQ(data->GetModified(), 12);
    // The content is undone as well as the name, description and times, so the operation must hold
    // the whole old state.
    EXPECT_EQ(data->value, 1);
    doc.OnEditRedo();
    EXPECT_EQ(data->value, 99);
    EXPECT_EQ(data->GetRoot(), &doc.GetRootFolder());

    COpEdit missing(data, nullptr);
    // Without an edited copy there is nothing to apply, and Do fails.
    EXPECT_EQ(missing.Do(), 1);
}

TEST_F(OperationTest, FindOrCreate) {
    // Same name, other type: a second resource of that name.
    auto op = std::make_unique<COpFindOrCreate>(data, "Woofer", kTypeGenerator);
    // Kept to read the result after Run has taken the operation over; the undo list holds it from
    // then on.
    COpFindOrCreate* raw = op.get();
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    CNamed* made = raw->GetResult();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), kTypeGenerator);
    // The target is a dataset, so the search and the new resource both go to its folder, which now
    // holds two resources named Woofer.
    EXPECT_EQ(folder->GetChildCount(false), 2);
    const uint32_t id = made->GetID();
    doc.OnEditUndo();
    EXPECT_EQ(doc.FindObject(id), nullptr);
    doc.OnEditRedo();
    EXPECT_EQ(doc.FindObject(id)->GetParent(), folder);

    // Existing with the wanted type: found, the group stays empty.
    COpFindOrCreate found(folder, "Woofer", kTypeDataSet);
    EXPECT_EQ(found.Do(), 0);
    EXPECT_EQ(found.GetResult(), data);
    EXPECT_TRUE(found.SubOperations().empty());
    // No class can be made for type 42: Do fails, and the folder keeps its two children.
    COpFindOrCreate bad(folder, "X", 42);
    EXPECT_EQ(bad.Do(), 1);
    EXPECT_EQ(folder->GetChildCount(false), 2);
}

TEST_F(OperationTest, MakeChartOnAnExistingChartRecordsAnEmptyGroup) {
    // A dataset plays the chart's part here, placed beforehand so that the search finds it and the
    // group has nothing to create.
    AddTo<CTestData>(*folder, "Woofer.chart");
    auto group = std::make_unique<COpMakeChart>(&doc, data->GetID());
    group->AddAndDo(std::make_unique<COpFindOrCreate>(data, "Woofer.chart", kTypeDataSet));
    ASSERT_EQ(COperation::Run(std::move(group)), 0);
    // Taken after Run, which stamps modification times, so the comparison shows only what the undo
    // changes: nothing.
    const std::vector<uint8_t> before = doc.SaveToBytes();
    doc.OnEditUndo();
    EXPECT_EQ(doc.SaveToBytes(), before);
    // The empty group still took up one undo step, and with that step undone there is nothing left
    // to undo.
    EXPECT_EQ(doc.GetUndoOp(), nullptr);
}

}  // namespace
