/*
 * Moves curve values between three forms: raw integer thousandths in two arrays, units as the mode
 * defines them, and linear or complex numbers. The linear setters go through FromLinear and ToRaw,
 * the linear getters through the raw values and ToLinear. Mode, start and step therefore have to
 * be set before points are converted; changing them later gives the stored integers a new meaning
 * and converts nothing. Lookups by x first become an index, then work on points. Range queries end
 * in ScanRange, which can leave block extremes in a RawBlocks for later ranges over the same
 * unchanged array.
 */
#include "datasets/DataSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GenericOps.h"
#include "datasets/DatasetSheetData.h"
#include "datasets/PointBlocks.h"
#include "platform/Clock.h"
#include "platform/NumericCast.h"
#include "resources/Strings.h"

CALV_IMPLEMENT_CLASS(CDataSet, CGraphed, CDataSet::kSchema, false, 120)

namespace {
// Points converted at a time by the vector loops.
constexpr int kPointBlock = 256;
constexpr int kDomainNone = static_cast<int>(DatasetDomain::None);
}  // namespace

// A stored 6 gives about 1.995 in mode 0 and about 3.981 in mode 1; in other modes it stays 6.
double AmplitudeToLinear(double stored, int mode) {
    if (mode == 0) return std::pow(10.0, stored * 0.05);
    if (mode == 1) return std::pow(10.0, stored * 0.1);
    return stored;
}

// The logarithm has no value at or below zero, so the dB modes store 0 there. That 0 reads back as
// linear 1, so only positive values survive the round trip.
double AmplitudeFromLinear(double linear, int mode) {
    if (mode == 0) return linear > 0 ? 20.0 * std::log10(linear) : 0.0;
    if (mode == 1) return linear > 0 ? 10.0 * std::log10(linear) : 0.0;
    return linear;
}

CDataSet::CDataSet() : m_dataDate(static_cast<int32_t>(GetClock().Now())) {}

CDataSet::~CDataSet() = default;

// 1.2345 becomes 1234. Values beyond about 2147483 units in either direction stop at the end of
// the int32_t range.
int32_t CDataSet::ToRaw(double v) { return SaturatingCast<int32_t>(v * 1000.0); }

// Both branches must keep the same field order and widths, since the stream carries no field
// names.
void CDataSet::Serialize(CArchive& ar) {
    CGraphed::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(m_amplitudes.size()));
        for (int32_t v : m_amplitudes) ar.WriteInt(v);
        ar.WriteCount(static_cast<uint32_t>(m_phases.size()));
        for (int32_t v : m_phases) ar.WriteInt(v);
        ar.WriteInt(m_dataDate);
        ar.WriteDWord(m_reserved);
        ar.WriteFloat(m_xStart);
        ar.WriteFloat(m_xStep);
        ar.WriteWord(static_cast<uint16_t>(m_domain));
        ar.WriteWord(static_cast<uint16_t>(m_mode));
        return;
    }
    // The values are read as one block of 4 bytes each, so the layout of int32_t in memory has to
    // match what WriteInt puts out.
    auto readArray = [&ar](std::vector<int32_t>& into, uint32_t count) {
        ar.RequireItems(count, 4);
        into.resize(count);
        if (count) ar.ReadRaw(into.data(), size_t(count) * 4);
    };
    // Both arrays are read into locals and moved in at the very end, so an exception on the way
    // leaves this object's old points in place.
    std::vector<int32_t> amplitudes, phases;
    uint32_t nAmp = ar.ReadCount();
    readArray(amplitudes, nAmp);
    uint32_t nPhase = ar.ReadCount();
    // Phase is absent or given for every point; anything else is not a dataset we wrote.
    if (nPhase != 0 && nPhase != nAmp) throw CArchiveException("phase and amplitude of unequal length");
    readArray(phases, nPhase);
    m_dataDate = ar.ReadInt();
    m_reserved = ar.ReadDWord();
    m_xStart = ar.ReadFloat();
    m_xStep = ar.ReadFloat();
    int domain = ar.ReadWord();
    // An unknown domain such as 7 becomes None. The mode needs no such limit, because the
    // converters treat values other than 0 and 1 as linear.
    m_domain = domain <= kDomainNone ? domain : kDomainNone;
    m_mode = ar.ReadWord();
    m_amplitudes = std::move(amplitudes);
    m_phases = std::move(phases);
}

