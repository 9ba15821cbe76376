#include "measure/PlayRecordOps.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "core/Progress.h"
#include "datasets/AnalysisOps.h"
#include "datasets/DataSet.h"
#include "datasets/Fft.h"
#include "datasets/FftWindow.h"
#include "datasets/InPlaceOps.h"
#include "datasets/MlsTaps.h"
#include "datasets/OpCorrelate.h"
#include "datasets/ResultOps.h"
#include "measure/Generator.h"
#include "measure/MeasureStrings.h"
#include "platform/CFormat.h"
#include "platform/NumericCast.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void SetBusy(int value) {
    if (CDaxlabApp* app = GetApp()) app->SetAppBusyFlag(value);
}

CDataSet* AsDataSet(CNamed* n) { return n && n->IsKindOf(CDataSet::classInfo) ? static_cast<CDataSet*>(n) : nullptr; }

uint32_t Millis(float seconds) { return SaturatingCast<uint32_t>(static_cast<double>(seconds) * 1000.0); }

// Adds the samples past one period of `period` points onto the period's start (at most one
// period's worth), in stored units with saturation.
void FoldRecordingTail(CDataSet* ds, int period) {
    if (!ds || period <= 0) return;
    std::vector<int32_t>& a = ds->Amplitudes();
    const size_t n = static_cast<size_t>(period);
    for (size_t k = n; k < a.size() && k < 2 * n; ++k) {
        a[k - n] = SaturatingCast<int32_t>(static_cast<double>(a[k - n]) + a[k]);
    }
}

// The points to move from the end of one period of a periodic response to its front, so that
// the transform's padding (a period of 2^n - 1 points fills 2^n) falls where the response has
// died away in every one of `periods` of `length` points: a converter rings ahead of the
// onset, and what rings there wraps to the period's end.
int QuietTurn(std::initializer_list<const CDataSet*> periods, int length) {
    if (length < 2) return 0;
    const size_t n = static_cast<size_t>(length);
    std::vector<double> envelope(n, 0.0);
    for (const CDataSet* d : periods) {
        if (!d || d->GetCount() != length) continue;
        const std::vector<int32_t>& a = d->Amplitudes();
        double peak = 0;
        for (int32_t v : a) peak = std::max(peak, std::fabs(static_cast<double>(v)));
        if (!(peak > 0)) continue;
        for (size_t i = 0; i < n; ++i) envelope[i] += std::fabs(static_cast<double>(a[i])) / peak;
    }
    // The cut lies between points c - 1 and c; it is judged by the points on both sides.
    const size_t half = std::min<size_t>(8, n / 2);
    double sum = 0;
    for (size_t k = 0; k < 2 * half; ++k) sum += envelope[(n - half + k) % n];
    double least = sum;
    size_t cut = 0;
    for (size_t c = 1; c < n; ++c) {
        sum += envelope[(c + half - 1) % n] - envelope[(c + n - half - 1) % n];
        if (sum < least) {
            least = sum;
            cut = c;
        }
    }
    return static_cast<int>((n - cut) % n);
}

// The correlation of one recorded period, less the offset the sequence leaves in it: the
// sequence's autocorrelation is -1 off its peak, so every point holds the response less its
// sum over the period. That sum is the recorded period's own, negated (the sequence has one
// more negative point than positive ones), which the correlation's rounding cannot bias.
class COpCorrelatePeriod : public COpCorrelate {
public:
    using COpCorrelate::COpCorrelate;
    int Perform() override {
        CDataSet* d = GetTargetDataSet();
        if (!d) return 1;
        const size_t n = Size > 1 ? static_cast<size_t>(Size - 1) : 0;
        double recorded = 0;
        const std::vector<int32_t>& in = d->Amplitudes();
        for (size_t i = 0; i < n && i < in.size(); ++i) recorded += in[i];
        if (int r = COpCorrelate::Perform()) return r;
        std::vector<int32_t>& a = d->Amplitudes();
        const double length = static_cast<double>(a.size());
        for (int32_t& v : a) v = SaturatingRound<int32_t>((length * v - recorded) / (length + 1));
        return 0;
    }
};

