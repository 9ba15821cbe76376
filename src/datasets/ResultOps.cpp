/*
 * Turns a source dataset, or a run of its points, into a new dataset holding its spectrum, time
 * signal, calibrated response or group delay. In each Calculate, ResultRange turns the stored
 * indices into a half-open span s to e, the numeric work runs over that span, and 0 means success
 * and 1 failure. The response builds its curve in a scratch dataset and copies it over at the end,
 * while the other transforms write straight into the result. A failing call may therefore leave a
 * result with some of its header already set.
 */
#include "datasets/ResultOps.h"

#include <algorithm>
#include <cmath>

#include "core/DaxlabDoc.h"
#include "core/Progress.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetDialogs.h"
#include "datasets/DatasetStrings.h"
#include "datasets/Fft.h"
#include "datasets/InPlaceOps.h"
#include "platform/CFormat.h"

// Both indices at 0 mean the whole dataset, so the first point alone cannot be asked for. With 100
// points, 10 to 19 gives s = 10 and e = 20, and -5 to 200 is cut to 0 and 100. On false, s and e
// are left unset, so callers must not read them.
bool ResultRange(int startIndex, int endIndex, int count, int& s, int& e) {
    int64_t first = startIndex;
    // Widened to 64 bits before adding 1, so an end index at the top of the int range cannot
    // overflow.
    int64_t end = (startIndex == 0 && endIndex == 0) ? count : int64_t(endIndex) + 1;
    if (first >= end) return false;
    first = std::max<int64_t>(first, 0);
    end = std::min<int64_t>(end, count);
    if (first >= end) return false;
    s = static_cast<int>(first);
    e = static_cast<int>(end);
    return true;
}

namespace {
// Answers null for a null document, for id 0, for an unknown id and for an object that is not a
// dataset, so the cast is made only after the class check.
const CDataSet* FindDataSetIn(const CDaxlabDoc* doc, uint32_t id) {
    CNamed* found = doc && id ? doc->FindObject(id) : nullptr;
    return found && found->IsKindOf(CDataSet::classInfo) ? static_cast<const CDataSet*>(found) : nullptr;
}
}  // namespace

// ---- FFT

uint32_t COpCalcFft::GetNameID() const { return dsstr::kFft; }
uint32_t COpCalcFft::GetSuffixID() const { return dsstr::kSuffixFft; }

int COpCalcFft::Calculate(CDataSet& result) {
    const CDataSet* source = GetTargetDataSet();
    int s, e;
    if (!source || !ResultRange(StartIndex, EndIndex, source->GetCount(), s, e)) return 1;
    result.SetDescription(
        CFormat("The FFT of %s from %d to %d using window %d.", source->GetName().c_str(), s, e - 1, Window));
    CProgressGuard progress(dsstr::kProgressFft, 100);
    return ComputeFft(result, *source, s, e, Window) == 0 ? 0 : 1;
}

// ---- Inverse FFT

uint32_t COpCalcIfft::GetNameID() const { return dsstr::kIfft; }
uint32_t COpCalcIfft::GetSuffixID() const { return dsstr::kSuffixIfft; }

// The domain and mode are set before the range is checked, so a call that answers 1 may already
// have changed the result.
int COpCalcIfft::Calculate(CDataSet& result) {
    const CDataSet* source = GetTargetDataSet();
    if (!source) return 1;
    result.SetDomain(DatasetDomain::Time);
    result.SetMode(AmplitudeMode::Volts);
    int s, e;
    if (!ResultRange(StartIndex, EndIndex, source->GetCount(), s, e)) return 1;
    result.SetDescription(CFormat("The inverse FFT of %s from %s to %s", source->GetName().c_str(),
                                  CFormat("%f", double(source->GetValue(0, s))).c_str(),
                                  CFormat("%f", double(source->GetValue(0, e - 1))).c_str()));
    result.SetXStart(0);
    // A rate of 0 counts as not given even when UseRate is set, and the rate suggested for the
    // source is used instead.
    const int rate = (UseRate && Rate != 0) ? Rate : SuggestedRate(*source);
    // Guards the division below and also turns away a negative Rate.
    if (rate <= 0) return 1;
    // The step is in milliseconds: 44100 Hz gives 1000 / 44100, about 0.0227.
    result.SetXStep(static_cast<float>(1000.0 / rate));
    CProgressGuard progress(dsstr::kProgressIfft, 100);
    return InverseFftToTime(result, *source, s, e) == 0 ? 0 : 1;
}

// ---- Frequency response

uint32_t COpCalcResponse::GetNameID() const { return dsstr::kCalcResponse; }
uint32_t COpCalcResponse::GetSuffixID() const { return dsstr::kSuffixFrequency; }

