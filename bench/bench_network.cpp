// The nodal solver on a three-way crossover of about 20 parts at 10,000 logarithmic
// points, against ngspice's AC analysis of the same circuit in the same run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datasets/DataSet.h"
#include "network/NodalSolver.h"
#include "network/Network.h"
#include "platform/CFormat.h"

namespace {

using Clock = std::chrono::steady_clock;

// The network takes ownership of the part, so value and nodes are set before it is handed over.
void Add(CNetwork& net, int type, double value, uint32_t n1, uint32_t n2) {
    auto part = CreatePart(type);
    part->SetValue(value);
    part->SetNodes(n1, n2);
    net.AddPart(std::move(part));
}

// Woofer: 2nd-order low-pass with Zobel; mid: band-pass with an L-pad; tweeter: 3rd-order
// high-pass with an L-pad.
void Build(CNetwork& net, const CDataSet* response, const CDataSet* impedance) {
    // Node 1 is the input and node 0 is ground, the same two nodes that V1 drives in the deck. The
    // 17 passive parts and the three drivers make 20.
    Add(net, kPartInductor, 1.8e-3, 1, 2);
    Add(net, kPartCapacitor, 28e-6, 2, 0);
    Add(net, kPartResistor, 8.2, 2, 3);
    Add(net, kPartCapacitor, 10e-6, 3, 0);
    Add(net, kPartCapacitor, 33e-6, 1, 4);
    Add(net, kPartInductor, 0.9e-3, 4, 0);
    Add(net, kPartInductor, 0.45e-3, 4, 5);
    Add(net, kPartCapacitor, 6.8e-6, 5, 0);
    Add(net, kPartResistor, 1.5, 5, 6);
    Add(net, kPartResistor, 15.0, 6, 0);
    Add(net, kPartCapacitor, 4.7e-6, 1, 7);
    Add(net, kPartInductor, 0.22e-3, 7, 0);
    Add(net, kPartCapacitor, 12e-6, 7, 8);
    Add(net, kPartResistor, 2.7, 8, 9);
    Add(net, kPartResistor, 10.0, 9, 0);
    Add(net, kPartResistor, 0.3, 8, 9);
    Add(net, kPartInductor, 0.05e-3, 9, 10);
    // Each driver sits between its branch's output node and ground.
    uint32_t nodes[3][2] = {{2, 0}, {6, 0}, {10, 0}};
    for (auto& n : nodes) {
        auto d = std::make_unique<ZpDriver>();
        d->SetNodes(n[0], n[1]);
        d->SetData(response, impedance);
        net.AddDriverPart(std::move(d));
    }
}

// Writes the network as an ngspice deck driven by a 1 V AC source. The full deck sweeps 20 Hz to
// 20 kHz; the other asks for a single point at 20 Hz, so the two differ only in the analysis.
std::string Deck(const CNetwork& net, int perDecade, bool full) {
    std::string deck = "* bench\nV1 1 0 DC 0 AC 1\n";
    int i = 0;
    for (ZpPassive* p : net.GetAllParts()) {
        // Anything that is neither capacitor nor inductor becomes a resistor, drivers included.
        const char* kind = p->GetType() == kPartCapacitor ? "C" : p->GetType() == kPartInductor ? "L" : "R";
        // V1 already stands in for the generator.
        if (p->GetType() == kPartGenerator) continue;
        // A driver is written as 8 ohm, which has to match the flat impedance that main gives the
        // drivers.
        const double value = p->GetType() == kPartDriver ? 8.0 : p->GetValue();
        // One counter runs over all kinds, so element names stay unique (L1, C2, R3), and 17
        // digits carry a double over without loss.
        deck += CFormat("%s%d %u %u %.17g\n", kind, ++i, p->GetNode1(), p->GetNode2(), value);
    }
    deck += full ? CFormat(".control\nac dec %d 20 20000\n.endc\n.end\n", perDecade)
                 : ".control\nac dec 1 20 20\n.endc\n.end\n";
    return deck;
}

double RunSpice(const std::string& dir, const std::string& deck) {
    // The temporary stream closes at the end of this statement, so the deck is on disk before the
    // shell starts.
    std::ofstream(dir + "/deck.cir") << deck;
    const std::string command = "cd '" + dir + "' && ngspice -b deck.cir > log.txt 2>&1";
    auto t0 = Clock::now();
    // Batch mode answers 1 for a deck without .print lines; the time is what counts.
    if (std::system(command.c_str()) == -1) return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main() {
    const bool quick = std::getenv("CALVENOR_BENCH_QUICK") != nullptr;
    // The fastest of several runs, each side: the machine may be busy with other work.
    const int runs = quick ? 7 : 15;

    CDataSet response, impedance;
    for (CDataSet* d : {&response, &impedance}) {
        // 2001 points 10 Hz apart cover 0 to 20000 Hz, the whole sweep.
        d->SetXStart(0);
        d->SetXStep(10);
        d->SetSize(2001);
    }
    response.SetMode(AmplitudeMode::Db20Log);
    impedance.SetMode(AmplitudeMode::Volts);
    for (int i = 0; i < 2001; ++i) {
        response.SetPoint(i, 1.0, 0.0);
        impedance.SetPoint(i, 8.0, 0.0);
    }
    CNetwork net;
    Build(net, &response, &impedance);
    // Done before Prepare, the pin lookup and Deck, so that all of them read the same node
    // numbers.
    net.RenumberNodes();

    // 10,000 points over three decades.
    const int perDecade = 3333;
    std::vector<double> freqs;
    // The end is inclusive: k runs from 0 to 9999, which gives 10,000 points. k = 3333 is 200 Hz
    // and k = 9999 is 20 kHz.
    for (int k = 0; k <= 3 * perDecade; ++k) freqs.push_back(20.0 * std::pow(10.0, double(k) / perDecade));

    CNodalSolver solver;
    if (solver.Prepare(net.GetAllParts()) != CNodalSolver::kReady) return 1;
    // Matrix indexes of the drivers' pins, looked up once as the calculation does.
    std::vector<std::pair<uint32_t, uint32_t>> pins;
    for (int i = 0; i < net.GetDriverCount(); ++i)
        pins.emplace_back(solver.NodeIndex(net.GetDriverPart(i)->GetNode1()),
                          solver.NodeIndex(net.GetDriverPart(i)->GetNode2()));
    double ours = 1e9, checksum = 0;
    for (int r = 0; r < runs; ++r) {
        auto t0 = Clock::now();
        CComplex total;
        constexpr int kLanes = CNodalSolver::kLanes;
        for (size_t k0 = 0; k0 < freqs.size(); k0 += kLanes) {
            // The last batch may be shorter than kLanes.
            const int count = static_cast<int>(std::min<size_t>(kLanes, freqs.size() - k0));
            // A negative result means that the whole batch was solved.
            if (solver.SolveLanes(freqs.data() + k0, count) >= 0) return 1;
            for (int l = 0; l < count; ++l)
                for (int i = 0; i < net.GetDriverCount(); ++i) {
                    const ZpDriver* d = net.GetDriverPart(i);
                    CComplex h;
                    d->GetResponse(h, freqs[k0 + l]);
                    // The voltage across a driver is the difference between its pins. The driver's
                    // response weights it, so the timed span includes these lookups as well as the
                    // solve.
                    total += h * (solver.LaneVoltage(l, pins[i].first) - solver.LaneVoltage(l, pins[i].second));
                }
        }
        ours = std::min(ours, std::chrono::duration<double>(Clock::now() - t0).count());
        // Carries the results out of the loop; the conditional print at the end uses them, so the
        // compiler cannot drop the work.
        checksum += total.Magnitude();
    }
    std::printf("network_solve_points_per_s: %.0f points/s\n", freqs.size() / ours);

    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/calvenor-bench-spice-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    double full = 1e9, base = 1e9;
    for (int r = 0; r < runs; ++r) {
        // A -1 from RunSpice is smaller than any time, so the minimum keeps it and a failure in
        // one run still reaches the check below.
        full = std::min(full, RunSpice(dir, Deck(net, perDecade, true)));
        base = std::min(base, RunSpice(dir, Deck(net, perDecade, false)));
    }
    std::filesystem::remove_all(dir);
    // ngspice's own start-up and parsing are measured on a one-point deck and taken out.
    const double spice = full - base;
    // Without a usable ngspice time the benchmark skips the comparison and still exits with 0. The
    // test also keeps the ratio from dividing by zero or a negative time.
    if (full < 0 || base < 0 || spice <= 0) {
        std::printf("ngspice_ac_s: unavailable\n");
        return 0;
    }
    std::printf("ngspice_ac_s: %.6f s\n", spice);
    std::printf("network_solve_s: %.6f s\n", ours);
    // Below 1 means that the nodal solver was faster.
    std::printf("ratio network_solve_vs_ngspice: %.4f\n", ours / spice);
    if (checksum < 0) std::printf("%g\n", checksum);
    return 0;
}
