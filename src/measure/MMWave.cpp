/*
 * Holds 16-bit PCM samples with their format, plays them through the sound device and converts
 * them to and from RIFF WAVE bytes and datasets. SetFormat empties the wave and derives format and
 * counts from what the device offers; a subclass's Generate can then fill the samples, or ReadRiff
 * takes both from a stream. Play builds missing samples first, and puts silence before generated
 * ones but not before those read from a file. Two file-level pointers name the current output and
 * input wave without owning them, and the static StopOutput and StopInput act on those, whichever
 * object calls.
 */
#include "measure/MMWave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "datasets/DataSet.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/NumericCast.h"
#include "platform/UserInterface.h"

CALV_IMPLEMENT_CLASS(CMMWave, CObject, 0xF1, false, sizeof(CMMWave))

namespace {

CMMWave* g_currentOutput = nullptr;
CMMWave* g_currentInput = nullptr;
// Refreshed from the device by each SetFormat call, so the starting values here are replaced
// before a format is built.
uint16_t g_deviceBits = 16;
int32_t g_deviceMaxRate = 44100;
// Empty means not asked yet; a device that offers no rate leaves it empty, so the next
// GetSampleRates call asks again.
std::vector<int32_t> g_sampleRates;

// Answers 0 without a device or when its capabilities can't be read; callers then see no rates, a
// maximum rate of 0 and 8 bits.
uint32_t OutputFormats() {
    SoundDevice* device = GetSoundDevice();
    SoundCaps caps;
    if (!device || device->GetOutputCaps(SoundDevice::kMappedDevice, caps) != kSoundOk) return 0;
    return caps.formats;
}

void ShowDeviceError(SoundError error) { ShowMessage(SoundErrorText(error), UserInterface::kWarning); }

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Finds chunk `tag` among the chunks in [pos, end); answers its body's offset and the size
// it claims (which may reach past `end`).
bool FindChunk(const uint8_t* data, size_t pos, size_t end, const char* tag, size_t& body, uint32_t& size) {
    // The subtraction is unsigned and wraps when pos lies past end, which happens for a RIFF chunk
    // claiming less than its four-byte form type; the second test catches that.
    while (end - pos >= 8 && pos < end) {
        uint32_t claimed = GetU32(data + pos + 4);
        if (std::memcmp(data + pos, tag, 4) == 0) {
            body = pos + 8;
            size = claimed;
            return true;
        }
        // Chunks are padded to an even length: a claimed size of 5 moves on by 8 + 5 + 1 = 14
        // bytes. The 64-bit sum keeps a huge claim from wrapping back into the data.
        uint64_t next = static_cast<uint64_t>(pos) + 8 + claimed + (claimed & 1);
        if (next >= end) return false;
        pos = static_cast<size_t>(next);
    }
    return false;
}

}  // namespace

const std::vector<int32_t>& GetSampleRates() {
    if (g_sampleRates.empty()) {
        uint32_t f = OutputFormats();
        if (f & 0x00F) g_sampleRates.push_back(11025);
        if (f & 0x0F0) g_sampleRates.push_back(22050);
        if (f & 0xF00) g_sampleRates.push_back(44100);
    }
    return g_sampleRates;
}

void ResetSampleRates() { g_sampleRates.clear(); }

int32_t GetMaxSampleRate() {
    uint32_t f = OutputFormats();
    if (f & 0xF00) return 44100;
    if (f & 0x0F0) return 22050;
    if (f & 0x00F) return 11025;
    return 0;
}

// The upper two bits of each rate's four mark 16-bit formats: a mask of 0x030 means 22050 Hz and 8
// bits.
int GetDeviceBits() { return (OutputFormats() & 0xCCC) ? 16 : 8; }

CMMWave* GetCurrentOutputWave() { return g_currentOutput; }
CMMWave* GetCurrentInputWave() { return g_currentInput; }
void SetCurrentInputWave(CMMWave* wave) { g_currentInput = wave; }

CMMWave::CMMWave() = default;

CMMWave::~CMMWave() {
    // Free stops the current output even when that is another wave, while the input is stopped
    // only when it is this one.
    CMMWave::Free();
    if (g_currentInput == this) StopInput();
}

void CMMWave::FreeSamples() {
    m_samples.clear();
    m_samples.shrink_to_fit();
}

