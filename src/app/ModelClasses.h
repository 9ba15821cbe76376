// Registers every persistent class of the model, once: used by main() and the fuzz targets.
// Each subsystem adds its own registration call here.
#pragma once

#include "charts/ChartClasses.h"
#include "core/Named.h"
#include "datasets/DatasetClasses.h"
#include "drivers/DriverClasses.h"
#include "measure/MeasureClasses.h"
#include "network/NetworkClasses.h"

inline void RegisterAllModelClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCoreClasses();
    RegisterChartClasses();
    RegisterDatasetClasses();
    RegisterDriverClasses();
    RegisterMeasureClasses();
    RegisterNetworkClasses();
}
