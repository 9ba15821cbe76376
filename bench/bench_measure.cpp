// Processing time of an impedance measurement: from the full record buffer of a 65536-point
// sequence to the saved, calibrated impedance, on the simulated card; and that time over
// the sequence's own duration.
#include <algorithm>
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/ModelClasses.h"
#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "measure/MeasureKinds.h"
#include "measure/MeasurementRunner.h"
#include "platform/Clock.h"
#include "platform/EventQueue.h"
#include "platform/SettingsStore.h"
#include "platform/simcard/SimSoundCard.h"

int main() {
    const bool quick = std::getenv("CALVENOR_BENCH_QUICK") != nullptr;
    RegisterAllModelClasses();
    FixedClock clock(1000000000);
    SetClock(&clock);
    MemorySettingsStore settings;
    SetSettingsStore(&settings);
    CDaxlabApp app;
    SetApp(&app);
    app.LoadSettings(&settings);
    MeasureSettings m;
    app.GetMeasureSettings(m);
    m.sampleSize = 65536;
    m.sampleRate = 44100;
    app.SetMeasureSettings(m);

    SimSoundCard card;
    card.impedance = [](double) { return std::complex<double>(6.8, 0.0); };
    card.rig.referenceResistor = m.referenceResistor;
    SetSoundDevice(&card);

    auto doc = std::make_unique<CDaxlabDoc>();
    auto driver = std::make_unique<CDriver>();
    driver->SetName("Woofer");
    CDriver* target = driver.get();
    doc->GetRootFolder().AddChild(std::move(driver));
    // A flat channel difference, so that the calibration step runs too.
    auto calib = std::make_unique<CDataSet>();
    calib->SetName("Calib");
    calib->SetDomain(DatasetDomain::Frequency);
    calib->SetMode(AmplitudeMode::Db20Log);
    calib->SetXStart(1);
    calib->SetXStep(1);
    calib->SetSize(22050);
    doc->SetChannelDifferenceId(calib->GetID());
    doc->GetRootFolder().AddChild(std::move(calib));

    CMeasurementRunner runner(doc.get());
    ManualEventQueue& queue = GetDefaultEventQueue();
    const int runs = quick ? 2 : 6;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        runner.Start(std::make_unique<COpMsrFreeAir>(target, runner.Window()));
        queue.Drain();  // the card records: the buffer is full and its completion queued
        const auto t0 = std::chrono::steady_clock::now();
        queue.Drain();  // the completion: conversion, correlation, spectra, calibration, impedance
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        queue.DrainAll();
    }
    // The first run also builds the sequence's correlation tables; the steady state counts.
    std::vector<double> steady(times.begin() + 1, times.end());
    std::sort(steady.begin(), steady.end());
    const double median = steady[steady.size() / 2];
    const double duration = 65536.0 / 44100.0;
    std::printf("mls_65536_processing: %.2f ms\n", median * 1000);
    std::printf("mls_65536_first_processing: %.2f ms\n", times[0] * 1000);
    std::printf("ratio mls_65536_processing_vs_signal_duration: %.4f\n", median / duration);

    SetSoundDevice(nullptr);
    SetApp(nullptr);
    SetSettingsStore(nullptr);
    SetClock(nullptr);
    return target->FreeAirId != 0 ? 0 : 1;
}
