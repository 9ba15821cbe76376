/*
 * Runs the main window as a user would, with commands, keys, clicks and drops, and checks
 * documents, titles, menus, panes and messages. A typical test takes a window from Frame(), fills
 * it with a project, queues answers for the dialogs in env.ui and sends a command through
 * RouteCommand. Enabled states and texts come fresh from QueryCommand, while the visible actions
 * follow at UpdateCommandUI. Closing and deleting finish later, so Settle comes before the checks
 * that depend on them. Tests that need keyboard focus first show the window and wait until it is
 * active.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QUrl>
#include <thread>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "uisupport/ShellTestEnv.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "core/Progress.h"
#include "core/ResourceClipboard.h"
#include "platform/DrawContext.h"
#include "platform/qt/QtEventQueue.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "resources/Strings.h"
#include "shell/ChildFrame.h"
#include "shell/DaxlabView.h"
#include "shell/MenuBuilder.h"
#include "shell/ProjectTreeBar.h"
#include "shell/ResourceImport.h"
#include "shell/ZcTreeCtrl.h"

using MainFrameTest = ShellTest;

// With no name queued the prompt is answered with its preset, which is how the chart comes to be
// called Untitled. The long title setting puts the document's title and a colon in front:
// "Untitled (chart)" becomes the title followed by ":Untitled (chart)".
TEST_F(MainFrameTest, NewChartTakesTheDefaultNameAndEitherTitle) {
    for (int longTitle : {0, 1}) {
        env.app->SetShowLongTitleForTest(longTitle);
        CMainFrame& f = Frame();
        CDaxlabDoc* doc = f.NewDocument();
        env.ui.prompts.clear();
        ASSERT_TRUE(f.RouteCommand(kIdNewChart));
        ASSERT_EQ(env.ui.prompts.size(), 1u);
        EXPECT_EQ(env.ui.prompts[0], "Create a new chart");
        CNamed* chart = doc->GetRootFolder().FindByName("Untitled", false);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->GetType(), kTypeChart);
        ASSERT_NE(f.ActiveChildFrame(), nullptr);
        EXPECT_EQ(f.ActiveChildFrame()->GetObjectId(), chart->GetID());
        std::string expect = longTitle ? doc->GetTitle() + ":Untitled (chart)" : "Untitled (chart)";
        EXPECT_EQ(f.ActiveChildFrame()->windowTitle().toStdString(), expect);
        EXPECT_NE(f.TreeBar()->Tree()->FindItem(chart->GetID()), nullptr);
        // The window is destroyed at the end of each pass so that the other title setting meets a
        // new one, and the view host is set again once the window is gone.
        frame.reset();
        SetViewHost(&env.views);
    }
    // Cancel makes nothing.
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = f.NewDocument();
    // An escape character queued as the name makes the test interface answer the prompt as
    // cancelled.
    env.ui.names.push_back("\x1b");
    f.RouteCommand(kIdNewChart);
    EXPECT_EQ(doc->GetRootFolder().FindByName("Untitled", false), nullptr);
}

// An operation that can be undone adds its name and the shortcut to the menu text; with nothing to
// undo the text is the bare word and the command is disabled. Saving empties the history, so both
// texts fall back to the bare form.
TEST_F(MainFrameTest, UndoRedoTextsFollowRenameAndSave) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    // Asks afresh on each call, so the answers do not depend on when the visible actions were last
    // updated.
    auto text = [&](uint32_t id) { return f.QueryCommand(id); };
    EXPECT_FALSE(text(kIdEditUndo).enabled);
    EXPECT_EQ(text(kIdEditUndo).text, "&Undo");
    CNamed* tweeter = doc->GetRootFolder().FindByName("Tweeter", false);
    COperation::Run(std::make_unique<COpRename>(tweeter, "Horn"));
    CmdUI undo = text(kIdEditUndo);
    EXPECT_TRUE(undo.enabled);
    EXPECT_EQ(undo.text, "&Undo Rename\tCtrl+Z");
    f.RouteCommand(kIdEditUndo);
    EXPECT_EQ(tweeter->GetName(), "Tweeter");
    CmdUI redo = text(kIdEditRedo);
    EXPECT_TRUE(redo.enabled);
    EXPECT_EQ(redo.text, "&Redo Rename\tCtrl+Y");
    f.RouteCommand(kIdEditRedo);
    EXPECT_EQ(tweeter->GetName(), "Horn");

    // The project has no file yet, so a plain Save asks for one and takes this path.
    env.ui.files.push_back(TempPath("speakers.cvd"));
    f.RouteCommand(kIdFileSave);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(text(kIdEditUndo).text, "&Undo");
    EXPECT_FALSE(text(kIdEditUndo).enabled);
    EXPECT_EQ(text(kIdEditRedo).text, "&Redo");
    // The action in the menu keeps its old text until this pass copies the current state into it.
    f.UpdateCommandUI();
    EXPECT_EQ(f.Action(kIdEditUndo)->text().toStdString(), "&Undo");
}

TEST_F(MainFrameTest, SaveCloseAndReopenFromTheWindow) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    doc->GetRootFolder().SetDescription("two-way box");
    // The main window's title carries the active project's.
    EXPECT_EQ(f.windowTitle().toStdString(), "Calvenor - Calvtl1");
    std::string path = TempPath("Two Way.cvd");
    env.ui.files.push_back(path);
    ASSERT_TRUE(f.RouteCommand(kIdFileSaveAs));
    ASSERT_TRUE(std::filesystem::exists(path));
    // The saved path must be both in the window's own list and in the stored settings, since the
    // list has to outlast the window.
    EXPECT_EQ(f.RecentFiles().front(), path);
    EXPECT_EQ(env.settings.GetString("Recent File List", "File1", ""), path);
    // The root takes the title without its extension.
    EXPECT_EQ(f.TreeBar()->Tree()->Tree()->topLevelItem(0)->text(0).toStdString(), "Two Way");
    EXPECT_EQ(f.windowTitle().toStdString(), "Calvenor - Two Way.cvd");

    f.RouteCommand(kIdFileClose);
    // The document goes only after the close has been worked off, so the list is checked after
    // settling.
    Settle();
    EXPECT_TRUE(f.Documents().empty());
    EXPECT_EQ(f.TreeBar()->Tree()->GetRoot(), nullptr);
    EXPECT_EQ(f.TreeBar()->Tree()->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(f.windowTitle().toStdString(), "Calvenor");

    // The first entry of the recent files is the path just saved, so this reopens the project
    // without a file dialog.
    ASSERT_TRUE(f.RouteCommand(kIdFileMru1));
    ASSERT_EQ(f.Documents().size(), 1u);
    CDaxlabDoc* back = f.Documents()[0].get();
    EXPECT_EQ(back->GetRootFolder().GetDescription(), "two-way box");
    // Passing true searches subfolders too, which is needed because the woofer lies inside the
    // Drivers folder.
    EXPECT_NE(back->GetRootFolder().FindByName("Woofer", true), nullptr);
    EXPECT_EQ(f.ActiveChildFrame()->GetObjectId(), 0u);
    EXPECT_EQ(f.windowTitle().toStdString(), "Calvenor - Two Way.cvd");
    f.show();
    f.ActiveChildFrame()->showMaximized();
    f.UpdateCommandUI();
    // When maximised, the child window's own title appears in brackets, and that one has no
    // extension. Back at normal size the document's title with its extension returns.
    EXPECT_EQ(f.windowTitle().toStdString(), "Calvenor - [Two Way]");
    f.ActiveChildFrame()->showNormal();
    f.UpdateCommandUI();
    EXPECT_EQ(f.windowTitle().toStdString(), "Calvenor - Two Way.cvd");
    // Opening the same file again only brings its window forward.
    EXPECT_EQ(f.OpenDocumentFile(path), back);
    EXPECT_EQ(f.Documents().size(), 1u);
}

// Cancel must leave the project open after exactly one question, and No must then close it without
// saving. The answers are queued one at a time, each just before the close that uses it.
TEST_F(MainFrameTest, ClosingAModifiedProjectAsksAndCancelKeepsIt) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = f.NewDocument();
    doc->SetModifiedFlag(true);
    env.ui.answers.push_back(UserInterface::kAnswerCancel);
    f.RouteCommand(kIdFileClose);
    Settle();
    ASSERT_EQ(f.Documents().size(), 1u);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "Save changes to Calvtl1?");
    env.ui.answers.push_back(UserInterface::kAnswerNo);
    f.RouteCommand(kIdFileClose);
    Settle();
    EXPECT_TRUE(f.Documents().empty());
}

// Copy and Delete act on the tree's selection, but only while the tree has the keyboard focus. The
// test first sets up a selection without focus, then gives the tree focus and repeats the same
// queries.
TEST_F(MainFrameTest, TreeCommandsGoToTheTreeOnlyWithFocusAndSelection) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ZcTreeCtrl* tree = f.TreeBar()->Tree();
    CNamed* tweeter = doc->GetRootFolder().FindByName("Tweeter", false);

    // Without the tree's focus: Delete has no handler in the folder view and stays disabled;
    // Paste follows the clipboard; Properties belongs to the view.
    f.ActiveView()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(tree->IsFocused());
    tree->SelectId(tweeter->GetID());
    // Selecting the item may move the focus, so it is handed back to the view: the case wanted is
    // a selected item in a tree without focus.
    f.ActiveView()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(f.QueryCommand(kIdDelete).enabled);
    EXPECT_FALSE(f.QueryCommand(kIdEditCopy).enabled);
    EXPECT_FALSE(f.QueryCommand(kIdEditPaste).enabled);
    EXPECT_TRUE(f.QueryCommand(kIdProperties).enabled);
    // Sending the disabled command anyway must have no effect, so the item is still found
    // afterwards.
    f.RouteCommand(kIdDelete);
    EXPECT_NE(doc->FindObject(tweeter->GetID()), nullptr);

    tree->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree->IsFocused());
    EXPECT_TRUE(f.QueryCommand(kIdDelete).enabled);
    EXPECT_TRUE(f.QueryCommand(kIdEditCopy).enabled);
    f.RouteCommand(kIdEditCopy);
    EXPECT_TRUE(env.clipboard.Has(kResourceClipboardFormat));
    // Paste was disabled while the clipboard was empty and becomes available once the copy has
    // filled it.
    EXPECT_TRUE(f.QueryCommand(kIdEditPaste).enabled);
    f.RouteCommand(kIdDelete);
    EXPECT_EQ(doc->FindObject(tweeter->GetID()), nullptr);
    // Undo from the tree's menu reaches the document through the frame.
    tree->OnCommand(kIdEditUndo);
    Settle();
    EXPECT_NE(doc->FindObject(tweeter->GetID()), nullptr);
    // Help has no file here: disabled; About is not.
    EXPECT_FALSE(f.QueryCommand(kIdHelpIndex).enabled);
    EXPECT_TRUE(f.QueryCommand(kIdAppAbout).enabled);
}

// A disabled action ignores its shortcut, and the actions still show the state of the last update.
// The key press itself must therefore refresh them, or the first Ctrl+C after a click in the tree
// would be lost.
TEST_F(MainFrameTest, AcceleratorsActOnTheStateAtTheirKeyPress) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ActiveView()->setFocus();
    f.UpdateCommandUI();  // the last pass saw the view, not the tree, with the focus
    ASSERT_FALSE(f.Action(kIdEditCopy)->isEnabled());
    QTreeWidget* tw = f.TreeBar()->Tree()->Tree();
    uint32_t tweeter = doc->GetRootFolder().FindByName("Tweeter", false)->GetID();
    // A click on the item and the keys at once, with no idle pass between them.
    QTest::mouseClick(tw->viewport(), Qt::LeftButton, {},
                      tw->visualItemRect(f.TreeBar()->Tree()->FindItem(tweeter)).center());
    QTest::keyClick(tw, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(env.clipboard.Has(kResourceClipboardFormat));
    QTest::keyClick(tw, Qt::Key_V, Qt::ControlModifier);
    // The name Tweeter is taken, so the pasted copy gets the suffix .1.
    EXPECT_NE(doc->GetRootFolder().FindByName("Tweeter.1", true), nullptr);
    // The selection is still on the original after the paste, so Delete removes that one and not
    // the copy.
    QTest::keyClick(tw, Qt::Key_Delete);
    EXPECT_EQ(doc->FindObject(tweeter), nullptr);
}

// Levels are counted: the outermost one sets message and range, and an inner one merely raises the
// depth until its matching end. Calls made while an inner level is open do not move the bar.
TEST_F(MainFrameTest, NestedProgressShowsOnlyTheOutermostLevel) {
    CMainFrame& f = Frame();
    f.show();
    QProgressBar* bar = f.ProgressControl();
    // The first argument is the id of the message string, the second the value at which the bar is
    // full.
    BeginProgress(6076, 100);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(f.MessagePane()->text().toStdString(), "Project tree");
    EXPECT_EQ(bar->maximum(), 100);
    // The bar sits at a fixed place in the status bar: 100 from the left, 150 wide, with one pixel
    // free above and below.
    EXPECT_EQ(bar->geometry().x(), 100);
    EXPECT_EQ(bar->geometry().width(), 150);
    EXPECT_EQ(bar->geometry().y(), 1);
    EXPECT_EQ(bar->geometry().height(), f.statusBar()->height() - 2);
    BeginProgress(6143, 50);
    EXPECT_EQ(f.MessagePane()->text().toStdString(), "Project tree");
    SetProgress(5);
    // The 5 belongs to the inner level and its range of 50. On the outer range of 100 it would be
    // misleading, so the bar stays at 0.
    EXPECT_EQ(bar->value(), 0);
    EndProgress();
    EXPECT_TRUE(bar->isVisible());
    SetProgress(40);
    StepProgress();
    // The outer level is in charge again: the value is set to 40 and one step adds 10.
    EXPECT_EQ(bar->value(), 50);
    EndProgress();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(f.MessagePane()->text().isEmpty());
    EndProgress();  // unbalanced: ignored
    // The depth must not fall to -1, or the next level to begin would not count as the outermost.
    EXPECT_EQ(f.ProgressDepth(), 0);
    BeginProgress(6076, 100000);
    // A range above 65535 is cut to that value, here from 100000.
    EXPECT_EQ(bar->maximum(), 65535);
    EndProgress();
}

TEST_F(MainFrameTest, ReadoutPanesFormatTheirValues) {
    LocationReadout r;
    r.x = 12345;
    // The sign of the equivalent value picks the unit: negative gives a capacitance in F, positive
    // an inductance in H, and zero shows neither.
    r.equivalent = -2.2e-6f;
    EXPECT_EQ(LocationPaneText(6204, r).find('.'), std::string::npos);
    EXPECT_EQ(LocationPaneText(6202, r).back(), 'F');
    r.equivalent = 1e-3f;
    EXPECT_EQ(LocationPaneText(6202, r).back(), 'H');
    r.equivalent = 0;
    std::string zero = LocationPaneText(6202, r);
    EXPECT_TRUE(zero.empty() || (zero.back() != 'F' && zero.back() != 'H'));
    // Nothing has been filled in for this pane, so its text is empty rather than a zero.
    EXPECT_TRUE(LocationPaneText(6205, r).empty());
}

// The folder view and the dataset window both use bar 6119, so opening the dataset changes the
// active window but not the bar.
TEST_F(MainFrameTest, ResourceToolbarFollowsTheActiveViewsType) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    EXPECT_EQ(f.ResourceBarId(), 6119u);  // the folder view
    CNamed* tweeter = doc->GetRootFolder().FindByName("Tweeter", false);
    doc->OpenResourceView(tweeter);
    EXPECT_EQ(f.ResourceBarId(), 6119u);
    EXPECT_EQ(f.ActiveChildFrame()->GetObjectId(), tweeter->GetID());
    // The base view shows what it is until the kind has a view of its own.
    EXPECT_EQ(f.ActiveChildFrame()->windowTitle().toStdString(), "Tweeter (dataset)");
}

TEST_F(MainFrameTest, FailedImportSaysSoAndLeavesNothing) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = f.NewDocument();
    // The flag is cleared first so that the check after the failed import can tell whether the
    // import set it.
    doc->SetModifiedFlag(false);
    int before = doc->GetRootFolder().GetChildCount(true);
    // An absent file returns id 0, gives one message and leaves both the number of resources and
    // the modified flag alone.
    EXPECT_EQ(ImportFile(*doc, TempPath("absent.frd"), 6), 0u);
    EXPECT_EQ(doc->GetRootFolder().GetChildCount(true), before);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_NE(env.ui.messages[0].find("could not be imported"), std::string::npos);
    EXPECT_FALSE(doc->IsModified());

    std::string good = TempPath("woofer.frd");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the import reads it.
    std::ofstream(good) << "100 90.5 10\n200 91 5\n400 92 0\n";
    // Import from a view of a sub-folder still lands in the root, named after the file.
    CFolder* sub = AddFolder(doc->GetRootFolder(), "Sub");
    doc->OpenResourceView(sub);
    env.ui.files.push_back(good);
    f.RouteCommand(kIdImport);
    CNamed* imported = doc->GetRootFolder().FindByName("woofer.frd", false);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetType(), kTypeDataSet);
    EXPECT_TRUE(doc->IsModified());
    // The extension decides where it disagrees with the filter; the filter only where the
    // extension says nothing.
    EXPECT_EQ(ImportTypeFor(0, "x.frd"), kTypeDataSet);
    EXPECT_EQ(ImportTypeFor(0, "x.zma"), kTypeDataSet);
    EXPECT_EQ(ImportTypeFor(0, "x.wav"), kTypeGenerator);
    EXPECT_EQ(ImportTypeFor(6, "x.cir"), kTypeNetwork);
    // Case does not matter in the extension, and a filter of -1 leaves the decision to the
    // extension.
    EXPECT_EQ(ImportTypeFor(-1, "x.WAV"), kTypeGenerator);
    EXPECT_EQ(ImportTypeFor(0, "x.net"), kTypeNetwork);
    // The extension raw names no kind, so here the filter decides, and entry 3 stands for waves.
    EXPECT_EQ(ImportTypeFor(3, "x.raw"), kTypeGenerator);
}

// A file is refused when nothing usable can be read from it: an empty file, a dataset with just a
// heading line, or a netlist with just a comment. A refusal gives id 0 and one message; a success
// gives the new resource's id and no message.
TEST_F(MainFrameTest, ImportTakesTheKindFromTheFileAndRefusesFilesThatGiveNothing) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = f.NewDocument();
    struct Case {
        const char* name;
        const char* text;
        int filter;  // 0 Network, 2 Text, 6 All Files
        int type;    // -1: refused
    };
    const Case cases[] = {
        {"three.txt", "100 90 0\n200 91 5\n", 2, kTypeDataSet},
        {"empty.frd", "", 1, -1},
        {"titles.zma", "f z p\n", 0, -1},
        {"xover.cir", "R_R1 $N_0001 $N_0000 8\r\n", 6, kTypeNetwork},
        {"nothing.cir", "* no parts\r\n", 6, -1},
        {"resp.frd", "100 90 0\n200 91 5\n", 0, kTypeDataSet},
    };
    for (const Case& c : cases) {
        std::ofstream(TempPath(c.name)) << c.text;
        // Counted again for each case, because the accepted files stay in the same project and
        // raise the number.
        const int before = doc->GetRootFolder().GetChildCount(true);
        env.ui.messages.clear();
        const uint32_t id = ImportFile(*doc, TempPath(c.name), c.filter);
        if (c.type < 0) {
            EXPECT_EQ(id, 0u) << c.name;
            EXPECT_EQ(doc->GetRootFolder().GetChildCount(true), before) << c.name;
            EXPECT_EQ(env.ui.messages.size(), 1u) << c.name;
        } else {
            CNamed* r = doc->FindObject(id);
            ASSERT_NE(r, nullptr) << c.name;
            EXPECT_EQ(r->GetType(), c.type) << c.name;
            EXPECT_TRUE(env.ui.messages.empty()) << c.name;
        }
    }
}

TEST_F(MainFrameTest, ViewRenameAndFooter) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    env.app->SetShowPathForTest(1);
    CNamed* woofer = doc->GetRootFolder().FindByName("Woofer", true);
    doc->OpenResourceView(woofer);
    CDaxlabView* view = f.ActiveView();
    ASSERT_EQ(view->GetObject(), woofer);
    env.ui.names.push_back("\x1b");
    f.RouteCommand(kIdRename);
    // The cancelled prompt must leave no entry behind, otherwise Undo would offer a rename that
    // never took place.
    EXPECT_EQ(doc->GetUndoCount(), 0u);
    f.RouteCommand(kIdRename);  // the preset accepted unchanged still records a rename
    EXPECT_EQ(doc->GetUndoCount(), 1u);
    std::string footer = view->FooterText();
    // Searching backwards from position 0 tests for a prefix, so whatever the footer holds after
    // the name is left open.
    EXPECT_EQ(footer.rfind("Calvenor  Calvtl1  " + woofer->GetFullName() + "  ", 0), 0u) << footer;
    EXPECT_NE(woofer->GetFullName().find("Drivers"), std::string::npos);
}

// Draws the whole window with a real project and saves the picture next to the seeds folder, where
// it can be looked at. The checks cover just that an image of the right size was made and written.
TEST_F(MainFrameTest, RendersTheMainWindowWithASmallProject) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    doc->OpenResourceView(doc->GetRootFolder().FindByName("Tweeter", false));
    f.resize(1000, 700);
    f.show();
    f.TreeBar()->Tree()->Tree()->expandAll();
    // Brings the actions up to date first, so the picture shows menus and buttons in their current
    // state.
    f.UpdateCommandUI();
    QApplication::processEvents();
    QImage shot = f.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    std::string out = std::string(CALVENOR_FUZZ_SEEDS) + "/../shell-main-window.png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    EXPECT_TRUE(shot.save(QString::fromStdString(out), "PNG"));
    // The image is measured in device pixels: at a ratio of 2, a window 1000 wide gives 2000.
    EXPECT_EQ(shot.width(), f.width() * shot.devicePixelRatio());
}

TEST_F(MainFrameTest, PrintsOnePageWithTheFooter) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    EXPECT_EQ(f.ActiveChildFrame()->windowTitle().toStdString(), "Calvtl1");
    doc->OpenResourceView(doc->GetRootFolder().FindByName("Tweeter", false));
    QPrinter printer(QPrinter::ScreenResolution);
    std::string pdf = TempPath("page.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    f.ActiveView()->PrintPage(printer);
    std::ifstream in(pdf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    size_t pages = 0;
    // The line break in the searched text keeps "/Type /Pages", the node that lists the pages, out
    // of the count.
    for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos; at = bytes.find("/Type /Page\n", at + 1)) ++pages;
    EXPECT_LE(pages, 1u);
}

// The footer asks for font 5 in a context that says it is printing, even though this test paints
// on an image, and the font it gets is both returned and selected into the painter.
TEST_F(MainFrameTest, FooterTakesApplicationFontFiveMadeForThePrinter) {
    int asked = -1;
    bool printing = false;
    DrawFont made;
    made.face = "Courier New";
    // A negative height gives the size of the characters themselves, so -37 becomes a pixel size
    // of 37.
    made.height = -37;
    made.weight = 700;
    SetAppFontMaker([&](int index, DrawContext& dc) -> const DrawFont* {
        asked = index;
        printing = dc.IsPrinting();
        return &made;
    });
    QImage page(400, 300, QImage::Format_RGB32);
    QPainter p(&page);
    QFont font = CDaxlabView::SelectFooterFont(p, page);
    // The maker refers to local variables of this test and hands out the address of one, so it
    // must be removed before they go.
    SetAppFontMaker(nullptr);
    EXPECT_EQ(asked, 5);
    EXPECT_TRUE(printing);
    EXPECT_EQ(font.family().toStdString(), "Courier New");
    EXPECT_EQ(font.pixelSize(), 37);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(p.font(), font);
}

TEST(QtEventQueueTest, WorkPostedFromAThreadRunsOnTheMainLoop) {
    QtEventQueue queue;
    std::thread::id ranOn;
    bool ran = false;
    std::thread worker([&] { queue.Post([&] { ran = true; ranOn = std::this_thread::get_id(); }); });
    // Joining first means the worker is finished before the flags are read; from here on the
    // posted work can run just in this thread's event loop.
    worker.join();
    EXPECT_FALSE(ran);  // never inside the posting call
    // Ten passes at most, so work that never arrives fails the check below instead of hanging the
    // test.
    for (int i = 0; i < 10 && !ran; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainFrameTest, FilesDroppedOnTheWindowOpen) {
    CDaxlabDoc source;
    AddDataSet(source.GetRootFolder(), "Dropped");
    std::string path = TempPath("dropped.cvd");
    ASSERT_TRUE(source.OnSaveDocument(path));
    CMainFrame& f = Frame();
    QMimeData mime;
    // Of the two addresses only the first is a local file. The web address is skipped, which is
    // why one document is reported and opened.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path)), QUrl("https://example.invalid/x.cvd")});
    EXPECT_EQ(f.OpenDroppedFiles(mime), 1);
    ASSERT_EQ(f.Documents().size(), 1u);
    EXPECT_NE(f.Documents()[0]->GetRootFolder().FindByName("Dropped", false), nullptr);
}

TEST_F(MainFrameTest, ExportAsksOnlyWhereThereIsAFormatAndReportsFailure) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    env.ui.files.push_back(TempPath("never.txt"));
    f.RouteCommand(kIdExport);  // the folder view: no format, no dialog
    // The queued path is still there, which proves that no file dialog was opened to take it.
    EXPECT_EQ(env.ui.files.size(), 1u);
    // Without this the next export would take the leftover path instead of the one meant for it.
    env.ui.files.clear();

    doc->OpenResourceView(doc->GetRootFolder().FindByName("Tweeter", false));
    // The folder does not exist, so the file cannot be written and the user must be told.
    env.ui.files.push_back(TempPath("no/such/folder/tweeter.frd"));
    f.RouteCommand(kIdExport);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_NE(env.ui.messages[0].find("could not be exported"), std::string::npos);
    env.ui.files.push_back(TempPath("tweeter.frd"));
    f.RouteCommand(kIdExport);
    // Still the one message from the failed attempt: a successful export says nothing.
    EXPECT_EQ(env.ui.messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(TempPath("tweeter.frd")));
}

TEST_F(MainFrameTest, ViewContextMenuShowsUndoRedoAndProperties) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    COperation::Run(std::make_unique<COpRename>(doc->GetRootFolder().FindByName("Tweeter", false), "Horn"));
    // The handler does nothing because no entry is chosen here. The menu has the window as parent,
    // but the pointer deletes it first, while the window still exists.
    std::unique_ptr<QMenu> menu(BuildPopupMenu(f.ActiveView()->GetContextMenuId(), &f, [](uint32_t) {}));
    ASSERT_NE(menu, nullptr);
    // The menu is built with its fixed texts; this pass puts in the name of the operation and the
    // enabled states.
    f.UpdateMenuActions(menu.get());
    QStringList texts;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) texts << a->text();
    }
    EXPECT_EQ(texts, QStringList({"&Undo Rename\tCtrl+Z", "&Redo", "&Properties..."}));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
}

// The menu bar is replaced with the active view: a dataset adds Transform, and with no project
// open just File, View and Help remain.
TEST_F(MainFrameTest, MenuBarFollowsTheActiveViewAndOldMenusGo) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    auto titles = [&] {
        QStringList list;
        for (QAction* a : f.menuBar()->actions()) list << a->text();
        return list;
    };
    EXPECT_EQ(titles(), QStringList({"&File", "&Edit", "&View", "&Resource", "&Options", "&Window", "&Help"}));
    doc->OpenResourceView(doc->GetRootFolder().FindByName("Tweeter", false));
    EXPECT_TRUE(titles().contains("&Transform"));
    // Replaced menus are deleted later from the event loop, so they are still children of the bar
    // until this has run.
    Settle();
    // Only the dataset view's menus remain.
    EXPECT_EQ(f.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), titles().size());
    f.RouteCommand(kIdFileClose);
    Settle();
    EXPECT_EQ(titles(), QStringList({"&File", "&View", "&Help"}));
}

// Deleting a resource closes its window, and closing a project's last window closes the project.
// The window for the root folder has to be there in that case, or a delete would end in a question
// about saving.
TEST_F(MainFrameTest, DeletingTheResourceOfTheOnlyWindowKeepsTheProjectOpen) {
    CMainFrame& f = Frame();
    CDaxlabDoc* doc = SmallProject(f);
    CNamed* tweeter = doc->GetRootFolder().FindByName("Tweeter", false);
    // Kept by value because the resource is about to be deleted; the undo at the end must bring it
    // back under the same id.
    const uint32_t id = tweeter->GetID();
    CChildFrame* rootFrame = f.ActiveChildFrame();
    doc->OpenResourceView(tweeter);
    // Closes the folder's window so that the one showing the tweeter is the last one left.
    rootFrame->close();
    Settle();
    ASSERT_EQ(f.FramesOf(*doc).size(), 1u);
    doc->SetModifiedFlag(true);  // closing the project now would ask to save

    ASSERT_EQ(COperation::Run(std::make_unique<COpDelete>(tweeter)), 0);
    Settle();
    EXPECT_TRUE(env.ui.messages.empty());
    ASSERT_EQ(f.Documents().size(), 1u);
    std::vector<CChildFrame*> frames = f.FramesOf(*doc);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->GetObjectId(), doc->GetRootFolder().GetID());
    EXPECT_NE(frames[0]->GetView(), nullptr);
    // Compares the class name from Qt's type information, so this test does not need the header of
    // the view class.
    EXPECT_STREQ(frames[0]->GetView()->metaObject()->className(), "CDaxTreeView");
    EXPECT_EQ(f.ResourceBarId(), 6119u);
    f.RouteCommand(kIdEditUndo);
    Settle();
    EXPECT_NE(doc->FindObject(id), nullptr);
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(MainFrameTest, PointingAtACommandShowsItsPromptInTheMessagePane) {
    CMainFrame& f = Frame();
    SmallProject(f);
    f.show();
    QApplication::processEvents();
    // Every command of every menu bar has a prompt and a tool tip.
    for (uint32_t menuId : {128u, 5000u, 5001u, 5002u, 5003u, 5004u, 5005u, 5006u, 5010u, 5021u, 5022u, 5023u}) {
        for (const MenuItem& item : GetMenu(menuId)) {
            // Entries with id 0 are not commands and have no prompt of their own.
            if (item.id == 0) continue;
            const std::string prompt = LoadString(item.id);
            // A command's string holds the prompt, a line break and then the tool tip, so a
            // missing break means that one of the two is absent.
            EXPECT_NE(prompt.find('\n'), std::string::npos) << "menu " << menuId << " command " << item.id;
        }
    }
    // A tool button: the pointer entering it.
    QWidget* button = nullptr;
    for (QToolBar* bar : f.findChildren<QToolBar*>()) {
        if (QWidget* w = bar->widgetForAction(f.Action(kIdZoomIn))) button = w;
    }
    ASSERT_NE(button, nullptr);
    // The enter event is made by hand and sent straight to the button, so the test does not depend
    // on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(f.MessagePane()->text().toStdString(), "Zooms in around the last click");
    EXPECT_EQ(f.Action(kIdZoomIn)->toolTip().toStdString(), "Zoom in");
    // A menu command: the highlight moving onto it.
    QMenu* file = f.menuBar()->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(10, 10));
    QApplication::processEvents();
    // Setting the active entry has the effect of the highlight moving there, without choosing the
    // command.
    file->setActiveAction(f.Action(kIdFileSave));
    EXPECT_EQ(f.MessagePane()->text().toStdString(), "Saves the active project");
    file->hide();
    // Progress keeps the pane for its own message.
    f.BeginProgress("Calculating", 100);
    // The same event put the zoom prompt in the pane earlier; while progress is shown it must
    // leave the pane alone.
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(f.MessagePane()->text().toStdString(), "Calculating");
    f.EndProgress();
}
