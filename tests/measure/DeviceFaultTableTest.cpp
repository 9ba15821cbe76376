// Every measurement kind under every fault the card can have: afterwards nothing is pending
// or busy, one Undo takes back what the measurement added, and the project still saves and
// loads.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "MeasureFixture.h"
#include "measure/DistortionOps.h"
#include "measure/MeasureKinds.h"
#include "measure/MeasureStrings.h"
#include "resources/Strings.h"

namespace {

using MakeOp = std::function<std::unique_ptr<COpPlayRecord>(CNamed* driver, CNamed* measurement, SoundCallback)>;

template <class T>
MakeOp OnDriver() {
    return [](CNamed* driver, CNamed*, SoundCallback w) { return std::make_unique<T>(driver, std::move(w)); };
}
template <class T>
MakeOp OnMeasurement() {
    return [](CNamed*, CNamed* measurement, SoundCallback w) { return std::make_unique<T>(measurement, std::move(w)); };
}

struct Kind {
    const char* name;
    MakeOp make;
};

struct Fault {
    const char* name;
    std::function<void(SimSoundCard&)> set;
    bool completes;  // the recording completes by itself (else the user stops it)
};

// The names of every resource of the project except the generator's ".Output", which
// playing writes outside undo.
std::multiset<std::string> Names(CFolder& folder) {
    std::multiset<std::string> names;
    std::function<void(CFolder&)> walk = [&](CFolder& f) {
        for (const auto& child : f.Children()) {
            const std::string& n = child->GetName();
            if (n.size() < 7 || n.compare(n.size() - 7, 7, ".Output") != 0) names.insert(n);
            if (child->GetType() == kTypeFolder) walk(static_cast<CFolder&>(*child));
        }
    };
    walk(folder);
    return names;
}

}  // namespace

TEST_F(MeasureTest, EveryKindUnderEveryDeviceFaultEndsConsistent) {
    const std::vector<Kind> kinds = {
        {"impedance", OnDriver<COpMsrImpedance>()},
        {"free air", OnDriver<COpMsrFreeAir>()},
        {"sealed", OnDriver<COpMsrSealed>()},
        {"driver impedance", OnDriver<COpMsrDriverImpedance>()},
        {"frequency", OnDriver<COpMsrFrequency>()},
        {"microphone", OnDriver<COpMsrMicrophone>()},
        {"near field", OnDriver<COpMsrNearField>()},
        {"far field", OnDriver<COpMsrFarField>()},
        {"gated", OnDriver<COpMsrGated>()},
        {"on axis", OnDriver<COpMsrOnAxis>()},
        {"off axis 30", OnDriver<COpMsrOffAxis30>()},
        {"off axis 60", OnDriver<COpMsrOffAxis60>()},
        {"time", OnDriver<COpMsrTime>()},
        {"pulse", OnDriver<COpMsrPulse>()},
        {"calibration impedance", OnMeasurement<COpMsrCalImpedance>()},
        {"calibration board", OnMeasurement<COpMsrCalBoard>()},
        {"calibration loop", OnMeasurement<COpMsrCalLoop>()},
        {"distortion run", [](CNamed* driver, CNamed*, SoundCallback w) {
             auto op = std::make_unique<COpMsrDistortion>(driver, std::move(w));
             MsrDistortionInfo params;
             params.Style = 1;
             params.Points = 3;
             op->SetParams(params);
             return op;
         }},
        {"intermodulation", OnDriver<COpMsrIntermod>()},
        {"passive", OnDriver<COpMsrPassive>()},
    };
    std::vector<Fault> faults;
    for (uint32_t c = 0; c < static_cast<uint32_t>(SimCall::kCount); ++c) {
        static const char* const names[] = {"query output", "open output", "prepare output", "write output",
                                            "query input",  "open input",  "prepare input",  "add input",
                                            "start input"};
        faults.push_back({names[c], [c](SimSoundCard& card) { card.FailNext(static_cast<SimCall>(c)); }, true});
    }
    faults.push_back({"error after the start", [](SimSoundCard& card) { card.errorAfterStart = true; }, true});
    faults.push_back({"partial recording", [](SimSoundCard& card) { card.recordedPart = 0.5; }, true});
    faults.push_back({"duplicate completions", [](SimSoundCard& card) { card.duplicateCompletions = true; }, true});
    faults.push_back({"no play completion", [](SimSoundCard& card) { card.holdOutput = true; }, true});
    faults.push_back({"another input rate", [](SimSoundCard& card) { card.inputClockRatio = 48000.0 / 44100.0; }, true});
    faults.push_back({"clock drift", [](SimSoundCard& card) { card.inputClockRatio = 1.0002; }, true});
    faults.push_back({"no completion", [](SimSoundCard& card) { card.holdInput = true; }, false});

    Resistor(8.0);
    CDriver* driver = Add<CDriver>("D");
    Measurement();  // made once, outside undo, when first asked for
    for (const Kind& kind : kinds) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(kind.name) + " / " + fault.name);
            card.ClearFaults();
            fault.set(card);
            const std::multiset<std::string> before = Names(doc->GetRootFolder());
            const size_t undoBefore = doc->GetUndoCount();
            env.ui.messages.clear();
            runner->Start(kind.make(driver, Measurement(), runner->Window()));
            bool finished = runner->RunUntilIdle();
            if (!fault.completes) {
                EXPECT_FALSE(finished);
                runner->Stop();
            }
            EXPECT_EQ(runner->GetPending(), nullptr);
            EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
            EXPECT_FALSE(card.IsInputOpen());
            EXPECT_FALSE(card.IsOutputOpen());

            std::vector<uint8_t> bytes = doc->SaveToBytes();
            CDaxlabDoc reloaded;
            EXPECT_TRUE(reloaded.LoadFromBytes(bytes.data(), bytes.size()));

            if (doc->GetUndoCount() > undoBefore) {
                EXPECT_EQ(doc->GetUndoCount(), undoBefore + 1);
                doc->OnEditUndo();
            }
            EXPECT_EQ(Names(doc->GetRootFolder()), before);
            // Drop the undone step, so that the next case starts from the same list.
            doc->ClearUndo();
        }
    }
}

