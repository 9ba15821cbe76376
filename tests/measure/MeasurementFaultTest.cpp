// How measurements end when the card fails, the settings cannot be played, the view goes
// away or recordings overlap.
#include <gtest/gtest.h>

#include <algorithm>

#include "MeasureFixture.h"
#include "measure/DistortionOps.h"
#include "measure/MeasureKinds.h"
#include "measure/MeasureStrings.h"
#include "resources/Strings.h"

namespace {

// Drives measurements into failing device calls, unplayable settings, early stops, overlaps and
// silent recordings, and checks that each ends without leftovers. An operation is handed to the
// runner, which either refuses it with a non-zero answer or starts it and later delivers the
// completions. Device errors do not change the answer of Start; they appear as messages. The
// shared state to watch is the busy flag, the runner's pending operation, the undo count and the
// document's data sets. The card's holdInput keeps a recording pending so that a test can act in
// the middle of it.
int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST_F(MeasureTest, EachDeviceErrorIsShownOnceAtItsStepAndNothingStaysBusy) {
    struct Case {
        SimCall call;
        const char* text;
        bool inputFails;
    };
    // The rows follow the order of the device calls, input before output. With a failed input
    // there is no recording at all, whereas a failed output leaves a recording that runs but holds
    // silence, so inputFails selects which end is expected.
    const Case cases[] = {
        {SimCall::kQueryInput, "The waveform device can't read this format.", true},
        {SimCall::kOpenInput, "Failed to open waveform input device.", true},
        {SimCall::kPrepareInput, "Unable to prepare input wave header.", true},
        {SimCall::kAddInput, "Failed to read block from device", true},
        {SimCall::kStartInput, "Failed to read block from device", true},
        {SimCall::kQueryOutput, "The waveform device can't play this format.", false},
        {SimCall::kOpenOutput, "Failed to open waveform output device.", false},
        {SimCall::kPrepareOutput, "Unable to prepare wave header.", false},
        {SimCall::kWriteOutput, "Failed to write block to device", false},
    };
    Resistor(6.8);
    CDriver* driver = Add<CDriver>("D");
    for (const Case& c : cases) {
        env.ui.messages.clear();
        // Arms a failure for this call only, so the next case starts with a working card.
        card.FailNext(c.call);
        auto op = std::make_unique<COpMsrImpedance>(driver, runner->Window());
        COpMsrImpedance* raw = op.get();
        // Start answers 0 even when a device call fails; a non-zero answer is kept for settings
        // refused before the card is used.
        ASSERT_EQ(runner->Start(std::move(op)), 0) << c.text;
        runner->RunUntilIdle();
        EXPECT_EQ(Count(env.ui.messages, c.text), 1) << c.text;
        EXPECT_EQ(runner->GetPending(), nullptr) << c.text;
        EXPECT_EQ(env.app->GetAppBusyFlag(), 0) << c.text;
        EXPECT_EQ(raw->Settings.recording, 0) << c.text;  // recorded for undo, so still alive
        // Only the input failures require a closed input here; in the output cases the recording
        // went ahead.
        EXPECT_FALSE(card.IsInputOpen() && c.inputFails) << c.text;
        // Without output the recording is silent: nothing is saved from it.
        if (!c.inputFails) EXPECT_EQ(Count(env.ui.messages, LoadString(kStrNotFinite)), 1) << c.text;
        EXPECT_EQ(DataSetNamed("D.Impedance"), nullptr) << c.text;
    }
}

TEST_F(MeasureTest, RecordingsStartedBackToBackProcessOnlyTheSecond) {
    Resistor(6.8);
    // Holding the input keeps the first recording from completing, so it is still pending when the
    // second one starts. Releasing it before the second Start lets that one finish.
    card.holdInput = true;
    CDriver* first = Add<CDriver>("First");
    CDriver* second = Add<CDriver>("Second");
    ASSERT_EQ(runner->Start(std::make_unique<COpMsrImpedance>(first, runner->Window())), 0);
    card.holdInput = false;
    ASSERT_EQ(runner->Start(std::make_unique<COpMsrImpedance>(second, runner->Window())), 0);
    ASSERT_TRUE(runner->RunUntilIdle());
    // A single rendered recording shows that the first was dropped and not merely processed later.
    // The busy flag back at 0 shows that its share was given back too.
    EXPECT_EQ(card.RecordingsRendered(), 1);
    EXPECT_EQ(DataSetNamed("First.Impedance"), nullptr);
    EXPECT_NE(DataSetNamed("Second.Impedance"), nullptr);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
}

TEST_F(MeasureTest, PendingMeasurementEndsWhenItsViewClosesOrTheUndoListIsUsed) {
    Resistor(6.8);
    card.holdInput = true;
    CDriver* driver = Add<CDriver>("D");

    auto op = std::make_unique<COpMsrImpedance>(driver, runner->Window());
    // The operation is kept in the document's undo list, so this pointer stays valid after the
    // runner is destroyed below.
    COpMsrImpedance* raw = op.get();
    ASSERT_EQ(runner->Start(std::move(op)), 0);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 1);
    EXPECT_EQ(raw->Settings.recording, 1);
    // Destroying the runner has to do everything a stop does: clear the busy flag, mark the
    // operation as no longer recording and close the input.
    runner.reset();  // the view closes
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
    EXPECT_EQ(raw->Settings.recording, 0);
    EXPECT_FALSE(card.IsInputOpen());

