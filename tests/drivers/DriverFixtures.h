// Synthetic drivers and impedance curves for the driver tests.
#pragma once

#include <memory>
#include <string>

#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "support/TestEnv.h"

struct TsDriver {
    double re, fs, qms, qes;
};

// The model of a driver without voice-coil inductance: Re in series with the motional
// circuit (Res = Re Qms / Qes, at fs with mechanical Q Qms). `boxRatio` > 0 adds a box of
// Vas / boxRatio, which stiffens the motional inductance by 1 + boxRatio.
void ModelOf(const TsDriver& d, double p[7], double boxRatio = 0.0);

// An impedance dataset (linear ohms with phase) of a model on start + i step.
std::unique_ptr<CDataSet> MakeCurve(const std::string& name, const double p[7], double start,
                                    double step, int n);

// A fixture with the driver classes registered and a document to hold resources.
class DriverTest : public EnvTest {
protected:
    DriverTest();
    // Adds a resource to the root folder; answers it.
    template <class T>
    T* Add(std::unique_ptr<T> r) {
        T* raw = r.get();
        doc.GetRootFolder().AddChild(std::move(r));
        return raw;
    }
    CDriver* AddDriver(const std::string& name);
    CDaxlabDoc doc;
};
