// Registers the signal windows with the shell: the generator's view and property sheet, and
// the display of a passive component's value.
#pragma once

void RegisterSignalWindows();