    // Undo (and Save, Redo) stop the pending measurement before the undo list changes, so
    // the runner never holds an operation the list has deleted.
    runner = std::make_unique<CMeasurementRunner>(doc.get());
    ASSERT_EQ(runner->Start(std::make_unique<COpMsrImpedance>(driver, runner->Window())), 0);
    doc->OnEditUndo();
    EXPECT_EQ(runner->GetPending(), nullptr);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
    card.holdInput = false;
    // A full measurement on the same document and driver shows that neither early end left
    // anything blocking the next start.
    ASSERT_EQ(runner->Start(std::make_unique<COpMsrImpedance>(driver, runner->Window())), 0);
    ASSERT_TRUE(runner->RunUntilIdle());
    EXPECT_NE(DataSetNamed("D.Impedance"), nullptr);
}

TEST_F(MeasureTest, SettingsThatCannotPlayAreRefusedBeforeAnythingPlays) {
    // The set function spoils one value in the generator, the measurement settings or the
    // recording times. The measurement flag picks the operation that reads it: an impedance
    // measurement uses the measurement settings, a plain recording uses the generator and its own
    // times.
    struct Case {
        const char* what;
        std::function<void(CGenerator&, MeasureSettings&, RecordingInfo&)> set;
        uint32_t message;
        bool measurement;
    };
    // The three sizes fail for different reasons: 1000 is no power of two, while 8 and 2^19 are
    // powers of two but too small and too large. A logarithmic sweep cannot start at 0 because 0
    // has no logarithm.
    const Case cases[] = {
        {"size 1000", [](CGenerator&, MeasureSettings& m, RecordingInfo&) { m.sampleSize = 1000; }, kStrBadMeasureSize, true},
        {"size 8", [](CGenerator&, MeasureSettings& m, RecordingInfo&) { m.sampleSize = 8; }, kStrBadMeasureSize, true},
        {"size 2^19", [](CGenerator&, MeasureSettings& m, RecordingInfo&) { m.sampleSize = 1 << 19; }, kStrBadMeasureSize, true},
        {"rate 0", [](CGenerator&, MeasureSettings& m, RecordingInfo&) { m.sampleRate = 0; }, kStrBadRate, true},
        {"sweep steps 0", [](CGenerator& g, MeasureSettings&, RecordingInfo&) { g.type = kSignalSweep; g.sweepContinuous = 0; g.sweepSteps = 0; }, kStrBadSweepSteps, false},
        {"log sweep from 0", [](CGenerator& g, MeasureSettings&, RecordingInfo&) { g.type = kSignalSweep; g.sweepLinear = 0; g.sweepStart = 0; }, kStrBadLogSweep, false},
        {"warble spread 0", [](CGenerator& g, MeasureSettings&, RecordingInfo&) { g.type = kSignalWarble; g.warbleSpread = 0; }, kStrBadWarble, false},
        {"noise without a band", [](CGenerator& g, MeasureSettings&, RecordingInfo&) { g.type = kSignalNoise; g.noiseStart = 0; g.noiseEnd = 0; }, kStrBadNoise, false},
        {"generator rate 0", [](CGenerator& g, MeasureSettings&, RecordingInfo&) { g.sampleRate = 0; }, kStrBadRate, false},
        {"negative play time", [](CGenerator&, MeasureSettings&, RecordingInfo& r) { r.playSeconds = -1; }, kStrBadTimes, false},
    };
    CGenerator* signal = Add<CGenerator>("Signal");
    for (const Case& c : cases) {
        env.ui.messages.clear();
        CGenerator fresh;
        CFolder* root = signal->GetRoot();
        // The same generator serves every case, so it is reset to default values first; otherwise
        // a rate or type spoiled earlier would cause the next refusal. Root and name are set again
        // afterwards so that they hold whatever the copy did to them.
        signal->CopyFrom(fresh);
        signal->SetRoot(root);
        signal->SetName("Signal");
        MeasureSettings m;
        RecordingInfo info;
        // Short valid times, set before the case changes anything, so that only the spoiled value
        // can be refused.
        info.playSeconds = info.recordSeconds = 0.1f;
        c.set(*signal, m, info);
        SetMeasure(m);
        std::unique_ptr<COpPlayRecord> op;
        if (c.measurement) {
            op = std::make_unique<COpMsrImpedance>(signal, runner->Window());
        } else {
            op = std::make_unique<COpRecord>(signal, runner->Window());
            op->Settings = info;
        }
        // Taken just before the start, because a refused operation must not appear as an undo
        // step.
        size_t undo = doc->GetUndoCount();
        EXPECT_NE(runner->Start(std::move(op)), 0) << c.what;
        // Stops the test when the count is wrong, since the next line reads the first message.
        ASSERT_EQ(env.ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(env.ui.messages[0], LoadString(c.message)) << c.what;
        // The calls are counted over the whole test, so zero here also covers the cases before
        // this one.
        EXPECT_EQ(card.CallCount(SimCall::kOpenOutput), 0) << c.what;
        EXPECT_EQ(card.CallCount(SimCall::kOpenInput), 0) << c.what;
        EXPECT_EQ(doc->GetUndoCount(), undo) << c.what;
        EXPECT_EQ(env.app->GetAppBusyFlag(), 0) << c.what;
    }

    // A distortion at 0 Hz.
    env.ui.messages.clear();
    SetMeasure(MeasureSettings{});
    auto distortion = std::make_unique<COpMsrDistortion>(signal, runner->Window());
    MsrDistortionInfo p;
    // Style 0 works at the single frequency set below, so 0 Hz is the value that gets refused.
    p.Style = 0;
    p.Frequency = 0;
    distortion->SetParams(p);
    EXPECT_NE(runner->Start(std::move(distortion)), 0);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], LoadString(kStrBadDistortionFrequency));
}

