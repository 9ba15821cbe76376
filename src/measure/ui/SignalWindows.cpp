#include "measure/ui/SignalWindows.h"

#include "core/Named.h"
#include "measure/ui/DlgGenerator.h"
#include "measure/ui/DlgMsr.h"
#include "shell/PropertyEditors.h"

void RegisterSignalWindows() {
    RegisterPropertyEditor(kTypeGenerator, EditGeneratorProperties);
    InstallPassiveResultDialog();
}
