// Lookups in the resource tree, the id counter, copying and ownership of subtrees.
#include <gtest/gtest.h>

#include "TestResources.h"
#include "core/DaxlabDoc.h"

namespace {

// Root
//  +- System (folder, system)
//  +- Drivers (folder)
//  |   +- Woofer (data)      first of two equal names
//  |   +- Woofer (generator)
//  |   +- Sub (folder)
//  |       +- Tweeter (data)
//  +- Top (data)
class TreeTest : public CoreTest {
protected:
    // Builds the tree drawn above. The order of the calls is the order of the children, and the
    // document already has System at index 0, so Drivers is child 1 and Top is child 2 of the
    // root.
    TreeTest() {
        CFolder& root = doc.GetRootFolder();
        drivers = AddTo<CFolder>(root, "Drivers");
        wooferData = AddTo<CTestData>(*drivers, "Woofer");
        wooferGen = AddTo<CTestGen>(*drivers, "Woofer");
        sub = AddTo<CFolder>(*drivers, "Sub");
        tweeter = AddTo<CTestData>(*sub, "Tweeter");
        top = AddTo<CTestData>(root, "Top");
    }
    CDaxlabDoc doc;
    // These point into the tree, which owns the objects. Once a test deletes a subtree, the
    // pointers into it must not be used again.
    CFolder* drivers;
    CTestData* wooferData;
    CTestGen* wooferGen;
    CFolder* sub;
    CTestData* tweeter;
    CTestData* top;
};

TEST_F(TreeTest, LookupsByIdAndName) {
    // Id 0 means the root, and just the root answers to it. FindById on a folder searches below
    // that folder, deeply or not as its second argument says, while FindById on a plain resource
    // searches the whole project: Top finds Tweeter, which is not beneath it.
    CFolder& root = doc.GetRootFolder();
    struct Case {
        const char* what;
        CNamed* got;
        CNamed* expected;
    } cases[] = {
        {"FindById 0 on root", root.FindById(0, true), &root},
        {"FindById 0 on a folder", drivers->FindById(0, true), nullptr},
        {"FindById deep", root.FindById(tweeter->GetID(), true), tweeter},
        {"FindById shallow misses deep", root.FindById(tweeter->GetID(), false), nullptr},
        {"FindById through a resource", top->FindById(tweeter->GetID()), tweeter},
        {"FindById unknown", root.FindById(999999, true), nullptr},
        {"FindObject root", doc.FindObject(0), &root},
        {"FindByName first of equals", root.FindByName("Woofer", true), wooferData},
        {"FindByName is case-sensitive", root.FindByName("woofer", true), nullptr},
        {"FindByName trailing blank", root.FindByName("Woofer ", true), nullptr},
        {"FindByName own name ignored", drivers->FindByName("Drivers", false), nullptr},
        {"FindByName in own folder only", tweeter->FindByName("Top", false), nullptr},
        {"FindByName whole project", tweeter->FindByName("Top", true), top},
        {"FindByName folder searches itself", sub->FindByName("Tweeter", false), tweeter},
        {"GetParent deep", tweeter->GetParent(), sub},
        {"GetParent in root", top->GetParent(), &root},
        {"GetParent of root", root.GetParent(), nullptr},
        {"GetChild -1", root.GetChild(-1), nullptr},
        {"GetChild count", root.GetChild(3), nullptr},
        {"GetChild last", root.GetChild(2), top},
        {"FindParentOf", root.FindParentOf(wooferGen->GetID()), drivers},
    };
    // The lookups have already run while the table was built; the loop compares the results and
    // names the failing row.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    // A resource outside any document answers its tree queries with null, so callers need no
    // separate check before asking.
    CTestData loose;
    EXPECT_EQ(loose.GetParent(), nullptr);
    EXPECT_EQ(loose.FindById(0), nullptr);
    EXPECT_EQ(loose.GetDocument(), nullptr);
    EXPECT_EQ(tweeter->GetDocument(), &doc);
}

TEST_F(TreeTest, CountsAndFullNames) {
    CFolder& root = doc.GetRootFolder();
    EXPECT_EQ(root.CountOfType(kTypeFolder), 2);  // System and Drivers, not Sub
    EXPECT_EQ(root.CountOfType(kTypeDataSet), 3);
    EXPECT_EQ(root.GetChildCount(false), 3);
    // System, Drivers and Top, then the two Woofers and Sub inside Drivers, then Tweeter inside
    // Sub: 3 + 3 + 1 = 7. The root does not count itself.
    EXPECT_EQ(root.GetChildCount(true), 7);
    // Here the root does count: four folders of 64, three data resources of 108 and one generator
    // of 240 give 820.
    EXPECT_EQ(doc.GetProjectSize(), size_t(64 + 64 + 64 + 108 + 240 + 64 + 108 + 108));

    env.app->SetShowPathForTest(0);
    EXPECT_EQ(tweeter->GetFullName(), "Tweeter");
    // The path leaves out the root's name and joins the rest with backslashes. The root, having
    // nothing above it, still gives its own name.
    env.app->SetShowPathForTest(1);
    EXPECT_EQ(tweeter->GetFullName(), "Drivers\\Sub\\Tweeter");
    EXPECT_EQ(top->GetFullName(), "Top");
    EXPECT_EQ(root.GetFullName(), "Root");
}

TEST_F(TreeTest, FindOrCreateHonoursTypeAndOrder) {
    // The first Woofer is data: asking for a generator makes a third Woofer.
    CNamed* made = wooferData->FindOrCreate("Woofer", kTypeGenerator);
    // The name is looked up first and the type is checked on that first match. A mismatch creates
    // a new resource and does not search on to the second Woofer, which would have fitted.
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, wooferGen);
    EXPECT_EQ(made->GetParent(), drivers);
    EXPECT_EQ(drivers->GetChildCount(false), 4);
    EXPECT_EQ(wooferData->FindOrCreate("Woofer", kTypeDataSet), wooferData);
    EXPECT_EQ(sub->FindOrCreate("Tweeter", kTypeDataSet), tweeter);
    // Nothing of type 8 can be made here. The failed call must leave no half-made child behind, so
    // Sub still has one.
    EXPECT_EQ(sub->FindOrCreate("Other", 8), nullptr);
    EXPECT_EQ(sub->GetChildCount(false), 1);
    CNamed* folder = top->FindOrCreate("New", kTypeFolder);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetType(), kTypeFolder);
    EXPECT_EQ(folder->GetRoot(), &doc.GetRootFolder());
}

