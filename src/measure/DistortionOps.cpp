/*
 * Measures harmonic distortion, intermodulation and passive components on top of a common
 * measuring operation. SetParams turns the settings into tones, sample rate, durations and volume;
 * OnRecordingDone then processes the recording and derives the results. A distortion sweep is
 * driven from that second method: each finished recording adds a point to the harmonic curves,
 * prepares the next step and starts it, so the step index, curve ids and stop flag persist between
 * calls. Passive parts are first classified roughly from the impedance curve, then measured again
 * near the frequency where the reading suits the reference resistor best.
 */
#include "measure/DistortionOps.h"

#include <algorithm>
#include <cmath>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/GenericOps.h"
#include "datasets/AnalysisOps.h"
#include "datasets/DataSet.h"
#include "measure/Generator.h"
#include "measure/MeasureStrings.h"
#include "platform/CFormat.h"
#include "platform/NumericCast.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The order matches the slots of HarmonicSets: slots 0 to 2 hold harmonics 2 to 4, and slot 3
// holds the sum from the 5th up.
const char* const kHarmonicNames[4] = {".2nd Harmonic", ".3rd Harmonic", ".4th Harmonic", ".Upper Harmonic"};

// The function-local static is built on first use, so a viewer can be registered at any point of
// start-up.
PassiveResultViewer& Viewer() {
    static PassiveResultViewer viewer;
    return viewer;
}

// Picks the lowest of three rates that reaches top * factor, capped at 44100. With factor 14, 500
// Hz needs 7000 and gets 11025, 1000 Hz needs 14000 and gets 22050, and 5000 Hz gets the cap.
int32_t RateFor(double top, double factor) {
    return top * factor < 11025 ? 11025 : top * factor < 22050 ? 22050 : 44100;
}

// Replaces the "Measurement" generator's contents by an edited copy, undoably.
void EditGenerator(COpGroup& group, CGenerator* g, const std::function<void(CGenerator&)>& change) {
    if (!g) return;
    std::unique_ptr<CNamed> copy = g->Duplicate();
    auto* edited = static_cast<CGenerator*>(copy.get());
    change(*edited);
    group.AddAndDo(std::make_unique<COpEdit>(g, std::move(copy)));
}

// Converts by the data set's own amplitude mode, so that ratios and sums are formed from linear
// values even when the set stores another scale.
double Linear(const CDataSet& s, double stored) { return AmplitudeToLinear(stored, s.GetModeValue()); }

}  // namespace

void SetPassiveResultViewer(PassiveResultViewer viewer) { Viewer() = std::move(viewer); }

// ---- Settings records

namespace {
constexpr uint32_t kDistortionRecord = 6060;
constexpr uint32_t kIntermodRecord = 6115;
// A NaN fails the comparison and an infinity fails the second test.
bool Positive(float v) { return v > 0 && std::isfinite(v); }
}  // namespace

// Fields are checked whatever the style, so one bad value rejects the record even if the chosen
// style wouldn't use it.
bool IsUsable(const MsrDistortionInfo& p) {
    return p.Points >= 1 && p.Points <= 1000 && p.Style >= 0 && p.Style <= 2 && Positive(p.Frequency) &&
           Positive(p.StartFrequency) && Positive(p.EndFrequency) && Positive(p.Power) && Positive(p.StartPower) &&
           Positive(p.EndPower) && Positive(p.VolumePerWatt);
}

bool IsUsable(const MsrIntermodInfo& p) {
    return Positive(p.Frequency1) && Positive(p.Frequency2) && Positive(p.IntermodVolume);
}

