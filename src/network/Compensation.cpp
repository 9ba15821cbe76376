/*
 * Works out a compensation circuit from a measured impedance curve and puts it into a network
 * across a driver or the first part. The operation reads the user's choices in `QueryParameters`,
 * and `Perform` passes them to `InsertCompensation`. That picks the part and its data, fits either
 * a resistor and capacitor at one frequency or a notch of three parts around it, and then adds the
 * parts. The fit comes before any part is made, so a refusal adds nothing and ends in a message.
 */
#include "network/Compensation.h"

#include <algorithm>
#include <cmath>

#include "core/DaxlabApp.h"
#include "datasets/DataSet.h"
#include "network/Network.h"
#include "network/NetworkText.h"
#include "platform/CFormat.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
// The notch search ends after this many passes, or once its resistance step is this fine.
constexpr int kNotchMaxPasses = 20000;
// Needed for a notch resistance near 0, where the test of `r` against the step can never be met.
constexpr double kNotchStepFloor = 1e-9;

struct Sample {
    float re, im, w;
};

// Adds up how far the magnitude of the load in parallel with the notch lies from `level` at each
// sample. The notch is a series circuit: with w = 1000, l = 0.001 and c = 0.001 both reactances
// are 1 ohm and cancel, leaving `r`. `l` and `c` must not be 0.
double NotchError(const std::vector<Sample>& samples, double level, double r, double l, double c) {
    double e = 0.0;
    for (const Sample& s : samples) {
        CComplex zn(r, s.w * l - 1.0 / (s.w * c));
        e += std::fabs(Parallel(CComplex(s.re, s.im), zn).Magnitude() - level);
    }
    return e;
}
}  // namespace

// Averages magnitude and phase separately and joins them at the end. The raw values are scaled by
// 0.001 first. With a count of 0 or less nothing is averaged and the default value is returned.
CComplex AverageImpedance(const CDataSet& data, int first, int count) {
    double magnitude = 0.0, phase = 0.0;
    for (int i = 0; i < count; ++i) {
        magnitude += data.ConvertAmplitude(data.GetRawAmplitude(first + i) * 0.001, 3);
        phase += data.GetRawPhase(first + i) * 0.001;
    }
    CComplex z;
    if (count > 0) z.SetPolar(magnitude / count, phase / count);
    return z;
}

bool FitZobel(const CDataSet& data, float f, double& r, double& c) {
    // Half the width of the averaging window, which grows with the data: 400 points give 10, so 20
    // points are averaged; from 800 points on it stays at 20, and below 40 it is 0.
    const int a = std::min(data.GetCount() / 40, 20);
    // Short data still averages the point at the frequency.
    const CComplex z = AverageImpedance(data, data.IndexOf(f) - a, std::max(2 * a, 1));
    r = z.Re();
    if (z.Im() == 0.0) {
        c = 0.0;
        return true;
    }
    // R + jX taken as Re + j w Le: C = Le / Re^2 = X / (w R^2) makes the pair exactly R at f,
    // and flat wherever the rise is inductive. A capacitor whose reactance only equals X
    // would form a parallel resonance with the voice coil and raise the impedance instead.
    if (!(r > 0.0)) return false;
    // For example, 8 ohms with a reactance of 4 ohms at 1000 Hz gives 4 / (6283.2 * 64), about
    // 9.95 microfarads. A capacitive load has a negative reactance and so a negative `c`, which is
    // refused.
    c = z.Im() / (f * kTwoPi * r * r);
    return c > 0.0 && std::isfinite(c);
}

// Searches by trial for the notch that best flattens the curve around `f0`. Each pass tries a step
// in resistance and then a change in the balance of coil and capacitor, keeps what lowers the
// error, and otherwise makes that step finer.
void FitNotch(const CDataSet& data, float f0, double& r, double& l, double& c) {
    std::vector<Sample> samples(100);
    auto sample = [&](int i, float freq) {
        CComplex z = AverageImpedance(data, data.IndexOf(freq) - 4, 9);
        samples[i] = {static_cast<float>(z.Re()), static_cast<float>(z.Im()),
                      static_cast<float>(kTwoPi * freq)};
    };
    float freq = f0;
    // The samples are spaced by 2 percent, with `f0` at index 49. They reach from about 0.37 to
    // 2.69 times `f0`.
    for (int i = 49; i >= 0; --i, freq *= 0.98f) sample(i, freq);
    freq = f0 * 1.02f;
    for (int i = 50; i < 100; ++i, freq *= 1.02f) sample(i, freq);

    // The target is the lowest magnitude among the samples, since a parallel branch is meant to
    // pull the peak down to it.
    double level = 1000000.0;
    for (const Sample& s : samples) level = std::min(level, std::hypot(double(s.re), double(s.im)));

    r = 7.5;
    double step = 0.75, ratio = 2.0;
    // Both start with a reactance of 5 ohms at `f0`, so the notch resonates there from the
    // beginning.
    l = 5.0 / (kTwoPi * f0);
    c = 1.0 / (31.41592653589793 * f0);
    for (int pass = 0; pass < kNotchMaxPasses; ++pass) {
        const double e0 = NotchError(samples, level, r, l, c);
        double best;
        const double up = NotchError(samples, level, r + step, l, c);
        if (up < e0) {
            r += step;
            best = up;
        } else {
            const double down = NotchError(samples, level, r - step, l, c);
            if (down < e0) {
                r -= step;
                if (r < 0) {
                    // Held at the bound: a finer step is the only way on.
                    r = 0;
                    step /= 2;
                }
                best = down;
            } else {
                step /= 2;
                best = e0;
            }
        }
        // One is multiplied and the other divided by the same ratio. Their product, and with it
        // the resonance at `f0`, stays fixed while the width of the notch changes.
        if (NotchError(samples, level, r, l * ratio, c / ratio) < best) {
            l *= ratio;
            c /= ratio;
        } else if (NotchError(samples, level, r, l / ratio, c * ratio) < best) {
            l /= ratio;
            c *= ratio;
        } else {
            // Halves the distance from 1: 2, 1.5, 1.25 and so on. Ten halvings bring it to about
            // 1.00098, below the limit tested next.
            ratio = (ratio - 1) / 2 + 1;
        }
        if (ratio < 1.001 && (r / step > 1000 || step < kNotchStepFloor)) break;
    }
}