// The spectrum of an impulse response from the sequence's correlation: the plain transform
// of the points, without the mean a recording's transform takes out (a gate's mean is part
// of its response; taking it out would ripple every bin). A whole period is turned by
// `Turn` points before the transform and the phase turned back after it, so the spectrum
// equals the period's own transform and keeps its time zero.
class COpResponseFft : public COpCalcFft {
public:
    using COpCalcFft::COpCalcFft;
    int Calculate(CDataSet& result) override {
        if (!Response) return COpCalcFft::Calculate(result);
        const CDataSet* source = GetTargetDataSet();
        int s, e;
        if (!source || !ResultRange(StartIndex, EndIndex, source->GetCount(), s, e)) return 1;
        const int n = e - s, size = FftSizeFor(n);
        const float xStep = source->GetXStep();
        if (n < 2 || size > kMaxFftPoints || xStep == 0.0f || !std::isfinite(xStep)) return 1;
        const int turn = s == 0 && e == source->GetCount() && Turn > 0 && Turn < n ? Turn : 0;
        result.SetDescription(
            CFormat("The FFT of %s from %d to %d using window %d.", source->GetName().c_str(), s, e - 1, Window));
        CProgressGuard progress(kStrRecording, 100);
        std::vector<double> re(static_cast<size_t>(size), 0.0), im(static_cast<size_t>(size), 0.0);
        for (int i = 0; i < n; ++i) {
            double v = source->GetAmplitude(s + (i + n - turn) % n, 1);
            if (Window != kWindowNone) v *= WindowValue(i, size, Window);
            re[static_cast<size_t>(i)] = v;
        }
        Fft(re.data(), im.data(), size, 1);
        result.CopyHeader(*source);
        result.SetDomain(DatasetDomain::Frequency);
        result.SetMode(AmplitudeMode::Db20Log);
        const double df = 1.0 / (static_cast<double>(xStep) * size * 0.001);
        result.SetXStart(static_cast<float>(df));
        result.SetXStep(static_cast<float>(df));
        result.SetSize(size / 2);
        for (int k = 1; k <= size / 2; ++k) {
            // The turned points lead by `turn`: their bins lag by its phase.
            const std::complex<double> back =
                std::polar(1.0, 2 * kPi * static_cast<double>((static_cast<int64_t>(k) * turn) % size) / size);
            const std::complex<double> v = std::complex<double>(re[static_cast<size_t>(k)], im[static_cast<size_t>(k)]) * back;
            result.SetComplex(k - 1, v.real(), v.imag());
        }
        return 0;
    }
    int Turn = 0;
    bool Response = false;
};

// Sets a dataset's description, undoably.
class COpDescribe : public COperation {
public:
    COpDescribe(CDataSet* target, std::string text) : COperation(target), m_new(std::move(text)) {}
    uint32_t GetNameID() const override { return 4006; }
    int Do() override {
        CDataSet* d = AsDataSet(GetTarget());
        if (!d) return kOpFailed;
        m_old = d->GetDescription();
        d->SetDescription(m_new);
        return kOpDone;
    }
    int Redo() override { return Do(); }
    int Undo() override {
        if (CDataSet* d = AsDataSet(GetTarget())) d->SetDescription(m_old);
        return kOpDone;
    }

private:
    std::string m_new, m_old;
};

}  // namespace

struct RecordLevels {
    bool dataSilent = false;  // every sample of the data channel is 0
    bool clipped = false;     // some sample of either channel reached full scale
};

RecordLevels ScanRecording(CMMInputWave& record, int32_t dataChannel) {
    RecordLevels levels;
    const std::vector<int16_t>& s = record.Buffer();
    const size_t channels = record.GetChannels() >= 2 ? 2 : 1;
    const size_t data = dataChannel == 1 && channels == 2 ? 1 : 0;
    bool any = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 32767 || s[i] <= -32767) levels.clipped = true;
        if (i % channels == data && s[i] != 0) any = true;
    }
    levels.dataSilent = !any && (dataChannel == 0 || dataChannel == 1);
    return levels;
}

bool IsSilent(const CDataSet* d) {
    if (!d) return true;
    for (int32_t v : d->Amplitudes())
        if (v != 0) return false;
    return true;
}

COpPlayRecord::COpPlayRecord(CNamed* target, SoundCallback notifyWindow)
    : COpNamedGroup(target), NotifyWindow(std::move(notifyWindow)) {
    m_nameId = kStrRecord;
    if (m_document) {
        if (CDaxlabApp* app = GetApp()) app->GetRecordingInfo(Settings);
    }
}

float COpPlayRecord::BalanceOf(int32_t outputChannels) {
    return outputChannels == 0 ? 0.0f : outputChannels == 1 ? 100.0f : 50.0f;
}

void COpPlayRecord::SetResult(int slot, CNamed* resource) {
    if (slot >= 0 && slot < kSlotCount) ResultIds[slot] = resource ? resource->GetID() : 0;
}

