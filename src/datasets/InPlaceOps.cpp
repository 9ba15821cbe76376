#include "datasets/InPlaceOps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "datasets/DataSet.h"
#include "datasets/DatasetProgress.h"
#include "datasets/DatasetDialogs.h"
#include "datasets/DatasetStrings.h"
#include "datasets/PointBlocks.h"
#include "platform/NumericCast.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

double WrapOnce(double p) {
    if (p > 180) return p - 360;
    if (p < -180) return p + 360;
    return p;
}

int NegateRaw(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }

// Prefix sums of a series, so that the mean of any run of it is a difference of two sums.
// Infinite and NaN values (a dB amplitude beyond the double range) are counted apart: summed
// in, they would spoil every later difference rather than only the runs that hold them.
class CRunningSums {
public:
    explicit CRunningSums(size_t n) { m_sum.reserve(n + 1); m_sum.push_back(0.0L); }
    void Push(double v) {
        const bool finite = std::isfinite(v);
        if (!finite && m_nan.empty()) {
            m_positive.assign(m_sum.size(), 0);
            m_negative.assign(m_sum.size(), 0);
            m_nan.assign(m_sum.size(), 0);
        }
        m_sum.push_back(m_sum.back() + (finite ? v : 0.0));
        if (!m_nan.empty()) {
            m_positive.push_back(m_positive.back() + (v == HUGE_VAL));
            m_negative.push_back(m_negative.back() + (v == -HUGE_VAL));
            m_nan.push_back(m_nan.back() + std::isnan(v));
        }
    }
    // The mean of values first .. last, as summing them directly would give it.
    double Mean(int first, int last) const {
        if (!m_nan.empty()) {
            const bool nan = m_nan[last + 1] != m_nan[first];
            const bool positive = m_positive[last + 1] != m_positive[first];
            const bool negative = m_negative[last + 1] != m_negative[first];
            if (nan || (positive && negative)) return std::nan("");
            if (positive) return HUGE_VAL;
            if (negative) return -HUGE_VAL;
        }
        return static_cast<double>((m_sum[last + 1] - m_sum[first]) / (last - first + 1));
    }
    void Means(const int* from, const int* to, int count, double* means) const {
        for (int k = 0; k < count; ++k) means[k] = Mean(from[k], to[k]);
    }

private:
    std::vector<long double> m_sum;
    std::vector<uint32_t> m_positive, m_negative, m_nan;
};

// A dataset's phases unwrapped from point to point (a step of more than half a turn is taken
// the short way round), in exact integer sums, with a count of the steps that wrapped.
class PhaseUnwrapSums {
public:
    PhaseUnwrapSums() = default;
    explicit PhaseUnwrapSums(const CDataSet& ds) {
        const int n = ds.GetCount();
        m_sum.resize(static_cast<size_t>(n) + 1);
        m_wraps.resize(static_cast<size_t>(n) + 1);
        m_sum[0] = 0;
        m_wraps[0] = 0;
        int64_t u = 0, previous = 0;
        uint32_t wraps = 0;
        for (int i = 0; i < n; ++i) {
            const int64_t p = ds.GetRawPhase(i);
            if (i == 0) {
                u = p;
            } else {
                int64_t step = p - previous;
                if (step > kHalfTurn || step < -kHalfTurn) {
                    // The multiple of a turn that brings the step into +/-180 degrees.
                    step -= kTurn * ((step + (step > 0 ? kHalfTurn : -kHalfTurn)) / kTurn);
                    ++wraps;
                }
                u += step;
            }
            previous = p;
            m_sum[static_cast<size_t>(i) + 1] = m_sum[static_cast<size_t>(i)] + u;
            m_wraps[static_cast<size_t>(i) + 1] = wraps;
        }
    }
    // True when a step between points first .. last wrapped.
    bool WrapsIn(int first, int last) const { return m_wraps[static_cast<size_t>(last) + 1] != m_wraps[static_cast<size_t>(first) + 1]; }
    // The mean unwrapped phase of points first .. last in degrees, wrapped into +/-180.
    double WrappedMean(int first, int last) const {
        const __int128 total = m_sum[static_cast<size_t>(last) + 1] - m_sum[static_cast<size_t>(first)];
        const __int128 count = last - first + 1;
        // Whole turns off in integers, so that the rest keeps its precision in a double.
        __int128 turns = total / (count * kTurn);
        const double rest = static_cast<double>(total - turns * count * kTurn) / static_cast<double>(count);
        return std::remainder(rest * 0.001, 360.0);
    }

private:
    static constexpr int64_t kTurn = 360000, kHalfTurn = 180000;
    std::vector<__int128> m_sum;
    std::vector<uint32_t> m_wraps;
};
}  // namespace

