// The project document: New commands, window titles, the measurement generator and the
// changes it makes outside the undo history.
#include <gtest/gtest.h>

#include "TestResources.h"
#include "core/DaxlabDoc.h"
#include "core/GenericOps.h"

namespace {

// Exercises a fresh project document whose prompts and view calls are recorded by the test
// environment. New resources go through the undo history and raise its count, while the
// measurement generator and the reference ids change the document directly and only set its
// modified flag. The document refers to its System folder and reference resources by id, so the
// tests also delete those resources or load another project to see what the lookups then answer.
class DocumentTest : public CoreTest {
protected:
    CDaxlabDoc doc;
};

TEST_F(DocumentTest, NewResourceGoesToTheRootAndOpens) {
    CFolder& root = doc.GetRootFolder();
    CNamed* made = doc.OnNewResource(kCmdNewFolder);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(env.ui.prompts, std::vector<std::string>{"Create a new folder"});
    EXPECT_EQ(made->GetName(), "Untitled");
    EXPECT_EQ(made->GetParent(), &root);
    EXPECT_EQ(env.views.opened, std::vector<uint32_t>{made->GetID()});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoCount(), 1u);

    // Scripts the answer to the next name prompt; with nothing scripted, as above, the resource is
    // called Untitled.
    env.ui.names = {"Sig"};
    CNamed* sig = doc.OnNewResource(kCmdNewSignal);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(env.ui.prompts.back(), "Create a new signal");
    EXPECT_EQ(sig->GetName(), "Sig");
    EXPECT_EQ(sig->GetType(), kTypeGenerator);
}

TEST_F(DocumentTest, NewResourceStopsWithoutAName) {
    const int before = doc.GetRootFolder().GetChildCount(true);
    env.ui.names = {"\x1b", ""};  // Cancel, then OK on an emptied name
    EXPECT_EQ(doc.OnNewResource(kCmdNewFolder), nullptr);
    EXPECT_EQ(doc.OnNewResource(kCmdNewFolder), nullptr);
    // No class registered for charts here: nothing is made.
    EXPECT_EQ(doc.OnNewResource(kCmdNewChart), nullptr);
    EXPECT_EQ(doc.OnNewResource(12345), nullptr);
    // Counts the whole root after all four refusals, so a resource that was added and then given
    // up on would show.
    EXPECT_EQ(doc.GetRootFolder().GetChildCount(true), before);
    EXPECT_TRUE(env.views.opened.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, AddNewResourceFailsForAFolderOutsideAnyProject) {
    CFolder loose;
    // The folder belongs to no document, so the call fails and nothing is recorded, even in the
    // document it was made on.
    EXPECT_NE(doc.AddNewResource(loose, std::make_unique<CTestData>()), 0);
    EXPECT_EQ(loose.GetChildCount(false), 0);
    EXPECT_EQ(doc.GetUndoCount(), 0u);
}

TEST_F(DocumentTest, FrameTitles) {
    CTestData* woofer = AddTo<CTestData>(doc.GetRootFolder(), "Woofer");
    doc.SetTitle("Project1.CVD");
    struct Case {
        // A long title puts the project's title in front without its extension, so Project1.CVD
        // becomes "Project1:". The root gets no kind in brackets, unlike the System folder.
        int longTitle;
        CNamed* resource;
        const char* title;
    } cases[] = {
        {0, woofer, "Woofer (dataset)"},
        {1, woofer, "Project1:Woofer (dataset)"},
        {0, &doc.GetRootFolder(), "Root"},
        {1, &doc.GetRootFolder(), "Project1:Root"},
        {0, doc.GetSystemFolder(), "System (folder)"},
    };
    for (const Case& c : cases) {
        // The setting belongs to the application, not the document, so each case sets it before
        // asking for the title.
        env.app->SetShowLongTitleForTest(c.longTitle);
        EXPECT_EQ(doc.GetFrameTitle(*c.resource), c.title);
    }
}

TEST_F(DocumentTest, OpenResourceViewOnlyForResourcesInTheProject) {
    CTestData loose;
    // Zero means that no view was opened, the reverse of the operations, where zero is success.
    EXPECT_EQ(doc.OpenResourceView(&loose), 0);
    EXPECT_EQ(doc.OpenResourceView(nullptr), 0);
    EXPECT_TRUE(env.views.opened.empty());
    EXPECT_NE(doc.OpenResourceView(doc.GetSystemFolder()), 0);
}

TEST_F(DocumentTest, MeasurementGeneratorIsMadeOnceInTheSystemFolder) {
    CNamed* gen = doc.GetMeasurementGenerator();
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetName(), "Measurement");
    EXPECT_EQ(gen->GetParent(), doc.GetSystemFolder());
    EXPECT_TRUE(doc.IsModified());  // a change outside the undo history
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    EXPECT_EQ(env.views.updates.back(), gen->GetID());
    // The second call must find the first generator again; the child count below shows that no
    // twin was made.
    EXPECT_EQ(doc.GetMeasurementGenerator(), gen);
    EXPECT_EQ(doc.GetSystemFolder()->GetChildCount(false), 1);
}

