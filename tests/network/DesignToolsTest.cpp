// The design tools: stock crossovers, Zobel and notch compensation, the perturbation sweep,
// the added component and the reactance and tuned-circuit calculators.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/Chart.h"
#include "charts/SubChart.h"
#include "core/DaxlabApp.h"
#include "network/Compensation.h"
#include "network/ComponentTools.h"
#include "network/NetworkFixtures.h"
#include "network/Perturb.h"
#include "network/StockCrossover.h"

namespace {

class DesignTest : public NetworkTest {
protected:
    // Source and one driver across it, the driver at (200, 100).
    CNetwork* WithDriver(const char* name, CDriver* driver) {
        CNetwork* net = AddNetwork(name);
        // Part 0 is the source that a new network comes with. A null driver gives a driver part
        // with no data behind it, enough for the tests that look at values, wiring and layout and
        // never calculate.
        net->GetPart(0)->SetPosition(40, 100);
        ZpDriver* d = AddDriverPart(*net, driver, "D1", 1, 0);
        d->SetPosition(200, 100);
        return net;
    }
    ZpPassive* Named(CNetwork& net, const std::string& name) { return net.FindPart(name); }
};

TEST_F(DesignTest, StockCrossoverValuesWiringAndLayout) {
    CNetwork* net = WithDriver("N", nullptr);
    ASSERT_EQ(net->InsertStockCrossover(true, 1, 2, 1000.0f, 8.0f), kInsertDone);
    ZpPassive* l1 = Named(*net, "L1");
    ZpPassive* c1 = Named(*net, "C1");
    ASSERT_TRUE(l1 && c1);
    // An inductor is k * R / f and a capacitor k / (R * f). At 8 ohms and 1000 Hz, 0.2251 gives
    // 1.8008 mH and 0.1125 gives 14.0625 uF.
    EXPECT_NEAR(l1->GetValue(), 1.8008e-3, 1e-8);
    EXPECT_NEAR(c1->GetValue(), 14.0625e-6, 1e-10);
    EXPECT_EQ(c1->GetOrientation(), 1);
    ZpPassive* s = net->GetPart(0);
    ZpDriver* d = net->GetDriverPart(0);
    // Source plus -> L1 -> output node, C1 from there to the minus node, the driver on the
    // output node.
    EXPECT_EQ(l1->GetNode1(), s->GetNode1());
    EXPECT_EQ(c1->GetNode1(), l1->GetNode2());
    EXPECT_EQ(c1->GetNode2(), s->GetNode2());
    EXPECT_EQ(d->GetNode1(), l1->GetNode2());
    // L1 sits right of the source, the old circuit moved right by the ladder's width.
    EXPECT_EQ(l1->GetX(), 40 + 35);
    EXPECT_EQ(l1->GetY(), 100 - 35);
    // The shift is 145 - 40 + 35 = 140, so the driver goes from x = 200 to 340 and keeps its
    // height.
    EXPECT_EQ(d->GetX(), 200 + (40 + 35 + 70) - 40 + 35);
    EXPECT_EQ(d->GetY(), 100);

    struct Case {
        bool lowPass;
        int alignment, order;
        const char* name;
        double k;
        bool inductor;
    } cases[] = {
        {true, 0, 1, "L1", 1 / 6.28, true},
        {false, 0, 1, "C1", 0.159, false},
        {false, 0, 2, "C1", 0.0912, false},   // Bessel high-pass
        {false, 0, 2, "L1", 0.2756, true},
        {true, 5, 4, "L1", 0.3, true},        // the last fourth-order entry: Linkwitz-Riley
        {true, 5, 4, "C1", 0.2533, false},
        {true, 5, 4, "L2", 0.15, true},
        {true, 5, 4, "C2", 0.0563, false},
        {true, 0, 4, "L1", 0.3583, true},     // its first: Bessel
        {false, 0, 4, "C2", 0.0563, false},   // the Bessel high-pass row as the table has it
        {false, 4, 4, "L2", 0.3251, true},    // Linear Phase
        {false, 2, 4, "L2", 0.3853, true},    // Gaussian
        {true, -1, 2, "L1", 0.0, true},       // nothing chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " order " + std::to_string(c.order));
        CNetwork* n = WithDriver("T", nullptr);
        ASSERT_EQ(n->InsertStockCrossover(c.lowPass, c.alignment, c.order, 2000.0f, 4.0f), kInsertDone);
        ZpPassive* p = Named(*n, c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetType(), c.inductor ? kPartInductor : kPartCapacitor);
        const double want = c.inductor ? c.k * 4 / 2000 : c.k / (4 * 2000);
        // With 4 ohms and 2000 Hz a k of 0.3 gives 0.6 mH and 0.2533 gives 31.66 uF. The added
        // 1e-15 keeps the tolerance above zero for the case whose value is 0.
        EXPECT_NEAR(p->GetValue(), want, want * 1e-6 + 1e-15);
        // The driver part is not counted here: the source and one part per order, so order 4 makes
        // 5.
        EXPECT_EQ(n->GetPartCount(), 1 + c.order);
    }
}

TEST_F(DesignTest, StockCrossoverRefusesBadOrdersAndValuesAndUndoes) {
    CNetwork* net = WithDriver("N", nullptr);
    // The netlist text serves as a fingerprint of the circuit: if it is equal afterwards, the
    // refusals and the undo left nothing behind.
    const std::string before = net->WriteNetlist();
    for (int order : {0, 5, -1}) EXPECT_EQ(net->InsertStockCrossover(true, 1, order, 1000, 8), kInsertRefused);
    EXPECT_EQ(net->InsertStockCrossover(true, 1, 2, 0.0f, 8), kInsertRefused);
    EXPECT_EQ(net->InsertStockCrossover(true, 1, 2, 1000, -8), kInsertRefused);
    // Ordering comparisons with NaN are false, so a check written only as "below or equal to 0"
    // would let it through.
    EXPECT_EQ(net->InsertStockCrossover(true, 1, 2, NAN, 8), kInsertRefused);
    EXPECT_EQ(net->WriteNetlist(), before);
    CNetwork* empty = AddNetwork("E");
    empty->RemoveAllParts();
    EXPECT_EQ(empty->InsertStockCrossover(true, 1, 2, 1000, 8), kInsertNoTarget);

    // Through the operation, with the choices from the record.
    EXPECT_EQ(COpInsertCrossover(net).QueryParameters(), 0);  // no record yet: no order chosen
    CrossoverInfo info;
    // orderIndex counts from 0, so 3 is the fourth order and four parts join the source.
    info.orderIndex = 3;
    info.typeIndex = 0;
    info.alignment = 1;
    info.frequency = 3000;
    info.resistance = 6;
    ASSERT_EQ(env.app->WriteStructure(6111, &info, sizeof info), 0);
    auto op = std::make_unique<COpInsertCrossover>(net);
    ASSERT_EQ(op->QueryParameters(), 1);
    ASSERT_EQ(COperation::Run(std::move(op)), kOpDone);
    EXPECT_EQ(net->GetPartCount(), 5);
    // C1's value shows that typeIndex 0 chose the high-pass: 0.104 / (6 * 3000) is 5.78 uF.
    EXPECT_NEAR(Named(*net, "C1")->GetValue(), 0.104f / (6 * 3000.0f), 1e-12);  // Butterworth HP
    doc.OnEditUndo();
    EXPECT_EQ(net->WriteNetlist(), before);

    // Refusals through the operation say why and record nothing.
    const size_t undo = doc.GetUndoCount();
    info.resistance = 0;
    auto bad = std::make_unique<COpInsertCrossover>(net);
    bad->SetParameters(info);
    EXPECT_NE(COperation::Run(std::move(bad)), kOpDone);
    ASSERT_FALSE(env.ui.messages.empty());
    EXPECT_NE(env.ui.messages.back().find("resistance above 0"), std::string::npos);
    info.resistance = 8;
    auto nowhere = std::make_unique<COpInsertCrossover>(empty);
    nowhere->SetParameters(info);
    EXPECT_NE(COperation::Run(std::move(nowhere)), kOpDone);
    EXPECT_NE(env.ui.messages.back().find("no parts"), std::string::npos);
    EXPECT_EQ(doc.GetUndoCount(), undo);
}

TEST_F(DesignTest, ZobelAveragesAroundTheFrequencyAndRefusesNegativeCapacitors) {
    // Impedance 6 + j(index) ohms: the average of 2a points from index - a has the
    // reactance of index - 0.5.
    auto make = [&](int n, double sign) {
        // Points lie 10 Hz apart from 0, so the index is frequency / 10, and the reactance grows
        // by 0.01 ohm per point.
        CDataSet* z = AddData("Z", DatasetDomain::Impedance, AmplitudeMode::Volts, 0, 10, n, 1, 0);
        for (int i = 0; i < n; ++i) {
            CComplex v(6, sign * i * 0.01);
            z->SetComplex(i, v.Re(), v.Im());
        }
        return z;
    };
    double r, c;
    CDataSet* z400 = make(400, 1);
    ASSERT_TRUE(FitZobel(*z400, 2000, r, c));  // index 200, a = 10: points 190..209
    CComplex mean = AverageImpedance(*z400, 190, 20);
    EXPECT_NEAR(r, mean.Re(), 1e-9);
    // Solves back the fit c = X / (2 pi f r^2): with X about 2 ohms, r about 6 and f 2000 the
    // capacitor is about 4.4 uF.
    EXPECT_NEAR(c * 2000 * 2 * M_PI * r * r, mean.Im(), 1e-9);
    // Indexes 190 to 209 average 199.5, times 0.01 ohm: 1.995.
    EXPECT_NEAR(mean.Im(), 1.995, 0.01);

    CDataSet* z2000 = make(2000, 1);
    ASSERT_TRUE(FitZobel(*z2000, 10000, r, c));  // a = 20 at most
    EXPECT_NEAR(c * 10000 * 2 * M_PI * r * r, AverageImpedance(*z2000, 980, 40).Im(), 1e-9);

    CDataSet* flat = AddData("F", DatasetDomain::Impedance, AmplitudeMode::Volts, 0, 10, 400, 6, 0);
    ASSERT_TRUE(FitZobel(*flat, 2000, r, c));
    EXPECT_NEAR(r, 6, 1e-3);
    // No reactance to cancel leaves a capacitor of 0, which counts as a fit and not as a refusal.
    EXPECT_EQ(c, 0.0);

    EXPECT_FALSE(FitZobel(*make(400, -1), 2000, r, c));
    // A negative resistance to match: no Zobel.
    CDataSet* reactive = AddData("X", DatasetDomain::Impedance, AmplitudeMode::Volts, 0, 10, 400, 6, 120);
    EXPECT_FALSE(FitZobel(*reactive, 2000, r, c));
    // Very short data still averages the point at the frequency.
    CDataSet* tiny = AddData("T", DatasetDomain::Impedance, AmplitudeMode::Volts, 0, 10, 5, 6, 30);
    ASSERT_TRUE(FitZobel(*tiny, 20, r, c));
    EXPECT_NEAR(r, 6 * std::cos(M_PI / 6), 1e-3);
}

// A voice coil of Re 6 ohms and Le 0.5 mH: the Zobel is Re and Le / Re^2 = 13.9 uF whatever
// the frequency of interest, and the driver with it reads 6 ohms across the band.
TEST_F(DesignTest, ZobelFlattensAnInductiveDriver) {
    const double re = 6.0, le = 0.5e-3;
    CDriver* w = AddFlatDriver("W", re, 10.0f, 10.0f, 2000);
    CDataSet* z = dynamic_cast<CDataSet*>(doc.FindObject(w->ImpedanceId));
    // Overwrites the flat curve with Re + j 2 pi f Le. The fit divides the reactance by 2 pi f
    // again, so the frequency cancels and the three choices below must agree.
    for (int i = 0; i < z->GetCount(); ++i) z->SetComplex(i, re, 2 * M_PI * z->GetX(i) * le);
    for (float f : {1000.0f, 5000.0f, 12000.0f}) {
        SCOPED_TRACE(f);
        double r, c;
        ASSERT_TRUE(FitZobel(*z, f, r, c));
        EXPECT_NEAR(r, re, 0.02);
        EXPECT_NEAR(c, le / (re * re), 0.01 * le / (re * re));
    }

    CNetwork* net = WithDriver("N", w);
    net->GetDriverPart(0)->SetIndividualResponse(false);
    net->SetMakeImpedance(true);
    // The second argument chooses the network's input instead of a driver, the last one the Zobel
    // instead of the notch.
    ASSERT_EQ(net->InsertCompensation(w->GetID(), false, 5000, true), kInsertDone);
    ASSERT_EQ(Calculate(*net), kCalcDone);
    const CDataSet* input = Result("N.Impedance");
    ASSERT_NE(input, nullptr);
    // With C = Le / Re^2, Le / C is 36, the square of 6 ohms. The rising coil branch and the
    // falling Zobel branch in parallel then make 6 ohms at any frequency, which is checked at each
    // 50th point.
    for (int i = 0; i < input->GetCount(); i += 50) EXPECT_NEAR(input->GetAmplitude(i), re, 0.06) << input->GetX(i);
}

TEST_F(DesignTest, NotchStaysResonantAndEnds) {
    // A resonance peak of 40 ohms at 100 Hz on 6 ohms.
    CDataSet* z = AddData("Z", DatasetDomain::Impedance, AmplitudeMode::Volts, 1, 1, 1000, 1, 0);
    for (int i = 0; i < 1000; ++i) {
        // x is 0 at 100 Hz (i = 99), where the peak adds its full 34 ohms to the 6. At 200 Hz x is
        // 1.5 and the 34 shrinks to 34 / sqrt(1 + 4.5^2), about 7.4.
        const double f = 1 + i, x = f / 100 - 100 / f;
        CComplex peak = CComplex(34, 0) / CComplex(1, 3 * x);
        z->SetComplex(i, 6 + peak.Re(), peak.Im());
    }
    double r, l, c;
    FitNotch(*z, 100, r, l, c);
    EXPECT_NEAR(1 / (2 * M_PI * std::sqrt(l * c)), 100, 0.01);
    EXPECT_GE(r, 0);
    EXPECT_GT(l, 0);
    // A flat 0 ohm curve drives R to its bound; the search still ends there.
    CDataSet* zero = AddData("Zero", DatasetDomain::Impedance, AmplitudeMode::Volts, 1, 1, 1000, 0, 0);
    FitNotch(*zero, 100, r, l, c);
    EXPECT_NEAR(1 / (2 * M_PI * std::sqrt(l * c)), 100, 0.01);
}

TEST_F(DesignTest, CompensationIsWiredAcrossItsTargetAndUndoes) {
    CDriver* w = AddFlatDriver("W", 8.0, 10.0f, 10.0f, 1000);
    // An inductive rise: 8 + j(f / 1000) ohms.
    CDataSet* z = dynamic_cast<CDataSet*>(doc.FindObject(w->ImpedanceId));
    // A reactance of f / 1000 is an inductance of 1 / (2 pi 1000), about 159 uH, so the Zobel
    // capacitor is that over 8^2, about 2.49 uF.
    for (int i = 0; i < z->GetCount(); ++i) z->SetComplex(i, 8, z->GetX(i) / 1000);
    CNetwork* net = WithDriver("N", w);
    const std::string before = net->WriteNetlist();
    ZobelInfo info;
    info.frequency = 5000;
    info.driverId = static_cast<int32_t>(w->GetID());
    info.typeIndex = 0;
    // 1 aims at the driver in driverId; the first refusal below uses 0 there and goes for the
    // network's input.
    info.input = 1;
    auto op = std::make_unique<COpAddCompensation>(net);
    op->SetParameters(info);
    ASSERT_EQ(COperation::Run(std::move(op)), kOpDone);
    ZpPassive* rz = Named(*net, "Rz1");
    ZpPassive* cz = Named(*net, "Cz1");
    ASSERT_TRUE(rz && cz);
    EXPECT_EQ(Named(*net, "Lz1"), nullptr);
    EXPECT_NEAR(rz->GetValue(), 8, 0.01);
    EXPECT_NEAR(cz->GetValue(), 1 / (2 * M_PI * 1000) / 64, 1e-8);  // Le / Re^2
    ZpDriver* d = net->GetDriverPart(0);
    // Driver pin 1, Cz1, a node shared by the two parts, Rz1, driver pin 2: the chain lies in
    // parallel with the driver.
    EXPECT_EQ(rz->GetNode2(), d->GetNode2());
    EXPECT_EQ(cz->GetNode1(), d->GetNode1());
    EXPECT_EQ(cz->GetNode2(), rz->GetNode1());
    EXPECT_EQ(rz->GetOrientation(), 1);
    // The chain stands on the target's old pin-2 column; the driver moved right by 70.
    EXPECT_EQ(rz->GetPin2Position(), (PartPoint{200, 128}));
    EXPECT_EQ(cz->GetY(), rz->GetY() - 21);
    EXPECT_EQ(d->GetX(), 270);
    doc.OnEditUndo();
    EXPECT_EQ(net->WriteNetlist(), before);

    // A notch across the network's input needs its impedance result first; through the
    // operation the refusals say why and leave no step behind.
    EXPECT_EQ(net->InsertCompensation(0, true, 100, false), kInsertNoData);
    const size_t undo = doc.GetUndoCount();
    struct Refusal {
        ZobelInfo info;
        const char* says;
    } refusals[] = {
        {{1000, 0, 1, 0}, "no impedance to fit"},
        {{1000, 12345, 0, 1}, "No driver part"},
        {{0, static_cast<int32_t>(w->GetID()), 0, 1}, "above 0 Hz"},
    };
    for (const Refusal& r : refusals) {
        auto refused = std::make_unique<COpAddCompensation>(net);
        refused->SetParameters(r.info);
        EXPECT_NE(COperation::Run(std::move(refused)), kOpDone) << r.says;
        ASSERT_FALSE(env.ui.messages.empty());
        EXPECT_NE(env.ui.messages.back().find(r.says), std::string::npos) << env.ui.messages.back();
    }
    EXPECT_EQ(doc.GetUndoCount(), undo);
    EXPECT_EQ(net->InsertCompensation(12345, false, 100, true), kInsertNoTarget);
    net->SetMakeImpedance(true);
    ASSERT_EQ(Calculate(*net), kCalcDone);
    ASSERT_EQ(net->InsertCompensation(0, true, 1000, false), kInsertDone);
    ZpPassive* lz = Named(*net, "Lz1");
    ASSERT_NE(lz, nullptr);
    ZpPassive* s = net->GetPart(0);
    // The notch runs from the source's first node through Lz1, Cz1 and Rz1 to its second. The
    // numbers start at 1 again because the undo removed the Zobel's parts.
    EXPECT_EQ(lz->GetNode1(), s->GetNode1());
    EXPECT_EQ(Named(*net, "Cz1")->GetNode1(), lz->GetNode2());
    EXPECT_EQ(Named(*net, "Rz1")->GetNode2(), s->GetNode2());
    // A capacitive input refuses the Zobel.
    for (int i = 0; i < z->GetCount(); ++i) z->SetComplex(i, 8, -z->GetX(i) / 1000);
    EXPECT_EQ(net->InsertCompensation(w->GetID(), false, 5000, true), kInsertRefused);
}

TEST_F(DesignTest, PerturbationStepsRenamesChartsAndRestores) {
    CDriver* w = AddFlatDriver("W");
    CNetwork* net = WithDriver("N", w);
    net->GetDriverPart(0)->SetIndividualResponse(false);
    net->GetDriverPart(0)->SetNodes(2, 0);
    // R1 is now in series between source and driver, so the response is the divider 8 / (8 + R1):
    // -1.02 dB at 1 ohm, -1.72 dB at 1.75.
    ZpPassive* r1 = AddPart(*net, kPartResistor, "R1", 8.0, 1, 2);
    PerturbInfo info;
    // start and end are values, not factors of R1's 8 ohms. The step is (2 - 1) / 4 and the end is
    // not reached, so the sweep uses 1, 1.25, 1.5 and 1.75 ohms.
    info.start = 1;
    info.end = 2;
    info.points = 4;
    ASSERT_EQ(PerturbComponent(*net, "R1", info), kPerturbDone);
    // The sweep must leave the part at its own value, not at the last step of 1.75.
    EXPECT_EQ(r1->GetValue(), 8.0);
    const char* values[] = {"1.000 ", "1.25 ", "1.50 ", "1.75 "};
    for (const char* v : values) {
        CDataSet* d = Result(std::string("N.Total Freq.R1=") + v);
        ASSERT_NE(d, nullptr) << v;
        const double ohms = std::atof(v);
        EXPECT_NEAR(DbAt(*d, 1000), 20 * std::log10(8 / (8 + ohms)), 0.002);
    }
    auto* chart = dynamic_cast<CChart*>(doc.GetRootFolder().FindByName("N.Perturb.R1", true));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSubChart()->GetLineCount(), 4);
    EXPECT_EQ(chart->GetSubChart()->title, "N.Perturb.R1");