TEST_F(TreeTest, CopyFromKeepsIdAndFlags) {
    // Id and flags belong to the object and not to its content. The source has no read-only flag,
    // so copying its flags would clear this one.
    top->SetFlags(CNamed::kFlagReadOnly);
    const uint32_t id = top->GetID();
    CTestData other;
    other.SetName("Other");
    other.SetDescription("d");
    other.SetCreated(5);
    other.SetModified(6);
    other.value = 42;
    top->CopyFrom(other);
    EXPECT_EQ(top->GetID(), id);
    EXPECT_TRUE(top->IsReadOnly());
    EXPECT_EQ(top->GetName(), "Other");
    EXPECT_EQ(top->GetCreated(), 5);
    EXPECT_EQ(top->GetModified(), 6);
    EXPECT_EQ(top->value, 42);
}

TEST_F(TreeTest, DuplicateFolderHasItsOwnChildren) {
    std::unique_ptr<CNamed> copy = drivers->Duplicate();
    auto* dup = static_cast<CFolder*>(copy.get());
    // The deep count covers both Woofers, Sub and Tweeter, so the copy reaches below the first
    // level.
    ASSERT_EQ(dup->GetChildCount(true), 4);
    for (int i = 0; i < 3; ++i) EXPECT_NE(dup->GetChild(i)->GetID(), drivers->GetChild(i)->GetID());
    CFolder* dupSub = static_cast<CFolder*>(dup->GetChild(2));
    EXPECT_NE(dupSub->GetChild(0)->GetID(), tweeter->GetID());
    EXPECT_EQ(dupSub->GetChild(0)->GetName(), "Tweeter");
    // If the copy shared children with the original, destroying it would take Tweeter away from
    // the document too.
    copy.reset();
    EXPECT_EQ(doc.FindObject(tweeter->GetID()), tweeter);
    EXPECT_EQ(tweeter->GetName(), "Tweeter");
}

TEST_F(TreeTest, RemoveKeepsAndDeleteDestroysSubtree) {
    CFolder& root = doc.GetRootFolder();
    const uint32_t tweeterId = tweeter->GetID();
    // The caller now owns Drivers with everything below it. The document no longer finds Tweeter,
    // but the detached folder still does.
    std::unique_ptr<CNamed> removed = root.RemoveChild(drivers->GetID());
    ASSERT_TRUE(removed);
    EXPECT_EQ(doc.FindObject(tweeterId), nullptr);
    EXPECT_EQ(static_cast<CFolder*>(removed.get())->FindById(tweeterId, true), tweeter);
    EXPECT_EQ(root.RemoveChild(123456), nullptr);  // not in the tree: nothing

    // Ownership goes back to the tree. The root then holds System, Top and Drivers, which puts
    // Drivers at index 2.
    root.AddToFolder(top->GetID(), std::move(removed));  // a non-folder: goes beside it
    EXPECT_EQ(doc.FindObject(tweeterId), tweeter);
    EXPECT_EQ(root.GetChild(2), drivers);
    // The root reaches down to a grandchild here. From this call on sub and tweeter dangle, which
    // is why the check uses the id saved at the start.
    root.DeleteChild(sub->GetID());
    EXPECT_EQ(doc.FindObject(tweeterId), nullptr);
    EXPECT_EQ(drivers->GetChildCount(true), 2);
}

