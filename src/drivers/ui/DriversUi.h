// The driver, enclosure and room windows, registered by the program's start-up.
#pragma once

void RegisterDriverWindows();
