// Every subsystem's windows, commands and property editors, registered with the shell: what
// the program does at start-up and what tests that walk the whole program do too.
#pragma once

#include "charts/ui/ChartsUi.h"
#include "datasets/ui/DatasetWindows.h"
#include "drivers/ui/DriversUi.h"
#include "measure/ui/CalibrationCommands.h"
#include "measure/ui/SignalWindows.h"
#include "network/ui/NetUi.h"
#include "shell/prefs/DlgPreference.h"

inline void RegisterAllWindows() {
    RegisterCalibrationCommands();
    RegisterChartsUi();
    RegisterDatasetWindows();
    RegisterSignalWindows();
    RegisterPreferencesCommand();
    RegisterDriverWindows();
    RegisterNetworkWindows();
}