bool HasUsableStep(const CDataSet& ds) { return std::isfinite(ds.GetXStep()) && ds.GetXStep() != 0; }

// ---- Limit

uint32_t COpLimit::GetNameID() const { return dsstr::kLimit; }
uint32_t COpLimit::GetDialogID() const { return kDlgLimit; }

int COpLimit::QueryParameters() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds) return 2;
    LimitDialog d;
    d.currentMinimum = ds->GetMinimum(1);
    d.currentMaximum = ds->GetMaximum(1);
    int r = AskDialog(kLimitRecord, d, &CDatasetDialogs::Limit);
    if (r != 1) return r;
    LimitMin = d.values.minimum;
    LimitMax = d.values.maximum;
    UseMin = d.values.limitToMinimum;
    UseMax = d.values.limitToMaximum;
    return 1;
}

int COpLimit::Perform() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds) return 1;
    const int32_t minRaw = CDataSet::ToRaw(LimitMin), maxRaw = CDataSet::ToRaw(LimitMax);
    for (int32_t& v : ds->Amplitudes()) {
        if (UseMin && v < minRaw) {
            v = minRaw;
        } else if (UseMax && v > maxRaw) {
            v = maxRaw;
        }
    }
    return 0;
}

// ---- Scale

uint32_t COpScale::GetNameID() const { return dsstr::kScale; }
uint32_t COpScale::GetDialogID() const { return kDlgScale; }

int COpScale::QueryParameters() {
    if (!GetTargetDataSet()) return 2;
    ScaleDialog d;
    int r = AskDialog(kScaleRecord, d, &CDatasetDialogs::Scale);
    if (r != 1) return r;
    DbValue = d.values.dbValue;
    Factor = d.values.factor;
    InDb = d.values.inDb;
    Method = d.values.method;
    return 1;
}

int COpScale::Perform() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds) return 1;
    double factor = Factor;
    int method = Method;
    if (InDb) {
        factor = ds->GetMode() == AmplitudeMode::Db20Log ? std::pow(10.0, DbValue * 0.05) : std::pow(10.0, DbValue * 0.1);
        if (method == 0) method = 2;
        if (method == 1) method = 3;
    }
    if (method == 1) factor = -factor;
    if (method == 3) factor = factor == 0 ? 0.01 : 1.0 / factor;
    const bool multiply = method == 2 || method == 3;
    for (int i = 0; i < ds->GetCount(); ++i) {
        double a = ds->ConvertAmplitude(ds->GetAmplitude(i), 3);
        ds->SetPoint(i, multiply ? factor * a : factor + a, ds->GetPhase(i));
    }
    return 0;
}

// ---- Invert

uint32_t COpInvert::GetNameID() const { return dsstr::kInvert; }
uint32_t COpInvert::GetDialogID() const { return kDlgInvert; }

int COpInvert::QueryParameters() {
    if (!GetTargetDataSet()) return 2;
    InvertDialog d;
    int r = AskDialog(kInvertRecord, d, &CDatasetDialogs::Invert);
    if (r != 1) return r;
    InvertAmplitude = d.values.invertAmplitude;
    InvertPhase = d.values.invertPhase;
    return 1;
}

int COpInvert::Perform() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds) return 1;
    if (InvertAmplitude) {
        const bool db = ds->IsDbMode();
        for (int32_t& v : ds->Amplitudes()) {
            if (db) {
                v = NegateRaw(v);
            } else if (v != 0) {
                v = CDataSet::ToRaw(1.0 / (v * 0.001));
            }
        }
    }
    if (InvertPhase) {
        for (int32_t& p : ds->Phases()) p = NegateRaw(p);
    }
    return 0;
}

// ---- Truncate

uint32_t COpTruncate::GetNameID() const { return dsstr::kTruncate; }
uint32_t COpTruncate::GetDialogID() const { return kDlgTruncate; }

int COpTruncate::QueryParameters() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds) return 2;
    TruncateDialog d;
    int domain = static_cast<int>(ds->GetDomain());
    if (domain <= 2) GetMarkers(domain, d.marker1, d.marker2);
    int r = AskDialog(kTruncateRecord, d, &CDatasetDialogs::Truncate);
    if (r != 1) return r;
    StartX = d.values.useMarkers ? d.marker1 : d.values.start;
    EndX = d.values.useMarkers ? d.marker2 : d.values.end;
    return 1;
}

