/*
 * Connects the folder type to its properties sheet in the editor table.
 */
#include "shell/ShellClasses.h"

#include "core/Named.h"
#include "shell/DlgDoc.h"
#include "shell/PropertyEditors.h"

void RegisterShellClasses() { RegisterPropertyEditor(kTypeFolder, EditFolderProperties); }
