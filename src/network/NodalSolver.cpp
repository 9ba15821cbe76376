#include "network/NodalSolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "network/ZpPassive.h"

int SolveComplexSystem(CComplex* a, CComplex* v, int n) {
    // Gaussian elimination with partial pivoting, then back substitution.
    // Network matrices are sparse, so each pivot row's non-zero columns are listed once and
    // only those are updated; plain double arithmetic keeps the inner loops free of calls.
    // The column list lives on the stack for the orders networks have.
    int stackColumns[64];
    std::vector<int> heapColumns;
    int* columns = stackColumns;
    if (n > 64) {
        heapColumns.resize(static_cast<size_t>(n));
        columns = heapColumns.data();
    }
    for (int i = 0; i < n; ++i) {
        int pivot = -1;
        double best = 0.0;
        for (int r = i; r < n; ++r) {
            const CComplex& e = a[r * n + i];
            double m = e.Re() * e.Re() + e.Im() * e.Im();
            if (m > best) {
                best = m;
                pivot = r;
            }
        }
        if (pivot < 0 || !std::isfinite(best)) return 0;
        // The diagonal is kept while it is within a factor of ten of the largest entry
        // (threshold pivoting): rows then stay in place and the matrix keeps its sparsity.
        {
            const CComplex& d = a[i * n + i];
            const double m = d.Re() * d.Re() + d.Im() * d.Im();
            if (pivot != i && m * 100.0 >= best) {
                pivot = i;
                best = m;
            }
        }
        if (pivot != i) {
            std::swap_ranges(a + pivot * n + i, a + pivot * n + n, a + i * n + i);
            std::swap(v[pivot], v[i]);
        }
        CComplex* row = a + i * n;
        // 1 / pivot.
        const double pr = row[i].Re(), pi = row[i].Im();
        const double ir = pr / best, ii = -pi / best;
        int count = 0;
        for (int c = i + 1; c < n; ++c) {
            const double re = row[c].Re(), im = row[c].Im();
            if (re == 0.0 && im == 0.0) continue;
            row[c].Set(re * ir - im * ii, re * ii + im * ir);
            columns[count++] = c;
        }
        {
            const double re = v[i].Re(), im = v[i].Im();
            v[i].Set(re * ir - im * ii, re * ii + im * ir);
        }
        row[i].Set(1.0, 0.0);
        const double vr = v[i].Re(), vi = v[i].Im();
        for (int r = i + 1; r < n; ++r) {
            CComplex* other = a + r * n;
            const double fr = other[i].Re(), fi = other[i].Im();
            if (fr == 0.0 && fi == 0.0) continue;
            for (int k = 0; k < count; ++k) {
                const int c = columns[k];
                const double er = row[c].Re(), ei = row[c].Im();
                other[c].Set(other[c].Re() - (fr * er - fi * ei), other[c].Im() - (fr * ei + fi * er));
            }
            other[i].Set(0.0, 0.0);
            v[r].Set(v[r].Re() - (fr * vr - fi * vi), v[r].Im() - (fr * vi + fi * vr));
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        const CComplex* row = a + i * n;
        double sr = v[i].Re(), si = v[i].Im();
        for (int c = i + 1; c < n; ++c) {
            const double er = row[c].Re(), ei = row[c].Im();
            if (er == 0.0 && ei == 0.0) continue;
            const double xr = v[c].Re(), xi = v[c].Im();
            sr -= er * xr - ei * xi;
            si -= er * xi + ei * xr;
        }
        if (!std::isfinite(sr) || !std::isfinite(si)) return 0;
        v[i].Set(sr, si);
    }
    return 1;
}

int CNodalSolver::Prepare(const std::vector<ZpPassive*>& parts) {
    m_stamps.clear();
    m_index.clear();
    m_order = 0;

    std::vector<uint32_t> terminals;
    for (const ZpPassive* p : parts) {
        if (p->GetType() != kPartGenerator) continue;
        terminals.push_back(p->GetNode1());
        terminals.push_back(p->GetNode2());
    }
    if (terminals.empty()) return kNoSource;
    std::vector<uint32_t> sorted = terminals;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return kBadSources;
    for (size_t i = 0; i < terminals.size(); i += 2) {
        m_index[terminals[i]] = 1;
        m_index[terminals[i + 1]] = 0;
    }

    std::vector<uint32_t> others;
    for (const ZpPassive* p : parts) {
        for (uint32_t n : {p->GetNode1(), p->GetNode2()})
            if (!m_index.count(n)) others.push_back(n);
    }
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    if (others.size() + 1 > kMaxNodes) {
        m_index.clear();
        return kTooLarge;
    }
    for (size_t i = 0; i < others.size(); ++i) m_index[others[i]] = static_cast<uint32_t>(i + 2);
    m_order = static_cast<int>(others.size()) + 1;

    // Where each part's admittance goes in the system of the nodes other than the driven
    // one (row k - 2 for matrix index k); a pin on the driven node feeds the other pin's
    // right-hand side (slot k - 1, after the driven node's own).
    const int n = m_order - 1;
    for (const ZpPassive* p : parts) {
        if (p->GetType() == kPartGenerator) continue;
        Stamp st{p, m_index[p->GetNode1()], m_index[p->GetNode2()]};
        const int a = static_cast<int>(st.a) - 2, b = static_cast<int>(st.b) - 2;
        if (a >= 0) st.diagA = a * n + a;
        if (b >= 0) st.diagB = b * n + b;
        if (a >= 0 && b >= 0) {
            st.offAB = a * n + b;
            st.offBA = b * n + a;
        }
        if (a >= 0 && st.b == 1) st.rhs = a + 1;
        if (b >= 0 && st.a == 1) st.rhs = b + 1;
        m_stamps.push_back(st);
    }
    m_admittance.assign(m_stamps.size(), CComplex());
    m_matrix.assign(size_t(m_order - 1) * (m_order - 1), CComplex());
    m_rhs.assign(m_order, CComplex());
    m_scale.assign(size_t(m_order - 1), 0.0);
    PlanElimination();
    // Everything the lanes need is laid out here, so that solving allocates nothing.
    const size_t lanes = kLanes;
    m_laneYRe.assign(m_stamps.size() * lanes, 0.0);
    m_laneYIm.assign(m_stamps.size() * lanes, 0.0);
    m_laneVRe.assign(size_t(m_order) * lanes, 0.0);
    m_laneVIm.assign(size_t(m_order) * lanes, 0.0);
    m_laneScale.assign(size_t(n) * lanes, 0.0);
    m_pattern.clear();
    m_laneStamps.clear();
    for (const Stamp& st : m_stamps)
        m_laneStamps.push_back({st.diagA, st.diagB, st.offAB, st.offBA, st.rhs, static_cast<int>(st.a) - 2,
                                static_cast<int>(st.b) - 2});
    if (n <= kMaxLaneOrder) {
        m_laneARe.assign(size_t(n) * n * lanes, 0.0);
        m_laneAIm.assign(size_t(n) * n * lanes, 0.0);
        for (int i = 0; i < n; ++i) {
            m_pattern.push_back(i * n + i);
            for (int k = m_nextStart[i]; k < m_nextStart[i + 1]; ++k) {
                m_pattern.push_back(i * n + m_next[k]);
                m_pattern.push_back(m_next[k] * n + i);
            }
        }
        PlanLaneMoves();
    } else {
        m_laneARe.clear();
        m_laneAIm.clear();
        m_byMoves = false;
    }
    return kReady;
}

void CNodalSolver::PlanLaneMoves() {
    m_byMoves = false;
    m_laneMoves.clear();
    for (const Stamp& st : m_stamps)
        if (st.a == st.b && st.a >= 2) return;
    m_byMoves = true;
    const int n = m_order - 1;
    std::vector<std::vector<int>> runs(kLaneMoveRuns);
    std::vector<char> matrixSet(size_t(n) * n, 0), rhsSet(size_t(m_order), 0), scaleSet(size_t(n), 0);
    // A diagonal entry and its row's scale take terms from the same stamps in the same order,
    // so one move serves both (the third of each move's numbers is the row).
    auto move = [&](std::vector<char>& set, int entry, int source, int row, LaneMoveRun first, LaneMoveRun later) {
        std::vector<int>& run = runs[set[entry] ? later : first];
        set[entry] = 1;
        run.insert(run.end(), {entry * kLanes, source * kLanes, row * kLanes});
    };
    for (size_t s = 0; s < m_stamps.size(); ++s) {
        const Stamp& st = m_stamps[s];
        const int source = static_cast<int>(s);
        if (st.diagA >= 0) {
            move(matrixSet, st.diagA, source, static_cast<int>(st.a) - 2, kMatrixSet, kMatrixAdd);
            scaleSet[st.a - 2] = 1;
        }
        if (st.diagB >= 0) {
            move(matrixSet, st.diagB, source, static_cast<int>(st.b) - 2, kMatrixSet, kMatrixAdd);
            scaleSet[st.b - 2] = 1;
        }
        if (st.offAB >= 0) {
            move(matrixSet, st.offAB, source, 0, kMatrixSetNegated, kMatrixSubtract);
            move(matrixSet, st.offBA, source, 0, kMatrixSetNegated, kMatrixSubtract);
        }
        if (st.rhs >= 0) move(rhsSet, st.rhs, source, 0, kRhsSet, kRhsAdd);
    }
    auto clear = [&](std::vector<int>& run, int entry) { run.insert(run.end(), {entry * kLanes, 0, 0}); };
    for (int entry : m_pattern)
        if (!matrixSet[entry]) clear(runs[kMatrixClear], entry);
    for (int k = 1; k <= n; ++k)
        if (!rhsSet[k]) clear(runs[kRhsClear], k);
    for (int i = 0; i < n; ++i)
        if (!scaleSet[i]) clear(runs[kScaleClear], i);
    for (int r = 0; r < kLaneMoveRuns; ++r) {
        m_laneMoveRuns[r] = static_cast<int>(m_laneMoves.size());
        m_laneMoves.insert(m_laneMoves.end(), runs[r].begin(), runs[r].end());
    }
    m_laneMoveRuns[kLaneMoveRuns] = static_cast<int>(m_laneMoves.size());
    m_laneSize.assign(m_stamps.size() * kLanes, 0.0);
}

uint32_t CNodalSolver::NodeIndex(uint32_t node) const {
    auto it = m_index.find(node);
    return it == m_index.end() ? 0 : it->second;
}

void CNodalSolver::Assemble() {
    std::fill(m_matrix.begin(), m_matrix.end(), CComplex());
    std::fill(m_rhs.begin(), m_rhs.end(), CComplex());
    m_rhs[0].Set(1.0, 0.0);
    const int n = m_order - 1;
    CComplex* a = m_matrix.data();
    CComplex* rhs = m_rhs.data();
    // Each node's leak to ground also grows with what the node carries, so that it still
    // counts beside the very large conductance of a short (a floating short would leave
    // the system singular in double precision otherwise).
    std::fill(m_scale.begin(), m_scale.end(), 0.0);
    for (size_t s = 0; s < m_stamps.size(); ++s) {
        const Stamp& st = m_stamps[s];
        const CComplex& y = m_admittance[s];
        const double size = std::fabs(y.Re()) + std::fabs(y.Im());
        if (st.diagA >= 0) {
            a[st.diagA] += y;
            m_scale[st.a - 2] += size;
        }
        if (st.diagB >= 0) {
            a[st.diagB] += y;
            m_scale[st.b - 2] += size;
        }
        if (st.offAB >= 0) {
            a[st.offAB] -= y;
            a[st.offBA] -= y;
        }
        if (st.rhs >= 0) rhs[st.rhs] += y;
    }
    for (int i = 0; i < n; ++i)
        a[size_t(i) * n + i] += CComplex(kGroundLeak + kRelativeLeak * m_scale[i], 0.0);
}

void CNodalSolver::PlanElimination() {
    const int n = m_order - 1;
    std::vector<char> pattern(size_t(n) * n, 0);
    for (int i = 0; i < n; ++i) pattern[size_t(i) * n + i] = 1;
    for (const Stamp& st : m_stamps) {
        if (st.a >= 2 && st.b >= 2) {
            pattern[size_t(st.a - 2) * n + (st.b - 2)] = 1;
            pattern[size_t(st.b - 2) * n + (st.a - 2)] = 1;
        }
    }
    // The pattern is symmetric and stays so through elimination in order: the entries
    // right of each pivot are the entries below it.
    m_nextStart.assign(size_t(n) + 1, 0);
    m_next.clear();
    for (int i = 0; i < n; ++i) {
        m_nextStart[i] = static_cast<int>(m_next.size());
        for (int c = i + 1; c < n; ++c)
            if (pattern[size_t(i) * n + c]) m_next.push_back(c);
        const int* first = m_next.data() + m_nextStart[i];
        const int* last = m_next.data() + m_next.size();
        for (const int* r = first; r != last; ++r)
            for (const int* c = first; c != last; ++c) pattern[size_t(*r) * n + *c] = 1;
    }
    m_nextStart[n] = static_cast<int>(m_next.size());
}

bool CNodalSolver::SolvePlanned() {
    const int n = m_order - 1;
    CComplex* a = m_matrix.data();
    CComplex* v = m_rhs.data() + 1;
    for (int i = 0; i < n; ++i) {
        const int* first = m_next.data() + m_nextStart[i];
        const int* last = m_next.data() + m_nextStart[i + 1];
        CComplex* row = a + size_t(i) * n;
        const double pr = row[i].Re(), pi = row[i].Im();
        const double m = pr * pr + pi * pi;
        if (!(m > 0.0) || !std::isfinite(m)) return false;
        // Rows are not exchanged on this path: a pivot that is not within a factor of ten
        // of its column hands the system to the general solver.
        for (const int* r = first; r != last; ++r) {
            const CComplex& e = a[size_t(*r) * n + i];
            if (e.Re() * e.Re() + e.Im() * e.Im() > 100.0 * m) return false;
        }
        const double ir = pr / m, ii = -pi / m;
        for (const int* c = first; c != last; ++c) {
            const double re = row[*c].Re(), im = row[*c].Im();
            row[*c].Set(re * ir - im * ii, re * ii + im * ir);
        }
        {
            const double re = v[i].Re(), im = v[i].Im();
            v[i].Set(re * ir - im * ii, re * ii + im * ir);
        }
        const double vr = v[i].Re(), vi = v[i].Im();
        for (const int* r = first; r != last; ++r) {
            CComplex* other = a + size_t(*r) * n;
            const double fr = other[i].Re(), fi = other[i].Im();
            for (const int* c = first; c != last; ++c) {
                const double er = row[*c].Re(), ei = row[*c].Im();
                other[*c].Set(other[*c].Re() - (fr * er - fi * ei), other[*c].Im() - (fr * ei + fi * er));
            }
            v[*r].Set(v[*r].Re() - (fr * vr - fi * vi), v[*r].Im() - (fr * vi + fi * vr));
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        const CComplex* row = a + size_t(i) * n;
        double sr = v[i].Re(), si = v[i].Im();
        for (const int* c = m_next.data() + m_nextStart[i]; c != m_next.data() + m_nextStart[i + 1]; ++c) {
            const double er = row[*c].Re(), ei = row[*c].Im();
            const double xr = v[*c].Re(), xi = v[*c].Im();
            sr -= er * xr - ei * xi;
            si -= er * xi + ei * xr;
        }
        if (!std::isfinite(sr) || !std::isfinite(si)) return false;
        v[i].Set(sr, si);
    }
    return true;
}

bool CNodalSolver::Solve(double f) {
    if (m_order == 0) return false;
    // The driven node is known (1 volt), so only the other nodes form the system; their
    // couplings to the driven node go to the right-hand side.
    for (size_t s = 0; s < m_stamps.size(); ++s) m_admittance[s] = m_stamps[s].part->GetAdmittance(f);
    return SolveAdmittances(true);
}

bool CNodalSolver::SolveAdmittances(bool tryPlanned) {
    const int n = m_order - 1;
    Assemble();
    if (n == 0) return true;
    if (tryPlanned) {
        if (SolvePlanned()) return true;
        Assemble();
    }
    return SolveComplexSystem(m_matrix.data(), m_rhs.data() + 1, n) == 1;
}

// The lanes' kernels are built plainly and for AVX2 (without FMA, so that every lane computes
// the very bits Solve computes); the loader picks the one the processor runs.
#if defined(__x86_64__) && !defined(CALVENOR_NO_CLONES)
#define CALV_LANE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define CALV_LANE_KERNEL
#endif

static_assert(CNodalSolver::kLanes == ZpPassive::kAdmittanceBlock, "a part's block of admittances fills the lanes");

namespace {
constexpr int L = CNodalSolver::kLanes;
// One value per lane, and a lane mask; element-wise IEEE arithmetic on either.
typedef double Lanes __attribute__((vector_size(L * sizeof(double))));
typedef long long LaneMask __attribute__((vector_size(L * sizeof(double))));

// Lanes of the matrix in place: an unaligned view that may alias the doubles it covers.
typedef double LanesAt __attribute__((vector_size(L * sizeof(double)), aligned(sizeof(double)), may_alias));
// Macros rather than functions: a function taking or giving these vectors would change the
// calling convention between the two builds of each kernel.
#define LANES(p) (*(LanesAt*)(p))
#define ABS(v) ((Lanes)((LaneMask)(v) & 0x7fffffffffffffffLL))
// All-ones where v is finite: v - v is 0 for a finite v and NaN otherwise.
#define FINITE(v) (((v) - (v)) == 0.0)

// Assembly of every lane, in the order and with the operations of Assemble (for circuits that
// MoveLanes does not take).
CALV_LANE_KERNEL void AssembleLanes(const int* pattern, int patternSize, const CNodalSolver::LaneStamp* stamps,
                                    int stampCount, const double* yRe, const double* yIm, double* aRe, double* aIm,
                                    double* vRe, double* vIm, double* scale, int n, double leak, double relative) {
    const Lanes zero = {};
    for (int k = 0; k < patternSize; ++k) {
        LANES(aRe + pattern[k] * L) = zero;
        LANES(aIm + pattern[k] * L) = zero;
    }
    for (int k = 0; k <= n; ++k) {
        LANES(vRe + k * L) = zero;
        LANES(vIm + k * L) = zero;
    }
    LANES(vRe) = zero + 1.0;
    for (int k = 0; k < n; ++k) LANES(scale + k * L) = zero;
    for (int s = 0; s < stampCount; ++s) {
        const CNodalSolver::LaneStamp& st = stamps[s];
        const Lanes yr = LANES(yRe + s * L), yi = LANES(yIm + s * L);
        const Lanes size = ABS(yr) + ABS(yi);
        if (st.diagA >= 0) {
            LANES(aRe + st.diagA * L) += yr;
            LANES(aIm + st.diagA * L) += yi;
            LANES(scale + st.scaleA * L) += size;
        }
        if (st.diagB >= 0) {
            LANES(aRe + st.diagB * L) += yr;
            LANES(aIm + st.diagB * L) += yi;
            LANES(scale + st.scaleB * L) += size;
        }
        if (st.offAB >= 0) {
            LANES(aRe + st.offAB * L) -= yr;
            LANES(aIm + st.offAB * L) -= yi;
            LANES(aRe + st.offBA * L) -= yr;
            LANES(aIm + st.offBA * L) -= yi;
        }
        if (st.rhs >= 0) {
            LANES(vRe + st.rhs * L) += yr;
            LANES(vIm + st.rhs * L) += yi;
        }
    }
    for (int i = 0; i < n; ++i) {
        LANES(aRe + (i * n + i) * L) += leak + relative * LANES(scale + i * L);
        LANES(aIm + (i * n + i) * L) += zero;
    }
}

// AssembleLanes by the runs of PlanLaneMoves: the same sums, without the stamp-by-stamp
// choices and the clearing of entries that are then stored.
CALV_LANE_KERNEL void MoveLanes(const int* moves, const int* runs, int stampCount, const double* yRe,
                                const double* yIm, double* size, double* aRe, double* aIm, double* vRe,
                                double* vIm, double* scale, int n, double leak, double relative) {
    const Lanes zero = {};
    for (int s = 0; s < stampCount; ++s)
        LANES(size + s * L) = ABS(LANES(yRe + s * L)) + ABS(LANES(yIm + s * L));
#define RUN(k, body)                                                            \
    for (const int* m = moves + runs[CNodalSolver::k]; m != moves + runs[CNodalSolver::k + 1]; m += 3) { \
        const int d = m[0], s = m[1], row = m[2];                               \
        (void)s;                                                                \
        (void)row;                                                              \
        body;                                                                   \
    }
    RUN(kMatrixSet, LANES(aRe + d) = zero + LANES(yRe + s); LANES(aIm + d) = zero + LANES(yIm + s);
        LANES(scale + row) = zero + LANES(size + s))
    RUN(kMatrixAdd, LANES(aRe + d) += LANES(yRe + s); LANES(aIm + d) += LANES(yIm + s);
        LANES(scale + row) += LANES(size + s))
    RUN(kMatrixSetNegated, LANES(aRe + d) = zero - LANES(yRe + s); LANES(aIm + d) = zero - LANES(yIm + s))
    RUN(kMatrixSubtract, LANES(aRe + d) -= LANES(yRe + s); LANES(aIm + d) -= LANES(yIm + s))
    RUN(kMatrixClear, LANES(aRe + d) = zero; LANES(aIm + d) = zero)
    RUN(kRhsSet, LANES(vRe + d) = zero + LANES(yRe + s); LANES(vIm + d) = zero + LANES(yIm + s))
    RUN(kRhsAdd, LANES(vRe + d) += LANES(yRe + s); LANES(vIm + d) += LANES(yIm + s))
    RUN(kRhsClear, LANES(vRe + d) = zero; LANES(vIm + d) = zero)
    RUN(kScaleClear, LANES(scale + d) = zero)
#undef RUN
    LANES(vRe) = zero + 1.0;
    LANES(vIm) = zero;
    for (int i = 0; i < n; ++i) {
        LANES(aRe + (i * n + i) * L) += leak + relative * LANES(scale + i * L);
        LANES(aIm + (i * n + i) * L) += zero;
    }
}

// SolvePlanned in every lane, with its operations in its order; a lane that SolvePlanned
// would give up is marked and computed on regardless (its values are not used).
CALV_LANE_KERNEL void EliminateLanes(const int* next, const int* nextStart, int n, double* aRe, double* aIm,
                                     double* vRe, double* vIm, int* failed) {
    LaneMask bad = {};
    for (int i = 0; i < n; ++i) {
        const int* first = next + nextStart[i];
        const int* last = next + nextStart[i + 1];
        double* rowRe = aRe + size_t(i) * n * L;
        double* rowIm = aIm + size_t(i) * n * L;
        const Lanes pr = LANES(rowRe + i * L), pi = LANES(rowIm + i * L);
        const Lanes m = pr * pr + pi * pi;
        bad |= ~((m > 0.0) & FINITE(m));
        if (last - first <= 1) {
            // At most one entry right of the pivot (the rule in ladders): the steps below
            // for that one entry, without their loops.
            const Lanes ir = pr / m, ii = -pi / m;
            const Lanes re = LANES(vRe + i * L), im = LANES(vIm + i * L);
            const Lanes vr = re * ir - im * ii, vi = re * ii + im * ir;
            if (first != last) {
                const size_t c = size_t(*first);
                double* otherRe = aRe + c * n * L;
                double* otherIm = aIm + c * n * L;
                const Lanes fr = LANES(otherRe + i * L), fi = LANES(otherIm + i * L);
                bad |= fr * fr + fi * fi > 100.0 * m;
                const Lanes ur = LANES(rowRe + c * L), ui = LANES(rowIm + c * L);
                const Lanes er = ur * ir - ui * ii, ei = ur * ii + ui * ir;
                LANES(rowRe + c * L) = er;
                LANES(rowIm + c * L) = ei;
                LANES(vRe + i * L) = vr;
                LANES(vIm + i * L) = vi;
                LANES(otherRe + c * L) = LANES(otherRe + c * L) - (fr * er - fi * ei);
                LANES(otherIm + c * L) = LANES(otherIm + c * L) - (fr * ei + fi * er);
                LANES(vRe + c * L) = LANES(vRe + c * L) - (fr * vr - fi * vi);
                LANES(vIm + c * L) = LANES(vIm + c * L) - (fr * vi + fi * vr);
            } else {
                LANES(vRe + i * L) = vr;
                LANES(vIm + i * L) = vi;
            }
            continue;
        }
        for (const int* r = first; r != last; ++r) {
            const Lanes er = LANES(aRe + (size_t(*r) * n + i) * L), ei = LANES(aIm + (size_t(*r) * n + i) * L);
            bad |= er * er + ei * ei > 100.0 * m;
        }
        const Lanes ir = pr / m, ii = -pi / m;
        for (const int* c = first; c != last; ++c) {
            const Lanes re = LANES(rowRe + *c * L), im = LANES(rowIm + *c * L);
            LANES(rowRe + *c * L) = re * ir - im * ii;
            LANES(rowIm + *c * L) = re * ii + im * ir;
        }
        Lanes vr, vi;
        {
            const Lanes re = LANES(vRe + i * L), im = LANES(vIm + i * L);
            vr = re * ir - im * ii;
            vi = re * ii + im * ir;
            LANES(vRe + i * L) = vr;
            LANES(vIm + i * L) = vi;
        }
        for (const int* r = first; r != last; ++r) {
            double* otherRe = aRe + size_t(*r) * n * L;
            double* otherIm = aIm + size_t(*r) * n * L;
            const Lanes fr = LANES(otherRe + i * L), fi = LANES(otherIm + i * L);
            for (const int* c = first; c != last; ++c) {
                const Lanes er = LANES(rowRe + *c * L), ei = LANES(rowIm + *c * L);
                LANES(otherRe + *c * L) = LANES(otherRe + *c * L) - (fr * er - fi * ei);
                LANES(otherIm + *c * L) = LANES(otherIm + *c * L) - (fr * ei + fi * er);
            }
            LANES(vRe + *r * L) = LANES(vRe + *r * L) - (fr * vr - fi * vi);
            LANES(vIm + *r * L) = LANES(vIm + *r * L) - (fr * vi + fi * vr);
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        const double* rowRe = aRe + size_t(i) * n * L;
        const double* rowIm = aIm + size_t(i) * n * L;
        Lanes sr = LANES(vRe + i * L), si = LANES(vIm + i * L);
        const int* first = next + nextStart[i];
        const int* last = next + nextStart[i + 1];
        if (last - first == 1) {
            const size_t c = size_t(*first);
            const Lanes er = LANES(rowRe + c * L), ei = LANES(rowIm + c * L);
            const Lanes xr = LANES(vRe + c * L), xi = LANES(vIm + c * L);
            sr -= er * xr - ei * xi;
            si -= er * xi + ei * xr;
            first = last;
        }
        for (const int* c = first; c != last; ++c) {
            const Lanes er = LANES(rowRe + *c * L), ei = LANES(rowIm + *c * L);
            const Lanes xr = LANES(vRe + *c * L), xi = LANES(vIm + *c * L);
            sr -= er * xr - ei * xi;
            si -= er * xi + ei * xr;
        }
        bad |= ~(FINITE(sr) & FINITE(si));
        LANES(vRe + i * L) = sr;
        LANES(vIm + i * L) = si;
    }
    for (int l = 0; l < L; ++l) failed[l] = bad[l] != 0;
}
}  // namespace

int CNodalSolver::SolveLanes(const double* f, int count) {
    if (m_order == 0 || count < 1 || count > kLanes) return 0;
    const int n = m_order - 1;
    const size_t stamps = m_stamps.size();
    // Unused lanes repeat the first frequency, so that they compute harmless values.
    double fs[kLanes];
    for (int l = 0; l < kLanes; ++l) fs[l] = f[l < count ? l : 0];
    for (size_t s = 0; s < stamps; ++s)
        m_stamps[s].part->GetAdmittances(fs, &m_laneYRe[s * kLanes], &m_laneYIm[s * kLanes]);
    int failed[kLanes] = {};
    const bool planned = n > 0 && !m_pattern.empty();
    if (!planned) {
        for (int l = 0; l < kLanes; ++l) failed[l] = 1;
    } else {
        if (m_byMoves) {
            MoveLanes(m_laneMoves.data(), m_laneMoveRuns, static_cast<int>(stamps), m_laneYRe.data(),
                      m_laneYIm.data(), m_laneSize.data(), m_laneARe.data(), m_laneAIm.data(), m_laneVRe.data(),
                      m_laneVIm.data(), m_laneScale.data(), n, kGroundLeak, kRelativeLeak);
        } else {
            AssembleLanes(m_pattern.data(), static_cast<int>(m_pattern.size()), m_laneStamps.data(),
                          static_cast<int>(stamps), m_laneYRe.data(), m_laneYIm.data(), m_laneARe.data(),
                          m_laneAIm.data(), m_laneVRe.data(), m_laneVIm.data(), m_laneScale.data(), n, kGroundLeak,
                          kRelativeLeak);
        }
        // The system's right-hand side follows the driven node's own slot.
        EliminateLanes(m_next.data(), m_nextStart.data(), n, m_laneARe.data(), m_laneAIm.data(),
                       m_laneVRe.data() + kLanes, m_laneVIm.data() + kLanes, failed);
    }
    // A lane the planned elimination gave up goes the rest of the way of Solve, from the
    // admittances it has (those Solve would look up); the lanes' elimination was the very
    // one Solve tries first, so it is not tried again.
    for (int l = 0; l < count; ++l) {
        if (!failed[l]) continue;
        for (size_t s = 0; s < stamps; ++s) m_admittance[s].Set(m_laneYRe[s * kLanes + l], m_laneYIm[s * kLanes + l]);
        if (!SolveAdmittances(!planned)) return l;
        for (int k = 0; k < m_order; ++k) {
            m_laneVRe[size_t(k) * kLanes + l] = m_rhs[k].Re();
            m_laneVIm[size_t(k) * kLanes + l] = m_rhs[k].Im();
        }
    }
    return -1;
}

CComplex CNodalSolver::LaneInputCurrent(int lane) const {
    CComplex current;
    for (size_t s = 0; s < m_stamps.size(); ++s) {
        const Stamp& st = m_stamps[s];
        if (st.a != 1 && st.b != 1) continue;
        CComplex drop = LaneVoltage(lane, st.a) - LaneVoltage(lane, st.b);
        if (st.b == 1) drop = -drop;
        current += drop * CComplex(m_laneYRe[s * kLanes + lane], m_laneYIm[s * kLanes + lane]);
    }
    return current;
}

CComplex CNodalSolver::NodeVoltage(uint32_t node) const { return IndexVoltage(NodeIndex(node)); }

CComplex CNodalSolver::PartVoltage(const ZpPassive& part) const {
    return NodeVoltage(part.GetNode1()) - NodeVoltage(part.GetNode2());
}

CComplex CNodalSolver::InputCurrent() const {
    CComplex current;
    for (size_t s = 0; s < m_stamps.size(); ++s) {
        const Stamp& st = m_stamps[s];
        if (st.a != 1 && st.b != 1) continue;
        CComplex drop = IndexVoltage(st.a) - IndexVoltage(st.b);
        if (st.b == 1) drop = -drop;
        current += drop * m_admittance[s];
    }
    return current;
}
