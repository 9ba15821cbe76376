/*
 * Runs the project tree's commands, drops, label edits and clicks against a small project and
 * checks that the document, the tree items and the undo records agree afterwards. Most tests share
 * a fixture that fills the project in the main frame and keeps pointers to its root, its "Drivers"
 * folder and the "Woofer" dataset inside that. Commands go to the selected item, so the target is
 * selected by id first, while drops name source and target directly. Where a resource is removed
 * and looked up again, its id is taken beforehand and the lookup goes through the document or the
 * tree.
 */
#include <gtest/gtest.h>

#include "uisupport/ShellTestEnv.h"
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "core/Folder.h"
#include "resources/CommandIds.h"
#include "shell/ChildFrame.h"
#include "shell/ProjectTreeBar.h"
#include "shell/ZcTreeCtrl.h"

namespace {
// Lists direct children in the order shown, so comparing the list also checks the sorting. A null
// item gives an empty list, which turns a failed FindItem into a failed comparison instead of a
// crash.
QStringList ChildTexts(QTreeWidgetItem* item) {
    QStringList list;
    for (int i = 0; item && i < item->childCount(); ++i) list << item->child(i)->text(0);
    return list;
}
}  // namespace

// Holds the shared project and its usual targets. The pointers are plain lookups the fixture does
// not own, so a test that deletes or cuts one should go on with its id.
class ProjectTreeTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        doc = SmallProject(Frame());
        tree = Frame().TreeBar()->Tree();
        root = &doc->GetRootFolder();
        // With false FindByName looks at direct children only, with true in subfolders as well,
        // which is how "Woofer" is found from the root. The cast is unchecked and relies on
        // "Drivers" being a folder.
        drivers = static_cast<CFolder*>(root->FindByName("Drivers", false));
        woofer = root->FindByName("Woofer", true);
    }
    void Command(CNamed* selected, uint32_t id) {
        // A null `selected` keeps the current selection. A failed ASSERT returns from this helper
        // only: the command is then not sent, but the calling test runs on.
        if (selected) ASSERT_TRUE(tree->SelectId(selected->GetID()));
        tree->OnCommand(id);
    }
    CDaxlabDoc* doc;
    ZcTreeCtrl* tree;
    CFolder* root;
    CFolder* drivers;
    CNamed* woofer;
};

TEST_F(ProjectTreeTest, ShowsTheProjectSortedWithImagesAndFilters) {
    QTreeWidgetItem* top = tree->Tree()->topLevelItem(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(0).toStdString(), "Calvtl1");
    EXPECT_EQ(ChildTexts(top), QStringList({"Drivers", "System", "Tweeter"}));
    EXPECT_EQ(ChildTexts(tree->FindItem(drivers->GetID())), QStringList({"Woofer"}));

    // Under a filter for frequency datasets an empty folder still shows; the impedance
    // dataset does not.
    AddFolder(*root, "Empty");
    ZcTreeCtrl filtered;
    // The filter is set before UpdateTree fills the control. "Tweeter" is the dataset that passes
    // it, "Woofer" the one that does not.
    filtered.SetTypeFilter(kTypeDataSet, 1);
    filtered.UpdateTree(root, 0, nullptr);
    EXPECT_NE(filtered.FindItem(root->FindByName("Empty", false)->GetID()), nullptr);
    EXPECT_EQ(filtered.FindItem(woofer->GetID()), nullptr);
    EXPECT_NE(filtered.FindItem(root->FindByName("Tweeter", false)->GetID()), nullptr);
}

TEST(ZcTreeTitleTest, RootTitleDropsProjectExtensions) {
    // An extension is dropped in either case, but only at the very end, so "a.cvd.txt" stays
    // whole. ".dax" stays too, as nothing would be left of it.
    const std::pair<const char*, const char*> cases[] = {
        {"Speakers.DAX", "Speakers"}, {"Speakers.cvd", "Speakers"}, {"Box.CVD", "Box"},
        {".dax", ".dax"},             {"Plain", "Plain"},           {"a.cvd.txt", "a.cvd.txt"},
    };
    for (auto [title, expect] : cases) EXPECT_EQ(ZcTreeCtrl::RootTitle(title), expect);
}

