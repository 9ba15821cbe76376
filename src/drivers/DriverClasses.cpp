/*
 * Ties the type codes of drivers, enclosures and rooms to their class descriptors in the one
 * shared registry.
 */
#include "drivers/DriverClasses.h"

#include "core/Named.h"
#include "drivers/Driver.h"
#include "drivers/Enclosure.h"
#include "drivers/Room.h"

void RegisterDriverClasses() {
    ClassRegistry& reg = ClassRegistry::Instance();
    reg.RegisterType(kTypeDriver, CDriver::classInfo);
    reg.RegisterType(kTypeEnclosure, CEnclosure::classInfo);
    reg.RegisterType(kTypeRoom, CRoom::classInfo);
}
