// Registers the persistent classes of the measurement subsystem with the class registry.
#pragma once

void RegisterMeasureClasses();