int COpTruncate::Perform() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds || !HasUsableStep(*ds)) return 1;
    const bool phase = ds->HasPhase();
    const double step = ds->GetXStep(), oldStart = ds->GetXStart();
    std::vector<int32_t>& amps = ds->Amplitudes();
    int kept = 0;
    for (int i = 0; i < ds->GetCount(); ++i) {
        double x = ds->GetX(i);
        if (x + step <= StartX) continue;
        if (x > EndX) break;
        amps[kept] = amps[i];
        if (phase) ds->SetRawPhase(kept, ds->GetRawPhase(i));
        ++kept;
    }
    ds->SetPointCounts(kept, phase ? kept : 0);
    if (StartX > oldStart) {
        ds->SetXStart(static_cast<float>(oldStart + step * std::trunc((StartX - oldStart) / step)));
    }
    return 0;
}

// ---- Smooth

double SmoothingFraction(int rangeIndex, double customFraction) {
    static const double kFractions[8] = {1.0, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 6, 1.0 / 8, 1.0 / 10, 1.0 / 16};
    if (rangeIndex >= 0 && rangeIndex < 8) return kFractions[rangeIndex];
    return customFraction > 0 ? customFraction : 1.0;
}

namespace {
// Sums of two series over windows whose ends only move forward: the totals at the two ends
// are the very prefix sums CRunningSums keeps (the same additions in the same order), taken
// as the ends reach them, so nothing is stored. For finite values.
template <class Value>
class CSlidingSums {
public:
    CSlidingSums(const Value* a, const Value* b) : m_a(a), m_b(b) {}
    // The means of both series over from[k] .. to[k] for k < count, into meansA and meansB;
    // neither end may lie before the last window's. The four sums are independent chains of
    // additions side by side. Not inlined: on its own the compiler keeps them in registers
    // rather than storing and loading them around every addition.
    __attribute__((noinline)) void Means(const int* from, const int* to, int count, double* meansA, double* meansB) {
        const Value *a = m_a, *b = m_b;
        int head = m_head, tail = m_tail;
        long double headA = m_headA, headB = m_headB, tailA = m_tailA, tailB = m_tailB;
        for (int k = 0; k < count; ++k) {
            for (; head <= to[k]; ++head) {
                headA += a[head];
                headB += b[head];
            }
            for (; tail < from[k]; ++tail) {
                tailA += a[tail];
                tailB += b[tail];
            }
            const long double points = to[k] - from[k] + 1;
            meansA[k] = static_cast<double>((headA - tailA) / points);
            meansB[k] = static_cast<double>((headB - tailB) / points);
        }
        m_head = head;
        m_tail = tail;
        m_headA = headA;
        m_headB = headB;
        m_tailA = tailA;
        m_tailB = tailB;
    }

private:
    const Value *m_a, *m_b;
    int m_head = 0, m_tail = 0;
    long double m_headA = 0.0L, m_headB = 0.0L, m_tailA = 0.0L, m_tailB = 0.0L;
};

// The window a .. b of point j, as indices of points, for windows of ratio c (f / c .. f c,
// bent at the ends of the data); false where the point keeps its value.
bool WindowOf(const CDataSet& ds, double c, int j, int& a, int& b) {
    const int n = ds.GetCount();
    const double start = ds.GetXStart(), last = ds.GetX(n - 1);
    const double f = ds.GetX(j);
    if (!(f > 0)) return false;
    double lo = f / c, hi = f * c;
    if (start > lo) {
        lo = start;
        hi = f * f / start;
    }
    if (last < hi) {
        hi = last;
        lo = f * f / last;
    }
    a = std::clamp(ds.IndexOf(lo), 0, n - 1);
    b = std::clamp(ds.IndexOf(hi), 0, n - 1);
    return b >= a;
}

// True when no value is infinite or NaN, the floats whose exponent field is all ones: a count
// of those vectorises where a test of each does not.
bool AllFinite(const float* values, int n) {
    int infinite = 0;
    for (int i = 0; i < n; ++i) infinite += (std::bit_cast<uint32_t>(values[i]) & 0x7f800000u) == 0x7f800000u;
    return infinite == 0;
}

bool AllFinite(const double* values, int n) {
    bool finite = true;
    for (int i = 0; i < n; ++i) finite &= std::isfinite(values[i]);
    return finite;
}

// The windows from[k] .. to[k] of points first + k, k < count, or -1 in both where a point
// keeps its value.
void FindWindows(const CDataSet& ds, double c, int first, int count, int* from, int* to) {
    const double step = ds.GetXStep();
    if (step > 0 && std::isfinite(step)) {
        SmoothingWindowsOfPoints(first, count, ds.GetCount(), ds.GetXStart(), step, c, from, to);
        return;
    }
    for (int k = 0; k < count; ++k) {
        if (!WindowOf(ds, c, first + k, from[k], to[k])) from[k] = to[k] = -1;
    }
}

// Smooths with the values a and b to average (see SmoothDataset), a block of points at a
// time. Every window mean is a difference of two running sums, so the whole smoothing is
// linear in the number of points. Sums sliding along with the windows need no memory; stored
// ones take infinite values, and windows that move back (which no sensible grid has).
template <class Value>
void SmoothValues(CDataSet& ds, double c, int averaging, const Value* a, const Value* b,
                  const PhaseUnwrapSums* unwrapped) {
    const int n = ds.GetCount();
    const bool complex = averaging == 1 && ds.HasPhase();
    CSlidingSums<Value> sliding(a, b);
    std::optional<CRunningSums> storedA, storedB;
    auto store = [&] {
        storedA.emplace(static_cast<size_t>(n));
        storedB.emplace(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            storedA->Push(a[i]);
            storedB->Push(b[i]);
        }
    };
    if (!AllFinite(a, n) || !AllFinite(b, n)) store();
    constexpr int kBlock = 1024;
    int from[kBlock], to[kBlock];
    double meanA[kBlock], meanB[kBlock];
    int previousA = 0, previousB = 0;
    for (int first = 0; first < n; first += kBlock) {
        const int count = std::min(kBlock, n - first);
        ReportEvery100Of(first, first + count, n);
        FindWindows(ds, c, first, count, from, to);
        for (int k = 0; k < count && !storedA; ++k) {
            if (from[k] < 0) continue;
            if (from[k] < previousA || to[k] < previousB) store();
            previousA = from[k];
            previousB = to[k];
        }
        // Runs of successive points that take a mean; nothing here reads the points, so
        // storing a run after its means changes nothing.
        for (int k = 0; k < count;) {
            if (from[k] < 0) {
                ++k;
                continue;
            }
            int length = 1;
            while (k + length < count && from[k + length] >= 0) ++length;
            if (storedA) {
                storedA->Means(from + k, to + k, length, meanA + k);
                storedB->Means(from + k, to + k, length, meanB + k);
            } else {
                sliding.Means(from + k, to + k, length, meanA + k, meanB + k);
            }
            if (complex) {
                ds.SetComplexPoints(first + k, length, meanA + k, meanB + k);
            } else {
                for (int r = k; r < k + length; ++r) {
                    // Averaged magnitudes come with plain phase means, which are wrong across a
                    // wrap: there the phases are unwrapped and the mean is wrapped back.
                    const double phase = unwrapped && unwrapped->WrapsIn(from[r], to[r])
                                             ? unwrapped->WrappedMean(from[r], to[r])
                                             : meanB[r];
                    if (averaging == 1) {
                        ds.SetComplex(first + r, meanA[r], phase);
                    } else {
                        ds.SetPoint(first + r, averaging == 2 ? std::sqrt(std::max(meanA[r], 0.0)) : meanA[r], phase);
                    }
                }
            }
            k += length;
        }
    }
}
}  // namespace