CDataSet* COpPlayRecord::GetResult(int slot) const {
    if (slot < 0 || slot >= kSlotCount || ResultIds[slot] == 0) return nullptr;
    CNamed* target = GetTarget();
    return target ? AsDataSet(target->FindById(ResultIds[slot])) : nullptr;
}

CGenerator* COpPlayRecord::GetGenerator() const {
    CNamed* target = GetTarget();
    if (!target || GeneratorId == 0) return nullptr;
    return dynamic_cast<CGenerator*>(target->FindById(GeneratorId));
}


int COpPlayRecord::RunStep(std::unique_ptr<COperation> op, bool keep) {
    if (keep) return AddAndDo(std::move(op));
    return op->Do();
}

void COpPlayRecord::EndUnstarted() {
    Settings.recording = 0;
    CMMWave::StopInput();
    CMMWave::StopOutput();
    SetBusy(0);
}

uint32_t COpPlayRecord::CheckStart() const {
    const CGenerator* g = GetGenerator();
    if (g) {
        if (uint32_t why = g->CheckParameters()) return why;
    }
    if (!(Settings.playSeconds >= 0) || !(Settings.recordSeconds >= 0) || !std::isfinite(Settings.playSeconds) ||
        !std::isfinite(Settings.recordSeconds))
        return kStrBadTimes;
    return 0;
}

int COpPlayRecord::StartRecording() {
    CGenerator* g = GetGenerator();
    if (!g) return 0;
    if (uint32_t why = CheckStart()) {
        ShowMessage(LoadString(why));
        return kOpFailed;
    }
    g->CreateWave(Millis(Settings.playSeconds));
    if (Settings.playOutput && GetDeviceBits() == 16 && g->GetOutputWave() && !g->GetOutputWave()->HasSamples()) {
        ShowMessage(LoadString(g->type == kSignalNoise ? kStrBadNoise : kStrSignalNotBuilt));
        return kOpFailed;
    }
    SetBusy(1);
    Settings.recording = 1;
    g->StartRecording(NotifyWindow, Millis(Settings.recordSeconds));
    // An input that did not start never completes: end here rather than stay busy.
    CMMWave* record = g->GetRecordWave();
    if (!record || GetCurrentInputWave() != record) {
        EndUnstarted();
        return 0;
    }
    if (Settings.playOutput) g->Play(NotifyWindow, Settings.volume, BalanceOf(Settings.outputChannels), 1);
    return 0;
}

int COpPlayRecord::StartPlaying() {
    CGenerator* g = GetGenerator();
    if (!g) return 0;
    if (uint32_t why = CheckStart()) {
        ShowMessage(LoadString(why));
        return kOpFailed;
    }
    SetBusy(1);
    float balance = BalanceOf(Settings.outputChannels);
    g->CreateWave(Millis(Settings.playSeconds));
    g->Play(NotifyWindow, Settings.volume, balance, Settings.loopPlay ? 12000 : 1);
    Settings.recording = 0;
    // Nothing plays: nothing to stop later either.
    if (!g->GetOutputWave() || GetCurrentOutputWave() != g->GetOutputWave()) SetBusy(0);
    return 0;
}

void COpPlayRecord::Stop() {
    CGenerator* g = GetGenerator();
    if (!g) {
        // The generator is gone; its devices may still be open.
        CMMWave::StopInput();
        CMMWave::StopOutput();
        Settings.recording = 0;
        Stopped = 1;
        SetBusy(0);
        return;
    }
    Settings.recording = 0;
    Settings.continuous = 0;
    Settings.loopPlay = 0;
    g->StopOutput();
    g->StopAll();
    Stopped = 1;
    SetBusy(0);
}

