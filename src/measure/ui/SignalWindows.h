// Registers the signal windows with the shell: the generator's property sheet and the
// display of a passive component's value.
#pragma once

void RegisterSignalWindows();
