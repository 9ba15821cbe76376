// The composition root: the application object, the platform services, every model class,
// the main window, then the project the command line or the settings ask for.
#include <QApplication>
#include <cstdio>

#include "app/ModelClasses.h"
#include "app/Windows.h"
#include "charts/ChartFonts.h"
#include "charts/FxFont.h"
#include "core/DaxlabApp.h"
#include "platform/ClipboardStore.h"
#include "platform/EventQueue.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/SoundDevice.h"
#include "platform/UserInterface.h"
#include "platform/qt/QtClipboardStore.h"
#include "platform/qt/QtEventQueue.h"
#include "platform/qt/QtSettingsStore.h"
#include "resources/Strings.h"
#include "shell/MainFrame.h"
#include "shell/DaxlabView.h"
#include "shell/ShellClasses.h"
#include "shell/ShellUserInterface.h"
#include "shell/SplashWindow.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    // There is no embedding service here: say so rather than wait unseen for a container.
    for (int i = 1; i < argc; ++i) {
        // This runs on the raw argv before QApplication exists, so the refusal needs no display
        // and ends with exit code 2.
        if (IsEmbeddingOption(argv[i])) {
            std::fprintf(stderr, "calvenor: %s\n", LoadString(13009).c_str());
            return 2;
        }
    }
    QApplication qapp(argc, argv);
    // A default QSettings derives its storage location from these names, so they are set before
    // the settings store is built.
    QApplication::setOrganizationName("Ruvelle");
    QApplication::setApplicationName("Calvenor");
    QApplication::setDesktopFileName("calvenor");

    QtSettingsStore settings;
    SetSettingsStore(&settings);
    CDaxlabApp app;
    SetApp(&app);
    RegisterAllModelClasses();
    RegisterShellClasses();
    RegisterAllWindows();
    app.LoadSettings(&settings);
    InstallChartFonts(app);
    // The lambda looks the font up at each call, so a font changed through SetChartFont is the one
    // used next.
    SetAppFontMaker([](int index, DrawContext& dc) { return GetChartFont(index).GetFont(dc); });

    QtClipboardStore clipboard;
    SetClipboardStore(&clipboard);
    ShellUserInterface ui;
    SetUserInterface(&ui);
    QtEventQueue events;
    SetEventQueue(&events);
    std::unique_ptr<SoundDevice> sound = CreateSoundDevice();
    SetSoundDevice(sound.get());

    std::vector<std::string> args;
    // QApplication has already removed the options it handles itself, so this list can be shorter
    // than argv; index 0, the program name, is skipped.
    QStringList qargs = QCoreApplication::arguments();
    for (int i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toStdString());
    std::string first = settings.GetString("Recent File List", "File1", "");
    StartupPlan plan = PlanStartup(args, app.GetUseLast(), first);
    CSplashWindow::EnableSplashScreen(plan.splash);

    int result;
    {
        // The inner scope destroys the frame before the services below are withdrawn. The three
        // pointers into it are cleared first, while it still exists.
        CMainFrame frame;
        ui.SetOwner(&frame);
        SetViewHost(&frame);
        SetProgressSink(&frame.Progress());
        StartWorkbench(frame, plan);
        frame.show();
        result = qapp.exec();
        SetProgressSink(nullptr);
        SetViewHost(nullptr);
        ui.SetOwner(nullptr);
    }
    // Each global pointer is cleared before its target, owned by main, is destroyed on return. The
    // font maker goes before SetApp(nullptr) because it finds the fonts through GetApp().
    SetSoundDevice(nullptr);
    SetEventQueue(nullptr);
    SetUserInterface(nullptr);
    SetClipboardStore(nullptr);
    SetAppFontMaker(nullptr);
    app.DeleteFonts();
    SetApp(nullptr);
    SetSettingsStore(nullptr);
    return result;
}