int COpPlayRecord::ProcessRecording() {
    CGenerator* g = GetGenerator();
    Settings.recording = 0;
    if (!g) return 0;
    g->StopOutput();
    g->StopAll();
    const bool mls = g->type == kSignalMls;
    int range = 10 + (mls ? 20 : 0) + (Settings.dataType != 2 ? 30 : 0) + (Settings.dataType == 1 ? 10 : 0);
    CProgressGuard progress(kStrRecording, range);
    CFolder* folder = g->GetParent();

    if (ResultIds[kSlotOutput] == 0 && folder)
        SetResult(kSlotOutput, folder->FindByName(g->GetName() + ".Output", false));
    StepProgress();

    // A recording that holds nothing is not processed: the datasets keep the last pass.
    CMMInputWave* record = g->GetRecordWave();
    if (!record || record->GetCount(0) == 0) return 1;
    // Nothing came in on the data input (no output played, nothing connected): said once,
    // and nothing is added.
    const RecordLevels levels = ScanRecording(*record, Settings.dataChannel);
    if (levels.dataSilent) {
        ShowMessage(LoadString(kStrNotFinite));
        return 1;
    }
    if (levels.clipped && !m_clipReported) {
        m_clipReported = true;
        ShowMessage(LoadString(kStrInputClipped), UserInterface::kWarning);
    }

    if (ResultIds[kSlotDataInput] == 0) {
        auto left = std::make_unique<COpFindOrCreate>(g, g->GetName() + ".in.l", kTypeDataSet);
        auto right = std::make_unique<COpFindOrCreate>(g, g->GetName() + ".in.r", kTypeDataSet);
        COpFindOrCreate* l = left.get();
        COpFindOrCreate* r = right.get();
        uint32_t lid = AddAndDo(std::move(left)) == kOpDone ? l->GetResultId() : 0;
        uint32_t rid = AddAndDo(std::move(right)) == kOpDone ? r->GetResultId() : 0;
        ResultIds[kSlotDataInput] = Settings.dataChannel == 0 ? lid : Settings.dataChannel == 1 ? rid : 0;
        ResultIds[kSlotReferenceInput] =
            Settings.referenceChannel == 0 ? lid : Settings.referenceChannel == 1 ? rid : 0;
    }
    CDataSet* data = GetResult(kSlotDataInput);
    CDataSet* reference = GetResult(kSlotReferenceInput);
    const bool search = !(mls && !g->mlsCorrelation);
    // Time zero is the reference's onset wherever a reference is recorded, so that the
    // data's delay behind it is kept, however loud either input is.
    const int zero = Settings.referenceChannel == 0 || Settings.referenceChannel == 1 ? Settings.referenceChannel
                     : Settings.dataChannel == 0 || Settings.dataChannel == 1   ? Settings.dataChannel
                                                                                : -1;
    record->SetStartChannel(zero);
    // A correlated period keeps its time zero and onset in its first quarter.
    record->SetRingLimit(mls && g->mlsCorrelation ? std::max(0, (g->mlsLength - 1) / 4 - CMMInputWave::kOnsetLeadFrames)
                                                  : CMMInputWave::kRingFrames);
    if (Settings.dataChannel == 0)
        g->WaveToDataSets(1, data, reference, search);
    else
        g->WaveToDataSets(1, reference, data, search);
    StepProgress();
    // A silent recording has nothing to measure; every result would be 0 / 0.
    if (IsSilent(data)) {
        ShowMessage(LoadString(kStrNotFinite));
        return 1;
    }

    if (mls && g->mlsCorrelation) {
        // Played once after silence, the first period lacks the response to a previous
        // one; that response is the tail recorded past the sequence's end. Folding it back
        // gives the periodic response the correlation assumes.
        if (!Settings.loopPlay && Settings.playOutput) {
            FoldRecordingTail(data, g->mlsLength - 1);
            FoldRecordingTail(reference, g->mlsLength - 1);
        }
        if (data) {
            auto c = std::make_unique<COpCorrelatePeriod>(data);
            c->Size = g->mlsLength;
            RunStep(std::move(c));
        }
        StepProgress();
        if (reference) {
            auto c = std::make_unique<COpCorrelatePeriod>(reference);
            c->Size = g->mlsLength;
            RunStep(std::move(c));
        }
        StepProgress();
    }

    if (Settings.dataType != 2) {
        int start = 0, end = 0;
        CDataSet* fftReference = reference;
        m_referenceIsAmplifier = false;
        if (mls) {
            MarkerEntry marker;
            if (CDaxlabApp* app = GetApp())
                if (MarkerEntry* m = app->GetMarkerSettings(0)) marker = *m;
            if (!fftReference && m_document) {
                if (CDataSet* amp = AsDataSet(m_document->GetAmpReference())) {
                    fftReference = amp;
                    m_referenceIsAmplifier = true;
                }
            }
            if (data && FftWindow == 1) {
                start = data->IndexOf(marker.marker1);
                end = data->GetCount() - 1;
            } else if (data && FftWindow == 2) {
                start = data->IndexOf(marker.marker1);
                end = data->IndexOf(marker.marker2);
            }
            // A window of a point or two would save an empty result, or (both markers on
            // the first point) silently transform the whole recording.
            if (data && FftWindow != 0 &&
                (start < 0 || end >= data->GetCount() || static_cast<int64_t>(end) - start + 1 < kMinWindowPoints)) {
                ShowMessage(LoadString(kStrShortWindow));
                return 1;
            }
        }
        // A transform that cannot run leaves its spectrum empty: time data is never
        // passed on as a spectrum.
        const bool periodic = mls && g->mlsCorrelation;
        auto spectrum = [this, periodic](CDataSet* source, int s, int e, int turn) -> uint32_t {
            int rs, re;
            if (!source || !ResultRange(s, e, source->GetCount(), rs, re)) return 0;
            auto fft = std::make_unique<COpResponseFft>(source);
            fft->StartIndex = s;
            fft->EndIndex = e;
            fft->Window = kWindowNone;
            fft->Response = periodic;
            fft->Turn = turn;
            COpCalcFft* raw = fft.get();
            uint32_t id = 0;
            bool keep = Settings.continuous == 0;
            if (keep) {
                if (AddAndDo(std::move(fft)) == kOpDone) id = raw->GetResultId();
            } else if (fft->Do() == kOpDone) {
                id = fft->GetResultId();
            }
            return id;
        };
        // Whole correlated periods are transformed as periods; the recorded pair is turned
        // alike, a stored reference by its own quiet point.
        const int period = g->mlsLength - 1;
        const int turn = periodic ? QuietTurn({data, m_referenceIsAmplifier ? nullptr : fftReference}, period) : 0;
        ResultIds[kSlotDataSpectrum] = spectrum(data, start, end, turn);
        StepProgress();
        if (fftReference) {
            // The reference's range starts at the same time as the data's.
            int rs = 0;
            if (data && (start != 0 || end != 0)) rs = std::max(0, fftReference->IndexOf(data->GetX(start)));
            const int refTurn = !m_referenceIsAmplifier ? turn
                                : periodic ? QuietTurn({fftReference}, fftReference->GetCount())
                                           : 0;
            ResultIds[kSlotReferenceSpectrum] =
                spectrum(fftReference, rs, start != 0 || end != 0 ? rs + end - start : 0, refTurn);
            StepProgress();
        } else {
            ResultIds[kSlotReferenceSpectrum] = 0;
        }

        CDataSet* dataSpectrum = GetResult(kSlotDataSpectrum);
        CDataSet* refSpectrum = GetResult(kSlotReferenceSpectrum);
        // The channel difference corrects the right input; an amplifier reference was not
        // recorded on it.
        if (dataSpectrum && refSpectrum && !m_referenceIsAmplifier && m_document &&
            m_document->GetChannelDifferenceId()) {
            if (CDataSet* difference = AsDataSet(m_document->FindObject(m_document->GetChannelDifferenceId()))) {
                CDataSet* right = Settings.dataChannel == 1 ? dataSpectrum : refSpectrum;
                auto combine = std::make_unique<COpCombine>(right, difference);
                combine->Operator = 3;
                RunStep(std::move(combine));
                StepProgress();
            }
        }
    }

    if (Settings.dataType == 1) {
        CDataSet* v = GetResult(kSlotDataSpectrum);
        CDataSet* r = GetResult(kSlotReferenceSpectrum);
        if (v && r) {
            auto z = std::make_unique<COpCalcImpedance>(v, r);
            z->SetParameters(ImpedanceSettings());
            COpCalcImpedance* raw = z.get();
            bool keep = Settings.continuous == 0;
            uint32_t id = 0;
            if (keep) {
                if (AddAndDo(std::move(z)) == kOpDone) id = raw->GetResultId();
            } else if (z->Do() == kOpDone) {
                id = z->GetResultId();
            }
            if (id) ResultIds[kSlotImpedance] = id;
        }
        StepProgress();
    }

    for (uint32_t id : ResultIds) {
        if (!id) continue;
        if (CNamed* n = GetTarget() ? GetTarget()->FindById(id) : nullptr) n->UpdateDocument();
    }
    return 0;
}

