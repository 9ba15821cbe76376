// Copy, cut and paste of resources through the clipboard, with undo and redo.
#include <gtest/gtest.h>

#include "TestResources.h"
#include "core/DaxlabDoc.h"
#include "core/GenericOps.h"
#include "core/ResourceClipboard.h"

namespace {

// Runs copy, cut and paste against a small project: Drivers holding the dataset Woofer, and an
// empty folder Other. Operations go through COperation::Run, which records the successful ones for
// undo, while the environment's clipboard keeps its blocks in a map that tests read, clear or
// overwrite. A copied block holds a type code and the serialized resource, and a paste turns it
// into a new resource with its own id.
class ClipboardTest : public CoreTest {
protected:
    ClipboardTest() {
        CFolder& root = doc.GetRootFolder();
        drivers = AddTo<CFolder>(root, "Drivers");
        woofer = AddTo<CTestData>(*drivers, "Woofer");
        woofer->value = 17;
        other = AddTo<CFolder>(root, "Other");
    }
    int Copy(CNamed* r) { return COperation::Run(std::make_unique<COpCopy>(r)); }
    // Run takes the operation over, so the raw pointer may be used only after a success, when the
    // undo list keeps the operation alive. On failure the helper returns before touching it. The
    // lookup is in this fixture's document, so it does not suit pastes into another project.
    CNamed* Paste(CNamed* target) {
        auto op = std::make_unique<COpPaste>(target);
        COpPaste* raw = op.get();
        if (COperation::Run(std::move(op)) != 0) return nullptr;
        return doc.FindObject(raw->GetPastedId());
    }
    CDaxlabDoc doc;
    CFolder* drivers;
    CTestData* woofer;
    CFolder* other;
};

TEST_F(ClipboardTest, CopyIsNeverRecordedAndWritesTypeThenBody) {
    // The non-zero answer is what keeps a copy out of the undo list; the block is written all the
    // same.
    EXPECT_EQ(Copy(woofer), 1);
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    EXPECT_FALSE(doc.IsModified());
    const std::vector<uint8_t>& block = env.clipboard.blocks.at("Calvenor Resource");
    CArchive body(&doc);
    woofer->Serialize(body);
    // Type code 1 as four bytes, low byte first; the serialized body follows directly.
    std::vector<uint8_t> expected = {1, 0, 0, 0};
    expected.insert(expected.end(), body.Bytes().begin(), body.Bytes().end());
    EXPECT_EQ(Hex(block), Hex(expected));
    WriteFuzzSeed("fuzz_project", "clip-dataset.bin", block);
}

TEST_F(ClipboardTest, PastedNamesAreNumberedAcrossTheProject) {
    Copy(woofer);
    CNamed* p1 = Paste(drivers);
    CNamed* p2 = Paste(woofer);  // a dataset as target: its folder receives it
    CNamed* p3 = Paste(other);
    ASSERT_TRUE(p1 && p2 && p3);
    EXPECT_EQ(p1->GetName(), "Woofer.1");
    EXPECT_EQ(p2->GetName(), "Woofer.2");
    EXPECT_EQ(p3->GetName(), "Woofer.3");
    EXPECT_EQ(p2->GetParent(), drivers);
    EXPECT_EQ(p3->GetParent(), other);
    EXPECT_EQ(static_cast<CTestData*>(p3)->value, 17);
    EXPECT_NE(p1->GetID(), woofer->GetID());
    EXPECT_EQ(p1->GetRoot(), &doc.GetRootFolder());

    // Copying a numbered resource adds a number to its whole name: Woofer.1 gives Woofer.1.1, not
    // Woofer.4.
    Copy(p1);
    CNamed* p11 = Paste(other);
    ASSERT_NE(p11, nullptr);
    EXPECT_EQ(p11->GetName(), "Woofer.1.1");
}

TEST_F(ClipboardTest, PasteUndoRedoBringsBackTheSameObject) {
    Copy(woofer);
    CNamed* p = Paste(other);
    ASSERT_NE(p, nullptr);
    const uint32_t id = p->GetID();
    doc.OnEditUndo();
    EXPECT_EQ(doc.FindObject(id), nullptr);
    doc.OnEditRedo();
    // The same pointer as before the undo: the operation keeps the removed resource and puts it
    // back, so a redo does not read the clipboard again.
    EXPECT_EQ(doc.FindObject(id), p);
    EXPECT_EQ(p->GetName(), "Woofer.1");
    EXPECT_EQ(p->GetParent(), other);
    EXPECT_EQ(env.views.updates.back(), id);
}

TEST_F(ClipboardTest, CutUndoThenPasteMakesANumberedCopy) {
    AddTo<CTestData>(*drivers, "Tweeter");
    ASSERT_EQ(COperation::Run(std::make_unique<COpCut>(woofer)), 0);
    // Reading the id through the old pointer works because the cut operation still owns the
    // removed resource.
    EXPECT_EQ(doc.FindObject(woofer->GetID()), nullptr);
    EXPECT_TRUE(env.views.closed.empty());  // unlike Delete, its window stays
    doc.OnEditUndo();
    // Woofer was first, so the cut moved Tweeter to index 0 and the undo appends Woofer at index
    // 1.
    EXPECT_EQ(drivers->GetChild(1), woofer);  // back at the end of its folder
    CNamed* p = Paste(drivers);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), "Woofer.1");

    // Redo of the cut puts it on the clipboard again.
    env.clipboard.blocks.clear();
    doc.OnEditUndo();  // the paste
    doc.OnEditRedo();  // the paste again: the cut is no longer redoable
    // Run by hand, because the recorded cut was dropped from the list when the paste was run.
    COpCut cut(woofer);
    ASSERT_EQ(cut.Do(), 0);
    ASSERT_EQ(cut.Undo(), 0);
    // Emptied after the undo, so a block found at the end can only come from the redo.
    env.clipboard.blocks.clear();
    ASSERT_EQ(cut.Redo(), 0);
    EXPECT_TRUE(env.clipboard.blocks.count("Calvenor Resource"));
}