// A recording that stops short is a failed read, said once, and never measured.
TEST_F(MeasureTest, ARecordingThatStopsShortIsAFailedReadNotAResult) {
    KnownJig();
    Resistor(6.8);
    CDriver* driver = Add<CDriver>("D");
    card.recordedPart = 0.9;
    EXPECT_TRUE(Measure(std::make_unique<COpMsrImpedance>(driver, runner->Window())));
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "Failed to read block from device");
    EXPECT_EQ(DataSetNamed("D.Impedance"), nullptr);

    // A duplicated completion is taken once: the measurement saves one result.
    card.recordedPart = 1.0;
    card.duplicateCompletions = true;
    env.ui.messages.clear();
    EXPECT_TRUE(Measure(std::make_unique<COpMsrImpedance>(driver, runner->Window())));
    EXPECT_TRUE(env.ui.messages.empty());
    ASSERT_NE(DataSetNamed("D.Impedance"), nullptr);
    EXPECT_NEAR(DataSetNamed("D.Impedance")->GetAmplitude(100, 1), 6.8, 0.07);
}

// A step of a stepped run that gives nothing ends the run there, naming the step: every
// point measured stands at its own frequency, never one step down.
TEST_F(MeasureTest, AFailedDistortionStepEndsTheRunAndShiftsNothing) {
    auto op = SteppedDistortionRun();
    COpMsrDistortion* raw = op.get();
    ASSERT_EQ(runner->Start(std::move(op)), 0);
    // The second step records silence: the card's output is unplugged once the first is in.
    for (int round = 0; round < 1000 && runner->GetPending(); ++round) {
        GetDefaultEventQueue().Drain();
        if (raw->StepIndex >= 1) card.silentInputs = true;
    }
    EXPECT_EQ(runner->GetPending(), nullptr);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
    CDataSet* second = DataSetNamed("Amp.2nd Harmonic");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetCount(), 1);
    EXPECT_FLOAT_EQ(second->GetXStart(), 500);
    const double a = card.LeftVolume() / 65535.0;
    EXPECT_NEAR(second->GetAmplitude(0), 100 * 0.1 * a / 2, 0.3);
    // Why, once, and where the run stopped.
    ASSERT_EQ(env.ui.messages.size(), 2u);
    EXPECT_EQ(env.ui.messages[0], LoadString(kStrNotFinite));
    EXPECT_EQ(env.ui.messages[1],
              "The distortion run stopped at step 2 of 3 (800 Hz): that step could not be measured. "
              "The steps before it are kept.");
}

// A silent recording adds nothing and says so once; a clipped one is kept and says that it
// clipped.
TEST_F(MeasureTest, SilentRecordingsAddNothingAndClippedOnesSaySo) {
    KnownJig();
    Resistor(6.8);
    CDriver* driver = Add<CDriver>("D");
    card.silentInputs = true;
    Measurement();
    const int before = doc->GetRootFolder().GetChildCount(true);
    EXPECT_TRUE(Measure(std::make_unique<COpMsrImpedance>(driver, runner->Window())));
    EXPECT_EQ(env.ui.messages, std::vector<std::string>{LoadString(kStrNotFinite)});
    EXPECT_EQ(DataSetNamed("Measurement.in.l"), nullptr);
    EXPECT_EQ(DataSetNamed("Measurement.in.r"), nullptr);
    // Only what playing writes outside undo (the played signal) is left.
    EXPECT_LE(doc->GetRootFolder().GetChildCount(true), before + 1);

    card.silentInputs = false;
    card.rightGain = 3.0;  // the reference input is driven past full scale
    env.ui.messages.clear();
    EXPECT_TRUE(Measure(std::make_unique<COpMsrImpedance>(driver, runner->Window())));
    EXPECT_EQ(env.ui.messages, std::vector<std::string>{LoadString(kStrInputClipped)});
    EXPECT_NE(DataSetNamed("D.Impedance"), nullptr);
}
