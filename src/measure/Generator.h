// The signal-generator resource: one signal type with the parameters of every type and the
// sample rate; at run time the output wave built from them and the last record buffer.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/Named.h"
#include "measure/MMInputWave.h"
#include "measure/MMWave.h"

class CDataSet;

enum SignalType : int32_t {
    kSignalMls = 0,
    kSignalNoise = 1,
    kSignalPulse = 2,
    kSignalSawtooth = 3,
    kSignalSine = 4,
    kSignalSquare = 5,
    kSignalSweep = 6,
    kSignalTones = 7,
    kSignalWarble = 8,
    kSignalUserDefined = 9,
};

class CGenerator : public CGraphed {
    CALV_DECLARE_CLASS(CGenerator)
public:
    static constexpr uint32_t kSchema = 2;

    CGenerator();
    ~CGenerator() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kTypeGenerator; }
    std::unique_ptr<CNamed> Duplicate() const override;
    int Import(const std::string& path) override;
    int Export(const std::string& path) override;
    void GetFileFilter(std::string& defaultExtension, std::string& filter) const override;
    void CopyFrom(const CNamed& source) override;
    int CreateChart(CNamed* source) override;

    int StopOutput();
    int StartRecording(SoundCallback window, uint32_t ms);
    int StopAll();
    // 0 when there is an output wave afterwards, 1 when there is none.
    int CreateWave(uint32_t ms);
    void UpdateOutputDataSet();
    int Play(SoundCallback window, float volume, float balance, uint32_t loops);
    int WaveToDataSets(int input, CDataSet* left, CDataSet* right, int search);

    void SetMls(int32_t length, int32_t emphasis, int32_t correlation);
    void SetSine(float frequency, float phase);
    void SetTones(float frequency1, float frequency2);
    void SetSampleRate(int32_t rate);

    // The reason the signal's parameters cannot be played, as a message string id; 0 when
    // they can.
    uint32_t CheckParameters() const;

    CMMWave* GetOutputWave() const { return m_output.get(); }
    CMMInputWave* GetRecordWave() const { return m_record.get(); }
    uint32_t GetLeftDataSetId() const { return m_leftId; }
    uint32_t GetRightDataSetId() const { return m_rightId; }

    // The stored parameters.
    int32_t type = kSignalSine;
    int32_t sampleRate = 44100;
    int32_t mlsLength = 1024;
    int32_t mlsEmphasis = 0;
    int32_t mlsCorrelation = 1;
    float noiseStart = 20.0f, noiseEnd = 20000.0f;
    int32_t noiseBandLimited = 1, noiseWhite = 0;
    float pulseFrequency = 1000.0f, pulseWidth = 0.0f;
    int32_t pulseNegative = 0, pulseRepeating = 0;
    float sawtoothFrequency = 1000.0f;
    float sineFrequency = 1000.0f, sinePhase = 0.0f;
    float squareFrequency = 1000.0f, squareDuty = 50.0f;
    float sweepStart = 20.0f, sweepEnd = 20000.0f;
    int32_t sweepSteps = 10, sweepLinear = 1, sweepContinuous = 1;
    std::array<float, 5> toneFrequencies{1000, 2000, 3000, 4000, 5000};
    std::array<float, 5> toneLevels{50, 50, 50, 50, 50};
    std::array<int32_t, 5> toneEnabled{1, 1, 1, 1, 1};
    float warbleCentre = 500.0f, warbleSpread = 0.5f, warbleRate = 10.0f;
    std::string wavePath;

    // Marks the generator changed, so that the next CreateWave builds its wave anew.
    void NoteChanged();

private:
    std::unique_ptr<CMMWave> MakeWave(float seconds) const;

    std::unique_ptr<CMMWave> m_output;
    std::unique_ptr<CMMInputWave> m_record;
    // What the output wave was built from: the modification time and a change counter
    // finer than its one-second resolution.
    int32_t m_buildStamp = 0;
    uint64_t m_buildChange = 0;
    uint64_t m_changes = 1;
    uint32_t m_rightId = 0;
    uint32_t m_leftId = 0;
};
