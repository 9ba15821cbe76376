/*
 * Builds a ladder of inductors and capacitors from tabulated coefficients and splices it between a
 * network's source and whatever hung on the source's first node. The operation first takes the
 * stored choices, then hands them to the network, which looks up the coefficients, scales them by
 * frequency and resistance, rewires, lays out and renumbers. An alignment travels as a position in
 * the sorted name list, so the lists and the tables have to change together. Each refusal comes
 * before the first change to the network.
 */
#include "network/StockCrossover.h"

#include <cmath>

#include "core/DaxlabApp.h"
#include "network/Network.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {

// Second order: low-pass L1, C1; high-pass C1, L1; by the sorted list's position.
const double kSecond[4][4] = {
    {0.2756, 0.0912, 0.0912, 0.2756},  // Bessel
    {0.2251, 0.1125, 0.1125, 0.2251},  // Butterworth
    {0.1592, 0.1592, 0.1592, 0.1592},  // Chebychev
    {0.3183, 0.0796, 0.0796, 0.3183},  // Linkwitz-Riley
};

// Fourth order rows: low-pass L1, C1, L2, C2; high-pass C1, L1, C2, L2.
const double kFourth[6][8] = {
    {0.2437, 0.2509, 0.1723, 0.0609, 0.104, 0.1009, 0.147, 0.4159},     // Butterworth
    {0.3, 0.2533, 0.15, 0.0563, 0.0844, 0.1, 0.1688, 0.4501},           // Linkwitz-Riley
    {0.3583, 0.2336, 0.1463, 0.0504, 0.0702, 0.0862, 0.0563, 0.4983},   // Bessel
    {0.2294, 0.2365, 0.2034, 0.091, 0.1104, 0.1073, 0.1246, 0.2783},    // Legendre
    {0.3253, 0.2235, 0.1674, 0.0768, 0.0767, 0.1116, 0.1491, 0.3251},   // Linear Phase
    {0.3285, 0.2255, 0.1578, 0.0632, 0.0741, 0.1079, 0.1524, 0.3853},   // Gaussian
};
// The fourth-order sorted list's positions mapped to those rows.
const int kFourthRow[6] = {2, 0, 5, 3, 4, 1};

}  // namespace

// The index is one less than the order, so 1 means second order. A position in these lists is what
// CrossoverCoefficients takes as its alignment: "Gaussian" is position 2 of the fourth-order list,
// which kFourthRow turns into row 5.
std::vector<std::string> CrossoverAlignments(int orderIndex) {
    switch (orderIndex) {
    case 1: return {"Bessel", "Butterworth", "Chebychev", "Linkwitz-Riley"};
    case 3: return {"Bessel", "Butterworth", "Gaussian", "Legendre", "Linear Phase", "Linkwitz-Riley"};
    default: return {"Butterworth"};
    }
}

bool CrossoverCoefficients(bool lowPass, int alignment, int order, double k[4]) {
    for (int i = 0; i < 4; ++i) k[i] = 0.0;
    switch (order) {
    case 1:
        // With this factor the part's reactance equals the resistance at the crossover frequency:
        // 6.28 f L with L = R / (6.28 f) is R.
        k[0] = lowPass ? 1.0 / 6.28 : 0.159;
        return true;
    case 2:
        if (alignment >= 0 && alignment < 4) {
            k[0] = kSecond[alignment][lowPass ? 0 : 2];
            k[1] = kSecond[alignment][lowPass ? 1 : 3];
        }
        return true;
    case 3:
        if (lowPass) {
            k[0] = 0.2387, k[1] = 0.2122, k[2] = 0.0796;
        } else {
            k[0] = 0.1061, k[1] = 0.1194, k[2] = 0.3183;
        }
        return true;
    case 4:
        if (alignment >= 0 && alignment < 6) {
            const double* row = kFourth[kFourthRow[alignment]] + (lowPass ? 0 : 4);
            for (int i = 0; i < 4; ++i) k[i] = row[i];
        }
        return true;
    default: return false;
    }
}

