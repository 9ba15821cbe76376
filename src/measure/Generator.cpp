/*
 * Turns a stored set of signal parameters into a playable wave, keeps the last recording beside
 * it, and exposes either one as datasets and a chart. Setters, loading and copying raise a change
 * counter; CreateWave compares it with the value noted at the last build to decide whether the
 * output wave can be reused. Play needs a wave that already exists, so CreateWave or Import comes
 * first. WaveToDataSets remembers the IDs of the datasets it was last given, and CreateChart draws
 * its lines from those.
 */
#include "measure/Generator.h"

#include <cmath>

#include "charts/SubChart.h"
#include "datasets/MlsTaps.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "measure/MeasureStrings.h"
#include "measure/Signals.h"
#include "platform/Archive.h"

CALV_IMPLEMENT_CLASS(CGenerator, CGraphed, CGenerator::kSchema, true, sizeof(CGenerator))

CGenerator::CGenerator() = default;

CGenerator::~CGenerator() {
    // The record buffer first: its destructor closes the input when it is the current one.
    m_record.reset();
    m_output.reset();
}

// Raises the counter and the modification mark together. Serialize and CopyFrom raise only the
// counter themselves.
void CGenerator::NoteChanged() {
    ++m_changes;
    MarkModified();
}

// The fields carry no tags, so the reading half must take them in exactly the order and width in
// which the writing half puts them. The type and the flags go out as words, which keep only their
// low 16 bits; rates, lengths and step counts take 32. A field added to one half must be added to
// the other, with a schema check for files that lack it.
void CGenerator::Serialize(CArchive& ar) {
    CGraphed::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteWord(static_cast<uint16_t>(type));
        ar.WriteDWord(static_cast<uint32_t>(sampleRate));
        ar.WriteWord(static_cast<uint16_t>(mlsEmphasis));
        ar.WriteDWord(static_cast<uint32_t>(mlsLength));
        ar.WriteWord(static_cast<uint16_t>(mlsCorrelation));
        ar.WriteFloat(noiseStart);
        ar.WriteFloat(noiseEnd);
        ar.WriteWord(static_cast<uint16_t>(noiseBandLimited));
        ar.WriteWord(static_cast<uint16_t>(noiseWhite));
        ar.WriteFloat(pulseFrequency);
        ar.WriteFloat(pulseWidth);
        ar.WriteWord(static_cast<uint16_t>(pulseNegative));
        ar.WriteWord(static_cast<uint16_t>(pulseRepeating));
        // One run of seven floats; the list in the reading half must name the same members in the
        // same order.
        for (float v : {sawtoothFrequency, sineFrequency, sinePhase, squareFrequency, squareDuty, sweepStart, sweepEnd})
            ar.WriteFloat(v);
        ar.WriteDWord(static_cast<uint32_t>(sweepSteps));
        ar.WriteWord(static_cast<uint16_t>(sweepContinuous));
        ar.WriteWord(static_cast<uint16_t>(sweepLinear));
        for (int j = 0; j < 5; ++j) {
            ar.WriteFloat(toneFrequencies[j]);
            ar.WriteFloat(toneLevels[j]);
            ar.WriteWord(static_cast<uint16_t>(toneEnabled[j]));
        }
        ar.WriteFloat(warbleCentre);
        ar.WriteFloat(warbleSpread);
        ar.WriteFloat(warbleRate);
        ar.WriteString(wavePath);
        return;
    }
    type = ar.ReadWord();
    sampleRate = ar.ReadInt();
    mlsEmphasis = ar.ReadWord();
    mlsLength = ar.ReadInt();
    // Files of the earlier layout (schema 200 and up) have no correlation word.
    if (GetLoadedSchema() >= 200 && GetLoadedSchema() != 0xFFFFFFFF)
        mlsCorrelation = 1;
    else
        mlsCorrelation = ar.ReadWord();
    noiseStart = ar.ReadFloat();
    noiseEnd = ar.ReadFloat();
    noiseBandLimited = ar.ReadWord();
    noiseWhite = ar.ReadWord();
    pulseFrequency = ar.ReadFloat();
    pulseWidth = ar.ReadFloat();
    pulseNegative = ar.ReadWord();
    pulseRepeating = ar.ReadWord();
    for (float* v : {&sawtoothFrequency, &sineFrequency, &sinePhase, &squareFrequency, &squareDuty, &sweepStart,
                     &sweepEnd})
        *v = ar.ReadFloat();
    sweepSteps = ar.ReadInt();
    sweepContinuous = ar.ReadWord();
    sweepLinear = ar.ReadWord();
    for (int j = 0; j < 5; ++j) {
        toneFrequencies[j] = ar.ReadFloat();
        toneLevels[j] = ar.ReadFloat();
        toneEnabled[j] = ar.ReadWord();
    }
    warbleCentre = ar.ReadFloat();
    warbleSpread = ar.ReadFloat();
    warbleRate = ar.ReadFloat();
    wavePath = ar.ReadString();
    // A wave built before loading no longer matches the parameters, so it has to count as stale.
    ++m_changes;
}