void SmoothDataset(CDataSet& ds, double fraction, int averaging) {
    CProgressGuard progress(dsstr::kProgressSmoothing, 100);
    const int n = ds.GetCount();
    if (n == 0) return;
    const double c = std::pow(2.0, fraction / 2);
    const bool phase = ds.HasPhase();
    const size_t count = static_cast<size_t>(n);
    // The phases unwrapped (exactly, in stored thousandths) for the means of magnitudes.
    std::optional<PhaseUnwrapSums> unwrapped;
    if (phase && averaging != 1) unwrapped.emplace(ds);
    const PhaseUnwrapSums* unwrap = unwrapped ? &*unwrapped : nullptr;
    if (averaging == 1 && phase) {
        auto re = std::make_unique_for_overwrite<float[]>(count), im = std::make_unique_for_overwrite<float[]>(count);
        ds.GetComplexPoints(0, n, re.get(), im.get());
        SmoothValues(ds, c, averaging, re.get(), im.get(), unwrap);
    } else {
        auto a = std::make_unique_for_overwrite<double[]>(count), b = std::make_unique_for_overwrite<double[]>(count);
        for (int i = 0; i < n; ++i) {
            a[i] = ds.GetAmplitude(i, 1);
            b[i] = averaging == 1 ? 0.0 : ds.GetPhase(i);
            if (averaging == 2) a[i] *= a[i];
        }
        SmoothValues(ds, c, averaging, a.get(), b.get(), unwrap);
    }
}