namespace {
// A record as stored, or the defaults as a whole when it is missing or unusable.
template <class Record>
Record LoadRecord(uint32_t stringId) {
    Record info;
    CDaxlabApp* app = GetApp();
    // The read may have filled part of the record before failing, so the whole of it is reset
    // rather than single fields. The record is transferred as raw bytes of its full size, which
    // makes the struct's layout part of the stored format.
    if (!app || app->ReadStructure(stringId, &info, sizeof info) != 0 || !IsUsable(info)) info = Record();
    return info;
}
template <class Record>
void StoreRecord(uint32_t stringId, const Record& info) {
    if (CDaxlabApp* app = GetApp()) app->WriteStructure(stringId, &info, sizeof info);
}
}  // namespace

MsrDistortionInfo LoadDistortionInfo() { return LoadRecord<MsrDistortionInfo>(kDistortionRecord); }
void StoreDistortionInfo(const MsrDistortionInfo& info) { StoreRecord(kDistortionRecord, info); }
MsrIntermodInfo LoadIntermodInfo() { return LoadRecord<MsrIntermodInfo>(kIntermodRecord); }
void StoreIntermodInfo(const MsrIntermodInfo& info) { StoreRecord(kIntermodRecord, info); }

double TopStepVolume(const MsrDistortionInfo& p) {
    double power = p.Power;
    if (p.Style == 2) {
        // Steps 0 to Points - 1 play; the last one is the loudest of a rising run.
        const int count = std::max(1, static_cast<int>(p.Points));
        // With 4 points from 1 to 5 W the steps are 1, 2, 3 and 4 W, so the last is 4 and the end
        // power itself isn't played. In a falling run the first step is the loudest, hence the
        // maximum below.
        double last = p.StartPower + (static_cast<double>(p.EndPower) - p.StartPower) * (count - 1) / count;
        power = std::max<double>(p.StartPower, last);
    }
    return static_cast<double>(p.VolumePerWatt) * power * 0.5;
}

// ---- Harmonic distortion

COpMsrDistortion::COpMsrDistortion(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4023;
    // The sequence's size and rate play no part here.
    m_refusal = 0;
    DistortionParams.LogRange = 1;
    DistortionParams.Style = 0;
    DistortionParams.Points = 0;
    DistortionParams.Power = 0;
    DistortionParams.Frequency = 1000.0f;
    DistortionParams.StartFrequency = 1000.0f;
    DistortionParams.EndFrequency = 5000.0f;
    DistortionParams.VolumePerWatt = 1.0f;
    DistortionParams.StartPower = 0.05f;
    DistortionParams.EndPower = 5.0f;
    StepCount = 12;
    Settings.dataType = 0;
    // The starting tone is set on a copy and applied as a sub-operation of this group, which keeps
    // the change undoable.
    EditGenerator(*this, GetGenerator(), [](CGenerator& copy) {
        copy.SetSine(1000.0f, 0.0f);
        copy.SetSampleRate(22050);
    });
    // A length of 32000 samples at 22050 per second, about 1.45 s.
    Settings.playSeconds = Settings.recordSeconds = static_cast<float>(32000.0 / 22050.0);
}

// Style 1 sweeps the frequency, style 2 sweeps the power, and style 0 measures once. On a bad
// frequency the refusal is set and the step count, timing and volume stay as they were.
void COpMsrDistortion::SetParams(const MsrDistortionInfo& p) {
    CGenerator* g = GetGenerator();
    DistortionParams = p;
    double top;
    if (p.Style == 1) {
        if (g) g->SetSine(p.StartFrequency, 0.0f);
        // The rate is chosen once for the whole sweep, from its end frequency. A start that isn't
        // positive forces top to 0, so it's refused by the same test as a bad end.
        top = p.EndFrequency;
        if (!(p.StartFrequency > 0)) top = 0;
    } else {
        if (g) g->SetSine(p.Frequency, 0.0f);
        top = p.Frequency;
    }
    // A fundamental of 0 Hz has no harmonics and no play time.
    if (!(top > 0) || !std::isfinite(top)) {
        m_refusal = kStrBadDistortionFrequency;
        return;
    }
    // Fourteen times the fundamental puts half the sample rate at or above the 7th harmonic,
    // unless the 44100 cap applies.
    const int32_t rate = RateFor(top, 14);
    if (g) g->SetSampleRate(rate);
    StepCount = p.Points;
    // Plays 16000 samples but at least ten periods: 5 Hz at 11025 would get 1.45 s, or about 7
    // periods, so it's extended to 2 s. Recording runs 0.04 s longer than the tone.
    double play = 16000.0 / rate;
    if (play * top < 10) play = 10 / top;
    Settings.playSeconds = static_cast<float>(play);
    Settings.recordSeconds = static_cast<float>(play + 0.04);
    Settings.volume = p.VolumePerWatt * (p.Style == 2 ? p.StartPower : p.Power) * 0.5f;
}

