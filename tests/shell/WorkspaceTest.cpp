// The workspace as a new user meets it: where child windows open, what Cascade and Tile make
// of them, the Window menu, the remembered main window, the tool-bar pictures and the folder
// view in a small window.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <filesystem>
#include <set>

#include "uisupport/ShellTestEnv.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "shell/ChildFrame.h"
#include "shell/Pictures.h"

namespace {
using WorkspaceTest = ShellTest;

std::string ArtefactPath(const std::string& name) {
    auto dir = std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Opens `count` windows on the project's root.
void OpenWindows(CMainFrame& f, int count) {
    for (int i = 1; i < count; ++i) f.RouteCommand(kIdWindowNew);
}

void ExpectUsableInside(CMainFrame& f, const char* when) {
    const QRect area = f.MdiArea()->viewport()->rect();
    for (QMdiSubWindow* w : f.MdiArea()->subWindowList()) {
        EXPECT_TRUE(area.contains(w->geometry())) << when << ": " << w->geometry().x() << "," << w->geometry().y()
                                                  << " " << w->width() << "x" << w->height();
        EXPECT_GE(w->width(), CMainFrame::kUsableFrameWidth) << when;
        EXPECT_GE(w->height(), CMainFrame::kUsableFrameHeight) << when;
    }
}

QMenu* WindowMenu(CMainFrame& f) {
    for (QAction* top : f.menuBar()->actions()) {
        if (top->menu() && top->text() == "&Window") return top->menu();
    }
    return nullptr;
}
}  // namespace

TEST_F(WorkspaceTest, WindowsOpenInsideTheWorkspaceAndCascadeKeepsThemUsable) {
    CMainFrame& f = Frame();
    f.resize(1000, 700);
    f.show();
    f.NewDocument();
    OpenWindows(f, 7);
    ASSERT_EQ(f.MdiArea()->subWindowList().size(), 7);
    ExpectUsableInside(f, "new");
    // Each new window is offset from the one before, so none hides another's title bar.
    std::set<int> tops;
    for (QMdiSubWindow* w : f.MdiArea()->subWindowList()) tops.insert(w->y());
    EXPECT_GT(tops.size(), 1u);

    f.RouteCommand(kIdWindowCascade);
    ExpectUsableInside(f, "cascade");
    // The area is large enough to hold a usable window twice over: Cascade uses it.
    EXPECT_GT(f.MdiArea()->subWindowList().front()->width(), f.MdiArea()->viewport()->width() / 2);

    // Tile sets them side by side; too many to fit usable, the workspace scrolls.
    f.RouteCommand(kIdWindowTile);
    const QList<QMdiSubWindow*> tiled = f.MdiArea()->subWindowList();
    for (qsizetype i = 0; i < tiled.size(); ++i) {
        EXPECT_GE(tiled[i]->width(), CMainFrame::kUsableFrameWidth);
        EXPECT_GE(tiled[i]->height(), CMainFrame::kUsableFrameHeight);
        for (qsizetype j = 0; j < i; ++j) EXPECT_FALSE(tiled[i]->geometry().intersects(tiled[j]->geometry())) << i << " " << j;
    }
    // Four fit the area whole.
    for (int i = 0; i < 3; ++i) tiled[i]->close();
    Settle();
    f.RouteCommand(kIdWindowTile);
    for (QMdiSubWindow* w : f.MdiArea()->subWindowList()) {
        EXPECT_TRUE(f.MdiArea()->viewport()->rect().contains(w->geometry()));
        EXPECT_GT(w->width(), f.MdiArea()->viewport()->width() / 3);
    }
}

TEST_F(WorkspaceTest, WindowMenuListsTheOpenWindowsAndActivatesTheChosenOne) {
    CMainFrame& f = Frame();
    f.show();
    CDaxlabDoc* doc = SmallProject(f);
    doc->OpenResourceView(doc->GetRootFolder().FindByName("Tweeter", false));
    QMenu* menu = WindowMenu(f);
    ASSERT_NE(menu, nullptr);
    for (int pass = 0; pass < 2; ++pass) {  // a second showing does not repeat the list
        emit menu->aboutToShow();
        std::vector<QAction*> entries;
        for (QAction* a : menu->actions()) {
            if (a->property("windowEntry").toBool() && !a->isSeparator()) entries.push_back(a);
        }
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0]->text().toStdString(), "&1 " + f.MdiArea()->subWindowList()[0]->windowTitle().toStdString());
        EXPECT_TRUE(entries[1]->text().startsWith("&2 "));
        EXPECT_TRUE(entries[1]->isChecked());  // the newest window is the active one
        EXPECT_FALSE(entries[0]->isChecked());
        if (pass == 1) {
            entries[0]->trigger();
            EXPECT_EQ(f.ActiveChildFrame(), f.MdiArea()->subWindowList()[0]);
        }
    }
}