// Only what CopyFrom carries over reaches the copy: it starts without an output wave, a record
// buffer or dataset IDs and builds its own wave on demand.
std::unique_ptr<CNamed> CGenerator::Duplicate() const {
    auto copy = std::make_unique<CGenerator>();
    copy->CopyFrom(*this);
    return copy;
}

// The base part is copied for any source; a source of another class ends there. Copying onto
// itself also stops early, as raising the counter would force a rebuild for nothing. A new
// parameter must be added here as well as in Serialize, or duplicates keep its default.
void CGenerator::CopyFrom(const CNamed& source) {
    CGraphed::CopyFrom(source);
    const auto* g = dynamic_cast<const CGenerator*>(&source);
    if (!g || g == this) return;
    type = g->type;
    sampleRate = g->sampleRate;
    mlsLength = g->mlsLength;
    mlsEmphasis = g->mlsEmphasis;
    mlsCorrelation = g->mlsCorrelation;
    noiseStart = g->noiseStart;
    noiseEnd = g->noiseEnd;
    noiseBandLimited = g->noiseBandLimited;
    noiseWhite = g->noiseWhite;
    pulseFrequency = g->pulseFrequency;
    pulseWidth = g->pulseWidth;
    pulseNegative = g->pulseNegative;
    pulseRepeating = g->pulseRepeating;
    sawtoothFrequency = g->sawtoothFrequency;
    sineFrequency = g->sineFrequency;
    sinePhase = g->sinePhase;
    squareFrequency = g->squareFrequency;
    squareDuty = g->squareDuty;
    sweepStart = g->sweepStart;
    sweepEnd = g->sweepEnd;
    sweepSteps = g->sweepSteps;
    sweepLinear = g->sweepLinear;
    sweepContinuous = g->sweepContinuous;
    toneFrequencies = g->toneFrequencies;
    toneLevels = g->toneLevels;
    toneEnabled = g->toneEnabled;
    warbleCentre = g->warbleCentre;
    warbleSpread = g->warbleSpread;
    warbleRate = g->warbleRate;
    wavePath = g->wavePath;
    // New contents: the next CreateWave builds anew.
    ++m_changes;
}

void CGenerator::GetFileFilter(std::string& defaultExtension, std::string& filter) const {
    defaultExtension = "WAV";
    filter = "Wave Files (*.WAV)|*.WAV|All Files (*.*)|*.*||";
}

// Looks only at the rate and at what the current type uses, so leftover values of another type do
// not block playing. The first problem found decides the message.
uint32_t CGenerator::CheckParameters() const {
    if (sampleRate <= 0) return kStrBadRate;
    switch (type) {
        case kSignalSweep:
            if (!sweepContinuous && sweepSteps <= 0) return kStrBadSweepSteps;
            // A logarithmic sweep needs both ends above 0, since 0 has no logarithm. The negated
            // comparison also refuses NaN.
            if (!sweepLinear && !(sweepStart > 0 && sweepEnd > 0)) return kStrBadLogSweep;
            break;
        case kSignalWarble:
            if (!(warbleSpread > 0) || !(warbleRate > 0)) return kStrBadWarble;
            break;
        case kSignalMls:
            // Accepts powers of two from 16 to kMlsMaxLength. Such a number shares no bit with the
            // one below it: 1024 & 1023 is 0, while 1000 & 999 is 992 and is refused. The lower
            // limit also keeps out 0, which would pass the bit test.
            if (mlsLength < 16 || mlsLength > kMlsMaxLength || (mlsLength & (mlsLength - 1)) != 0)
                return kStrBadMeasureSize;
            break;
        default:
            break;
    }
    return 0;
}

