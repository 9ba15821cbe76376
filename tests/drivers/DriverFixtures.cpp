/*
 * Turns driver figures into circuit parameters and samples them as impedance datasets, so that
 * tests can compare results with known drivers. ModelOf fills the array that MakeCurve evaluates
 * point by point.
 */
#include "drivers/DriverFixtures.h"

#include "core/Complex.h"
#include "datasets/DatasetClasses.h"
#include "drivers/DriverClasses.h"
#include "drivers/ImpedanceModel.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

void ModelOf(const TsDriver& d, double p[7], double boxRatio) {
    const double res = d.re * d.qms / d.qes;
    p[0] = d.re;
    p[1] = 0.0;
    p[2] = 1.0;
    p[3] = 0.0;
    p[4] = res;
    // Only this element changes with the box: a boxRatio of 3 quarters it, which doubles the
    // resonance.
    p[5] = res / (kTwoPi * d.fs * d.qms) / (1.0 + boxRatio);
    p[6] = d.qms / (kTwoPi * d.fs * res);
}

std::unique_ptr<CDataSet> MakeCurve(const std::string& name, const double p[7], double start,
                                    double step, int n) {
    auto ds = std::make_unique<CDataSet>();
    ds->SetName(name);
    ds->SetDomain(DatasetDomain::Impedance);
    ds->SetMode(AmplitudeMode::Volts);
    ds->SetXStart(static_cast<float>(start));
    ds->SetXStep(static_cast<float>(step));
    ds->SetSize(n);
    for (int i = 0; i < n; ++i) {
        // The position is read back from the dataset, so the impedance matches the float-rounded
        // grid.
        CComplex z = ModelImpedance(p, kTwoPi * ds->GetX(i));
        ds->SetComplex(i, z.Re(), z.Im());
    }
    return ds;
}

DriverTest::DriverTest() {
    RegisterDatasetClasses();
    RegisterDriverClasses();
}

CDriver* DriverTest::AddDriver(const std::string& name) {
    auto d = std::make_unique<CDriver>();
    d->SetName(name);
    return Add(std::move(d));
}