    // One undo takes every step's results back; a second run reuses the chart.
    doc.OnEditUndo();
    EXPECT_EQ(Result("N.Total Freq.R1=1.000 "), nullptr);
    info.points = 2;
    // Equal ends give a step of 0, so both points have the value 4.7 and ask for the same name.
    info.start = info.end = 4.7f;
    ASSERT_EQ(PerturbComponent(*net, "R1", info), kPerturbDone);
    EXPECT_NE(Result("N.Total Freq.R1=4.70 "), nullptr);
    // Steps of one value keep apart, as the folder names copies elsewhere.
    EXPECT_NE(Result("N.Total Freq.R1=4.70 .1"), nullptr);
    // The undo took the first run's results, yet its four lines still count: 4 + 2 = 6.
    EXPECT_EQ(chart->GetSubChart()->GetLineCount(), 6);  // each step adds its line

    EXPECT_EQ(PerturbComponent(*net, "Nope", info), kPerturbNoPart);
    info.points = 0;
    EXPECT_EQ(PerturbComponent(*net, "R1", info), kPerturbNothing);
    EXPECT_EQ(LoadPerturbInfo().points, 2);  // a missing record clamps its 1 point to 2

    // From the record, on the first component the dialog offers.
    AddPart(*net, kPartCapacitor, "C0", 1e-6, 2, 0);
    EXPECT_EQ(PerturbComponents(*net), (std::vector<std::string>{"C0", "R1"}));
    PerturbInfo stored{1e-6f, 3e-6f, 30, 1};
    SavePerturbInfo(stored);
    // The stored 30 points are cut to 20 on loading, so with the case above the range is 2 to 20.
    EXPECT_EQ(LoadPerturbInfo().points, 20);
    ASSERT_EQ(PerturbFromRecord(*net), kPerturbDone);
    EXPECT_NE(doc.GetRootFolder().FindByName("N.Perturb.C0", true), nullptr);
}