int CMMWave::Free() {
    StopOutput();
    if (m_playIsSamples) m_playIsSamples = false;
    if (m_byteCount != 0) {
        m_byteCount = 0;
        m_frameCount = 0;
    }
    FreeSamples();
    m_playBuffer.clear();
    m_playBuffer.shrink_to_fit();
    return 0;
}

int CMMWave::Generate() { return 1; }

const int16_t* CMMWave::GetData(int) { return m_samples.empty() ? nullptr : m_samples.data(); }

uint32_t CMMWave::GetCount(int) { return m_frameCount; }

int CMMWave::SetFormat(uint16_t channels, float level, float seconds, int32_t rate) {
    Free();
    m_duration = seconds;
    g_deviceBits = static_cast<uint16_t>(GetDeviceBits());
    g_deviceMaxRate = GetMaxSampleRate();
    // The request is capped at the device's maximum; without a usable device that is 0, which
    // gives a format with zero frames.
    int32_t used = rate < g_deviceMaxRate ? rate : g_deviceMaxRate;
    if (used < 0) used = 0;  // a negative request builds nothing
    m_format = WaveFormat{};
    m_format.formatTag = 1;
    m_format.channels = channels;
    m_format.samplesPerSec = static_cast<uint32_t>(used);
    m_format.bitsPerSample = g_deviceBits;
    m_format.blockAlign = static_cast<uint16_t>(g_deviceBits / 8 * channels);
    m_format.avgBytesPerSec = m_format.blockAlign * m_format.samplesPerSec;
    if (g_deviceBits == 16)
        m_amplitude = level > 0 ? SaturatingCast<uint16_t>(level * 32767.0f) : 32767;
    else
        m_amplitude = level > 0 ? SaturatingCast<uint16_t>(level * 127.0f) : 127;
    // A duration of zero or less means one second: the frame count is then the rate itself.
    m_frameCount = seconds > 0 ? SaturatingCast<uint32_t>(static_cast<double>(used) * seconds)
                               : static_cast<uint32_t>(used);
    // Two bytes per frame fits one channel; CMMInputWave::Generate computes its own count. From
    // 0x80000000 frames on, doubling would overflow 32 bits, so the largest even value is used.
    m_byteCount = m_frameCount <= 0x7FFFFFFFu ? m_frameCount * 2 : 0xFFFFFFFEu;
    return 0;
}

uint32_t CMMWave::LeadInBytes(uint32_t samplesPerSec, uint16_t channels) {
    uint32_t n = SaturatingCast<uint32_t>(static_cast<double>(samplesPerSec) * channels * 0.2);
    // Rounds up to a multiple of four, and adds four even when n is one already: 4410 becomes
    // 4412, 17640 becomes 17644. Frames of 2 or 4 bytes thus stay whole.
    return n + 4 - n % 4;
}

// Balance 50 gives both sides the full volume, and moving away from it lowers only the opposite
// side. Volume 80 with balance 75 gives about 26214 left and 52428 right. The negated test on
// volume turns a NaN into 0 as well as negative values.
void CMMWave::VolumeWords(float volume, float balance, uint16_t& left, uint16_t& right) {
    const double full = 655.35f, part = 13.107f;
    // Each word is the low 16 bits of the truncated value.
    auto word = [](double v) { return static_cast<uint16_t>(SaturatingCast<uint32_t>(v) & 0xFFFF); };
    // Above 100 % the word would wrap round (101.5 % plays at 1.5 %): the card gives no more
    // than full scale.
    if (!(volume >= 0)) volume = 0;
    if (volume > 100) volume = 100;
    if (balance > 50) {
        left = word(static_cast<double>(volume) * (100.0 - balance) * part);
        right = word(static_cast<double>(volume) * full);
    } else {
        left = word(static_cast<double>(volume) * full);
        right = word(static_cast<double>(balance) * volume * part);
    }
}

uint32_t CMMWave::GetPlayLength() const {
    return m_playIsSamples ? m_byteCount : static_cast<uint32_t>(m_playBuffer.size());
}