std::unique_ptr<CNamed> CDataSet::Duplicate() const { return DuplicateDataSet(); }

std::unique_ptr<CDataSet> CDataSet::DuplicateDataSet() const {
    auto copy = std::make_unique<CDataSet>();
    copy->CopyFrom(*this);
    return copy;
}

namespace {
CDataSet::ChartBuilder g_chartBuilder = nullptr;
}  // namespace

void CDataSet::SetChartBuilder(ChartBuilder builder) { g_chartBuilder = builder; }

int CDataSet::CreateChart(CNamed*) { return g_chartBuilder ? g_chartBuilder(*this) : 0; }

// For a source of another class the work ends with the base class's copy; header and points are
// taken from another dataset only.
void CDataSet::CopyFrom(const CNamed& source) {
    CGraphed::CopyFrom(source);
    if (&source == this || !source.IsKindOf(CDataSet::classInfo)) return;
    const auto& src = static_cast<const CDataSet&>(source);
    CopyHeader(src);
    m_amplitudes = src.m_amplitudes;
    m_phases = src.m_phases;
}

// The sheet's values go into a duplicate, which COpEdit then owns, so this dataset is not changed
// before the operation runs. A result of 1 from the sheet means apply and is answered as 0; a
// missing sheet gives 2.
int CDataSet::EditProperties() {
    CDatasetSheet* sheet = GetDatasetSheet();
    if (!sheet) return 2;
    CDatasetSheetData values;
    values.LoadFrom(*this);
    int r = sheet->Run(values);
    if (r != 1) return r;
    std::unique_ptr<CDataSet> copy = DuplicateDataSet();
    values.SaveTo(*copy);
    COperation::Run(std::make_unique<COpEdit>(this, std::move(copy)));
    return 0;
}

// Takes grid, mode, domain, date and reserved value but no points, so the caller has to fill or
// resize the arrays itself.
void CDataSet::CopyHeader(const CDataSet& src) {
    m_xStep = src.m_xStep;
    m_xStart = src.m_xStart;
    m_reserved = src.m_reserved;
    m_dataDate = src.m_dataDate;
    m_mode = src.m_mode;
    m_domain = src.m_domain;
}

// Counts 4 bytes for each stored value plus a fixed part; spare vector capacity is left out.
size_t CDataSet::GetObjectSize(bool) const { return (m_amplitudes.size() + m_phases.size()) * 4 + 108; }

void CDataSet::GetFileFilter(std::string& ext, std::string& filter) const {
    switch (m_domain) {
        case 0:
            ext = "IMP";
            filter = "Time Files (*.IMP)|*.IMP|All Files (*.*)|*.*||";
            break;
        case 1:
            ext = "FRD";
            filter = "Freq Files (*.FRD)|*.FRD|All Files (*.*)|*.*||";
            break;
        case 2:
            ext = "ZMA";
            filter = "Impedance Files (*.ZMA)|*.ZMA|All Files (*.*)|*.*||";
            break;
        default:
            ext = "HUH";
            filter = "Impedance Files (*.ZMA)|*.ZMA|All Files (*.*)|*.*||";
            break;
    }
}

void CDataSet::SetSize(int n) { SetPointCounts(n, n); }

// Negative counts act as 0. Points that remain keep their values and added ones start at raw 0,
// which in the dB modes means linear 1, not silence.
void CDataSet::SetPointCounts(int nAmplitude, int nPhase) {
    m_amplitudes.resize(static_cast<size_t>(std::max(nAmplitude, 0)));
    m_phases.resize(static_cast<size_t>(std::max(nPhase, 0)));
}

int CDataSet::AppendAmplitude(int32_t raw) {
    m_amplitudes.push_back(raw);
    return GetCount() - 1;
}