TEST_F(DesignTest, CalculateMakesTheOverviewChartOnce) {
    CDriver* w = AddFlatDriver("W");
    CNetwork* net = WithDriver("N", w);
    net->SetMakeChart(true);
    net->SetMakeImpedance(true);
    ASSERT_EQ(Calculate(*net), kCalcDone);
    auto* chart = dynamic_cast<CChart*>(doc.GetRootFolder().FindByName("N.chart", false));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSubChart()->GetLineCount(), 3);
    // chart still points at the first run's chart; a second calculation must find its lines there
    // and not add them again.
    ASSERT_EQ(Calculate(*net), kCalcDone);
    EXPECT_EQ(chart->GetSubChart()->GetLineCount(), 3);
}

TEST_F(DesignTest, AddedComponentsTakeNodesOfTheirOwnAndRememberTheirValue) {
    CNetwork* net = WithDriver("N", nullptr);
    AddPart(*net, kPartResistor, "R", 1, 1, 2);
    AddPart(*net, kPartResistor, "R", 1, 2, 3);
    net->GetDriverPart(0)->SetNodes(3, 0);
    auto op = std::make_unique<COpInsertComponent>(net, kPartResistor);
    ASSERT_EQ(op->QueryParameters(), 1);
    op->SetComponent(4.7f, "R5");
    ASSERT_EQ(COperation::Run(std::move(op)), kOpDone);
    ZpPassive* r5 = Named(*net, "R5");
    ASSERT_NE(r5, nullptr);
    // Nodes 0 to 3 are in use, so the part gets 4 and 5 and touches nothing until it is wired.
    EXPECT_EQ(r5->GetNode1(), 4u);
    EXPECT_EQ(r5->GetNode2(), 5u);
    EXPECT_EQ(r5->GetX(), 30);
    EXPECT_NEAR(r5->GetValue(), 4.7, 1e-6);
    std::string name;
    doc.GetUndoOp()->GetName(name);
    EXPECT_EQ(name, "insert resistor");

    EXPECT_EQ(LastComponentValue(kPartCapacitor), 1.0f);  // the record now exists
    RememberComponentValue(kPartCapacitor, 10e-6f);
    RememberComponentValue(kPartResistor, 6.8f);
    EXPECT_EQ(LastComponentValue(kPartCapacitor), 10e-6f);
    EXPECT_EQ(LastComponentValue(kPartResistor), 6.8f);
    // Each kind of part has a value of its own; the inductor, not set here, still has the default.
    EXPECT_EQ(LastComponentValue(kPartInductor), 1.0f);
}