TEST_F(ClipboardTest, PastedFolderChildrenGetFreshIds) {
    CTestData* second = AddTo<CTestData>(*drivers, "Second");
    Copy(drivers);
    auto* p = static_cast<CFolder*>(Paste(other));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), "Drivers.1");
    ASSERT_EQ(p->GetChildCount(false), 2);
    const uint32_t a = p->GetChild(0)->GetID(), b = p->GetChild(1)->GetID();
    EXPECT_NE(a, woofer->GetID());
    EXPECT_NE(b, second->GetID());
    EXPECT_NE(a, b);
    EXPECT_EQ(p->GetChild(0)->GetName(), "Woofer");  // only the pasted resource is renamed
    // Deletes the pasted Woofer. Were its id shared with the original, a deletion by id could hit
    // the wrong one, which the next two checks rule out.
    ASSERT_EQ(COperation::Run(std::make_unique<COpDelete>(p->GetChild(0))), 0);
    EXPECT_EQ(doc.FindObject(woofer->GetID()), woofer);
    EXPECT_EQ(drivers->GetChildCount(false), 2);
}

TEST_F(ClipboardTest, PastedSystemFolderStaysSystem) {
    Copy(doc.GetSystemFolder());
    CNamed* p = Paste(&doc.GetRootFolder());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), "System.1");
    EXPECT_TRUE(p->IsSystem());
    EXPECT_EQ(doc.GetSystemFolder()->GetName(), "System");
}

TEST_F(ClipboardTest, BadBlocksFailAndLeaveNothing) {
    Copy(drivers);
    const std::vector<uint8_t> good = env.clipboard.blocks.at("Calvenor Resource");
    std::vector<uint8_t> badType = good;
    // Changes the low byte of the type code, turning folder type 7 into 8.
    badType[0] = 8;
    // A folder (type 7) with empty strings, id 5, zero times and flags, one child of class "CXY".
    std::vector<uint8_t> unknownClass = FromHex("07 00 00 00  00 00  05 00 00 00  00 00 00 00  00 00 00 00  "
                                                "00 00 00 00  01 00  ff ff 01 00 03 00 43 58 59");
    // The blocks fail at different depths: at the type code, inside the body, or only at the class
    // of a child, when the folder itself has already been read.
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"short block", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"type only", std::vector<uint8_t>(good.begin(), good.begin() + 4)},
        {"empty", {}},
        {"type code 8", badType},
        {"class that is not persistent", unknownClass},
    };
    // Taken after the copy and compared byte for byte after each failed paste, so a half-built
    // resource left in the project would show.
    const std::vector<uint8_t> before = doc.SaveToBytes();
    const uint32_t counter = CNamed::GetIdCounter();
    for (const Case& c : cases) {
        env.clipboard.blocks["Calvenor Resource"] = c.block;
        EXPECT_EQ(Paste(other), nullptr) << c.what;
        EXPECT_EQ(doc.SaveToBytes(), before) << c.what;
        EXPECT_EQ(doc.GetUndoCount(), 0u) << c.what;
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index: seeds clip-bad-0 to clip-bad-4.
        WriteFuzzSeed("fuzz_project", std::string("clip-bad-") + std::to_string(&c - cases), c.block);
    }
    // A failed paste may use up ids, but the counter must not go back, or an id could be handed
    // out twice.
    EXPECT_GE(CNamed::GetIdCounter(), counter);
}

TEST_F(ClipboardTest, UnavailableClipboard) {
    env.clipboard.unavailable = true;
    // Called directly, since the copy operation answers 1 even when the copy works.
    EXPECT_EQ(CopyResourceToClipboard(*woofer, &doc), 1);
    EXPECT_EQ(Paste(other), nullptr);
    // A cut still removes the resource.
    ASSERT_EQ(COperation::Run(std::make_unique<COpCut>(woofer)), 0);
    EXPECT_EQ(doc.FindObject(woofer->GetID()), nullptr);
}

TEST_F(ClipboardTest, PasteBetweenProjects) {
    Copy(woofer);
    CDaxlabDoc second;
    // Built by hand because the Paste helper looks the result up in the fixture's own document.
    auto op = std::make_unique<COpPaste>(&second.GetRootFolder());
    COpPaste* raw = op.get();
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    CNamed* p = second.FindObject(raw->GetPastedId());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), "Woofer");  // free in that project
    EXPECT_EQ(p->GetDocument(), &second);
    EXPECT_TRUE(second.IsModified());
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