void SmoothDatasetPointByPoint(CDataSet& ds, double fraction, int averaging) {
    CProgressGuard progress(dsstr::kProgressSmoothing, 100);
    const int n = ds.GetCount();
    if (n == 0) return;
    const double c = std::pow(2.0, fraction / 2);
    const bool phase = ds.HasPhase();
    // Running sums of the copied values: every window mean is a difference of two sums, so
    // the whole smoothing is linear in the number of points.
    CRunningSums sumA{size_t(n)}, sumB{size_t(n)};
    for (int i = 0; i < n; ++i) {
        double a, b;
        if (averaging == 1 && phase) {
            float re, im;
            ds.GetComplexAt(ds.GetX(i), re, im);
            a = re;
            b = im;
        } else {
            a = ds.GetAmplitude(i, 1);
            b = averaging == 1 ? 0.0 : ds.GetPhase(i);
            if (averaging == 2) a *= a;
        }
        sumA.Push(a);
        sumB.Push(b);
    }
    // Averaged magnitudes come with plain phase means, which are wrong across a wrap: there
    // the phases are unwrapped (exactly, in stored thousandths) and the mean is wrapped back.
    // Windows without a wrap keep the plain mean.
    PhaseUnwrapSums unwrapped;
    const bool phaseMeans = phase && averaging != 1;
    if (phaseMeans) unwrapped = PhaseUnwrapSums(ds);
    for (int j = 0; j < n; ++j) {
        ReportEvery100(j, n);
        int a, b;
        if (!WindowOf(ds, c, j, a, b)) continue;
        const double meanA = sumA.Mean(a, b);
        const double meanB = phaseMeans && unwrapped.WrapsIn(a, b) ? unwrapped.WrappedMean(a, b) : sumB.Mean(a, b);
        if (averaging == 1) {
            ds.SetComplex(j, meanA, meanB);
        } else {
            ds.SetPoint(j, averaging == 2 ? std::sqrt(std::max(meanA, 0.0)) : meanA, meanB);
        }
    }
}

uint32_t COpSmooth::GetNameID() const { return dsstr::kSmooth; }
uint32_t COpSmooth::GetDialogID() const { return kDlgSmooth; }

int COpSmooth::QueryParameters() {
    CDatasetDialogs* dialogs = GetDatasetDialogs();
    if (!GetTargetDataSet() || !dialogs) return 2;
    SmoothDialog d;
    d.values.rangeIndex = 0;
    d.values.averaging = 0;
    d.values.customFraction = CustomFraction;
    SmoothInfo stored;
    if (ReadDialogRecord(kSmoothRecord, &stored, sizeof stored)) d.values = stored;
    int r = dialogs->Smooth(d);
    if (r != 1) return r;
    WriteDialogRecord(kSmoothRecord, &d.values, sizeof d.values);
    RangeIndex = d.values.rangeIndex;
    Averaging = d.values.averaging;
    CustomFraction = d.values.customFraction;
    return 1;
}

int COpSmooth::Perform() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds || !HasUsableStep(*ds)) return 1;
    SmoothDataset(*ds, SmoothingFraction(RangeIndex, CustomFraction), Averaging);
    return 0;
}

// ---- Delay

uint32_t COpDelay::GetNameID() const { return dsstr::kDelay; }
uint32_t COpDelay::GetDialogID() const { return kDlgDelay; }

int COpDelay::QueryParameters() {
    if (!GetTargetDataSet()) return 2;
    DelayDialog d;
    int r = AskDialog(kDelayRecord, d, &CDatasetDialogs::Delay);
    if (r != 1) return r;
    RemoveExcess = d.values.removeExcess;
    DelayMs = d.values.delayMs;
    return 1;
}