TEST_F(DocumentTest, MeasurementGeneratorFallsBackToTheRoot) {
    // The System folder id no longer names a folder.
    doc.GetRootFolder().DeleteChild(doc.GetSystemFolderId());
    // With no folder behind the stored id, the generator goes to the root instead of failing.
    CNamed* gen = doc.GetMeasurementGenerator();
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetParent(), &doc.GetRootFolder());

    // A loaded project without a System folder.
    CDaxlabDoc source;
    source.GetRootFolder().DeleteChild(source.GetSystemFolderId());
    std::vector<uint8_t> bytes = source.SaveToBytes();
    CDaxlabDoc loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(loaded.GetSystemFolderId(), 0u);
    CNamed* g2 = loaded.GetMeasurementGenerator();
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->GetParent(), &loaded.GetRootFolder());
}

TEST_F(DocumentTest, MeasurementGeneratorPassesOverOtherKinds) {
    CFolder* system = doc.GetSystemFolder();
    // Both decoys carry the right name in the right folder, so a match by name alone would return
    // one of them. The second also has a generator's type code, so the class itself has to be
    // checked.
    CTestData* notGen = AddTo<CTestData>(*system, "Measurement");
    // A bare resource answers type 0 too, but it is no generator.
    CNamed* bare = AddTo<CNamed>(*system, "Measurement");
    CNamed* gen = doc.GetMeasurementGenerator();
    ASSERT_NE(gen, nullptr);
    EXPECT_NE(gen, notGen);
    EXPECT_NE(gen, bare);
    EXPECT_TRUE(gen->IsKindOf(CTestGen::classInfo));
}

TEST_F(DocumentTest, ReferenceIdsMarkTheDocumentModified) {
    CTestData* ref = AddTo<CTestData>(doc.GetRootFolder(), "Mic");
    EXPECT_EQ(doc.GetMicResponse(), nullptr);
    // Writing 0 where no reference is set changes nothing, so the flag must stay clear.
    doc.SetMicResponseId(0);
    EXPECT_FALSE(doc.IsModified());
    doc.SetMicResponseId(ref->GetID());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetMicResponse(), ref);
    // Cleared between the setters, so each one has to set the flag by itself.
    doc.SetModifiedFlag(false);
    doc.SetAmpReferenceId(ref->GetID());
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    doc.SetChannelDifferenceId(ref->GetID());
    EXPECT_TRUE(doc.IsModified());
    doc.GetRootFolder().DeleteChild(ref->GetID());
    // The id is looked up on every call, so a deleted reference gives null instead of a stale
    // pointer.
    EXPECT_EQ(doc.GetMicResponse(), nullptr);
    EXPECT_EQ(doc.GetAmpReference(), nullptr);
}

TEST_F(DocumentTest, LoadReplacesTheSystemFolderAndClearsTheCache) {
    CDaxlabDoc source;
    AddTo<CFolder>(source.GetRootFolder(), "Extra");
    const uint32_t sourceSystem = source.GetSystemFolderId();
    std::vector<uint8_t> bytes = source.SaveToBytes();
    // Makes the document remember a generator before the load. That resource goes away with the
    // old tree, so a pointer kept across the load would dangle.
    doc.GetMeasurementGenerator();
    ASSERT_TRUE(doc.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(doc.GetSystemFolderId(), sourceSystem);
    // Extra and the loaded System folder: the document's own System folder is replaced, not kept
    // beside it.
    EXPECT_EQ(doc.GetRootFolder().GetChildCount(true), 2);
    EXPECT_EQ(doc.GetRootFolder().GetID(), 0u);
    EXPECT_EQ(doc.GetRootFolder().GetName(), "Root");
    EXPECT_EQ(doc.GetSystemFolder()->GetChildCount(false), 0);
    CNamed* gen = doc.GetMeasurementGenerator();  // made again in the loaded System folder
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetParent(), doc.GetSystemFolder());
}

}  // namespace
