/*
 * Registers the core classes, the folder also under its type code.
 */
#include "core/Folder.h"

void RegisterCoreClasses() {
    ClassRegistry& reg = ClassRegistry::Instance();
    reg.Register(CNamed::classInfo);
    reg.Register(CGraphed::classInfo);
    reg.RegisterType(kTypeFolder, CFolder::classInfo);
}
