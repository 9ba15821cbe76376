// The nodal solver against an independent circuit simulator: the same circuits, bridged
// and multi-driver ones among them, run through ngspice's AC analysis.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "network/NetworkFixtures.h"
#include "network/NodalSolver.h"
#include "network/StockCrossover.h"
#include "platform/CFormat.h"

namespace {

// One frequency of the sweep. Ground is not stored, so the voltage of node n is at index n - 1.
struct Row {
    double f;
    std::vector<CComplex> v;  // v(1) .. v(n)
};

// The circuit in ngspice's syntax, driver parts as resistors of their flat impedance.
std::string SpiceDeck(const CNetwork& net, double driverOhms, uint32_t nodes) {
    // SPICE takes the first line of a deck as its title, so without this one the first part would
    // be swallowed.
    std::string deck = "* oracle\n";
    int i = 0;
    for (ZpPassive* p : net.GetAllParts()) {
        // The running number makes element names unique. Part names would not do, since a ladder
        // calls all its inductors "L" and all its capacitors "C".
        ++i;
        const char* kind = "R";
        double value = p->GetValue();
        switch (p->GetType()) {
        case kPartCapacitor: kind = "C"; break;
        case kPartInductor: kind = "L"; break;
        case kPartDriver: value = driverOhms; break;
        default: break;
        }
        // The source is 1 V at zero phase whatever the part's value, so node voltages read
        // directly as transfer functions.
        if (p->GetType() == kPartGenerator)
            deck += CFormat("V%d %u %u DC 0 AC 1\n", i, p->GetNode1(), p->GetNode2());
        else
            deck += CFormat("%s%d %u %u %.17g\n", kind, i, p->GetNode1(), p->GetNode2(), value);
    }
    // With wr_singlescale the frequency is written once per row, followed by a real and an
    // imaginary column for each node, which is the layout RunSpice reads. The sweep covers three
    // decades at 25 points each, about 76 rows.
    deck += ".control\nset wr_singlescale\nset numdgt=16\nac dec 25 20 20000\nwrdata out.txt";
    for (uint32_t n = 1; n < nodes; ++n) deck += CFormat(" v(%u)", n);
    deck += "\n.endc\n.end\n";
    return deck;
}

// Runs ngspice in a temporary directory, because the deck names its output file without a path. If
// the program is absent or fails, no output file appears and the result is empty, which Compare
// reports.
std::vector<Row> RunSpice(const std::string& deck, uint32_t nodes) {
    char tmpl[] = "/tmp/calvenor-spice-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/deck.cir") << deck;
    const std::string command = "cd '" + dir + "' && ngspice -b deck.cir > log.txt 2>&1";
    std::vector<Row> rows;
    // Batch mode answers 1 when the deck has no .print lines, so the file is what counts.
    std::system(command.c_str());
    {
        std::ifstream in(dir + "/out.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            // Keeps the point as decimal separator whatever the global locale is.
            s.imbue(std::locale::classic());
            Row row;
            if (!(s >> row.f)) continue;
            for (uint32_t n = 1; n < nodes; ++n) {
                double re, im;
                s >> re >> im;
                row.v.emplace_back(re, im);
            }
            // A row with too few columns has put the stream in a failed state and is dropped, so
            // each kept row has a voltage for every node.
            if (s) rows.push_back(row);
        }
    }
    std::filesystem::remove_all(dir);
    return rows;
}

double Db(const CComplex& v) { return 20 * std::log10(v.Magnitude()); }