TEST_F(MeasureTest, DeviceWithoutSixteenBitFormatsIsRefusedWithTheFormatMessage) {
    // Only 8-bit formats are offered. That is found out by asking the device, so Start answers 0
    // as for other device errors, and the message is the one for an unsupported format.
    card.outputCaps[0].formats = kFormat11Mono8 | kFormat22Mono8 | kFormat44Mono8;
    CGenerator* signal = Add<CGenerator>("Signal");
    auto op = std::make_unique<COpPlay>(signal, runner->Window());
    ASSERT_EQ(runner->Start(std::move(op)), 0);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "The waveform device can't play this format.");
    // The sequence ends at the format query, before a header is prepared.
    EXPECT_EQ(card.CallCount(SimCall::kPrepareOutput), 0);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
    EXPECT_EQ(runner->GetPending(), nullptr);
}

TEST_F(MeasureTest, StoppedOrFailedLoopCalibrationRestoresTheChannelDifference) {
    CDataSet* reference = Add<CDataSet>("Old Calib");
    // The loop calibration measures the very difference that this data set corrects. It clears the
    // id while recording, so each way of ending without a new result has to put the old id back.
    doc->SetChannelDifferenceId(reference->GetID());
    // Held so that the cleared id can be seen while the recording is pending.
    card.holdInput = true;
    ASSERT_EQ(runner->Start(std::make_unique<COpMsrCalLoop>(Measurement(), runner->Window())), 0);
    EXPECT_EQ(doc->GetChannelDifferenceId(), 0u);  // not applied to its own recording
    runner->Stop();
    EXPECT_EQ(doc->GetChannelDifferenceId(), reference->GetID());

    card.FailNext(SimCall::kOpenInput);
    ASSERT_EQ(runner->Start(std::make_unique<COpMsrCalLoop>(Measurement(), runner->Window())), 0);
    // The id is already back when Start returns; no completion has to be delivered first.
    EXPECT_EQ(doc->GetChannelDifferenceId(), reference->GetID());

    card.holdInput = false;
    card.silentInputs = true;
    // This run finishes normally but hears only silence. The old reference stays, as no usable
    // curve replaces it.
    ASSERT_TRUE(Measure(std::make_unique<COpMsrCalLoop>(Measurement(), runner->Window())));
    EXPECT_EQ(doc->GetChannelDifferenceId(), reference->GetID());
}