// The two arrays must be equally long beforehand, or the amplitude and phase added here land at
// different indices. The index returned is that of the phase.
int CDataSet::AppendPoint(int32_t rawAmplitude, int32_t rawPhase) {
    m_amplitudes.push_back(rawAmplitude);
    m_phases.push_back(rawPhase);
    return GetPhaseCount() - 1;
}

// An index outside the arrays gives 0 for amplitude and phase, while x is calculated for any
// index.
float CDataSet::GetValue(int kind, int i) const {
    switch (kind) {
        case 0: return static_cast<float>(GetX(i));
        case 1: return static_cast<float>(GetRawAmplitude(i) * 0.001);
        case 2: return static_cast<float>(GetRawPhase(i) * 0.001);
        default: return 0.0f;
    }
}

double CDataSet::ToLinear(double stored) const { return AmplitudeToLinear(stored, m_mode); }
double CDataSet::FromLinear(double linear) const { return AmplitudeFromLinear(linear, m_mode); }

double CDataSet::GetAmplitude(int i, int flags) const {
    double v = GetRawAmplitude(i) * 0.001;
    return (flags & 1) ? ToLinear(v) : v;
}

// Takes the cases the inline IndexOf leaves over. Both must use the same formula, or a lookup
// would depend on which path it took.
int CDataSet::IndexOfGeneral(double x) const {
    const double s = m_xStart, d = m_xStep;
    const int n = GetCount();
    // Written as a negation so that a NaN x also ends here.
    if (!(x >= s)) return 0;
    // Every point of a zero step lies at the start: the first one stands for them all. An
    // empty dataset keeps its -1 from the start on, so no caller takes index 0 as a point.
    if (d == 0) return n > 0 ? 0 : -1;
    if ((n - 1) * d + s < x) return n - 1;
    // A non-finite step has no grid to index.
    if (!std::isfinite(d)) return 0;
    // The added hundredth of a step keeps an x that rounding left just below a point from falling
    // to the one before. With start 0 and step 0.1, x = 0.2999 gives q = 3.009 and index 3;
    // without it the index would be 2.
    const double q = (d * 0.01 + x - s) / d;
    // Where q is not negative and below the int range (every point of a grid), the floor
    // is the truncation; it is far the cheaper.
    if (q >= 0.0 && q < 2147483647.0) return static_cast<int>(q);
    return SaturatingCast<int>(std::floor(q));
}

// Interpolates the stored integers and only then converts to linear, so in a dB mode the line
// between two points is straight in dB. With start 0, step 10 and raw amplitudes 1000 and 3000, x
// = 2.5 gives f = 0.25 and raw 1500.
void CDataSet::GetComplexAt(double x, float& re, float& im) const {
    const int n = GetCount();
    int i = IndexOf(x);
    double rawAmp, rawPhase;
    double f = m_xStep != 0 ? ((x - m_xStart) - static_cast<double>(m_xStep) * i) / m_xStep : 0.0;
    // f is 0 on a point and can be slightly negative through the slack in IndexOf; both take the
    // stored point unchanged, as do the last point and an empty dataset.
    if (f > 0 && i >= 0 && i < n - 1) {
        double w = 1.0 - f;
        rawAmp = std::trunc(GetRawAmplitude(i + 1) * f + GetRawAmplitude(i) * w);
        double p0 = GetRawPhase(i), p1 = GetRawPhase(i + 1);
        double jump = (p1 - p0) * 0.001;
        // A jump of more than 180 degrees is taken as a wrap, and the lower point's phase is held.
        // Halfway between 170 and -170 the result is 170, where a plain average would give 0.
        rawPhase = (jump >= -180 && jump <= 180) ? std::trunc(p0 * w + p1 * f) : p0;
    } else {
        rawAmp = GetRawAmplitude(i);
        rawPhase = GetRawPhase(i);
    }
    double a = ToLinear(rawAmp * 0.001);
    double theta = rawPhase * 0.001 * kRadiansPerDegree;
    re = static_cast<float>(a * std::cos(theta));
    im = static_cast<float>(a * std::sin(theta));
}

CComplex CDataSet::GetComplexValueAt(double x) const {
    float re, im;
    GetComplexAt(x, re, im);
    return CComplex(re, im);
}

