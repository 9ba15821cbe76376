// The per-frequency nodal analysis of a network: the admittance matrix of its parts with
// every voltage source's plus terminal driven at 1 volt and its minus terminal as ground.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Complex.h"

class ZpPassive;

// Solves A x = v in place for a row-major n x n matrix: on success v holds x (by column)
// and the answer is 1; 0 when some column has no usable pivot. Pivots by magnitude.
int SolveComplexSystem(CComplex* a, CComplex* v, int n);

class CNodalSolver {
public:
    // Results of Prepare.
    enum : int { kReady = 0, kNoSource = 1, kBadSources = 2, kTooLarge = 3 };
    // Most nodes a circuit may have: the matrix is held whole.
    static constexpr size_t kMaxNodes = 2000;
    // Conductance from every node to ground, so that parts no path joins to the source
    // settle at 0 V instead of leaving the system singular: this many siemens, plus this
    // fraction of the admittances the node carries.
    static constexpr double kGroundLeak = 1e-12;
    static constexpr double kRelativeLeak = 1e-15;

    // Takes the parts (not owned; they must outlive the solver). Every source's plus
    // terminal is the driven node, every minus terminal ground, the other nodes follow in
    // ascending order. Refuses a circuit without a voltage source or whose sources share or
    // short their terminals, or with more than kMaxNodes nodes.
    int Prepare(const std::vector<ZpPassive*>& parts);

    // Builds and solves the matrix at f; false when it is singular.
    bool Solve(double f);

    // Frequencies solved side by side, one per vector lane.
    static constexpr int kLanes = 4;
    // Solves f[0] .. f[count - 1] (count 1 .. kLanes) together, each exactly as Solve would;
    // the results are read by lane. Answers -1, or the first lane whose matrix is singular.
    int SolveLanes(const double* f, int count);
    // After SolveLanes: as IndexVoltage and InputCurrent, for one lane.
    CComplex LaneVoltage(int lane, uint32_t index) const {
        return index == 0 ? CComplex() : CComplex(m_laneVRe[(index - 1) * kLanes + lane], m_laneVIm[(index - 1) * kLanes + lane]);
    }
    CComplex LaneInputCurrent(int lane) const;

    // A stamp's matrix and right-hand side offsets with its rows' scale slots, for the lanes.
    struct LaneStamp {
        int diagA, diagB, offAB, offBA, rhs, scaleA, scaleB;
    };
    // Runs of the lanes' assembly by moves (see PlanLaneMoves).
    enum LaneMoveRun : int {
        kMatrixSet, kMatrixAdd, kMatrixSetNegated, kMatrixSubtract, kMatrixClear,
        kRhsSet, kRhsAdd, kRhsClear, kScaleClear, kLaneMoveRuns
    };

    // After Solve: the voltage of a node (ground and the driven node included), the
    // voltage across a part (node 1 minus node 2) and the current the source delivers.
    CComplex NodeVoltage(uint32_t node) const;
    CComplex PartVoltage(const ZpPassive& part) const;
    CComplex InputCurrent() const;

    // By matrix index: 0 ground, 1 the driven node.
    CComplex IndexVoltage(uint32_t index) const {
        return index == 0 ? CComplex() : m_rhs[index - 1];
    }

    int GetOrder() const { return m_order; }
    // The 1-based matrix index of a node (0 ground, 1 the driven node); 0 for nodes no
    // part uses.
    uint32_t NodeIndex(uint32_t node) const;

private:
    // The matrix and right-hand side from the admittances of the last frequency.
    void Assemble();
    // The elimination order's non-zero pattern, worked out once per circuit.
    void PlanElimination();
    // Assemble's additions sorted into runs by kind, each run in stamp order: every entry then
    // gets its terms in their order, the first one added to (or taken from) zero as a store.
    // Only where no part has both pins on one node (such a part adds to and takes from the
    // same diagonal entry); the lanes assemble stamp by stamp otherwise.
    void PlanLaneMoves();
    // Elimination along the plan without row exchanges; false when a pivot is too small
    // for that (the general solver then takes the system).
    bool SolvePlanned();
    // Solve from the admittances in m_admittance; the planned elimination is skipped when
    // it is known to give up.
    bool SolveAdmittances(bool tryPlanned);

    struct Stamp {
        const ZpPassive* part;
        uint32_t a;  // matrix indexes, 0 = ground
        uint32_t b;
        // Offsets into the matrix and right-hand side; -1 where the part adds nothing.
        int diagA = -1, diagB = -1, offAB = -1, offBA = -1, rhs = -1;
    };

    std::vector<Stamp> m_stamps;
    std::vector<CComplex> m_admittance;  // per stamp, at the last frequency solved
    // Node number -> matrix index, for every node the parts use.
    std::unordered_map<uint32_t, uint32_t> m_index;
    int m_order = 0;
    std::vector<CComplex> m_matrix;
    // Per pivot i, the columns right of it (equally the rows below it) that are non-zero.
    std::vector<int> m_nextStart;
    std::vector<int> m_next;
    std::vector<CComplex> m_rhs;
    std::vector<double> m_scale;  // per node, the summed size of its admittances

    // Largest system solved in lanes; larger ones go point by point.
    static constexpr int kMaxLaneOrder = 64;
    // Per lane, as m_admittance, m_matrix (only the planned pattern is ever touched), m_rhs
    // and m_scale: entry k of lane l at k * kLanes + l, real and imaginary parts apart.
    std::vector<double> m_laneYRe, m_laneYIm, m_laneARe, m_laneAIm, m_laneVRe, m_laneVIm, m_laneScale;
    std::vector<int> m_pattern;  // matrix offsets of the planned pattern
    std::vector<LaneStamp> m_laneStamps;
    bool m_byMoves = false;
    // Entry, source stamp and (for the diagonal) row of each move, in lane units.
    std::vector<int> m_laneMoves;
    int m_laneMoveRuns[kLaneMoveRuns + 1] = {};
    std::vector<double> m_laneSize;  // per stamp, the size Assemble adds to the scales
};