int CNetwork::InsertStockCrossover(bool lowPass, int alignment, int order, float frequency,
                                   float resistance) {
    if (m_parts.empty()) return kInsertNoTarget;
    double k[4];
    if (!CrossoverCoefficients(lowPass, alignment, order, k)) return kInsertRefused;
    // The negated comparisons also refuse NaN, which fails any comparison; both numbers end up as
    // divisors below.
    if (!(frequency > 0.0f) || !(resistance > 0.0f) || !std::isfinite(frequency) ||
        !std::isfinite(resistance))
        return kInsertRefused;

    // Numbered first, so that the ladder's two new nodes are free.
    RenumberNodes();
    const uint32_t inner = GetMaxNode() + 1, output = inner + 1;
    ZpPassive* source = m_parts[0].get();

    std::vector<std::unique_ptr<ZpPassive>> ladder;
    for (int i = 0; i < order; ++i) {
        // Even positions are in series and odd ones lie across the circuit. A low-pass has its
        // inductors in series, a high-pass its capacitors, so a third-order high-pass comes out as
        // C1, L1, C2.
        const bool inductor = (i % 2 == 0) == lowPass;
        auto part = CreatePart(inductor ? kPartInductor : kPartCapacitor);
        part->SetName(std::string(inductor ? "L" : "C") + (i < 2 ? "1" : "2"));
        if (i % 2 == 1) part->SetOrientation(1);
        // Single precision, as the values are entered.
        const float kf = static_cast<float>(k[i]);
        // Second-order Butterworth low-pass at 1000 Hz and 8 ohms: L = 0.2251 * 8 / 1000, about
        // 1.8 mH, and C = 0.1125 / (8 * 1000), about 14 uF.
        part->SetValue(inductor ? kf * resistance / frequency : kf / (resistance * frequency));
        ladder.push_back(std::move(part));
    }

    // The ladder is not yet among the network's parts, so this loop moves only the old circuit to
    // the output node. Pins on the source's second node stay, as the ladder shares that node.
    const uint32_t plus = source->GetNode1(), minus = source->GetNode2();
    for (ZpPassive* p : GetAllParts()) {
        if (p == source) continue;
        if (p->GetNode1() == plus) p->SetNode1(output);
        if (p->GetNode2() == plus) p->SetNode2(output);
    }
    // Orders 1 and 2 have a single series part that ends at the output, so inner is used from
    // order 3 on. Order 4 runs plus to inner, inner to minus, inner to output, output to minus.
    const uint32_t firstEnd = order <= 2 ? output : inner;
    ladder[0]->SetNodes(plus, firstEnd);
    if (order >= 2) ladder[1]->SetNodes(firstEnd, minus);
    if (order >= 3) ladder[2]->SetNodes(inner, output);
    if (order >= 4) ladder[3]->SetNodes(output, minus);

    // Laid out right of the source; renumbering below brings everything within the margins.
    const int32_t h = 35, sx = source->GetX(), sy = source->GetY();
    ladder[0]->SetPosition(sx + h, sy - h);
    if (order >= 2) {
        PartPoint q = ladder[0]->GetPin2Position();
        ladder[1]->SetPosition(q.x + h, q.y + h);
    }
    if (order >= 3) ladder[2]->SetPosition(ladder[1]->GetX() + h, ladder[1]->GetY() - h);
    if (order >= 4) {
        PartPoint q = ladder[2]->GetPin2Position();
        ladder[3]->SetPosition(q.x + h, q.y + h);
    }

    const PartPoint q = ladder[order >= 3 ? 2 : 0]->GetPin2Position();
    // The old circuit moves right by the ladder's width plus a gap. The sum is taken in 64 bits
    // and double, so it cannot overflow before ClampPosition limits it.
    const int64_t shift = int64_t(q.x) - sx + h;
    for (ZpPassive* p : GetAllParts()) {
        if (p == source) continue;
        p->SetPosition(ClampPosition(double(p->GetX()) + double(shift)), p->GetY());
    }
    for (auto& part : ladder) m_parts.push_back(std::move(part));
    RenumberNodes();
    return kInsertDone;
}

int COpInsertCrossover::QueryParameters() {
    if (!dynamic_cast<CNetwork*>(GetTarget())) return 2;
    CrossoverInfo info;
    if (CDaxlabApp* app = GetApp()) app->ReadStructure(6111, &info, sizeof info);
    // The order index starts at -1, so without an application object this test fails and m_info
    // keeps what it held.
    if (info.orderIndex < 0 || info.orderIndex > 3) return 0;
    m_info = info;
    return 1;
}

int COpInsertCrossover::Perform() {
    auto* network = dynamic_cast<CNetwork*>(GetTarget());
    if (!network) return 1;
    int result = network->InsertStockCrossover(m_info.typeIndex == 1, m_info.alignment,
                                               m_info.orderIndex + 1, m_info.frequency,
                                               m_info.resistance);
    // A refusal says why and records nothing.
    if (result != kInsertDone) {
        ShowMessage(LoadString(result == kInsertNoTarget ? 7011 : 7012), UserInterface::kWarning);
        return 1;
    }
    network->UpdateDocument();
    return 0;
}
