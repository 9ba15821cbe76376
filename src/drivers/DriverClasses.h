// Registration of the persistent classes of drivers, enclosures and rooms.
#pragma once

void RegisterDriverClasses();