MeasureSettings COpPlayRecord::ImpedanceSettings() const {
    MeasureSettings m;
    if (CDaxlabApp* app = GetApp()) app->GetMeasureSettings(m);
    return m;
}

int COpPlayRecord::SaveResultAs(uint32_t stringId, int slot) {
    CNamed* target = GetTarget();
    if (!target) return 1;
    // Nothing to save creates no dataset either.
    if (!GetResult(slot)) return 1;
    const std::string name = target->GetName() + "." + LoadString(stringId);
    auto find = std::make_unique<COpFindOrCreate>(target, name, kTypeDataSet);
    COpFindOrCreate* finder = find.get();
    if (AddAndDo(std::move(find)) != kOpDone) return 1;
    CDataSet* found = AsDataSet(finder->GetResult());
    CDataSet* source = GetResult(slot);
    if (!found || !source) return 1;
    std::unique_ptr<CDataSet> copy = source->DuplicateDataSet();
    if (!copy) return 1;
    copy->SetName(name);
    if (AddAndDo(std::make_unique<COpEdit>(found, std::move(copy))) != kOpDone) return 1;
    SetResult(kSlotSaved, found);
    return 0;
}

COpRecord::COpRecord(CNamed* generator, SoundCallback notifyWindow) : COpPlayRecord(generator, std::move(notifyWindow)) {
    GeneratorId = generator ? generator->GetID() : 0;
}

