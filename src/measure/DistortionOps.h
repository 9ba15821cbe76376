// The measurements that do not report the sequence's response: harmonic distortion (one
// spectrum, or a run of steps over frequency or power), intermodulation of two tones, and
// the passive component on the jig.
#pragma once

#include <functional>

#include "measure/PlayRecordOps.h"

class CDataSet;

#pragma pack(push, 1)
// "MsrDistortionInfo": the distortion dialog's settings.
struct MsrDistortionInfo {
    int32_t LogRange = 1;
    int32_t Style = 0;  // 0 spectrum, 1 run over frequency, 2 run over power
    int32_t Points = 5;
    float Frequency = 100.0f;
    float StartFrequency = 20.0f;
    float EndFrequency = 1000.0f;
    float Power = 1.0f;
    float StartPower = 0.1f;
    float EndPower = 10.0f;
    float VolumePerWatt = 50.0f;
};
// "MsrIntermodInfo": the two tones and a volume that is carried, not applied.
struct MsrIntermodInfo {
    float Frequency1 = 19000.0f;
    float Frequency2 = 20000.0f;
    float IntermodVolume = 50.0f;
};
#pragma pack(pop)
static_assert(sizeof(MsrDistortionInfo) == 40);
static_assert(sizeof(MsrIntermodInfo) == 12);

// The dialogs' records under "Structures". Reading validates (Points 1 to 1000, Style 0 to
// 2, every value positive and finite) and falls back to the defaults as a whole.
bool IsUsable(const MsrDistortionInfo& info);
bool IsUsable(const MsrIntermodInfo& info);
MsrDistortionInfo LoadDistortionInfo();
void StoreDistortionInfo(const MsrDistortionInfo& info);
MsrIntermodInfo LoadIntermodInfo();
void StoreIntermodInfo(const MsrIntermodInfo& info);
// The output volume, in percent, of the loudest step the settings would play.
double TopStepVolume(const MsrDistortionInfo& info);

class COpMsrDistortion : public COpMeasure {
public:
    COpMsrDistortion(CNamed* target, SoundCallback window);
    void SetParams(const MsrDistortionInfo& params);
    int OnRecordingDone() override;
    // Appends one step's harmonics of `spectrum` at fundamental `f` to the harmonic datasets;
    // false (and nothing appended) when the spectrum holds no fundamental to measure.
    bool AnalyseHarmonics(const CDataSet& spectrum, double f);

    MsrDistortionInfo DistortionParams;
    uint32_t HarmonicSets[4] = {};

private:
    CDataSet* Harmonic(int k) const;
};

class COpMsrIntermod : public COpMeasure {
public:
    COpMsrIntermod(CNamed* target, SoundCallback window);
    void SetParams(const MsrIntermodInfo& params);
    int OnRecordingDone() override;

    MsrIntermodInfo IntermodParams;
};

// A classified component: 0 capacitor (farads), 1 inductor (henries), 2 resistor (ohms).
struct PassiveResult {
    enum Status { kMeasured = 0, kOutsideJigRange = 1, kNoValue = 2 };
    int kind = 2;
    float value = 0;
    float resistance = 0;
    // kOutsideJigRange: the reactance meets the reference resistor outside the measured
    // band, so the value is the first, coarse estimate.
    int status = kMeasured;
};

// Classifies points [a, e) of an impedance dataset by their mean phase and finds the
// weighted value and series resistance; false when no finite value results.
bool ClassifyPassive(const CDataSet& z, int a, int e, PassiveResult& result);
// The component: a first classification over the middle of the band, then three around
// the frequency where its reactance equals the reference resistor, as long as that lies
// between the first bin and 0.45 of the sample rate. False (status kNoValue) when no
// positive finite value results.
bool AnalysePassive(const CDataSet& z, float referenceResistor, PassiveResult& result);

class COpMsrPassive : public COpMeasure {
public:
    COpMsrPassive(CNamed* target, SoundCallback window);
    int OnRecordingDone() override;

    bool HasResult = false;
    PassiveResult Result;
};

// Where the passive measurement's result is shown (the passive dialog), also when no value
// resulted; none: a message says what was found.
using PassiveResultViewer = std::function<void(const PassiveResult&)>;
void SetPassiveResultViewer(PassiveResultViewer viewer);
