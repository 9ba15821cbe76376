// A project, the simulated card and a measurement runner for whole-measurement tests.
#pragma once

#include <complex>
#include <memory>

#include "charts/ChartClasses.h"
#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "drivers/Driver.h"
#include "drivers/DriverClasses.h"
#include "measure/DistortionOps.h"
#include "measure/Generator.h"
#include "measure/MeasureClasses.h"
#include "measure/MeasurementRunner.h"
#include "platform/EventQueue.h"
#include "platform/simcard/SimSoundCard.h"
#include "support/TestEnv.h"

class MeasureTest : public EnvTest {
protected:
    void SetUp() override {
        RegisterDatasetClasses();
        RegisterChartClasses();
        RegisterDriverClasses();
        RegisterMeasureClasses();
        GetDefaultEventQueue().Drain();
        SetSoundDevice(&card);
        ResetSampleRates();
        doc = std::make_unique<CDaxlabDoc>();
        runner = std::make_unique<CMeasurementRunner>(doc.get());
    }
    void TearDown() override {
        runner.reset();
        doc.reset();
        GetDefaultEventQueue().Drain();
        SetSoundDevice(nullptr);
        ResetSampleRates();
    }

    // A resource of type `T` added to the root folder.
    template <class T>
    T* Add(const std::string& name) {
        auto r = std::make_unique<T>();
        r->SetName(name);
        T* raw = r.get();
        doc->GetRootFolder().AddChild(std::move(r));
        return raw;
    }
    CGenerator* Measurement() { return static_cast<CGenerator*>(doc->GetMeasurementGenerator()); }
    MeasureSettings Measure() {
        MeasureSettings m;
        env.app->GetMeasureSettings(m);
        return m;
    }
    void SetMeasure(const MeasureSettings& m) { env.app->SetMeasureSettings(m); }
    CDataSet* DataSetNamed(const std::string& name) {
        return dynamic_cast<CDataSet*>(doc->GetRootFolder().FindByName(name, true));
    }

    // Starts the operation and delivers the completions; answers whether it finished.
    bool Measure(std::unique_ptr<COpPlayRecord> op) {
        if (runner->Start(std::move(op)) != 0) return false;
        return runner->RunUntilIdle();
    }

    // A 10 ohm reference with no series resistance, on the card and in the settings alike.
    void KnownJig() {
        MeasureSettings m = Measure();
        m.referenceResistor = 10.0f;
        m.seriesResistance = 0.0f;
        m.inputResistance = 1e9f;
        SetMeasure(m);
        card.rig.referenceResistor = 10.0;
    }

    // An amplifier "Amp" with a second harmonic of 10 % at full scale, and a three-step
    // distortion run over 500 to 1400 Hz on it.
    std::unique_ptr<COpMsrDistortion> SteppedDistortionRun() {
        card.rig.wiring = SimRig::kDirect;
        card.a2 = 0.1;
        CGenerator* target = Add<CGenerator>("Amp");
        auto op = std::make_unique<COpMsrDistortion>(target, runner->Window());
        MsrDistortionInfo p;
        p.Style = 1;
        p.Points = 3;
        p.StartFrequency = 500;
        p.EndFrequency = 1400;
        p.Power = 1;
        p.VolumePerWatt = 100;
        op->SetParams(p);
        return op;
    }

    // Puts a resistor of `ohms` on the jig.
    void Resistor(double ohms) {
        card.rig.wiring = SimRig::kJig;
        card.impedance = [ohms](double) { return std::complex<double>(ohms, 0.0); };
    }

    SimSoundCard card;
    std::unique_ptr<CDaxlabDoc> doc;
    std::unique_ptr<CMeasurementRunner> runner;
};

// The complex value of a dataset point as magnitude and phase.
inline std::complex<double> PointValue(const CDataSet& d, int i) {
    return std::polar(d.GetAmplitude(i, 1), d.GetPhase(i) * 3.14159265358979323846 / 180.0);
}