TEST_F(ProjectTreeTest, DeleteAndCutRefuseTheSameResources) {
    CNamed* system = AddDataSet(*root, "Reference");
    system->SetFlags(CNamed::kFlagSystem);
    CNamed* locked = AddDataSet(*root, "Locked");
    locked->SetFlags(CNamed::kFlagReadOnly);
    // Brings the tree up to date with the two datasets just added, since Command selects them
    // there by id.
    doc->UpdateAllViews(nullptr, 0, nullptr);
    const std::pair<CNamed*, const char*> cases[] = {
        {root, "The root can not be deleted. Why would you want to?"},
        {locked, "This resource has been marked read-only and it can not be deleted."},
        {system, "This is a system resource. It can not be deleted."},
    };
    for (uint32_t cmd : {kIdDelete, kIdEditCut}) {
        for (auto [resource, message] : cases) {
            // Cleared each round, so the size check below proves that this one command gave
            // exactly one message.
            env.ui.messages.clear();
            Command(resource, cmd);
            ASSERT_EQ(env.ui.messages.size(), 1u);
            EXPECT_EQ(env.ui.messages[0], message);
            EXPECT_NE(doc->FindObject(resource->GetID()), nullptr);
        }
    }
    // Six refusals, two commands on three resources, must leave no undo record.
    EXPECT_EQ(doc->GetUndoCount(), 0u);
}

TEST_F(ProjectTreeTest, DeleteWithUndoBringsAFolderBackWithItsChildren) {
    uint32_t id = drivers->GetID();
    Command(drivers, kIdDelete);
    EXPECT_EQ(doc->FindObject(id), nullptr);
    EXPECT_EQ(tree->FindItem(id), nullptr);
    // Undo has to restore the folder under its old id, because the lookup below uses the id taken
    // before the delete.
    doc->OnEditUndo();
    QTreeWidgetItem* back = tree->FindItem(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ChildTexts(back), QStringList({"Woofer"}));
}