// Looks the curve up by id each time instead of holding a pointer, so a curve that is gone, or an
// id that isn't a data set, gives null.
CDataSet* COpMsrDistortion::Harmonic(int k) const {
    CNamed* target = GetTarget();
    if (!target || !HarmonicSets[k]) return nullptr;
    return dynamic_cast<CDataSet*>(target->FindById(HarmonicSets[k]));
}

// Appends one point to each existing harmonic curve, or none at all: both refusals come before the
// first append, which keeps the four curves in step.
bool COpMsrDistortion::AnalyseHarmonics(const CDataSet& s, double f) {
    if (s.GetCount() == 0) return false;
    // The highest peak of the spectrum is taken as the fundamental. The factor 0.01 makes later
    // quotients percentages: a 2 V peak becomes 0.02, and a 0.01 V harmonic divided by it gives
    // 0.5 %.
    const double fundamental = 0.01 * Linear(s, s.GetMaximum(1));
    if (!(fundamental > 0) || !std::isfinite(fundamental)) return false;
    const double top = s.GetMaximum(0);
    auto append = [this](int k, double percent) {
        CDataSet* d = Harmonic(k);
        if (!d) return;
        // Points are stored as whole thousandths of a percent, so 0.5 % becomes 500. A value that
        // isn't finite is stored as 0, so the point still takes its place.
        d->AppendPoint(std::isfinite(percent) ? SaturatingCast<int32_t>(percent * 1000) : 0, 0);
    };
    for (int k = 2; k <= 4; ++k) {
        // A harmonic above half the sample rate is not in the spectrum: nothing of it is
        // measured (the point keeps the step's place on the frequency axis).
        if (k * f > top) {
            append(k - 2, 0.0);
            continue;
        }
        // Searches 2 % either side of the nominal harmonic, so a peak that falls slightly off its
        // exact frequency is still found: 1960 to 2040 Hz for the second harmonic of 1000 Hz.
        double a = Linear(s, s.GetMaximumIn(1, 0.98 * k * f, 1.02 * k * f));
        append(k - 2, a / fundamental);
    }
    double sum = 0;
    // Adds the linear peaks of all harmonics from the 5th to the top of the spectrum. The test f >
    // 0 is what ends the loop for a zero fundamental, where n * f would never pass top.
    for (int n = 5; n * f <= top && f > 0; ++n) sum += Linear(s, s.GetMaximumIn(1, 0.98 * n * f, 1.02 * n * f));
    append(3, sum / fundamental);
    return true;
}

