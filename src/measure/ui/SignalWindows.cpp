/*
 * Ties the generator type to its view and its property editor and installs the viewer for passive
 * results, all in one call.
 */
#include "measure/ui/SignalWindows.h"

#include "core/Named.h"
#include "measure/ui/DaxGenView.h"
#include "measure/ui/DlgGenerator.h"
#include "measure/ui/DlgMsr.h"
#include "shell/PropertyEditors.h"
#include "shell/ViewTemplates.h"

void RegisterSignalWindows() {
    RegisterViewFactory(kTypeGenerator, [](CDaxlabDoc* doc) -> CDaxlabView* { return new CDaxGenView(doc); });
    RegisterPropertyEditor(kTypeGenerator, EditGeneratorProperties);
    InstallPassiveResultDialog();
}
