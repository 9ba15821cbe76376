// Registers the shell's own parts with the model: the folder's properties sheet.
#pragma once

void RegisterShellClasses();