int COpRecord::OnRecordingDone() {
    int r = ProcessRecording();
    if (r == 0 && Stopped == 0 && Settings.continuous) StartRecording();
    if (CNamed* target = GetTarget()) target->UpdateDocument();
    return r;
}

COpPlay::COpPlay(CNamed* generator, SoundCallback notifyWindow) : COpPlayRecord(generator, std::move(notifyWindow)) {
    GeneratorId = generator ? generator->GetID() : 0;
}

COpMeasure::COpMeasure(CNamed* target, SoundCallback notifyWindow) : COpRecord(target, std::move(notifyWindow)) {
    GeneratorId = 0;
    CGenerator* g = nullptr;
    if (m_document) g = dynamic_cast<CGenerator*>(m_document->GetMeasurementGenerator());
    GeneratorId = g ? g->GetID() : 0;
    if (CDaxlabApp* app = GetApp()) app->GetMeasureSettings(m_measure);
    Settings.volume = m_measure.volume;
    Settings.continuous = 0;
    Settings.loopPlay = 0;
    Settings.dataType = 0;
    Settings.dataChannel = m_measure.reverseChannels ? 1 : 0;
    Settings.referenceChannel = m_measure.reverseChannels ? 0 : 1;
    Settings.outputChannels = 2;
    Settings.reserved1 = Settings.reserved2 = 100.0f;
    const int32_t size = m_measure.sampleSize, rate = m_measure.sampleRate;
    // Sizes without a sequence and rates of 0 are refused before anything plays.
    if (size < 16 || size > kMlsMaxLength || (size & (size - 1)) != 0)
        m_refusal = kStrBadMeasureSize;
    else if (rate <= 0)
        m_refusal = kStrBadRate;
    if (m_refusal == 0) {
        Settings.playSeconds = static_cast<float>(static_cast<double>(size) / rate + 0.001);
        Settings.recordSeconds = Settings.playSeconds + 0.2f;
        if (g) {
            g->SetMls(size, m_measure.emphasis, 1);
            g->SetSampleRate(rate);
        }
    }
    StepIndex = StepCount = 0;
}

uint32_t COpMeasure::CheckStart() const {
    if (m_refusal) return m_refusal;
    return COpRecord::CheckStart();
}

void COpMeasure::DescribeResult(uint32_t titleId, CNamed* source, CDataSet* dataset) {
    if (!dataset) return;
    std::string title;
    if (titleId) {
        title = LoadString(titleId);
    } else {
        switch (dataset->GetDomain()) {
            case DatasetDomain::Time: title = LoadString(6134); break;
            case DatasetDomain::Frequency: title = LoadString(6123); break;
            case DatasetDomain::Impedance: title = LoadString(6122); break;
            default: title = LoadString(6133); break;
        }
    }
    int32_t length = 0, rate = 0;
    if (m_document) {
        if (auto* g = dynamic_cast<CGenerator*>(m_document->GetMeasurementGenerator())) {
            length = g->mlsLength;
            // The rate the card played at, which a rate it does not offer is not.
            const CMMWave* played = g->GetOutputWave();
            rate = played && played->GetFormat().samplesPerSec ? static_cast<int32_t>(played->GetFormat().samplesPerSec)
                                                              : g->sampleRate;
        }
    }
    // The text of string 6119, set within the operation so that Undo and Redo keep it.
    RunStep(std::make_unique<COpDescribe>(dataset, CFormat("%s %s size %d at %d/s", title.c_str(),
                                                           source ? source->GetName().c_str() : "", length, rate)));
}
