// The shell's tests run Qt on the offscreen platform: one application for the program, a
// clean model environment and a main window per test.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "core/DaxlabDoc.h"
#include "shell/MainFrame.h"
#include "support/TestEnv.h"

class ShellTest : public EnvTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A main window that is the view host and progress sink of this test.
    CMainFrame& Frame();
    // A project with a folder "Drivers" holding a dataset "Woofer", and a dataset "Tweeter"
    // in the root; answers the new document.
    CDaxlabDoc* SmallProject(CMainFrame& frame);

public:
    // Lets queued work (posted commands, deferred deletes) run.
    static void Settle();

protected:
    std::string TempPath(const std::string& name) const;

    std::unique_ptr<CMainFrame> frame;
    std::string tempDir;
};

// A dataset of the given domain added straight to `folder`; answers it.
CNamed* AddDataSet(CFolder& folder, const std::string& name, int domain = 1);
CFolder* AddFolder(CFolder& folder, const std::string& name);