TEST_F(WorkspaceTest, MainWindowSizeAndPlaceAreRemembered) {
    {
        CMainFrame& f = Frame();
        f.show();
        f.setGeometry(120, 90, 900, 640);
        f.SaveBarState();
        frame.reset();
    }
    CMainFrame& g = Frame();
    EXPECT_EQ(g.size(), QSize(900, 640));
    g.show();
    EXPECT_EQ(g.geometry().topLeft(), QPoint(120, 90));
}

TEST_F(WorkspaceTest, EveryToolBarButtonHasAPictureLegibleAtBothSizes) {
    std::vector<uint32_t> bars = {128};
    for (int type = 0; type <= 6; ++type) {
        if (uint32_t id = ResourceToolbarForType(type)) bars.push_back(id);
    }
    std::set<uint32_t> distinct;
    for (uint32_t bar : bars) {
        for (uint32_t id : GetToolbar(bar)) {
            if (id == 0) continue;
            QIcon icon = CommandIcon(id);
            ASSERT_FALSE(icon.isNull()) << id;
            for (int size : {16, 32}) {
                QImage img = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
                ASSERT_EQ(img.width(), size) << id;
                // Something to see at either size.
                int ink = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) ink += qAlpha(img.pixel(x, y)) > 128;
                }
                EXPECT_GE(ink, size * size / 20) << id << " at " << size;
            }
            distinct.insert(id);
        }
    }
    // No two commands look alike.
    std::set<size_t> hashes;
    for (uint32_t id : distinct) {
        QImage img = CommandIcon(id).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        hashes.insert(qHashBits(img.constBits(), img.sizeInBytes()));
    }
    EXPECT_EQ(hashes.size(), distinct.size());

    // The bars as a user sees them, at the normal and the large size.
    CMainFrame& f = Frame();
    f.show();
    for (int size : {16, 32}) {
        QToolBar strip;
        strip.setIconSize(QSize(size, size));
        for (uint32_t id : distinct) strip.addAction(CommandIcon(id), QString::number(id));
        strip.adjustSize();
        strip.grab().save(QString::fromStdString(ArtefactPath("toolbar-icons-" + std::to_string(size) + ".png")));
    }
}

TEST_F(WorkspaceTest, FolderViewCutsNothingAtTheSizeTileGives) {
    CMainFrame& f = Frame();
    f.resize(1000, 700);
    f.show();
    f.NewDocument();
    OpenWindows(f, 6);
    f.RouteCommand(kIdWindowTile);
    QApplication::processEvents();
    QMdiSubWindow* w = f.MdiArea()->subWindowList().front();
    w->grab().save(QString::fromStdString(ArtefactPath("folder-view-tiled.png")));
    auto* scroll = w->findChild<QScrollArea*>("FolderScroll");
    ASSERT_NE(scroll, nullptr);
    QWidget* pane = scroll->widget();
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const QRect room = label->contentsRect();
        const QRect need = label->fontMetrics().boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text());
        EXPECT_GE(room.width(), need.width()) << label->text().toStdString();
        EXPECT_GE(room.height(), need.height()) << label->text().toStdString();
    }
    // What does not fit the window is reached by scrolling, not cut off.
    EXPECT_GE(pane->height(), pane->minimumSizeHint().height());
    EXPECT_GE(pane->width(), pane->minimumSizeHint().width());
}