int COpDelay::Perform() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds) return 1;
    const int n = ds->GetCount();
    if (n == 0) return 0;
    double d;
    if (RemoveExcess && n > 5) {
        // The mean delay implied by the unwrapped phase slope from point 10 on.
        double p = ds->GetPhase(9), acc = 0, s = 0;
        for (int i = 10; i < n; ++i) {
            double step = ds->GetPhase(i) - p;
            p += step;
            if (step > 240) step -= 360;
            if (step < -240) step += 360;
            acc += step;
            const double x = ds->GetX(i);
            if (x != 0) s -= acc / (x * 360);
        }
        d = n > 10 ? s / (n - 10) : 0.0;
        DelayMs = static_cast<float>(d * 1000);
    } else {
        d = DelayMs * 0.001;
    }
    for (int i = 0; i < ds->GetPhaseCount(); ++i) {
        double p = ds->GetPhase(i) + ds->GetX(i) * d * 360;
        p -= 360 * std::trunc(p / 360);
        ds->SetRawPhase(i, CDataSet::ToRaw(WrapOnce(p)));
    }
    return 0;
}

// ---- Combine

void CombineDatasets(CDataSet& a, const CDataSet& b, int type) {
    CProgressGuard progress(dsstr::kProgressCombining, 100);
    const int n = a.GetCount();
    const bool dbStored = (type == 2 || type == 3) && a.GetModeValue() == b.GetModeValue() && a.IsDbMode();
    for (int i = 0; i < n; ++i) {
        ReportEvery100(i, n);
        const double x = a.GetX(i);
        const int bi = b.IndexOf(x);
        if (type == 0 || type == 1) {
            const double A = a.GetAmplitude(i, 1), P = a.GetPhase(i);
            const double B = b.GetAmplitude(bi, 1), Q = b.GetPhase(bi);
            const double sign = type == 0 ? 1.0 : -1.0;
            const double re = A * std::cos(P * kDegToRad) + sign * B * std::cos(Q * kDegToRad);
            const double im = A * std::sin(P * kDegToRad) + sign * B * std::sin(Q * kDegToRad);
            a.SetPoint(i, std::hypot(re, im), std::atan2(im, re) / kDegToRad);
        } else if (dbStored) {
            const double A = a.GetAmplitude(i), P = a.GetPhase(i);
            const double B = b.GetAmplitude(bi), Q = b.GetPhase(bi);
            const double amp = type == 2 ? A + B : A - B;
            const double ph = WrapOnce(type == 2 ? P + Q : P - Q);
            a.SetRawAmplitude(i, CDataSet::ToRaw(amp));
            if (i < a.GetPhaseCount()) a.SetRawPhase(i, CDataSet::ToRaw(ph));
        } else if (type == 2 || type == 3) {
            const double A = a.GetAmplitude(i, 1), P = a.GetPhase(i);
            const double B = b.GetAmplitude(bi, 1), Q = b.GetPhase(bi);
            double amp;
            if (type == 2) {
                amp = A * B;
            } else {
                amp = B == 0 ? A : A / B;
            }
            a.SetPoint(i, amp, WrapOnce(type == 2 ? P + Q : P - Q));
        }
    }
}

uint32_t COpCombine::GetNameID() const { return dsstr::kCombine; }
uint32_t COpCombine::GetDialogID() const { return kDlgCombine; }

int COpCombine::QueryParameters() {
    CDataSet* ds = GetTargetDataSet();
    if (!ds) return 2;
    CombineDialog d;
    d.targetId = ds->GetID();
    d.root = ds->GetRoot();
    int r = AskDialog(kCombineRecord, d, &CDatasetDialogs::Combine);
    if (r != 1) return r;
    // The dialog refuses an unsuitable choice; one that did not is taken as cancelled.
    if (!CheckCombineChoice(d.root, d.targetId, d.values.otherId).empty()) return 2;
    CNamed* other = ds->FindById(d.values.otherId);
    SetOperand(static_cast<CDataSet*>(other));
    Operator = d.values.op;
    return 1;
}

int COpCombine::Perform() {
    CDataSet* ds = GetTargetDataSet();
    CDataSet* other = GetOperand();
    if (!ds || !other) return 1;
    if (other == ds) {
        // Combining with itself reads the values it is changing: read from a copy.
        std::unique_ptr<CDataSet> copy = ds->DuplicateDataSet();
        CombineDatasets(*ds, *copy, Operator);
    } else {
        CombineDatasets(*ds, *other, Operator);
    }
    return 0;
}
