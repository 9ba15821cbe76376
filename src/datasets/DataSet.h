// The dataset resource: uniformly spaced points of a time, frequency or impedance curve,
// amplitude and optional phase stored as 32-bit integers in thousandths.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Complex.h"
#include "core/Named.h"

// The dataset's kind: selects chart, file format and the transforms offered.
enum class DatasetDomain : int { Time = 0, Frequency = 1, Impedance = 2, None = 3 };

// The smallest and largest of v[first..last]; INT32_MAX and INT32_MIN when first > last.
void RawRange(const int32_t* v, int first, int last, int32_t& low, int32_t& high);

// The extremes of each whole block of kBlock values over a stretch of an array, kept by one
// scan so that later ranges within the stretch read only their ends: a chart's scaling scans
// its curve, and the drawing that follows takes every column's extremes from the blocks.
class RawBlocks {
public:
    static constexpr int kBlock = 64;
    // RawRange(v, first, last), keeping the extremes of the whole blocks on the way.
    void Scan(const int32_t* v, int first, int last, int32_t& low, int32_t& high);
    // RawRange(v, first, last), from the blocks kept where they lie inside it and belong to
    // the same array; the values must not have changed since the scan.
    void Range(const int32_t* v, int first, int last, int32_t& low, int32_t& high) const;
    void Clear();

private:
    const int32_t* m_values = nullptr;
    int m_firstBlock = 0;  // the index of the first block kept
    std::vector<int32_t> m_low, m_high;
};

// How the stored amplitude relates to the linear value. Watts and Volts both store the
// plain linear value.
enum class AmplitudeMode : int { Db20Log = 0, Db10Log = 1, Watts = 2, Volts = 3 };

class CDataSet : public CGraphed {
    CALV_DECLARE_CLASS(CDataSet)
public:
    static constexpr uint32_t kSchema = 226;