int COpCalcResponse::Calculate(CDataSet& result) {
    const CDataSet* source = GetTargetDataSet();
    int s, e;
    if (!source || !ResultRange(StartIndex, EndIndex, source->GetCount(), s, e)) return 1;
    CProgressGuard progress(dsstr::kProgressFft, 100);
    CDataSet spectrum;
    if (ComputeFft(spectrum, *source, s, e, Window) != 0) return 1;
    StepProgress();
    // The reference is optional: if it is missing, is not a time signal or cannot be transformed,
    // the response goes on without it.
    if (UseReference && ReferenceId != 0) {
        const CDataSet* ref = FindDataSetIn(m_document, ReferenceId);
        if (ref && ref->GetDomain() == DatasetDomain::Time) {
            CDataSet refSpectrum;
            if (ComputeFft(refSpectrum, *ref, s, e, Window) == 0) CombineDatasets(spectrum, refSpectrum, 3);
        }
    }
    StepProgress();
    // Setting 2 includes the channel step of setting 1 and then adds the microphone curve. A curve
    // that the document does not have is skipped.
    if (Calibration == 1 || Calibration == 2) {
        if (const CDataSet* channel = FindDataSetIn(m_document, m_document->GetChannelDifferenceId())) {
            CombineDatasets(spectrum, *channel, 3);
        }
        if (Calibration == 2) {
            if (const CDataSet* mic = FindDataSetIn(m_document, m_document->GetMicResponseId())) {
                CombineDatasets(spectrum, *mic, 3);
            }
        }
    }
    StepProgress();
    // The name and root are kept aside and put back after CopyFrom, so the result stays the object
    // its creator named and placed, whatever the scratch spectrum carries.
    const std::string name = result.GetName();
    CFolder* root = result.GetRoot();
    result.CopyFrom(spectrum);
    result.SetName(name);
    result.SetRoot(root);
    return 0;
}

// ---- Group delay

uint32_t COpCalcGroupDelay::GetNameID() const { return dsstr::kCalcDelay; }
uint32_t COpCalcGroupDelay::GetSuffixID() const { return dsstr::kSuffixDelay; }

// Needs s < e, a nonzero x step in the source, and a result already sized to at least e - s
// points.
void GroupDelayCurve(CDataSet& result, const CDataSet& source, int s, int e) {
    const double df = source.GetXStep();
    // Phases are taken relative to the first point, which is why `previous` can start at 0.
    const double p0 = source.GetPhase(s);
    result.SetRawPoint(0, 0, 0);
    double offset = 0, previous = 0;
    for (int i = s + 1; i < e; ++i) {
        double u = source.GetPhase(i) - p0 + offset;
        // Remove a wrap of the phase; a step of exactly 180 degrees is left alone.
        if (u - previous != 180) {
            // Say the last phase was -170 and the raw one is now 172. The step of 342 gives k =
            // -1, so u becomes -188 and the true step is -18. `offset` carries the -360 on to the
            // points that follow. With a step of 10 Hz between points, -18 degrees then gives 18 /
            // 3600 * 1000 = 5 ms.
            double k = std::trunc((previous - u) / 180);
            offset += 360 * k;
            u += 360 * k;
        }
        // Group delay is -dphi/domega, in ms: a lag reads positive.
        const double g = -(u - previous) / (360.0 * df) * 1000.0;
        result.SetComplex(i - s, g, 0);
        previous = u;
    }
    // The first point has no earlier neighbour to take a slope from, so it repeats the second. A
    // range of one point keeps the zero set above.
    if (e - s >= 2) result.SetRawPoint(0, result.GetRawAmplitude(1), result.GetRawPhase(1));
}

int COpCalcGroupDelay::Calculate(CDataSet& result) {
    const CDataSet* source = GetTargetDataSet();
    if (!source || !HasUsableStep(*source)) return 1;
    // The header is copied first so that the mode, start and size set afterwards replace the
    // source's own.
    result.CopyHeader(*source);
    result.SetMode(AmplitudeMode::Volts);
    int s, e;
    if (!ResultRange(StartIndex, EndIndex, source->GetCount(), s, e)) return 1;
    result.SetDescription(CFormat("The group delay of %s from %s to %s", source->GetName().c_str(),
                                  CFormat("%f", double(source->GetValue(0, s))).c_str(),
                                  CFormat("%f", double(source->GetValue(0, e - 1))).c_str()));
    result.SetXStart(source->GetValue(0, s));
    result.SetSize(e - s);
    CProgressGuard progress(dsstr::kProgressFft, 100);
    GroupDelayCurve(result, *source, s, e);
    return 0;
}