// A single measurement hands its spectrum to a calculation and ends. The sweeps add a point for
// this step, set up the next one and start recording again, until the last step, a stop or a step
// without a usable spectrum.
int COpMsrDistortion::OnRecordingDone() {
    int r = ProcessRecording();
    CNamed* target = GetTarget();
    const MsrDistortionInfo& p = DistortionParams;
    // A zero first id marks curves that haven't been set up yet, so creation happens on the first
    // step and later steps append to the same sets.
    if (p.Style != 0 && HarmonicSets[0] == 0 && target) {
        for (int k = 0; k < 4; ++k) {
            auto find = std::make_unique<COpFindOrCreate>(target, target->GetName() + kHarmonicNames[k], kTypeDataSet);
            COpFindOrCreate* raw = find.get();
            if (AddAndDo(std::move(find)) == kOpDone) HarmonicSets[k] = raw->GetResultId();
            if (CDataSet* d = Harmonic(k)) {
                // A set found from an earlier run is emptied first, otherwise the new points would
                // follow the old ones.
                d->SetPointCounts(0, 0);
                d->SetDomain(DatasetDomain::Frequency);
                d->SetMode(AmplitudeMode::Volts);
                d->SetXStart(p.StartFrequency);
                d->SetXStep((p.EndFrequency - p.StartFrequency) / static_cast<float>(StepCount));
            }
        }
    }
    if (p.Style == 0) {
        CDataSet* spectrum = GetResult(kSlotDataSpectrum);
        if (r == 0 && spectrum) {
            auto d = std::make_unique<COpCalcDistortion>(spectrum);
            d->SetSource(target);
            d->Fundamental = p.Frequency;
            COpCalcDistortion* raw = d.get();
            if (AddAndDo(std::move(d)) == kOpDone) ResultIds[kSlotSaved] = raw->GetResultId();
        }
        return r;
    }
    CGenerator* g = GetGenerator();
    const double span = static_cast<double>(p.EndFrequency) - p.StartFrequency;
    CDataSet* spectrum = r == 0 ? GetResult(kSlotDataSpectrum) : nullptr;
    // Each point of the harmonic curves stands at its own step: a step that gives no point
    // ends the run there, naming the step, rather than shift every later point one down.
    const double stepFrequency = p.StartFrequency + span * StepIndex / StepCount;
    // StepIndex still names the step just recorded here; the setup further down uses StepIndex + 1
    // for the coming one.
    const double stepPower = p.StartPower + (static_cast<double>(p.EndPower) - p.StartPower) * StepIndex / StepCount;
    const bool measured = spectrum && AnalyseHarmonics(*spectrum, p.Style == 1 ? stepFrequency : p.Frequency);
    if (!measured && !Stopped) {
        const std::string where = p.Style == 1 ? CFormat("%g Hz", stepFrequency) : CFormat("%g W", stepPower);
        ShowMessage(CFormat(LoadString(kStrDistortionStepFailed).c_str(), StepIndex + 1, StepCount, where.c_str()));
        Stopped = 1;
        Settings.recording = 0;
        return r;
    }
    if (p.Style == 1) {
        // From 1000 to 5000 Hz in 8 steps the spacing is 500, so after step 0 the generator is set
        // to 1500 Hz. The play time is worked out again because the ten-period minimum depends on
        // the frequency, while the sample rate stays as SetParams chose it.
        double next = p.StartFrequency + span * (StepIndex + 1) / StepCount;
        if (g) g->SetSine(static_cast<float>(next), 0.0f);
        double play = 16000.0 / (g && g->sampleRate > 0 ? g->sampleRate : 44100);
        if (next > 0 && play * next < 10) play = 10 / next;
        Settings.playSeconds = static_cast<float>(play);
        Settings.recordSeconds = static_cast<float>(play + 0.04);
    } else {
        Settings.volume = static_cast<float>(
            (p.StartPower + (static_cast<double>(p.EndPower) - p.StartPower) * (StepIndex + 1) / StepCount) *
            p.VolumePerWatt * 0.5);
    }
    // Tone, duration and volume for the next step must be in place before recording starts, and
    // the index must be advanced so that the next result is credited to the right step.
    ++StepIndex;
    if (StepIndex < StepCount && !Stopped) StartRecording();
    return r;
}

// ---- Intermodulation

COpMsrIntermod::COpMsrIntermod(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4023;
    m_refusal = 0;
    Settings.dataType = 0;
    EditGenerator(*this, GetGenerator(), [](CGenerator& copy) { copy.SetTones(19000.0f, 20000.0f); });
    Settings.playSeconds = Settings.recordSeconds = static_cast<float>(8000.0 / 22050.0);
}

