// What the measurement model refuses or keeps within bounds: the device volume, a marker
// window too short to transform, a passive component outside the jig's range, a wave
// export that writes nothing, and distortion settings read back from the store.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "MeasureFixture.h"
#include "datasets/Fft.h"
#include "datasets/FftWindow.h"
#include "measure/DistortionOps.h"
#include "measure/MeasureKinds.h"
#include "measure/MeasureStrings.h"
#include "resources/Strings.h"

namespace {

// Feeds the measurement model values at and beyond its limits and expects a clamped value, a
// refusal, a result marked as coarse or a fall-back to defaults. The volume, top-step, transform
// and passive-analysis functions are partly called directly; the MeasureTest cases run whole
// operations against the simulated card instead. Those set the card and the stored settings first,
// run an operation, and then look for its outcome in the messages of env.ui, in the operation
// itself and in the document's data sets.
constexpr double kPi = 3.14159265358979323846;

TEST(DeviceVolume, NeverWrapsPastFullScale) {
    uint16_t fullLeft = 0, fullRight = 0;
    CMMWave::VolumeWords(100.0f, 50.0f, fullLeft, fullRight);
    // A centred balance at 100 % gives a word of at least 65534. A word that wrapped at 16 bits
    // would turn 101.5 % into an almost silent output.
    EXPECT_GE(fullLeft, 0xFFFE);
    struct Case {
        float volume;
        float sameAs;
    };
    // Values above 100 must act like 100 and negative ones like 0. NaN counts as 0, so an
    // undefined volume ends in silence and not in full level.
    const Case cases[] = {{101.5f, 100.0f}, {200.0f, 100.0f}, {-5.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        // The two pairs start with different values, so a call that left its outputs untouched
        // would fail the comparison.
        uint16_t l = 1, r = 1, el = 2, er = 2;
        CMMWave::VolumeWords(c.volume, 30.0f, l, r);
        CMMWave::VolumeWords(c.sameAs, 30.0f, el, er);
        EXPECT_EQ(l, el) << c.volume;
        EXPECT_EQ(r, er) << c.volume;
    }
}

TEST(DistortionSettings, TopStepOfTheDefaultPowerRunNeedsMoreThanFullVolume) {
    MsrDistortionInfo p;
    EXPECT_NEAR(TopStepVolume(p), 25.0, 1e-6);  // spectrum at 1 W
    p.Style = 2;
    // 0.1 W rising by 1.98 W per step: the fifth step plays 8.02 W at 50 % per watt.
    EXPECT_NEAR(TopStepVolume(p), 200.5, 1e-3);
}

TEST_F(MeasureTest, DistortionRecordsAreValidatedWhenRead) {
    EXPECT_EQ(LoadDistortionInfo().Points, 5);  // missing: defaults
    // Style 2 and 1000 points differ from the defaults 0 and 5, so a later fall-back to defaults
    // can be told from a record that was read. 1000 is the highest point count accepted here.
    MsrDistortionInfo good;
    good.Style = 2;
    good.Points = 1000;
    StoreDistortionInfo(good);
    EXPECT_EQ(LoadDistortionInfo().Points, 1000);
    EXPECT_EQ(LoadDistortionInfo().Style, 2);

    const float inf = std::numeric_limits<float>::infinity();
    // Each entry spoils a single field of a valid record. The counts 0 and 1001 and the styles -1
    // and 3 lie outside the accepted ranges, and infinity and NaN need a check of their own: NaN
    // compares false with everything, so a plain "less than zero" test lets it pass.
    const std::function<void(MsrDistortionInfo&)> spoil[] = {
        [](MsrDistortionInfo& p) { p.Points = 0; },          [](MsrDistortionInfo& p) { p.Points = 1001; },
        [](MsrDistortionInfo& p) { p.Style = 3; },           [](MsrDistortionInfo& p) { p.Style = -1; },
        [](MsrDistortionInfo& p) { p.Frequency = 0; },       [inf](MsrDistortionInfo& p) { p.EndPower = inf; },
        [](MsrDistortionInfo& p) { p.VolumePerWatt = -1; }, [](MsrDistortionInfo& p) { p.StartFrequency = NAN; },
    };
    for (size_t i = 0; i < std::size(spoil); ++i) {
        MsrDistortionInfo bad = good;
        spoil[i](bad);
        StoreDistortionInfo(bad);
        MsrDistortionInfo read = LoadDistortionInfo();
        // One bad field discards the whole record: with only the frequency spoiled, the points
        // still read 5 and not the stored 1000.
        EXPECT_EQ(read.Points, 5) << i;
        EXPECT_EQ(read.Style, 0) << i;
        EXPECT_EQ(read.Frequency, 100.0f) << i;
    }
    // A record of the wrong size is not read either.
    env.app->WriteStructure(6060, "\x01\x02", 2);
    EXPECT_EQ(LoadDistortionInfo().Points, 5);
}

TEST(Fft, RefusesFewerThanTwoPoints) {
    CDataSet time;
    time.SetDomain(DatasetDomain::Time);
    time.SetXStep(0.1f);
    time.SetSize(8);
    CDataSet spectrum;
    // The end index is exclusive: 3 to 4 holds one point and is refused, 3 to 5 holds two and is
    // the shortest range accepted.
    EXPECT_NE(ComputeFft(spectrum, time, 3, 4, kWindowNone), 0);
    EXPECT_EQ(ComputeFft(spectrum, time, 3, 5, kWindowNone), 0);
}

TEST_F(MeasureTest, AMarkerWindowUnderSixteenPointsIsRefusedAndSavesNothing) {
    card.rig.wiring = SimRig::kDirect;
    CDriver* driver = Add<CDriver>("Woofer");
    // Markers are in milliseconds, so a sample count becomes a marker position by this step.
    const double stepMs = 1000.0 / Measure().sampleRate;
    struct Case {
        const char* what;
        float marker1, marker2;
        bool refused;
    };
    // The refused cases must come before the accepted one, because a success leaves both
    // Woofer.OnAxis and the driver's OnAxisId behind for the following cases to find. Both marker
    // points count: 14 steps span 15 points, and 15.2 steps span 16, the 0.2 keeping float
    // rounding from dropping the last one.
    const Case cases[] = {
        {"both markers on the first point", 0.0f, 0.0f, true},
        {"marker 1 past the recording", 1e6f, 2e6f, true},
        {"fifteen points", 0.0f, static_cast<float>(14 * stepMs), true},
        {"sixteen points", 0.0f, static_cast<float>(15.2 * stepMs), false},
    };
    for (const Case& c : cases) {
        env.ui.messages.clear();
        env.app->SetMarkerSettings(0, MarkerEntry{1, c.marker1, c.marker2});
        // A refused window still counts as a finished operation, so the refusal shows only in the
        // message and in the absence of results.
        ASSERT_TRUE(Measure(std::make_unique<COpMsrOnAxis>(driver, runner->Window()))) << c.what;
        const bool message = std::count(env.ui.messages.begin(), env.ui.messages.end(), LoadString(kStrShortWindow));
        EXPECT_EQ(message, c.refused) << c.what;
        EXPECT_EQ(DataSetNamed("Woofer.OnAxis") == nullptr, c.refused) << c.what;
        EXPECT_EQ(driver->OnAxisId == 0, c.refused) << c.what;
    }
    // The whole-recording transform of the other kinds is not a window.
    env.app->SetMarkerSettings(0, MarkerEntry{1, 0.0f, 0.0f});
    env.ui.messages.clear();
    ASSERT_TRUE(Measure(std::make_unique<COpMsrFrequency>(driver, runner->Window())));
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_NE(DataSetNamed("Woofer.Frequency"), nullptr);
}

TEST_F(MeasureTest, PassiveValuesStayInsideTheUsableBand) {
    MeasureSettings m = Measure();
    // The series resistance is zero and the card's reference resistor equals the one in the
    // settings, so the simulated jig matches what the analysis assumes and an error in the value
    // comes from the analysis alone.
    m.seriesResistance = 0;
    SetMeasure(m);
    card.rig.referenceResistor = m.referenceResistor;
    CGenerator* target = Add<CGenerator>("Jig");
    // Impedance of an ideal capacitor, -j / (2 pi f C): 4.7 uF at 1 kHz gives about -33.9j ohms.
    auto capacitor = [](double c) {
        return [c](double f) { return std::complex<double>(0, -1 / (2 * kPi * f * c)); };
    };
    struct Case {
        double farads;
        int status;
    };
    // With the 10 ohm jig the reactance meets the resistor at 3.4 kHz for 4.7 uF, but far
    // above the band at 159 kHz and 1.6 MHz for 0.1 uF and 10 nF.
    const Case cases[] = {{4.7e-6, PassiveResult::kMeasured},
                          {1e-7, PassiveResult::kOutsideJigRange},
                          {1e-8, PassiveResult::kOutsideJigRange}};
    for (const Case& c : cases) {
        card.impedance = capacitor(c.farads);
        env.ui.messages.clear();
        auto op = std::make_unique<COpMsrPassive>(target, runner->Window());
        // Ownership moves into the runner below, but the result is read from the operation
        // afterwards, so a plain pointer is kept.
        COpMsrPassive* raw = op.get();
        ASSERT_TRUE(Measure(std::move(op))) << c.farads;
        ASSERT_TRUE(raw->HasResult) << c.farads;
        // The component is still recognised as a capacitor when its value lies outside the jig's
        // range.
        EXPECT_EQ(raw->Result.kind, 0) << c.farads;
        EXPECT_EQ(raw->Result.status, c.status) << c.farads;
        if (c.status == PassiveResult::kMeasured) {
            EXPECT_NEAR(raw->Result.value, c.farads, c.farads * 0.01);
            EXPECT_TRUE(env.ui.messages.empty());
        } else {
            // A coarse value of the right order, and said to be one.
            EXPECT_GT(raw->Result.value, c.farads / 3) << c.farads;
            // With the line above this allows a factor of three either way, so 0.1 uF may read
            // from 33 to 300 nF.
            EXPECT_LT(raw->Result.value, c.farads * 3) << c.farads;
            ASSERT_EQ(env.ui.messages.size(), 1u);
            EXPECT_EQ(env.ui.messages[0], LoadString(kStrPassiveOutsideJig));
        }
    }
}

TEST(Passive, NonPositiveValuesAreRefused) {
    // A short circuit: a resistor of 0 ohms is no value.
    auto d = std::make_unique<CDataSet>();
    d->SetDomain(DatasetDomain::Impedance);
    d->SetMode(AmplitudeMode::Volts);
    d->SetXStart(100);
    d->SetXStep(100);
    d->SetSize(64);
    // All 64 points, from 100 to 6400 Hz, are zero, which fits a resistor of 0 ohms exactly; the
    // fit alone must not make it a result.
    for (int i = 0; i < 64; ++i) d->SetComplex(i, 0.0, 0.0);
    PassiveResult result;
    EXPECT_FALSE(AnalysePassive(*d, 10.0f, result));
    EXPECT_EQ(result.status, PassiveResult::kNoValue);
    EXPECT_FALSE(AnalysePassive(*d, 0.0f, result));
}

// An empty subclass gives these tests a suite name of their own while keeping the fixture's
// set-up.
class WaveExport : public MeasureTest {};

TEST_F(WaveExport, AnswersFailureWhenNothingWasWritten) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("calvenor-export-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CGenerator* sine = Add<CGenerator>("Sine");
    // The folder "missing" is never created, so the output file cannot be opened.
    EXPECT_NE(sine->Export((dir / "missing" / "sine.wav").string()), 0);

    CGenerator* user = Add<CGenerator>("User");
    user->type = kSignalUserDefined;
    // A user-defined signal takes its samples from this file, which does not exist. The export has
    // to fail without leaving an empty or partial output file.
    user->wavePath = (dir / "gone.wav").string();
    const std::string out = (dir / "user.wav").string();
    EXPECT_NE(user->Export(out), 0);
    EXPECT_FALSE(std::filesystem::exists(out));

    // The same sine now goes to a folder that exists, so the first failure came from the path and
    // not from the signal. Reading the file back shows that it holds samples.
    const std::string good = (dir / "sine.wav").string();
    ASSERT_EQ(sine->Export(good), 0);
    CMMWave back;
    EXPECT_EQ(back.ReadWaveFile(good), 0);
    EXPECT_TRUE(back.HasSamples());
    std::filesystem::remove_all(dir);
}

}  // namespace
