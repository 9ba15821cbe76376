/*
 * Connects the driver, enclosure and room types to their property editors and to factories that
 * build a view for a given document. Registration creates no window; each view is allocated when
 * its factory is called, and the pointer passes to that caller.
 */
#include "drivers/ui/DriversUi.h"

#include "core/Named.h"
#include "drivers/ui/DaxDriverView.h"
#include "drivers/ui/DaxEnclView.h"
#include "drivers/ui/DaxRoomView.h"
#include "drivers/ui/DlgDriver.h"
#include "drivers/ui/DlgEnclosure.h"
#include "drivers/ui/DlgRoom.h"
#include "shell/PropertyEditors.h"
#include "shell/ViewTemplates.h"

void RegisterDriverWindows() {
    RegisterPropertyEditor(kTypeDriver, EditDriverProperties);
    RegisterPropertyEditor(kTypeEnclosure, EditEnclosureProperties);
    RegisterPropertyEditor(kTypeRoom, EditRoomProperties);
    RegisterViewFactory(kTypeDriver, [](CDaxlabDoc* doc) { return new CDaxDriverView(doc); });
    RegisterViewFactory(kTypeEnclosure, [](CDaxlabDoc* doc) { return new CDaxEnclView(doc); });
    RegisterViewFactory(kTypeRoom, [](CDaxlabDoc* doc) { return new CDaxRoomView(doc); });
}
