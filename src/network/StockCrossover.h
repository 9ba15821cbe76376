// Stock crossovers: first- to fourth-order LC ladders of the textbook alignments, inserted
// between the network's source and the rest of its circuit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datasets/OpModify.h"

#pragma pack(push, 1)
// "CrossoverInfo": the stock crossover choices.
struct CrossoverInfo {
    int32_t orderIndex = -1;   // 0 first .. 3 fourth order
    int32_t typeIndex = -1;    // 0 high-pass, 1 low-pass
    int32_t alignment = -1;    // position in the order's sorted alignment list
    float frequency = 0.0f;    // hertz
    float resistance = 0.0f;   // ohms
};
#pragma pack(pop)
static_assert(sizeof(CrossoverInfo) == 20);

// The alignments offered for an order index (0 to 3), sorted as the list shows them.
std::vector<std::string> CrossoverAlignments(int orderIndex);

// The coefficients of the ladder's parts, first to last (unused positions 0): inductors
// give L = k R / f, capacitors C = k / (R f). An alignment outside the order's list gives
// zeros. False for an order outside 1 to 4.
bool CrossoverCoefficients(bool lowPass, int alignment, int order, double k[4]);

class COpInsertCrossover : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override { return 4010; }
    uint32_t GetDialogID() const override { return 3019; }
    // Takes the last choices from "CrossoverInfo"; 1 to go on, 0 when there are none
    // (no order chosen), 2 when the network is gone.
    int QueryParameters() override;
    int Perform() override;

    void SetParameters(const CrossoverInfo& info) { m_info = info; }
    const CrossoverInfo& GetParameters() const { return m_info; }

private:
    CrossoverInfo m_info;
};