// Measures the angle the short way round: 179.99 against -179.99 gives 899.98, then 179.98 after
// fmod, and finally 0.02 instead of 359.98. Adding 540 keeps the argument of fmod from going
// negative for differences down to -540.
double PhaseDiff(double a, double b) {
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

class OracleTest : public NetworkTest {
protected:
    // Compares the voltage across every part but the source at each of ngspice's points.
    void Compare(CNetwork& net) {
        // Must come before the deck is written and the solver prepared, so both see the same node
        // numbers. The count includes ground, hence the loops from 1 up to but excluding it.
        const uint32_t nodes = static_cast<uint32_t>(net.RenumberNodes());
        const std::vector<Row> rows = RunSpice(SpiceDeck(net, 8.0, nodes), nodes);
        // The full sweep gives about 76 rows, so this catches a missing ngspice as well as a run
        // that broke off early.
        ASSERT_GT(rows.size(), 70u) << "ngspice gave no results";
        CNodalSolver solver;
        ASSERT_EQ(solver.Prepare(net.GetAllParts()), CNodalSolver::kReady);
        for (const Row& row : rows) {
            ASSERT_TRUE(solver.Solve(row.f));
            for (ZpPassive* p : net.GetAllParts()) {
                if (p->GetType() == kPartGenerator) continue;
                auto at = [&](uint32_t n) { return n == 0 ? CComplex() : row.v[n - 1]; };
                // Taken from node 1 to node 2, so a part wired the other way round must also agree
                // in sign, which shows up as 180 degrees of phase.
                const CComplex want = at(p->GetNode1()) - at(p->GetNode2());
                const CComplex got = solver.PartVoltage(*p);
                // 1e-5 is -100 dB relative to the 1 V source.
                if (want.Magnitude() < 1e-5) continue;  // deep nulls: dB is meaningless there
                EXPECT_NEAR(Db(got), Db(want), 0.001) << p->GetName() << " at " << row.f << " Hz";
                EXPECT_LT(PhaseDiff(got.Phase(), want.Phase()), 0.01) << p->GetName() << " at " << row.f << " Hz";
            }
        }
    }
    // A driver part whose flat 8 ohm data is linked directly.
    ZpDriver* Flat(CNetwork& net, const char* name, uint32_t n1, uint32_t n2) {
        ZpDriver* d = AddDriverPart(net, nullptr, name, n1, n2, false);
        d->SetData(response, impedance);
        return d;
    }
    // 3000 points by 10 Hz reach 29990 Hz, so the sweep's 20 to 20000 Hz lies inside the data.
    // These initialisers run after the base constructor, when the document and the registered
    // classes are ready.
    const CDataSet* impedance = AddData("Z", DatasetDomain::Impedance, AmplitudeMode::Volts, 0, 10, 3000, 8.0, 0.0);
    const CDataSet* response = AddData("H", DatasetDomain::Frequency, AmplitudeMode::Db20Log, 0, 10, 3000, 1.0, 0.0);
};

// Both ladders share input node 1. The woofer at node 2 has a series resistor and capacitor across
// it, and the tweeter sits behind a 2.2 and 12 ohm divider at node 7.
TEST_F(OracleTest, TwoWayFourthOrderWithZobel) {
    CNetwork* net = AddNetwork("TwoWay");
    AddLadder(*net, true, 5, 4, 2500.0f, 8.0f, 1, 2, 3, 0);
    AddLadder(*net, false, 5, 4, 2500.0f, 8.0f, 1, 4, 5, 0);
    AddPart(*net, kPartResistor, "Rz", 8.2, 2, 6);
    AddPart(*net, kPartCapacitor, "Cz", 6.8e-6, 6, 0);
    AddPart(*net, kPartResistor, "Lpad1", 2.2, 4, 7);
    AddPart(*net, kPartResistor, "Lpad2", 12.0, 7, 0);
    Flat(*net, "Woofer", 2, 0);
    Flat(*net, "Tweeter", 0, 7);  // wired reversed
    Compare(*net);
}

// The driver floats between the midpoints of the two arms with neither end on ground. Such a
// circuit cannot be reduced by series and parallel steps, so it needs the full nodal solution.
TEST_F(OracleTest, BridgedNetworkWithReactiveArms) {
    CNetwork* net = AddNetwork("Bridge");
    AddPart(*net, kPartResistor, "Rs", 0.5, 1, 2);
    AddPart(*net, kPartInductor, "L1", 1.5e-3, 2, 3);
    AddPart(*net, kPartCapacitor, "C1", 22e-6, 2, 4);
    AddPart(*net, kPartResistor, "R3", 3.3, 3, 0);
    AddPart(*net, kPartInductor, "L4", 0.47e-3, 4, 0);
    AddPart(*net, kPartCapacitor, "Cb", 4.7e-6, 3, 4);  // bridges the two arms
    Flat(*net, "Across", 3, 4);
    Compare(*net);
}

// The mid's low-pass starts from node 3, the output of the 400 Hz high-pass, so two ladders are
// cascaded and load each other. The second-order ladders pass 0 for the inner node they do not
// use.
TEST_F(OracleTest, ThreeWayWithNotch) {
    CNetwork* net = AddNetwork("ThreeWay");
    AddLadder(*net, true, 1, 2, 400.0f, 8.0f, 1, 2, 0, 0);
    AddLadder(*net, false, 1, 2, 400.0f, 8.0f, 1, 3, 0, 0);
    AddLadder(*net, true, 1, 2, 3500.0f, 8.0f, 3, 4, 0, 0);
    AddLadder(*net, false, 0, 3, 3500.0f, 8.0f, 1, 5, 6, 0);
    // Resistor, capacitor and inductor in series from the woofer to ground; 47 uF with 3.3 mH
    // resonates near 404 Hz, close to the lower crossover.
    AddPart(*net, kPartResistor, "Rn", 4.0, 2, 7);
    AddPart(*net, kPartCapacitor, "Cn", 47e-6, 7, 8);
    AddPart(*net, kPartInductor, "Ln", 3.3e-3, 8, 0);
    Flat(*net, "Woofer", 2, 0);
    Flat(*net, "Mid", 4, 0);
    Flat(*net, "Tweeter", 5, 0);
    Compare(*net);
}

}  // namespace