// Returns 0 on every path, so the result does not tell whether sound started; m_outputOpen does.
int CMMWave::Play(SoundCallback window, float volume, float balance, uint32_t loops) {
    if (m_samples.empty()) {
        if (Generate() != 0) return 0;
        // A device without 16-bit formats gets no samples: nothing but silence would play.
        if (m_samples.empty()) {
            ShowDeviceError(SoundError::kOutputFormat);
            return 0;
        }
    }
    StopOutput();
    SoundDevice* device = GetSoundDevice();
    const uint8_t* data;
    uint32_t length;
    if (m_playIsSamples) {
        data = reinterpret_cast<const uint8_t*>(m_samples.data());
        // The byte count can differ from the buffer: odd data is rounded up to a whole sample, and
        // AdoptSamples leaves the count as it was. The smaller one is used.
        length = std::min<uint32_t>(m_byteCount, static_cast<uint32_t>(m_samples.size() * 2));
    } else {
        // Built once and reused until Free or a successful ReadRiff empties it. One second of mono
        // at 22050 Hz takes 4412 bytes of silence and 44100 of samples, 48512 in all.
        if (m_playBuffer.empty()) {
            uint32_t lead = LeadInBytes(m_format.samplesPerSec, m_format.channels);
            uint32_t bytes = std::min<uint32_t>(m_byteCount, static_cast<uint32_t>(m_samples.size() * 2));
            try {
                m_playBuffer.assign(static_cast<size_t>(lead) + bytes, 0);
            } catch (const std::bad_alloc&) {
                return 0;
            }
            std::memcpy(m_playBuffer.data() + lead, m_samples.data(), bytes);
        }
        data = m_playBuffer.data();
        length = static_cast<uint32_t>(m_playBuffer.size());
    }
    if (!device || device->QueryOutputFormat(m_format) != kSoundOk) {
        ShowDeviceError(SoundError::kOutputFormat);
        return 0;
    }
    if (!window) window = [](const SoundEvent&) {};
    if (device->OpenOutput(m_format, window) != kSoundOk) {
        ShowDeviceError(SoundError::kOutputOpen);
        return 0;
    }
    m_volume = volume;
    m_balance = balance;
    SoundCaps caps;
    if (device->GetOutputCaps(SoundDevice::kMappedDevice, caps) == kSoundOk && (caps.support & kSupportLRVolume)) {
        uint16_t left, right;
        VolumeWords(volume, balance, left, right);
        device->SetOutputVolume(left, right);
    }
    // The wave is not current yet, so StopOutput would not close the device; each failure from
    // here undoes the earlier steps itself, newest first.
    if (device->PrepareOutput(data, length) != kSoundOk) {
        device->CloseOutput();
        ShowDeviceError(SoundError::kOutputPrepare);
        return 0;
    }
    if (device->WriteOutput(loops) != kSoundOk) {
        device->UnprepareOutput();
        device->CloseOutput();
        ShowDeviceError(SoundError::kOutputWrite);
        return 0;
    }
    m_outputOpen = true;
    g_currentOutput = this;
    return 0;
}

// Touches the device only when the current wave is marked open, so a repeated call has no further
// effect. Reset comes first, then unprepare and close, the reverse of the order in Play.
int CMMWave::StopOutput() {
    CMMWave* wave = g_currentOutput;
    if (wave && wave->m_outputOpen) {
        if (SoundDevice* device = GetSoundDevice()) {
            device->ResetOutput();
            device->UnprepareOutput();
            device->CloseOutput();
        }
        wave->m_outputOpen = false;
    }
    g_currentOutput = nullptr;
    return 0;
}

// Works like StopOutput for the record side; CMMInputWave::StartRecording also uses it to undo a
// half-finished start.
int CMMWave::StopInput() {
    CMMWave* wave = g_currentInput;
    if (wave && wave->m_inputOpen) {
        if (SoundDevice* device = GetSoundDevice()) {
            device->ResetInput();
            device->UnprepareInput();
            device->CloseInput();
        }
        wave->m_inputOpen = false;
    }
    g_currentInput = nullptr;
    return 0;
}

