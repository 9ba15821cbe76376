/*
 * Gives shell tests a running QApplication, a main frame made on demand, a temporary directory and
 * small projects to work on. One QApplication serves the whole test run, while the frame and
 * directory belong to a single test. While a frame exists it is also the view host and progress
 * sink, so teardown has to detach it before destroying it.
 */
#include "uisupport/ShellTestEnv.h"

#include <QTest>
#include <cstdlib>
#include <unistd.h>

#include <filesystem>

#include "app/ModelClasses.h"
#include "datasets/DataSet.h"
#include "platform/Progress.h"
#include "shell/ShellClasses.h"
#include "shell/SplashWindow.h"

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt reads this when the QApplication is constructed, so it is set first. A platform
        // already chosen in the environment is kept.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps references to argc and argv, so they must outlive this call.
        static int argc = 1;
        static char name[] = "test_shell";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QApplication> app;
};
// This initialiser runs before main, in time for the tests; GoogleTest takes ownership of the
// object.
const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

void ShellTest::SetUp() {
    RegisterAllModelClasses();
    RegisterShellClasses();
    CSplashWindow::EnableSplashScreen(false);
    // The process id and test name keep test programs running side by side out of each other's
    // files.
    tempDir = (std::filesystem::temp_directory_path() /
               ("calvenor-shell-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
    std::filesystem::create_directories(tempDir);
}

void ShellTest::TearDown() {
    if (frame) {
        // Both globals refer to the frame and must let go of it before the reset.
        SetProgressSink(nullptr);
        SetViewHost(&env.views);
        frame.reset();
    }
    Settle();
    std::error_code ec;
    // With an error code, a failed removal does not throw out of the teardown.
    std::filesystem::remove_all(tempDir, ec);
}

// After a test resets the frame, the next call builds a new one and attaches it again.
CMainFrame& ShellTest::Frame() {
    if (!frame) {
        frame = std::make_unique<CMainFrame>();
        SetViewHost(frame.get());
        SetProgressSink(&frame->Progress());
    }
    return *frame;
}

// processEvents alone does not reliably carry out deleteLater, so those events are sent
// explicitly. Repeating it catches deletions and events posted by the round before.
void ShellTest::Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

std::string ShellTest::TempPath(const std::string& name) const { return tempDir + "/" + name; }

CNamed* AddDataSet(CFolder& folder, const std::string& name, int domain) {
    auto ds = std::make_unique<CDataSet>();
    ds->SetName(name);
    ds->SetDomain(static_cast<DatasetDomain>(domain));
    // Taken before the move, which leaves ds empty; the folder owns the data set from then on.
    CNamed* raw = ds.get();
    folder.AddChild(std::move(ds));
    return raw;
}

CFolder* AddFolder(CFolder& folder, const std::string& name) {
    auto f = std::make_unique<CFolder>();
    f->SetName(name);
    CFolder* raw = f.get();
    folder.AddChild(std::move(f));
    return raw;
}

CDaxlabDoc* ShellTest::SmallProject(CMainFrame& f) {
    CDaxlabDoc* doc = f.NewDocument();
    CFolder& root = doc->GetRootFolder();
    CFolder* drivers = AddFolder(root, "Drivers");
    AddDataSet(*drivers, "Woofer", 2);
    AddDataSet(root, "Tweeter", 1);
    // The children were added straight to the folders, so the views are told to catch up.
    doc->UpdateAllViews(nullptr, 0, nullptr);
    return doc;
}