TEST_F(TreeTest, MarkModifiedStampsResourceAndRoot) {
    env.clock.time = TestEnv::kTime + 100;
    // Stamps Tweeter and the root with the moved clock and skips Sub, which lies between them.
    tweeter->MarkModified();
    EXPECT_EQ(tweeter->GetModified(), TestEnv::kTime + 100);
    EXPECT_EQ(doc.GetRootFolder().GetModified(), TestEnv::kTime + 100);
    EXPECT_EQ(sub->GetModified(), TestEnv::kTime);  // only through root pointers
}

TEST_F(TreeTest, IdsFromTheCounter) {
    // The counter is shared by all resources and holds the last id taken: a new resource gets the
    // counter plus one, here 1.
    CNamed::SetIdCounter(0);
    CTestData first;
    EXPECT_EQ(first.GetID(), 1u);

    // Loading id 57 moves the counter to 58; the next resource takes 59.
    CNamed::NoteLoadedId(57);
    EXPECT_EQ(CNamed::GetIdCounter(), 58u);
    CNamed::NoteLoadedId(58);  // equal to the counter: unchanged
    CTestData next;
    EXPECT_EQ(next.GetID(), 59u);
}

TEST_F(TreeTest, CounterNeverRepeatsALiveIdAfterWrapping) {
    // A file holding 0xFFFFFFFF wraps the counter to 0; the live resources' ids are skipped.
    CNamed::SetIdCounter(0);
    // Keeps the five objects alive, so their ids remain in use while the counter wraps.
    std::vector<std::unique_ptr<CTestData>> live;
    for (int i = 0; i < 5; ++i) live.push_back(std::make_unique<CTestData>());
    CNamed::NoteLoadedId(0xFFFFFFFFu);
    EXPECT_EQ(CNamed::GetIdCounter(), 0u);
    CTestData after;
    for (const auto& r : live) EXPECT_NE(after.GetID(), r->GetID());
    // 0 is the id by which lookups mean the root, so a new resource must skip it as well.
    EXPECT_NE(after.GetID(), 0u);

    // One below the largest 32-bit value: the first resource takes 0xFFFFFFFF, and the second has
    // to pass over 0 and the ids still in use.
    CNamed::SetIdCounter(0xFFFFFFFEu);
    CTestData last;
    CTestData wrapped;
    EXPECT_EQ(last.GetID(), 0xFFFFFFFFu);
    EXPECT_NE(wrapped.GetID(), 0u);
    for (const auto& r : live) EXPECT_NE(wrapped.GetID(), r->GetID());
    EXPECT_NE(wrapped.GetID(), after.GetID());
}

TEST_F(TreeTest, CopiesOfResourcesNeverShareAnId) {
    CNamed original;
    original.SetName("Room");
    CNamed copy(original);
    EXPECT_NE(copy.GetID(), original.GetID());
    EXPECT_EQ(copy.GetName(), "Room");
    // Copy construction makes a new object with a new id; assignment changes the content of an
    // existing one, which keeps its id so that references by id stay valid.
    const uint32_t keep = copy.GetID();
    CNamed other;
    other.SetName("Other");
    copy = other;
    EXPECT_EQ(copy.GetID(), keep);
    EXPECT_EQ(copy.GetName(), "Other");
    {
        CNamed gone(original);
    }
    // The original's id is still live after a copy of it was destroyed: a wrapped counter
    // must skip it.
    CNamed::SetIdCounter(original.GetID() - 1);
    // The counter stands one below the original's id, so a plain increment would hand out exactly
    // that id again.
    CNamed next;
    EXPECT_NE(next.GetID(), original.GetID());
}

TEST_F(TreeTest, IsTypeAndTypeWords) {
    EXPECT_TRUE(sub->IsType(kTypeFolder, 0));
    EXPECT_FALSE(top->IsType(kTypeFolder, 0));
    EXPECT_EQ(TypeWord(kTypeDriver), "driver");
    EXPECT_EQ(TypeWord(kTypeGenerator), "signal");
    EXPECT_EQ(TypeWord(99), "");
}

}  // namespace