void COpMsrIntermod::SetParams(const MsrIntermodInfo& p) {
    IntermodParams = p;
    CGenerator* g = GetGenerator();
    if (!(p.Frequency1 > 0) || !(p.Frequency2 > 0)) {
        m_refusal = kStrBadDistortionFrequency;
        return;
    }
    // Factor 2 keeps the second tone at or below half the sample rate, within the 44100 cap: 8000
    // Hz needs 16000 and gets 22050, 20000 Hz needs 40000 and gets 44100.
    const int32_t rate = RateFor(p.Frequency2, 2);
    if (g) {
        g->SetTones(p.Frequency1, p.Frequency2);
        g->SetSampleRate(rate);
    }
    Settings.playSeconds = static_cast<float>(16000.0 / rate);
    Settings.recordSeconds = Settings.playSeconds + 0.04f;
}

// The intermodulation calculation runs only on a successfully processed recording, and its result
// id is kept in the saved slot. The first tone is passed as the fundamental.
int COpMsrIntermod::OnRecordingDone() {
    int r = ProcessRecording();
    CDataSet* spectrum = GetResult(kSlotDataSpectrum);
    if (r == 0 && spectrum) {
        auto op = std::make_unique<COpCalcIntermod>(spectrum);
        op->SetSource(GetTarget());
        op->Fundamental = IntermodParams.Frequency1;
        COpCalcIntermod* raw = op.get();
        if (AddAndDo(std::move(op)) == kOpDone) ResultIds[kSlotSaved] = raw->GetResultId();
    }
    return r;
}

// ---- Passive components

bool ClassifyPassive(const CDataSet& z, int a, int e, PassiveResult& result) {
    const int n = z.GetCount();
    if (a < 0) a = 0;
    if (e > n) e = n;
    if (e <= a) return false;
    double phase = 0;
    for (int i = a; i < e; ++i) phase += z.GetPhase(i);
    phase /= (e - a + 1);
    // A phase above 30 degrees means an inductor (1), below -30 a capacitor (0), and anything
    // between a resistor (2).
    result.kind = phase > 30 ? 1 : phase < -30 ? 0 : 2;
    const int mid = (a + e) / 2;
    double sv = 0, sr = 0, sw = 0;
    for (int i = a; i < e; ++i) {
        double x = z.GetX(i);
        float re, im;
        z.GetComplexAt(x, re, im);
        double w = i <= mid ? i : e - i;
        // Solves the reactance formula for the part: 6.283 ohms at 1000 Hz gives 1 mH, and -159
        // ohms at 1000 Hz gives about 1 microfarad. For a resistor this number is replaced by the
        // resistance in AnalysePassive.
        double reactive = result.kind == 0 ? -1.0 / (im * x * kTwoPi) : im / (x * kTwoPi);
        sv += w * reactive;
        sr += w * re;
        sw += w;
    }
    double value = sv / sw, resistance = sr / sw;
    // A zero reactance or zero frequency in the span makes the weighted mean infinite or
    // undefined, and it is rejected here.
    if (!std::isfinite(value) || !std::isfinite(resistance)) return false;
    result.value = static_cast<float>(value);
    result.resistance = static_cast<float>(resistance);
    return true;
}