TEST_F(DesignTest, ReactanceAndTunedCircuitTexts) {
    ReactanceText t;
    // Kind 0 is a capacitor: 1 / (2 pi * 1000 * 10e-6) is 15.915 ohms with the phase at -90. Kind
    // 1 is an inductor.
    ASSERT_TRUE(CalculateReactance({10e-6f, 1000.0f, 0}, t));
    EXPECT_EQ(t.amplitude, "15.915494");
    EXPECT_EQ(t.imaginary, "-15.915494");
    EXPECT_EQ(t.real, "0.000000");
    EXPECT_EQ(t.phase, "-90.000000");
    ASSERT_TRUE(CalculateReactance({1e-3f, 1000.0f, 1}, t));
    EXPECT_EQ(t.amplitude.substr(0, 6), "6.2831");
    EXPECT_EQ(t.imaginary, t.amplitude);
    EXPECT_EQ(t.phase, "90.000000");
    // The reactance of 0 farads would be infinite, so the text stops at one million.
    ASSERT_TRUE(CalculateReactance({0.0f, 1000.0f, 0}, t));
    EXPECT_EQ(t.amplitude, "1000000.000000");
    // An unknown kind returns false and leaves the former text as it was.
    EXPECT_FALSE(CalculateReactance({1.0f, 1.0f, 2}, t));
    EXPECT_EQ(t.amplitude, "1000000.000000");

    TunedText u;
    // sqrt(L / C) is 10 ohms. Circuit 0 gives Q as 10 / 8 = 1.25, circuit 1 the inverse, 8 / 10 =
    // 0.8.
    CalculateTuned({1e-3f, 8.0f, 10e-6f, 0}, u);
    EXPECT_EQ(u.frequency.substr(0, 7), "1591.54");
    EXPECT_EQ(u.q, "1.250000");
    CalculateTuned({1e-3f, 8.0f, 10e-6f, 1}, u);
    EXPECT_EQ(u.q, "0.800000");
    // Without an inductance there is no resonance to compute, so fixed texts take the place of a
    // division by zero.
    CalculateTuned({0.0f, 8.0f, 10e-6f, 1}, u);
    EXPECT_EQ(u.frequency, "100.000000");
    EXPECT_EQ(u.q, "0.000000");

    EXPECT_EQ(LoadCalcPassiveInfo().frequency, 1000.0f);
    SaveCalcTunedInfo({2e-3f, 4.0f, 1e-6f, 1});
    EXPECT_EQ(LoadCalcTunedInfo().circuit, 1);
}

}  // namespace