TEST_F(ProjectTreeTest, CopyPasteNumbersNamesAcrossTheProjectAndUndoes) {
    Command(woofer, kIdEditCopy);
    EXPECT_EQ(doc->GetUndoCount(), 0u);  // a copy is never recorded
    Command(woofer, kIdEditPaste);       // into the dataset's folder
    CNamed* first = root->FindByName("Woofer.1", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(root->FindParentOf(first->GetID()), drivers);
    EXPECT_NE(tree->FindItem(first->GetID()), nullptr);
    Command(root, kIdEditPaste);  // another folder, names still counted project-wide
    // Searching direct children only proves that the copy landed in the root. No "Woofer" lies
    // directly there, yet the number is 2, because "Woofer.1" in "Drivers" counts too.
    CNamed* second = root->FindByName("Woofer.2", false);
    ASSERT_NE(second, nullptr);
    uint32_t secondId = second->GetID();

    // One undo takes back the last paste alone. Redo must bring it back with the same id and name,
    // and the lookups go by id because `second` may no longer be valid.
    doc->OnEditUndo();
    EXPECT_EQ(doc->FindObject(secondId), nullptr);
    EXPECT_EQ(tree->FindItem(secondId), nullptr);
    doc->OnEditRedo();
    ASSERT_NE(doc->FindObject(secondId), nullptr);
    EXPECT_EQ(doc->FindObject(secondId)->GetName(), "Woofer.2");
    EXPECT_NE(tree->FindItem(secondId), nullptr);
}

TEST_F(ProjectTreeTest, CutAndUndoReturnsTheResourceAndLeavesItOnTheClipboard) {
    uint32_t id = woofer->GetID();
    Command(woofer, kIdEditCut);
    EXPECT_EQ(doc->FindObject(id), nullptr);
    EXPECT_EQ(tree->FindItem(id), nullptr);
    doc->OnEditUndo();
    EXPECT_NE(doc->FindObject(id), nullptr);
    EXPECT_NE(tree->FindItem(id), nullptr);
    // The undo has put "Woofer" back, so its name is taken again and the pasted copy becomes
    // "Woofer.1".
    Command(root, kIdEditPaste);
    EXPECT_NE(root->FindByName("Woofer.1", false), nullptr);
}

TEST_F(ProjectTreeTest, DragMovesAndRefusesDropsThatCannotBe) {
    CNamed* tweeter = root->FindByName("Tweeter", false);
    CFolder* inner = AddFolder(*drivers, "Inner");
    // Cleared after the set-up so that the check behind the refused drops proves they changed
    // nothing.
    doc->SetModifiedFlag(false);
    // Refused: onto itself, into the folder that holds it, the root, a folder into its subtree.
    EXPECT_FALSE(ZcTreeCtrl::Drop(root, woofer->GetID(), root, woofer->GetID(), false));
    // The arguments are the source project's root, the dragged id, the receiving project's root,
    // the target id and whether to copy. Id 0 stands for the root, which is refused as a copy as
    // well as a move.
    EXPECT_FALSE(ZcTreeCtrl::Drop(root, woofer->GetID(), root, drivers->GetID(), false));
    EXPECT_FALSE(ZcTreeCtrl::Drop(root, 0, root, drivers->GetID(), false));
    EXPECT_FALSE(ZcTreeCtrl::Drop(root, 0, root, drivers->GetID(), true));
    EXPECT_FALSE(ZcTreeCtrl::Drop(root, drivers->GetID(), root, inner->GetID(), false));
    EXPECT_EQ(root->FindParentOf(inner->GetID()), drivers);
    EXPECT_FALSE(doc->IsModified());

    // Dropped on a dataset: into that dataset's folder.
    EXPECT_TRUE(ZcTreeCtrl::Drop(root, tweeter->GetID(), root, woofer->GetID(), false));
    EXPECT_EQ(root->FindParentOf(tweeter->GetID()), drivers);
    EXPECT_TRUE(doc->IsModified());
    // Nothing here refreshes the tree, so the drop itself must have updated the frame's tree, in
    // sorted order.
    EXPECT_EQ(ChildTexts(tree->FindItem(drivers->GetID())), QStringList({"Inner", "Tweeter", "Woofer"}));
}

TEST_F(ProjectTreeTest, CtrlDragCopiesWithNamesUniqueInTheReceivingFolder) {
    woofer->SetName("Woofer.3");
    AddDataSet(*drivers, "Woofer.4");
    // The copy counts on from the name's own number: "Woofer.3" and "Woofer.4" are taken, so it
    // becomes "Woofer.5".
    ASSERT_TRUE(ZcTreeCtrl::Drop(root, woofer->GetID(), root, drivers->GetID(), true));
    EXPECT_NE(drivers->FindByName("Woofer.5", false), nullptr);
    EXPECT_NE(drivers->FindByName("Woofer.3", false), nullptr);

    // Into another folder the name stays while it is free there, and numbers on when not.
    ASSERT_TRUE(ZcTreeCtrl::Drop(root, woofer->GetID(), root, 0, true));
    EXPECT_NE(root->FindByName("Woofer.3", false), nullptr);
    ASSERT_TRUE(ZcTreeCtrl::Drop(root, woofer->GetID(), root, 0, true));
    // "Woofer.4" is free in the root although "Drivers" has one, because a drop looks at the
    // receiving folder only. Pasting, by contrast, counts across the project.
    EXPECT_NE(root->FindByName("Woofer.4", false), nullptr);

    // Only digits behind a dot count as a number, so "Woofer3" and "123" get ".1" appended while
    // "Box.9" goes on to "Box.10". The nineteen-digit suffix is not counted up but kept as text,
    // with ".1" behind it.
    const std::pair<const char*, const char*> names[] = {{"Woofer", "Woofer.1"}, {"Woofer3", "Woofer3.1"},
                                                         {"123", "123.1"},       {"Box.9", "Box.10"},
                                                         {"W.1234567890123456789", "W.1234567890123456789.1"}};
    CFolder* box = AddFolder(*root, "Names");
    for (auto [name, expect] : names) {
        // The name has to be in the folder before CopyName is asked, or it would be free and stay
        // as it is.
        AddDataSet(*box, name);
        EXPECT_EQ(ZcTreeCtrl::CopyName(*box, name), expect);
    }
}

TEST_F(ProjectTreeTest, ResourcesReachingAnotherProjectGetFreshIds) {
    uint32_t folderId = drivers->GetID();
    uint32_t wooferId = woofer->GetID();
    // Copied through the clipboard.
    Command(drivers, kIdEditCopy);
    CDaxlabDoc* other = Frame().NewDocument();
    CFolder& otherRoot = other->GetRootFolder();
    // The paste needs a tree showing the other project. Selecting id 0 makes that project's root
    // the receiving folder.
    ZcTreeCtrl otherTree;
    otherTree.UpdateTree(&otherRoot, 0, nullptr);
    otherTree.SelectId(0);
    otherTree.OnCommand(kIdEditPaste);
    auto* pasted = static_cast<CFolder*>(otherRoot.FindByName("Drivers", false));
    ASSERT_NE(pasted, nullptr);
    // Guards the GetChild(0) below. Both the folder and the dataset inside it must have got new
    // ids, not just the pasted item itself.
    ASSERT_EQ(pasted->GetChildCount(false), 1);
    EXPECT_NE(pasted->GetID(), folderId);
    EXPECT_NE(pasted->GetChild(0)->GetID(), wooferId);

    // Moved by dragging: the ids change, the source project loses it, both are modified.
    doc->SetModifiedFlag(false);
    // The paste came before, so both flags are cleared to make the later checks speak for the drag
    // alone.
    other->SetModifiedFlag(false);
    ASSERT_TRUE(ZcTreeCtrl::Drop(root, folderId, &otherRoot, 0, false));
    EXPECT_EQ(doc->FindObject(folderId), nullptr);
    EXPECT_EQ(other->FindObject(wooferId), nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(other->IsModified());
    // A moved folder keeps its name even beside another "Drivers", so the two are told apart by
    // pointer, not by name.
    CFolder* moved = nullptr;
    for (const auto& c : otherRoot.Children()) {
        if (c->GetName() == "Drivers" && c.get() != pasted) moved = static_cast<CFolder*>(c.get());
    }
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved->GetID(), folderId);
    ASSERT_EQ(moved->GetChildCount(false), 1);
    EXPECT_NE(moved->GetChild(0)->GetID(), wooferId);
    EXPECT_NE(moved->GetChild(0)->GetID(), pasted->GetChild(0)->GetID());
}

TEST_F(ProjectTreeTest, LabelEditRenamesThroughAnOperation) {
    QTreeWidgetItem* item = tree->FindItem(woofer->GetID());
    ASSERT_NE(item, nullptr);
    auto* delegate = tree->Tree()->itemDelegate();
    QLineEdit editor;
    editor.setText("Bass");
    // Hands the text over through the delegate, as the view does when an edit is committed,
    // without opening an editor on screen.
    delegate->setModelData(&editor, tree->Tree()->model(), tree->Tree()->indexFromItem(item));
    EXPECT_EQ(woofer->GetName(), "Bass");
    EXPECT_EQ(tree->FindItem(woofer->GetID())->text(0).toStdString(), "Bass");
    editor.setText("");
    // The item is looked up again rather than reused, as the rename may have rebuilt the tree
    // items.
    delegate->setModelData(&editor, tree->Tree()->model(), tree->Tree()->indexFromItem(tree->FindItem(woofer->GetID())));
    EXPECT_EQ(woofer->GetName(), "Bass");
    // An empty name is refused without a record, so the count stays at the one made for "Bass".
    EXPECT_EQ(doc->GetUndoCount(), 1u);
}

TEST_F(ProjectTreeTest, SingleClickOpensFromTheBarButNotInADialog) {
    env.app->SetSingleClick(1);
    CNamed* tweeter = root->FindByName("Tweeter", false);
    tree->SelectId(tweeter->GetID());
    Settle();
    ASSERT_NE(Frame().ActiveChildFrame(), nullptr);
    EXPECT_EQ(Frame().ActiveChildFrame()->GetObjectId(), tweeter->GetID());

    ZcTreeCtrl unowned;  // as in the select-object dialog
    unowned.UpdateTree(root, 0, nullptr);
    // The same kind of selection as above, on a control that does not belong to the tree bar: the
    // frame of "Tweeter" must stay the active one.
    unowned.SelectId(woofer->GetID());
    Settle();
    EXPECT_EQ(Frame().ActiveChildFrame()->GetObjectId(), tweeter->GetID());
}

TEST_F(ProjectTreeTest, RightClickKeepsTheSelectionAndItsMenuActsOnTheItemClicked) {
    env.app->SetSingleClick(1);
    Frame().show();
    CNamed* tweeter = root->FindByName("Tweeter", false);
    tree->SelectId(drivers->GetID());
    Settle();
    // Counted after the selection has settled, so that anything opened by selecting "Drivers" is
    // not blamed on the right click.
    const size_t frames = Frame().FramesOf(*doc).size();
    QTreeWidget* tw = tree->Tree();
    QPoint at = tw->visualItemRect(tree->FindItem(tweeter->GetID())).center();
    QTest::mousePress(tw->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tw->viewport(), Qt::RightButton, {}, at);
    Settle();
    EXPECT_EQ(tw->currentItem(), tree->FindItem(drivers->GetID()));
    EXPECT_EQ(Frame().FramesOf(*doc).size(), frames);  // a right click opens nothing

    // ShowContextMenu does not return while the menu is open, so the code that works the menu is
    // queued first and runs from the menu's own event loop. Closing the menu there lets the call
    // return.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->data().toUInt() == kIdDelete) a->trigger();
        }
        menu->close();
    });
    tree->ShowContextMenu(tw->viewport()->mapToGlobal(at));
    // "Drivers" was the selected item all along, so the loss of "Tweeter" shows that the command
    // went to the item clicked.
    EXPECT_EQ(root->FindByName("Tweeter", false), nullptr);
    EXPECT_NE(root->FindByName("Drivers", false), nullptr);
    EXPECT_EQ(tree->GetSelectedObject(ZcTreeCtrl::kDropHighlight), nullptr);  // only while the menu shows

    // A menu without a right press (the keyboard's) is the selection's, wherever it shows.
    CNamed* shown = nullptr;
    // The menu's target is read while the menu is open and kept in `shown`, then the menu is
    // closed so that the call below can end.
    QTimer::singleShot(0, [&] {
        shown = tree->GetSelectedResource();
        QApplication::activePopupWidget()->close();
    });
    // The position given lies over the root's item, yet the target must be "Drivers": without a
    // right press before it, the position does not choose the item.
    tree->ShowContextMenu(tw->viewport()->mapToGlobal(tw->visualItemRect(tree->FindItem(root->GetID())).center()));
    EXPECT_EQ(shown, drivers);
}