int CMMWave::WriteRiff(std::vector<uint8_t>& out) const {
    out.clear();
    PutTag(out, "RIFF");
    PutU32(out, 0);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 18);
    PutU16(out, m_format.formatTag);
    PutU16(out, m_format.channels);
    PutU32(out, m_format.samplesPerSec);
    PutU32(out, m_format.avgBytesPerSec);
    PutU16(out, m_format.blockAlign);
    PutU16(out, m_format.bitsPerSample);
    PutU16(out, m_format.extraSize);
    PutTag(out, "data");
    PutU32(out, 0);
    uint32_t have = std::min<uint32_t>(m_byteCount, static_cast<uint32_t>(m_samples.size() * 2));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_samples.data());
    if (have) out.insert(out.end(), bytes, bytes + have);
    // Sizes as the chunks were actually written, with the pad byte for odd data.
    SetU32(out, 42, have);
    if (have & 1) out.push_back(0);
    // Leaves out the tag and the size field but counts the pad byte; a wave without samples gives
    // 46 - 8 = 38.
    SetU32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return have < m_byteCount ? kWaveShort : kWaveOk;
}

// Overwrites m_format as soon as a format record is read, before it is judged, so a failed read
// can leave the wave partly changed. Serialize then drops the samples and counts, and ReadWaveFile
// calls Free.
int CMMWave::ReadRiff(const uint8_t* data, size_t size) {
    // The RIFF form of type WAVE among the top-level chunks.
    size_t pos = 0, body = 0;
    uint32_t claimed = 0;
    size_t riffEnd = 0;
    for (;;) {
        if (!FindChunk(data, pos, size, "RIFF", body, claimed)) return kWaveNoRiff;
        if (size - body >= 4 && std::memcmp(data + body, "WAVE", 4) == 0) {
            // A container that claims more than the file ends with the file.
            riffEnd = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(body) + claimed, size));
            break;
        }
        uint64_t next = static_cast<uint64_t>(body) + claimed + (claimed & 1);
        if (next >= size) return kWaveNoRiff;
        pos = static_cast<size_t>(next);
    }
    size_t fmtBody;
    uint32_t fmtSize;
    if (!FindChunk(data, body + 4, riffEnd, "fmt ", fmtBody, fmtSize)) return kWaveNoFormat;
    size_t want = std::min<uint32_t>(fmtSize, 18);
    if (riffEnd - fmtBody < want || fmtSize > riffEnd - fmtBody) return kWaveShort;
    uint8_t rec[18] = {};
    std::memcpy(rec, data + fmtBody, want);
    // The part of the format record that was read replaces the wave's.
    if (want >= 2) m_format.formatTag = GetU16(rec);
    if (want >= 4) m_format.channels = GetU16(rec + 2);
    if (want >= 8) m_format.samplesPerSec = GetU32(rec + 4);
    if (want >= 12) m_format.avgBytesPerSec = GetU32(rec + 8);
    if (want >= 14) m_format.blockAlign = GetU16(rec + 12);
    if (want >= 16) m_format.bitsPerSample = GetU16(rec + 14);
    m_format.extraSize = 0;
    // A record shorter than 18 bytes has its sample width worked out from the frame size: 2 bytes
    // for one channel, or 4 otherwise, count as 16 bits; anything else counts as 8 and is refused
    // below.
    if (want < 18) {
        if (m_format.channels == 1)
            m_format.bitsPerSample = m_format.blockAlign == 2 ? 16 : 8;
        else
            m_format.bitsPerSample = m_format.blockAlign == 4 ? 16 : 8;
    }
    if (m_format.formatTag != 1) return kWaveNotPcm;
    // Only 16-bit PCM with a consistent frame size and a rate can be played and converted.
    if (m_format.bitsPerSample != 16 || m_format.channels == 0 || m_format.samplesPerSec == 0 ||
        m_format.blockAlign != 2u * m_format.channels)
        return kWaveNotPcm;

    uint64_t afterFmt = static_cast<uint64_t>(fmtBody) + fmtSize + (fmtSize & 1);
    size_t dataBody;
    uint32_t dataSize;
    if (afterFmt >= riffEnd || !FindChunk(data, static_cast<size_t>(afterFmt), riffEnd, "data", dataBody, dataSize))
        return kWaveNoData;
    m_byteCount = dataSize;
    if (dataSize == 0) return kWaveNoData;
    if (dataSize > riffEnd - dataBody) {
        // Shorter than it claims: nothing is allocated for what is not there.
        m_byteCount = 0;
        return kWaveShort;
    }
    try {
        // Five data bytes make (5 + 1) / 2 = 3 samples, with the last one's missing byte staying
        // 0.
        m_samples.assign((static_cast<size_t>(dataSize) + 1) / 2, 0);
    } catch (const std::bad_alloc&) {
        m_byteCount = 0;
        return kWaveShort;
    }
    // The bytes are taken over as they lie, which gives the right values on a little-endian
    // machine, the order RIFF uses.
    std::memcpy(m_samples.data(), data + dataBody, dataSize);
    m_requestedRate = static_cast<int32_t>(std::min<uint32_t>(m_format.samplesPerSec, 0x7FFFFFFF));
    m_balance = 50.0f;
    m_playBuffer.clear();
    // Makes Play hand over the samples themselves, without a lead-in.
    m_playIsSamples = true;
    m_frameCount = m_byteCount / m_format.blockAlign;
    m_amplitude = 32767;
    m_duration = static_cast<float>(static_cast<double>(m_frameCount) / m_format.samplesPerSec);
    return kWaveOk;
}

