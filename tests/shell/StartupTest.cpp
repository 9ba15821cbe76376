/*
 * Tests the start-up decision by itself and then its effect on a real main frame. PlanStartup
 * turns the command-line words, the use-last setting and the most recent path into a StartupPlan,
 * and StartWorkbench carries that plan out on a CMainFrame. The window tests take their frame from
 * ShellTest, and message boxes are recorded by the scripted user interface instead of being shown.
 */
#include <gtest/gtest.h>

#include "uisupport/ShellTestEnv.h"
#include "shell/ChildFrame.h"
#include "shell/ProjectTreeBar.h"
#include "shell/Startup.h"
#include "shell/ZcTreeCtrl.h"

TEST(StartupPlanTest, DecisionTable) {
    struct Case {
        std::vector<std::string> args;
        int useLast;
        std::string recent;
        StartupPlan::Action action;
        std::string path;
        bool embedding;
    };
    // Words are joined with one space, so "/p/My" and "Box.cvd" become "/p/My Box.cvd", and a path
    // given this way wins over the recent one.
    const Case cases[] = {
        {{}, 1, "", StartupPlan::kNewProject, "", false},                       // first start
        {{}, 1, "/p/last.cvd", StartupPlan::kOpenProject, "/p/last.cvd", false},  // UseLast on
        {{}, 0, "/p/last.cvd", StartupPlan::kNewProject, "", false},             // UseLast off
        {{}, 1, "", StartupPlan::kNewProject, "", false},                        // empty first entry
        {{"/p/My", "Box.cvd"}, 1, "/p/last.cvd", StartupPlan::kOpenProject, "/p/My Box.cvd", false},
        {{"/Embedding"}, 1, "/p/last.cvd", StartupPlan::kNewProject, "", true},
        {{"-automation"}, 1, "", StartupPlan::kNewProject, "", true},
        {{"Embedding"}, 1, "", StartupPlan::kOpenProject, "Embedding", false},  // no option mark
    };
    for (const Case& c : cases) {
        StartupPlan plan = PlanStartup(c.args, c.useLast, c.recent);
        EXPECT_EQ(plan.embedding, c.embedding) << c.path;
        // For an embedded start only the flag and the absent splash are checked; the action and
        // path in those rows are not compared.
        if (c.embedding) {
            EXPECT_FALSE(plan.splash);
            continue;
        }
        EXPECT_EQ(plan.action, c.action) << c.path;
        EXPECT_EQ(plan.path, c.path);
    }
}

using StartupWindowTest = ShellTest;

TEST_F(StartupWindowTest, NewProjectShowsTheTreeViewAndAMissingFileLeavesNoProject) {
    CMainFrame& f = Frame();
    StartWorkbench(f, PlanStartup({}, 1, ""));
    ASSERT_EQ(f.Documents().size(), 1u);
    ASSERT_NE(f.ActiveChildFrame(), nullptr);
    EXPECT_EQ(f.ActiveChildFrame()->GetObjectId(), 0u);
    EXPECT_EQ(f.TreeBar()->Tree()->GetRoot(), &f.Documents()[0]->GetRootFolder());

    // The second start runs on the same frame, so the one document counted below is the project
    // from the first start; the failed open adds none.
    CMainFrame& g = f;
    StartWorkbench(g, PlanStartup({TempPath("missing.cvd")}, 1, ""));
    EXPECT_EQ(g.Documents().size(), 1u);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0],
              "Failed to open document \u201c" + TempPath("missing.cvd") + "\u201d: No such file or directory.");
}

// A bad file on the command line is reported over the main window, which is already up.
TEST_F(StartupWindowTest, ABadFileIsReportedOverTheShownWindow) {
    // Notes whether the frame is visible at the moment of the message, then passes the call on so
    // that the text is still recorded.
    struct Watcher : ScriptedUserInterface {
        CMainFrame* frame = nullptr;
        bool shown = false;
        Answer MessageBox(const std::string& text, Icon icon, Buttons buttons) override {
            shown = frame->isVisible();
            return ScriptedUserInterface::MessageBox(text, icon, buttons);
        }
    } watcher;
    watcher.frame = &Frame();
    SetUserInterface(&watcher);
    StartWorkbench(Frame(), PlanStartup({TempPath("missing.cvd")}, 1, ""));
    // Put back before the first ASSERT, which may return early: the watcher is a local, and
    // TearDown must not run with the global interface pointing at it.
    SetUserInterface(&env.ui);
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_TRUE(watcher.shown);
}