// Only picks the wave class and hands over its parameters; the caller still has to run Generate,
// as CreateWave does.
std::unique_ptr<CMMWave> CGenerator::MakeWave(float seconds) const {
    switch (type) {
        case kSignalMls: return std::make_unique<CMMMlsWave>(sampleRate, seconds, mlsLength, mlsEmphasis);
        case kSignalNoise:
            return std::make_unique<CMMNoiseWave>(sampleRate, seconds, noiseStart, noiseEnd, noiseBandLimited,
                                                  noiseWhite);
        case kSignalPulse:
            return std::make_unique<CMMPulseWave>(sampleRate, seconds, pulseFrequency, pulseWidth, pulseNegative,
                                                  pulseRepeating);
        case kSignalSawtooth: return std::make_unique<CMMSawtoothWave>(sampleRate, seconds, sawtoothFrequency);
        case kSignalSine: return std::make_unique<CMMSineWave>(sampleRate, seconds, sineFrequency, sinePhase);
        case kSignalSquare: return std::make_unique<CMMSquareWave>(sampleRate, seconds, squareFrequency, squareDuty);
        case kSignalSweep:
            return std::make_unique<CMMSweepWave>(sampleRate, seconds, sweepStart, sweepEnd, sweepSteps,
                                                  sweepContinuous, sweepLinear);
        case kSignalTones:
            return std::make_unique<CMMTonesWave>(sampleRate, seconds, toneEnabled.data(), toneFrequencies.data(),
                                                  toneLevels.data());
        case kSignalWarble:
            return std::make_unique<CMMWarbleWave>(sampleRate, seconds, warbleCentre, warbleSpread, warbleRate);
        // The requested seconds are not passed on here, as the samples come from the file.
        case kSignalUserDefined: return std::make_unique<CMMUserDefWave>(sampleRate, wavePath);
        // Any other type number, for instance one read from an archive, gives a sine at phase 0,
        // so the result is not null.
        default: return std::make_unique<CMMSineWave>(sampleRate, seconds, sineFrequency, 0.0f);
    }
}

int CGenerator::CreateWave(uint32_t ms) {
    const float seconds = static_cast<float>(ms * 0.001);
    // Reuse needs the same duration, modification time and counter. With a 500 ms wave built at
    // counter 7, a second call for 500 ms returns at once; SetSine with a new frequency makes the
    // counter 8 and the wave is built again.
    if (m_output && m_output->GetDuration() == seconds && m_buildStamp == GetModified() &&
        m_buildChange == m_changes)
        return 0;
    m_output = MakeWave(seconds);
    if (m_output->Generate() == 0) {
        m_buildStamp = GetModified();
        m_buildChange = m_changes;
        // The file dictates the rate. It is assigned directly because SetSampleRate would raise
        // the counter past the value just noted and make the new wave stale.
        if (type == kSignalUserDefined)
            sampleRate = static_cast<int32_t>(m_output->GetFormat().samplesPerSec);
        UpdateOutputDataSet();
    }
    return m_output ? 0 : 1;
}

// CreateWave calls this after a successful build, and this calls CreateWave when there is no wave.
// The recursion ends because CreateWave sets m_output before it comes back here.
void CGenerator::UpdateOutputDataSet() {
    std::string name = GetName() + ".Output";
    if (!m_output) CreateWave(20);
    if (!m_output) return;
    CNamed* found = FindOrCreate(name, kTypeDataSet);
    // When the result is not a CDataSet, ds is null and WaveToDataSets records ID 0 for it.
    auto* ds = dynamic_cast<CDataSet*>(found);
    WaveToDataSets(0, ds, nullptr, 1);
}

int CGenerator::StartRecording(SoundCallback window, uint32_t ms) {
    if (!(m_record && static_cast<double>(m_record->GetDuration()) == ms * 0.001 && m_record->GetChannels() == 2 &&
          m_record->GetKind() == 3)) {
        // The old buffer must go before its successor is constructed, because its destructor
        // closes the input when it is the current one. Plain assignment would run that destructor
        // after the new buffer exists.
        m_record.reset();
        m_record = std::make_unique<CMMInputWave>(sampleRate, static_cast<float>(ms * 0.001), 2, 3);
    }
    m_record->StartRecording(std::move(window));
    return 0;
}