// Makes a coarse estimate first and then refines it around a frequency derived from that estimate.
// The status starts as no value, so the early returns report failure without setting it again.
bool AnalysePassive(const CDataSet& z, float referenceResistor, PassiveResult& result) {
    result.status = PassiveResult::kNoValue;
    const int n = z.GetCount();
    // The coarse pass covers the second quarter of the curve: bins 256 to 511 of 1024.
    if (n < 4 || !(referenceResistor > 0) || !ClassifyPassive(z, n / 4, 2 * n / 4, result)) return false;
    if (result.kind != 2) {
        if (!(result.value > 0)) return false;
        // The refinement stays inside the usable band: from the first bin up to 0.45 of the
        // sample rate (0.9 of the spectrum's top).
        const int first = 1;
        const int last = std::max(first, std::min(n - 1, z.IndexOf(0.9 * z.GetX(n - 1))));
        const double low = z.GetX(first), high = z.GetX(last);
        const PassiveResult coarse = result;
        for (int pass = 0; pass < 3; ++pass) {
            // The frequency at which the part's reactance equals the reference resistor: 10 ohms
            // with 1 mH, or with 10 microfarads, gives about 1592 Hz.
            double fc = result.kind == 1 ? referenceResistor / (result.value * kTwoPi)
                                         : 1.0 / (referenceResistor * result.value * kTwoPi);
            if (!std::isfinite(fc) || fc < low || fc > high) {
                // Goes back to the coarse estimate as a whole, dropping earlier passes, and flags
                // it so that the user can be warned.
                result = coarse;
                result.status = PassiveResult::kOutsideJigRange;
                break;
            }
            // Centres 200 bins on that frequency and shifts the window inward at the edges. Index
            // 500 gives 400 to 600 and index 50 gives 1 to 201; with last at 900, index 880 gives
            // 701 to 901.
            int d = std::max(first, z.IndexOf(fc) - 100);
            int e = std::min(last + 1, d + 200);
            d = std::max(first, std::min(d, e - 200));
            PassiveResult refined = result;
            // Analysed into a copy, so a failed pass can't damage the current result. A change of
            // kind near the corner frequency also counts as failure, since the formula for fc
            // depends on the kind.
            if (!ClassifyPassive(z, d, e, refined) || refined.kind != result.kind || !(refined.value > 0)) {
                result = coarse;
                result.status = PassiveResult::kOutsideJigRange;
                break;
            }
            result = refined;
            result.status = PassiveResult::kMeasured;
        }
        if (result.status == PassiveResult::kNoValue) result.status = PassiveResult::kMeasured;
    }
    if (result.kind == 2) {
        // For a resistor the main value is the resistance itself, and the separate series
        // resistance is cleared.
        result.value = result.resistance;
        result.resistance = 0;
        result.status = PassiveResult::kMeasured;
    }
    if (!(result.value > 0) || !std::isfinite(result.value) || !std::isfinite(result.resistance)) {
        result.status = PassiveResult::kNoValue;
        return false;
    }
    return true;
}

COpMsrPassive::COpMsrPassive(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4029;
    Settings.dataType = 1;
}

// Reports through the registered viewer if there is one, otherwise through message boxes that
// appear only when there is no value or it is merely the coarse one. A missing value still answers
// 0; a non-zero answer is reserved for a recording that couldn't be processed.
int COpMsrPassive::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    CDataSet* z = GetResult(kSlotImpedance);
    if (!z) {
        Result = PassiveResult();
        Result.status = PassiveResult::kNoValue;
        if (Viewer())
            Viewer()(Result);
        else
            ShowMessage(LoadString(kStrNoPassiveValue));
        return 0;
    }
    // The reference resistor comes from the application's measuring settings; without an
    // application object the record's defaults are used.
    MeasureSettings m;
    if (CDaxlabApp* app = GetApp()) app->GetMeasureSettings(m);
    HasResult = AnalysePassive(*z, m.referenceResistor, Result);
    // The viewer receives failures too, since the status inside the result tells them apart.
    if (Viewer()) {
        Viewer()(Result);
    } else if (!HasResult) {
        ShowMessage(LoadString(kStrNoPassiveValue));
    } else if (Result.status == PassiveResult::kOutsideJigRange) {
        ShowMessage(LoadString(kStrPassiveOutsideJig), UserInterface::kWarning);
    }
    return 0;
}
