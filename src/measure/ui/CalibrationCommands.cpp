/*
 * Ties two command ids to their dialogs: calibration gets the view it came from, the sound card
 * check the main frame.
 */
#include "measure/ui/CalibrationCommands.h"

#include "measure/ui/DlgCalibrate.h"
#include "measure/ui/DlgSoundCheck.h"
#include "resources/CommandIds.h"
#include "shell/CommandHooks.h"
#include "shell/MainFrame.h"

void RegisterCalibrationCommands() {
    SetViewCommandHandler(kIdCalibrate, [](CDaxlabView& view) { RunCalibrateDialog(view); });
    SetAppCommandHandler(kIdCheckSoundCard, [] { CheckSoundCard(GetMainFrame()); });
}