int CNetwork::InsertCompensation(uint32_t driverId, bool notch, float frequency, bool useDriver) {
    ZpPassive* target = nullptr;
    const CDataSet* data = nullptr;
    if (useDriver) {
        for (const auto& d : m_drivers) {
            if (d->GetDriverId() == driverId) {
                target = d.get();
                // Linked before its impedance data is asked for.
                d->LinkDriver(GetRoot());
                data = d->GetImpedanceData();
                break;
            }
        }
        if (!target) return kInsertNoTarget;
    } else {
        CNamed* found = FindByName(GetName() + "." + LoadString(6058), false);
        data = found && found->GetType() == kTypeDataSet ? dynamic_cast<const CDataSet*>(found) : nullptr;
        if (!data) return kInsertNoData;
        if (m_parts.empty()) return kInsertNoTarget;
        target = m_parts[0].get();
    }
    if (!data) return kInsertNoData;
    // Written as a negated comparison so that a NaN is refused too.
    if (!(frequency > 0.0f) || !std::isfinite(frequency)) return kInsertRefused;

    double r = 0, l = 0, c = 0;
    if (notch) {
        FitNotch(*data, frequency, r, l, c);
    } else if (!FitZobel(*data, frequency, r, c)) {
        return kInsertRefused;
    }

    // Numbered first, so that the chain's inner nodes are free.
    RenumberNodes();
    // If the highest node is 4, these are 5 and 6. The chain runs from the target's first node
    // through the coil to `t2`, the capacitor to `t1` and the resistor to the second node. Without
    // a notch the capacitor starts at the first node.
    const uint32_t t1 = GetMaxNode() + 1, t2 = t1 + 1;
    std::vector<std::unique_ptr<ZpPassive>> chain;
    // The returned pointer stays valid when the vector grows and when the part moves to `m_parts`,
    // because the part itself does not move in memory.
    auto add = [&](int type, const char* name, double value) {
        auto part = CreatePart(type);
        part->SetName(name);
        part->SetValue(value);
        part->SetOrientation(1);
        chain.push_back(std::move(part));
        return chain.back().get();
    };
    ZpPassive* rz = add(kPartResistor, "Rz1", r);
    ZpPassive* cz = add(kPartCapacitor, "Cz1", c);
    ZpPassive* lz = notch ? add(kPartInductor, "Lz1", l) : nullptr;
    rz->SetNodes(t1, target->GetNode2());
    cz->SetNodes(notch ? t2 : target->GetNode1(), t1);
    if (lz) lz->SetNodes(target->GetNode1(), t2);

    // Read before the target is shifted below, so the chain is placed by the old position and the
    // target makes room for it.
    const PartPoint pin2 = target->GetPin2Position();
    rz->SetPosition(pin2.x, pin2.y - 49);
    cz->SetPosition(rz->GetX(), rz->GetY() - 21);
    if (lz) lz->SetPosition(cz->GetX(), cz->GetY() - 70);
    const int32_t side = target->GetType() == kPartDriver ? 70 : -70;
    target->SetPosition(target->GetX() + side, target->GetY());

    for (auto& part : chain) m_parts.push_back(std::move(part));
    RenumberNodes();
    return kInsertDone;
}

int COpAddCompensation::QueryParameters() {
    if (!dynamic_cast<CNetwork*>(GetTarget())) return 2;
    // Read into a local first, so a failed read leaves `m_info` as it was.
    ZobelInfo info;
    CDaxlabApp* app = GetApp();
    if (!app || app->ReadStructure(6114, &info, sizeof info) != 0) return 0;
    m_info = info;
    return 1;
}

int COpAddCompensation::Perform() {
    auto* network = dynamic_cast<CNetwork*>(GetTarget());
    if (!network) return 1;
    int result = network->InsertCompensation(static_cast<uint32_t>(m_info.driverId),
                                             m_info.typeIndex == 1, m_info.frequency,
                                             m_info.input == 1);
    // A refusal says why and records nothing.
    if (result != kInsertDone) {
        // A refusal has two causes, told apart by the frequency: one that is not above 0 gets its
        // own text, otherwise the message names the frequency.
        std::string text;
        if (result == kInsertNoTarget) text = LoadString(7013);
        else if (result == kInsertNoData) text = LoadString(7014);
        else if (!(m_info.frequency > 0.0f)) text = LoadString(7016);
        else text = NetworkMessage(7015, CFormat("%g", m_info.frequency));
        ShowMessage(text, UserInterface::kWarning);
        return 1;
    }
    network->UpdateDocument();
    return 0;
}