void CMMWave::Serialize(CArchive& ar) {
    StopOutput();
    if (ar.IsStoring()) {
        std::vector<uint8_t> bytes;
        WriteRiff(bytes);
        ar.WriteRaw(bytes.data(), bytes.size());
        return;
    }
    // The stream's RIFF chunk, as far as the archive holds it.
    uint8_t head[8];
    // Tag and size come first, then as many bytes as the size names. WriteRiff counts the pad byte
    // in that size, so the archive is left at the next item.
    ar.ReadRaw(head, 8);
    size_t body = std::min<uint64_t>(GetU32(head + 4), ar.Remaining());
    std::vector<uint8_t> bytes(head, head + 8);
    bytes.resize(8 + body);
    ar.ReadRaw(bytes.data() + 8, body);
    if (ReadRiff(bytes.data(), bytes.size()) != kWaveOk) {
        // A stream that is no 16-bit PCM wave leaves the wave without samples.
        FreeSamples();
        m_byteCount = 0;
        m_frameCount = 0;
        m_playIsSamples = false;
    }
}

namespace {
// A RIFF file's sizes are 32-bit: nothing larger is a wave.
constexpr size_t kMaxWaveFileBytes = size_t(UINT32_MAX) + 8;
}  // namespace

int CMMWave::ReadWaveFile(const std::string& path) {
    // Cleared before the path is checked, so every failure leaves an empty wave.
    Free();
    if (path.empty()) return 1;
    // Regular files only, read no further than their size: a project's user-defined
    // generator names this path, so it may be a pipe or a device.
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, bytes, kMaxWaveFileBytes)) return 1;
    if (ReadRiff(bytes.data(), bytes.size()) != kWaveOk) {
        Free();
        return 1;
    }
    return 0;
}

int CMMWave::WriteWaveFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    WriteRiff(bytes);
    // A complete file or none: a failure leaves any old file's bytes as they were.
    return WriteFileReplacing(path, bytes);
}

int CMMWave::ToDataSets(CDataSet* left, CDataSet* right, int search) {
    uint32_t n = GetCount(search);
    if (n == 0 || m_format.samplesPerSec == 0) return 0;
    const int16_t* p = GetData(search);
    if (!p || m_samples.empty()) return 0;
    const uint32_t channels = m_format.channels >= 2 ? m_format.channels : 1;
    // Never past the buffer, whatever the counts say.
    size_t offset = static_cast<size_t>(p - m_samples.data());
    size_t available = (m_samples.size() - offset) / channels;
    if (n > available) n = static_cast<uint32_t>(available);
    const float step = 1000.0f / static_cast<float>(m_format.samplesPerSec);
    const uint32_t lead = search ? GetLead(search) : 0;
    for (CDataSet* d : {left, right}) {
        if (!d) continue;
        // Time zero falls on the point with index lead: 128 frames at 44100 Hz start the axis at
        // about -2.9 ms.
        d->SetXStart(-step * static_cast<float>(lead));
        d->SetXStep(step);
        d->SetDomain(DatasetDomain::Time);
        d->SetMode(AmplitudeMode::Volts);
        d->SetPointCounts(static_cast<int>(n), 0);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const int16_t* frame = p + static_cast<size_t>(i) * channels;
        if (left) left->SetRawAmplitude(static_cast<int>(i), frame[0] * 1000);
        // With one channel the right dataset receives the same samples as the left. The factor
        // 1000 stays within int, since the largest sample gives 32767000.
        if (right) right->SetRawAmplitude(static_cast<int>(i), frame[channels >= 2 ? 1 : 0] * 1000);
    }
    return 0;
}