void CDataSet::SetPoint(int i, double amplitude, double phase) {
    m_amplitudes[i] = ToRaw(FromLinear(amplitude));
    if (i < GetPhaseCount()) m_phases[i] = ToRaw(phase);
}

// In mode 0, 3 + 4j has magnitude 5 and is stored as 13979 (13.979 dB) with phase 53130. Index i
// must exist in the amplitudes; without a phase slot the angle is dropped.
void CDataSet::SetComplex(int i, double re, double im) {
    double m = std::hypot(re, im);
    m_amplitudes[i] = ToRaw(FromLinear(m));
    if (i < GetPhaseCount()) m_phases[i] = ToRaw(std::atan2(im, re) / kRadiansPerDegree);
}

void CDataSet::GetComplexPoints(int first, int count, float* re, float* im) const {
    const int n = GetCount();
    // The block loop needs a phase for every amplitude; otherwise each point goes through
    // GetComplexAt, which reads missing phases as 0.
    if (GetPhaseCount() != n) {
        for (int k = 0; k < count; ++k) GetComplexAt(GetX(first + k), re[k], im[k]);
        return;
    }
    // One flag per point of a block: a nonzero entry has that point calculated again by the scalar
    // method. 600 points run as blocks of 256, 256 and 88.
    int64_t slow[kPointBlock];
    for (int b = 0; b < count; b += kPointBlock) {
        const int m = std::min(kPointBlock, count - b);
        ComplexOfStoredPoints(m_amplitudes.data(), m_phases.data(), first + b, m, n, m_xStart, m_xStep, m_mode, re + b,
                              im + b, slow);
        for (int k = 0; k < m; ++k) {
            if (slow[k]) GetComplexAt(GetX(first + b + k), re[b + k], im[b + k]);
        }
    }
}

void CDataSet::SetComplexPoints(int first, int count, const double* re, const double* im) {
    // The block loop writes phases without a check, so they must reach the end of the stretch. The
    // amplitudes must already reach it on either path.
    if (GetPhaseCount() < first + count) {
        for (int k = 0; k < count; ++k) SetComplex(first + k, re[k], im[k]);
        return;
    }
    int64_t slow[kPointBlock];
    for (int b = 0; b < count; b += kPointBlock) {
        const int m = std::min(kPointBlock, count - b);
        StoredOfComplexPoints(re + b, im + b, m, m_mode, m_amplitudes.data() + first + b, m_phases.data() + first + b,
                              slow);
        for (int k = 0; k < m; ++k) {
            if (slow[k]) SetComplex(first + b + k, re[b + k], im[b + k]);
        }
    }
}

// Keeps the linear value, not the number: 6 in mode 0 is linear 1.995 and becomes 3 in mode 1.
double CDataSet::ConvertAmplitude(double value, int targetMode) const {
    return AmplitudeFromLinear(ToLinear(value), targetMode);
}

float CDataSet::LastX() const {
    int n = GetCount();
    return n > 0 ? static_cast<float>(GetX(n - 1)) : m_xStart;
}