TEST_F(MeasureTest, SilentRecordingWritesNothingIntoTheMeasureRecord) {
    card.silentInputs = true;
    // Read before either calibration, to show that the reference resistor keeps its value through
    // both.
    MeasureSettings before = Measure();
    ASSERT_TRUE(Measure(std::make_unique<COpMsrCalImpedance>(Measurement(), runner->Window())));
    EXPECT_EQ(Measure().seriesResistance, 0.0f);  // cleared for the measurement, then nothing
    ASSERT_TRUE(Measure(std::make_unique<COpMsrCalBoard>(Measurement(), runner->Window())));
    EXPECT_EQ(Measure().inputResistance, 1000000.0f);
    EXPECT_EQ(Measure().referenceResistor, before.referenceResistor);
    EXPECT_EQ(DataSetNamed("Measurement.Impedance"), nullptr);
}

}  // namespace

namespace {

// A gate whose second marker is not after the first cannot be transformed: nothing is saved,
// and the time recording is never passed on as a spectrum.
TEST_F(MeasureTest, GateThatCannotBeTransformedSavesNothing) {
    card.rig.wiring = SimRig::kDirect;
    // The markers stand at 5 ms and 2 ms, so the gate's end lies before its start.
    env.app->SetMarkerSettings(0, MarkerEntry{0, 5.0f, 2.0f});
    CDriver* driver = Add<CDriver>("D");
    auto op = std::make_unique<COpMsrOnAxis>(driver, runner->Window());
    COpMsrOnAxis* raw = op.get();
    ASSERT_TRUE(Measure(std::move(op)));
    // An id of 0 means that the slot is empty. A non-zero id would mean that some data set,
    // possibly the untransformed recording, had been passed on as the spectrum.
    EXPECT_EQ(raw->GetResultId(kSlotDataSpectrum), 0u);
    EXPECT_EQ(DataSetNamed("D.OnAxis"), nullptr);
    EXPECT_EQ(driver->OnAxisId, 0u);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
}

}  // namespace