// The stop call is a static one and not tied to this wave; m_output only decides whether it is
// made. The answer is 1 either way.
int CGenerator::StopOutput() {
    if (m_output) CMMWave::StopOutput();
    return 1;
}

// Acts only once a record buffer exists; StopOutput serves playing without recording.
int CGenerator::StopAll() {
    if (m_record) {
        CMMWave::StopInput();
        CMMWave::StopOutput();
    }
    return 1;
}

// Builds nothing itself: without an output wave it answers 1.
int CGenerator::Play(SoundCallback window, float volume, float balance, uint32_t loops) {
    if (!m_output) return 1;
    return m_output->Play(std::move(window), volume, balance, loops);
}

// A nonzero input selects the record buffer, 0 the output wave. The IDs are replaced even when
// that wave does not exist, and a null dataset sets its side to 0.
int CGenerator::WaveToDataSets(int input, CDataSet* left, CDataSet* right, int search) {
    CMMWave* wave = input ? static_cast<CMMWave*>(m_record.get()) : m_output.get();
    m_leftId = left ? left->GetID() : 0;
    m_rightId = right ? right->GetID() : 0;
    if (wave) wave->ToDataSets(left, right, search);
    return 0;
}

// Equal settings return early, so that a repeated measurement can keep the wave already built.
void CGenerator::SetMls(int32_t length, int32_t emphasis, int32_t correlation) {
    if (type == kSignalMls && mlsLength == length && mlsEmphasis == emphasis && mlsCorrelation == correlation) return;
    type = kSignalMls;
    mlsLength = length;
    mlsEmphasis = emphasis;
    mlsCorrelation = correlation;
    NoteChanged();
}

void CGenerator::SetSine(float frequency, float phase) {
    if (type == kSignalSine && sineFrequency == frequency && sinePhase == phase) return;
    type = kSignalSine;
    sineFrequency = frequency;
    sinePhase = phase;
    NoteChanged();
}

// Uses the first two of the five tones at equal level and switches the others off, leaving their
// frequencies and levels stored. There is no early return, so each call makes the next CreateWave
// build anew.
void CGenerator::SetTones(float frequency1, float frequency2) {
    toneEnabled[0] = toneEnabled[1] = 1;
    toneEnabled[2] = toneEnabled[3] = toneEnabled[4] = 0;
    toneFrequencies[0] = frequency1;
    toneFrequencies[1] = frequency2;
    toneLevels[0] = toneLevels[1] = 50.0f;
    type = kSignalTones;
    NoteChanged();
}

void CGenerator::SetSampleRate(int32_t rate) {
    if (rate == sampleRate) return;
    sampleRate = rate;
    NoteChanged();
}

int CGenerator::Import(const std::string& path) {
    // Read into a wave of its own, so that a file that does not read changes nothing.
    auto wave = std::make_unique<CMMWave>();
    if (wave->ReadWaveFile(path) != 0) return 1;
    // A wave without a sample plays nothing.
    if (wave->GetFrameCount() == 0) return 1;
    // Both checks have passed, so the wave, its path, the type and the rate now change together.
    m_output = std::move(wave);
    wavePath = path;
    type = kSignalUserDefined;
    sampleRate = static_cast<int32_t>(m_output->GetFormat().samplesPerSec);
    return 0;
}

// Answers 0 when the file is written, 1 when there is nothing to write and 2 when writing fails. A
// 100 ms wave is built if none exists.
int CGenerator::Export(const std::string& path) {
    if (!m_output) CreateWave(100);
    // A wave without samples (a user wave whose file is gone) would write a file that
    // cannot be read back.
    if (!m_output || !m_output->HasSamples()) return 1;
    return m_output->WriteWaveFile(path) == 0 ? 0 : 2;
}

// Charts the datasets last given to WaveToDataSets, recorded or output, and fills the output
// dataset only when neither ID is set. 1 means a chart was made, 0 that the former one was
// dropped.
int CGenerator::CreateChart(CNamed*) {
    if (!m_leftId && !m_rightId) UpdateOutputDataSet();
    if (!m_leftId && !m_rightId) {
        m_chart.reset();
        return 0;
    }
    auto chart = std::make_unique<CSubChart>();
    chart->SetRoot(GetRoot());
    chart->SetChartType(GetName(), kChartTime);
    if (m_leftId) chart->AddLine(m_leftId, false);
    if (m_rightId) chart->AddLine(m_rightId, false);
    m_chart = std::move(chart);
    return 1;
}
