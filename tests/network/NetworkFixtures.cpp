/*
 * Builds small projects in the fixture's document for the network tests. Datasets, drivers and
 * networks are moved into the root folder, while parts are moved into their network, and callers
 * get plain pointers that own nothing. A driver refers to its datasets by ID, so these are created
 * first. Tests then wire parts by node number, run the calculation and look up its output by name.
 */
#include "network/NetworkFixtures.h"

#include "charts/ChartClasses.h"
#include "datasets/DatasetClasses.h"
#include "drivers/DriverClasses.h"
#include "network/NetworkClasses.h"
#include "network/StockCrossover.h"

// GoogleTest constructs a fresh fixture for each test, so these registrations run many times in
// one process and have to tolerate repetition.
NetworkTest::NetworkTest() {
    RegisterDatasetClasses();
    RegisterChartClasses();
    RegisterDriverClasses();
    RegisterNetworkClasses();
}

CDataSet* NetworkTest::AddData(const std::string& name, DatasetDomain domain, AmplitudeMode mode,
                               float start, float step, int count, double amplitude, double phase) {
    auto d = std::make_unique<CDataSet>();
    d->SetName(name);
    d->SetDomain(domain);
    d->SetMode(mode);
    d->SetXStart(start);
    d->SetXStep(step);
    d->SetSize(count);
    for (int i = 0; i < count; ++i) d->SetPoint(i, amplitude, phase);
    return Add(std::move(d));
}

CDriver* NetworkTest::AddFlatDriver(const std::string& name, double ohms, float start, float step,
                                    int count) {
    // A linear amplitude of 1.0 is 0 dB, so the response adds neither gain nor phase and results
    // show the network alone.
    CDataSet* response = AddData(name + ".OnAxis", DatasetDomain::Frequency, AmplitudeMode::Db20Log,
                                 start, step, count, 1.0, 0.0);
    CDataSet* impedance = AddData(name + ".Impedance", DatasetDomain::Impedance, AmplitudeMode::Volts,
                                  start, step, count, ohms, 0.0);
    auto driver = std::make_unique<CDriver>();
    driver->SetName(name);
    driver->OnAxisId = response->GetID();
    driver->ImpedanceId = impedance->GetID();
    return Add(std::move(driver));
}

CNetwork* NetworkTest::AddNetwork(const std::string& name) {
    auto net = std::make_unique<CNetwork>();
    net->SetName(name);
    return Add(std::move(net));
}

ZpPassive* NetworkTest::AddPart(CNetwork& net, int type, const std::string& name, double value,
                                uint32_t n1, uint32_t n2) {
    auto part = CreatePart(type);
    part->SetName(name);
    part->SetValue(value);
    part->SetNodes(n1, n2);
    // Taken before the move, after which the unique_ptr is empty. It stays usable only while the
    // network keeps this very part; undo and redo replace parts.
    ZpPassive* raw = part.get();
    net.AddPart(std::move(part));
    return raw;
}

ZpDriver* NetworkTest::AddDriverPart(CNetwork& net, const CDriver* driver, const std::string& name,
                                     uint32_t n1, uint32_t n2, bool individual) {
    auto part = std::make_unique<ZpDriver>();
    part->SetName(name);
    // Without a driver the ID is 0, which leaves the part unlinked; a test can then attach
    // datasets to it directly.
    part->SetDriverId(driver ? driver->GetID() : 0);
    part->SetNodes(n1, n2);
    part->SetIndividualResponse(individual);
    ZpDriver* raw = part.get();
    net.AddDriverPart(std::move(part));
    return raw;
}

// Wires series and shunt elements alternately from the stock coefficients. The order must be 1 to
// 4, the size of both tables. A failed assertion here only leaves this helper, so the calling test
// carries on with an unwired network.
void NetworkTest::AddLadder(CNetwork& net, bool lowPass, int alignment, int order, float f, float r,
                            uint32_t in, uint32_t out, uint32_t inner, uint32_t ground) {
    double k[4];
    ASSERT_TRUE(CrossoverCoefficients(lowPass, alignment, order, k));
    // Up to order 2 the first section ends at the output and inner is ignored. Orders 3 and 4 go
    // through inner, and order 4 adds the shunt at the output.
    const uint32_t first = order <= 2 ? out : inner;
    const uint32_t nodes[4][2] = {{in, first}, {first, ground}, {inner, out}, {out, ground}};
    for (int i = 0; i < order; ++i) {
        // Even steps are series elements and odd ones shunts. A low-pass has its inductors in
        // series, a high-pass in the shunts.
        const bool inductor = (i % 2 == 0) == lowPass;
        const float kf = static_cast<float>(k[i]);
        // Scales the coefficient to the load and frequency: for 8 ohms at 2500 Hz an inductor is k
        // times 0.0032 and a capacitor is k divided by 20000.
        AddPart(net, inductor ? kPartInductor : kPartCapacitor, inductor ? "L" : "C",
                inductor ? kf * r / f : kf / (r * f), nodes[i][0], nodes[i][1]);
    }
}

int NetworkTest::Calculate(CNetwork& net) { return net.Calculate(); }

// Answers null when the name belongs to something other than a dataset, so tests should check the
// pointer before reading from it.
CDataSet* NetworkTest::Result(const std::string& name) const {
    CNamed* found = doc.GetRootFolder().FindByName(name, true);
    return dynamic_cast<CDataSet*>(found);
}

double DbAt(const CDataSet& d, double f) { return d.GetAmplitudeAt(f); }
double PhaseAt(const CDataSet& d, double f) { return d.GetPhaseAt(f); }