namespace {
// The scan runs over a million points at every drawing of a long response; SSE2 has no
// 32-bit minimum or maximum, so it is also built for AVX2, which the loader picks where the
// processor runs it. Integer minima are the same in either.
#if defined(__x86_64__) && !defined(CALVENOR_NO_CLONES)
__attribute__((target_clones("avx2", "default")))
#endif
void RangeKernel(const int32_t* v, int first, int last, int32_t& low, int32_t& high) {
    // A plain loop without a branch inside, which the compiler vectorises.
    int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
    for (int i = first; i <= last; ++i) {
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
    }
    low = lo;
    high = hi;
}

// The extremes of `count` whole blocks from v on, and of them all.
#if defined(__x86_64__) && !defined(CALVENOR_NO_CLONES)
__attribute__((target_clones("avx2", "default")))
#endif
void BlocksKernel(const int32_t* v, int count, int32_t* lows, int32_t* highs, int32_t& low, int32_t& high) {
    int32_t all_lo = std::numeric_limits<int32_t>::max(), all_hi = std::numeric_limits<int32_t>::min();
    for (int b = 0; b < count; ++b, v += RawBlocks::kBlock) {
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        for (int i = 0; i < RawBlocks::kBlock; ++i) {
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
        lows[b] = lo;
        highs[b] = hi;
        all_lo = std::min(all_lo, lo);
        all_hi = std::max(all_hi, hi);
    }
    low = all_lo;
    high = all_hi;
}
}  // namespace

// The clones stay inside this file: not every compiler lets other files call them directly.
void RawRange(const int32_t* v, int first, int last, int32_t& low, int32_t& high) {
    RangeKernel(v, first, last, low, high);
}

namespace {
// An empty range arrives as INT32_MAX and INT32_MIN and changes nothing here, so callers need not
// test for empty ends.
void Widen(int32_t& low, int32_t& high, int32_t lo, int32_t hi) {
    low = std::min(low, lo);
    high = std::max(high, hi);
}
}  // namespace

// The null array pointer is what makes Range read the values plainly until the next Scan.
void RawBlocks::Clear() {
    m_values = nullptr;
    m_firstBlock = 0;
    m_low.clear();
    m_high.clear();
}

void RawBlocks::Scan(const int32_t* v, int first, int last, int32_t& low, int32_t& high) {
    Clear();
    // The whole blocks b0 .. b1 - 1; the ends outside them are read plainly.
    const int b0 = first < 0 ? 0 : (first + kBlock - 1) / kBlock;
    // For points 10 to 200, b0 is 1 and b1 is 3: blocks 1 and 2 cover 64 to 191, leaving 10 to 63
    // and 192 to 200 as ends.
    const int b1 = last < 0 ? 0 : (last + 1) / kBlock;
    if (!v || first > last || b0 >= b1) {
        RawRange(v, first, last, low, high);
        return;
    }
    // Only the address is kept, for Range to compare; the array stays the caller's and must
    // outlive the use of these blocks.
    m_values = v;
    m_firstBlock = b0;
    m_low.resize(static_cast<size_t>(b1 - b0));
    m_high.resize(m_low.size());
    BlocksKernel(v + static_cast<ptrdiff_t>(b0) * kBlock, b1 - b0, m_low.data(), m_high.data(), low, high);
    int32_t lo, hi;
    RawRange(v, first, b0 * kBlock - 1, lo, hi);
    Widen(low, high, lo, hi);
    RawRange(v, b1 * kBlock, last, lo, hi);
    Widen(low, high, lo, hi);
}

void RawBlocks::Range(const int32_t* v, int first, int last, int32_t& low, int32_t& high) const {
    const int kept = static_cast<int>(m_low.size());
    int b0 = first < 0 ? 0 : (first + kBlock - 1) / kBlock;
    int b1 = last < 0 ? 0 : (last + 1) / kBlock;
    // Limits the blocks to those kept; the rest is read from the array. With blocks 1 and 2 kept,
    // points 70 to 400 use block 2 alone and read 70 to 127 and 192 to 400 directly.
    b0 = std::max(b0, m_firstBlock);
    b1 = std::min(b1, m_firstBlock + kept);
    if (!m_values || v != m_values || first > last || b0 >= b1) {
        RawRange(v, first, last, low, high);
        return;
    }
    RawRange(v, first, b0 * kBlock - 1, low, high);
    for (int b = b0 - m_firstBlock; b < b1 - m_firstBlock; ++b)
        Widen(low, high, m_low[static_cast<size_t>(b)], m_high[static_cast<size_t>(b)]);
    int32_t lo, hi;
    RawRange(v, b1 * kBlock, last, lo, hi);
    Widen(low, high, lo, hi);
}

void CDataSet::ScanRange(int kind, int first, int last, int32_t& low, int32_t& high, RawBlocks* blocks) const {
    // Cleared before the early return, so an empty range cannot leave the blocks of an earlier
    // scan in use.
    if (blocks) blocks->Clear();
    low = std::numeric_limits<int32_t>::max();
    high = std::numeric_limits<int32_t>::min();
    first = std::max(first, 0);
    last = std::min(last, GetCount() - 1);
    if (first > last) return;
    // Points past the stored phases read as 0.
    const int stored = kind == 1 ? last : std::min(last, GetPhaseCount() - 1);
    const int32_t* v = kind == 1 ? m_amplitudes.data() : m_phases.data();
    if (blocks)
        blocks->Scan(v, first, stored, low, high);
    else
        RawRange(v, first, stored, low, high);
    // With ten amplitudes and no phases, stored is -1 and the scan is empty, so the phase range
    // becomes 0 to 0.
    if (stored < last) {
        low = std::min(low, 0);
        high = std::max(high, 0);
    }
}

float CDataSet::GetMinimum(int kind) const {
    if (kind == 0) return m_xStart;
    if (GetCount() == 0) return 0.0f;
    int32_t lo, hi;
    ScanRange(kind, 0, GetCount() - 1, lo, hi);
    return static_cast<float>(lo * 0.001);
}

float CDataSet::GetMaximum(int kind) const {
    if (kind == 0) return LastX();
    if (GetCount() == 0) return 0.0f;
    int32_t lo, hi;
    ScanRange(kind, 0, GetCount() - 1, lo, hi);
    return static_cast<float>(hi * 0.001);
}

float CDataSet::GetMinimumIn(int kind, double x0, double x1) const {
    float mn, mx;
    GetRangeIn(kind, x0, x1, mn, mx);
    return mn;
}

float CDataSet::GetMaximumIn(int kind, double x0, double x1) const {
    float mn, mx;
    GetRangeIn(kind, x0, x1, mn, mx);
    return mx;
}

// For x the start counts as minimum and the last point as maximum, which holds for a step that is
// not negative.
void CDataSet::GetRangeIn(int kind, double x0, double x1, float& minimum, float& maximum, RawBlocks* blocks) const {
    if (blocks) blocks->Clear();
    if (kind == 0) {
        minimum = m_xStart;
        maximum = LastX();
        return;
    }
    if (GetCount() == 0) {
        minimum = maximum = 0.0f;
        return;
    }
    int32_t lo, hi;
    // Both limits move down to a point: with start 0 and step 10, 25 to 47 covers the points at
    // 20, 30 and 40. Limits in falling order can give an empty range, whose minimum then lies
    // above its maximum.
    ScanRange(kind, IndexOf(x0), IndexOf(x1), lo, hi, blocks);
    minimum = static_cast<float>(lo * 0.001);
    maximum = static_cast<float>(hi * 0.001);
}

// The answer is the x of the first of the three points beyond the level, without interpolation.
// For level 0 and the values 5, 3, -1, -2, -3, -4 walked upward from the first, it is the x of -1.
int CDataSet::FindLevelCrossing(float& outX, int kind, float level, float x, float direction) const {
    const int n = GetCount();
    if (n == 0) return 0;
    // Comparing in raw thousandths keeps the level on the same scale as the points; a point equal
    // to it counts as not below.
    const int32_t L = ToRaw(level);
    const int step = direction > 0 ? 1 : -1;
    int k;
    if (m_xStart > x) {
        k = 0;
    } else if (LastX() < x) {
        k = n - 1;
    } else {
        k = SaturatingCast<int>((static_cast<double>(x) - m_xStart) / m_xStep);
        // Keeps the start index inside the array when rounding in the division carries it over an
        // end.
        k = std::clamp(k, 0, n - 1);
    }
    const int available = step > 0 ? n - k : k + 1;
    auto value = [&](int i) { return kind == 1 ? m_amplitudes[i] : GetRawPhase(i); };
    const bool reference = L > value(k);
    int count = 0, first = k;
    for (int j = 0; j < available; ++j) {
        int i = k + j * step;
        if ((L > value(i)) != reference) {
            if (count == 0) first = i;
            // The third point must have another after it in the walk, so a run that reaches three
            // only at the last point does not count. A point back on the starting side resets the
            // run.
            if (++count == 3 && j + 1 < available) {
                outX = static_cast<float>(GetX(first));
                return 1;
            }
        } else {
            count = 0;
        }
    }
    return 0;
}