    CDataSet();
    ~CDataSet() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kTypeDataSet; }
    int GetDataKind() const override { return m_domain; }
    std::unique_ptr<CNamed> Duplicate() const override;
    std::unique_ptr<CDataSet> DuplicateDataSet() const;
    void CopyFrom(const CNamed& source) override;
    // The attached chart is built by the charts, which sit above the datasets: they install
    // the builder when their classes are registered. Without one nothing is built (0).
    int CreateChart(CNamed* source) override;
    using ChartBuilder = int (*)(CDataSet& dataset);
    static void SetChartBuilder(ChartBuilder builder);
    size_t GetObjectSize(bool recursive) const override;
    void GetFileFilter(std::string& defaultExtension, std::string& filter) const override;
    // Text files (".IMP", ".FRD", ".ZMA"): 0 done, 1 the file did not open, 2 it did not read
    // (or write).
    int Import(const std::string& path) override;
    int Export(const std::string& path) override;

    // Shows the properties sheet; an applied edit is one undoable operation. 0 when an edit
    // was applied, else the sheet's result.
    int EditProperties();

    // Header.
    void CopyHeader(const CDataSet& source);
    float GetXStart() const { return m_xStart; }
    float GetXStep() const { return m_xStep; }
    void SetXStart(float v) { m_xStart = v; }
    void SetXStep(float v) { m_xStep = v; }
    DatasetDomain GetDomain() const { return static_cast<DatasetDomain>(m_domain); }
    void SetDomain(DatasetDomain d) { m_domain = static_cast<int>(d); }
    // The mode as stored; values outside 0..3 behave as a linear mode.
    int GetModeValue() const { return m_mode; }
    AmplitudeMode GetMode() const { return static_cast<AmplitudeMode>(m_mode); }
    void SetMode(AmplitudeMode m) { m_mode = static_cast<int>(m); }
    void SetModeValue(int m) { m_mode = m; }
    bool IsDbMode() const { return m_mode == 0 || m_mode == 1; }
    int32_t GetDataDate() const { return m_dataDate; }
    void SetDataDate(int32_t t) { m_dataDate = t; }
    uint32_t GetReserved() const { return m_reserved; }
    void SetReserved(uint32_t v) { m_reserved = v; }

    // Points.
    int GetCount() const { return static_cast<int>(m_amplitudes.size()); }
    int GetPhaseCount() const { return static_cast<int>(m_phases.size()); }
    bool HasPhase() const { return !m_phases.empty(); }
    void SetSize(int n);
    void SetPointCounts(int nAmplitude, int nPhase);
    int AppendAmplitude(int32_t raw);
    int AppendPoint(int32_t rawAmplitude, int32_t rawPhase);
    const std::vector<int32_t>& Amplitudes() const { return m_amplitudes; }
    const std::vector<int32_t>& Phases() const { return m_phases; }
    std::vector<int32_t>& Amplitudes() { return m_amplitudes; }
    std::vector<int32_t>& Phases() { return m_phases; }

    // Raw access in thousandths; the getters answer 0 outside the arrays, the setters trust
    // the caller's index.
    int32_t GetRawAmplitude(int i) const {
        return i >= 0 && i < static_cast<int>(m_amplitudes.size()) ? m_amplitudes[i] : 0;
    }
    int32_t GetRawPhase(int i) const {
        return i >= 0 && i < static_cast<int>(m_phases.size()) ? m_phases[i] : 0;
    }
    void SetRawAmplitude(int i, int32_t raw) { m_amplitudes[i] = raw; }
    void SetRawPhase(int i, int32_t raw) { m_phases[i] = raw; }
    void SetRawPoint(int i, int32_t rawAmplitude, int32_t rawPhase) {
        m_amplitudes[i] = rawAmplitude;
        m_phases[i] = rawPhase;
    }

    // Values in units. Kind: 0 x, 1 amplitude, 2 phase.
    float GetValue(int kind, int i) const;
    double GetX(int i) const { return static_cast<double>(m_xStep) * i + m_xStart; }
    // Bit 0 of flags: answer the linear value.
    double GetAmplitude(int i, int flags = 0) const;
    double GetPhase(int i) const { return GetRawPhase(i) * 0.001; }
    // The index of the point at or just below x (0 below the start, the last one past the
    // end). Inline for the lookups of a grid, which the calculations make per point.
    int IndexOf(double x) const {
        const double s = m_xStart, d = m_xStep;
        if (x >= s && d > 0 && d < std::numeric_limits<double>::infinity()) {
            const int n = GetCount();
            if (!((n - 1) * d + s < x)) {
                const double q = (d * 0.01 + x - s) / d;
                if (q >= 0.0 && q < 2147483647.0) return static_cast<int>(q);
            }
        }
        return IndexOfGeneral(x);
    }
    double GetAmplitudeAt(double x, int flags = 0) const { return GetAmplitude(IndexOf(x), flags); }
    double GetPhaseAt(double x) const { return GetPhase(IndexOf(x)); }
    // Interpolated linear amplitude and phase at x as re + j im.
    void GetComplexAt(double x, float& re, float& im) const;
    CComplex GetComplexValueAt(double x) const;
    // The linear value of a stored amplitude in this dataset's mode, and back.
    double ToLinear(double stored) const;
    double FromLinear(double linear) const;
    void SetPoint(int i, double amplitude, double phase);
    void SetComplex(int i, double re, double im);
    // GetComplexAt(GetX(i)) for points first .. first + count - 1, and SetComplex(i, ...) of
    // them, as fast vectorised loops that give and store the very same values.
    void GetComplexPoints(int first, int count, float* re, float* im) const;
    void SetComplexPoints(int first, int count, const double* re, const double* im);
    double ConvertAmplitude(double value, int targetMode) const;

    // Statistics in units. Kind 0 x, 1 amplitude, other phase.
    float GetMinimum(int kind) const;
    float GetMaximum(int kind) const;
    float GetMinimumIn(int kind, double x0, double x1) const;
    float GetMaximumIn(int kind, double x0, double x1) const;
    // Both of the above in one pass over the points, which `blocks` keeps when given.
    void GetRangeIn(int kind, double x0, double x1, float& minimum, float& maximum, RawBlocks* blocks = nullptr) const;
    // 1 when three successive points cross `level` walking from x in `direction`.
    int FindLevelCrossing(float& outX, int kind, float level, float x, float direction) const;

    // Stored value of a number in thousandths: truncated toward zero, saturating.
    static int32_t ToRaw(double v);

private:
    // IndexOf for every x and grid.
    int IndexOfGeneral(double x) const;
    float LastX() const;
    // The smallest and largest raw value of points first..last (INT32_MAX and INT32_MIN
    // when there are none).
    void ScanRange(int kind, int first, int last, int32_t& low, int32_t& high, RawBlocks* blocks = nullptr) const;

    int32_t m_dataDate = 0;
    uint32_t m_reserved = 0;
    std::vector<int32_t> m_amplitudes;
    std::vector<int32_t> m_phases;
    float m_xStart = 0;
    float m_xStep = 0;
    int m_domain = static_cast<int>(DatasetDomain::Time);
    int m_mode = static_cast<int>(AmplitudeMode::Db20Log);
};

// The linear value of `stored` in `mode`, and a linear value stored in `mode` (0 for a
// non-positive value in the dB modes).
double AmplitudeToLinear(double stored, int mode);
double AmplitudeFromLinear(double linear, int mode);
