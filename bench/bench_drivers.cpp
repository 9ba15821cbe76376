// Speed of the driver estimate and of the enclosure simulation.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ModelClasses.h"
#include "core/Complex.h"
#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "drivers/Enclosure.h"
#include "drivers/ImpedanceModel.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A measured-looking free-air curve: 6 ohm, 40 Hz, Qms 4, Qes 0.5, a lossy voice coil.
std::unique_ptr<CDataSet> FreeAirCurve(int n, double step) {
    // Res follows from the Q ratio: 6 * 4 / 0.5 = 48 ohm.
    const double re = 6.0, fs = 40.0, qms = 4.0, qes = 0.5, res = re * qms / qes;
    // The last two entries are the L and C of a parallel resonance with res: L = res / (2 pi fs
    // Qms), about 47.7 mH, and C = Qms / (2 pi fs res), about 332 uF. Together they resonate at 40
    // Hz, so a change to fs or either Q carries through both.
    const double p[7] = {re, 0.0008, 12.0, 0.0002, res, res / (kTwoPi * fs * qms),
                         qms / (kTwoPi * fs * res)};
    auto ds = std::make_unique<CDataSet>();
    ds->SetName("W.Free Air");
    ds->SetDomain(DatasetDomain::Impedance);
    ds->SetMode(AmplitudeMode::Volts);
    ds->SetXStart(0.0f);
    ds->SetXStep(static_cast<float>(step));
    ds->SetSize(n);
    // Point 0 lies at 0 Hz and keeps what SetSize gave it; the model is evaluated from one step
    // upwards.
    for (int i = 1; i < n; ++i) {
        CComplex z = ModelImpedance(p, kTwoPi * ds->GetX(i));
        ds->SetComplex(i, z.Re(), z.Im());
    }
    return ds;
}
}  // namespace

int main() {
    const bool quick = std::getenv("CALVENOR_BENCH_QUICK") != nullptr;
    const int rounds = quick ? 1 : 10;
    RegisterAllModelClasses();
    CDaxlabDoc doc;

    // The spacing of a 16384-point transform at 44.1 kHz, about 2.69 Hz, so 8192 points reach
    // about 22047 Hz.
    auto curve = FreeAirCurve(8192, 44100.0 / 16384.0);
    // The raw pointer is taken before the move: the folder owns the curve from here on, and the
    // driver refers to it by ID only.
    CDataSet* freeAir = curve.get();
    doc.GetRootFolder().AddChild(std::move(curve));
    auto drv = std::make_unique<CDriver>();
    drv->SetName("W");
    drv->FreeAirId = freeAir->GetID();
    CDriver* driver = drv.get();
    doc.GetRootFolder().AddChild(std::move(drv));

    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        // A fresh result for each round, constructed outside the timed span.
        CDataSet result;
        auto t0 = std::chrono::steady_clock::now();
        // Zero is success here, whereas ComputeResponses below reports success as 1.
        int rc = driver->CalculateFromImpedance(&result);
        auto t1 = std::chrono::steady_clock::now();
        if (rc != 0) {
            std::printf("estimate failed: %d\n", rc);
            return 1;
        }
        best = std::fmin(best, Milliseconds(t1 - t0));
    }
    std::printf("estimate_driver_8192_points: %.3f ms\n", best);

    auto box = std::make_unique<CEnclosure>();
    box->SetName("Box");
    box->Chamber1.DriverId = driver->GetID();
    box->Chamber1.HasPort = 1;
    box->Chamber1.Volume = 0.03f;
    box->RangeStart = 10.0f;
    box->RangeStep = 2.0f;
    box->RangePoints = 10000;
    CEnclosure* enclosure = box.get();
    doc.GetRootFolder().AddChild(std::move(box));
    CDataSet* out[kResponseKinds];
    // The output datasets are looked up once, before the clock starts, and reused by each round.
    enclosure->FindResponseDatasets(out);
    best = 1e300;
    // Five times the rounds of the estimate: 50, or 5 in a quick run.
    for (int r = 0; r < rounds * 5; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        int rc = enclosure->ComputeResponses(out);
        auto t1 = std::chrono::steady_clock::now();
        if (rc != 1) {
            std::printf("enclosure responses failed\n");
            return 1;
        }
        best = std::fmin(best, Milliseconds(t1 - t0));
    }
    std::printf("enclosure_responses_10000_points: %.3f ms\n", best);
    return 0;
}
