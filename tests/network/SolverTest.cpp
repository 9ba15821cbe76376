// The nodal solver and the calculation: closed forms of textbook crossovers through flat
// 8 ohm drivers, the result datasets, and the circuits the calculation must refuse or
// still solve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/Progress.h"
#include "network/NetworkFixtures.h"
#include "network/NodalSolver.h"
#include "network/StockCrossover.h"

namespace {

TEST(SolveComplexSystemTest, SolvesWithPivotingAndReportsSingular) {
    // [0 2; 1+j 1] x = [2j; 3]: the first column's only usable pivot is in the second row.
    CComplex a[4] = {CComplex(0, 0), CComplex(2, 0), CComplex(1, 1), CComplex(1, 0)};
    CComplex v[2] = {CComplex(0, 2), CComplex(3, 0)};
    ASSERT_EQ(SolveComplexSystem(a, v, 2), 1);
    // x1 = j, x0 = (3 - j) / (1 + j) = 1 - 2j.
    EXPECT_NEAR(v[0].Re(), 1, 1e-12);
    EXPECT_NEAR(v[0].Im(), -2, 1e-12);
    EXPECT_NEAR(v[1].Re(), 0, 1e-12);
    EXPECT_NEAR(v[1].Im(), 1, 1e-12);

    CComplex s[4] = {CComplex(1, 1), CComplex(2, 2), CComplex(2, 0), CComplex(4, 0)};
    CComplex w[2] = {CComplex(1, 0), CComplex(1, 0)};
    s[2] = CComplex(0.5, 0.5) * CComplex(2, 0);  // row 1 = row 0, so no second pivot
    s[3] = CComplex(2, 2);
    EXPECT_EQ(SolveComplexSystem(s, w, 2), 0);
}

class CalculateTest : public NetworkTest {};

TEST_F(CalculateTest, SeriesResistorHalvesTheDriverAndDoublesTheInputImpedance) {
    CDriver* woofer = AddFlatDriver("W");
    CNetwork* net = AddNetwork("Net");
    net->SetMakeImpedance(true);
    AddPart(*net, kPartResistor, "R1", 8.0, 1, 2);
    AddDriverPart(*net, woofer, "D1", 2, 0);
    ASSERT_EQ(Calculate(*net), kCalcDone);

    CDataSet* out = Result("Net.D1.Frequency");
    CDataSet* total = Result("Net.Total Freq");
    CDataSet* z = Result("Net.Impedance");
    ASSERT_TRUE(out && total && z);
    for (double f : {100.0, 1000.0, 10000.0}) {
        EXPECT_NEAR(DbAt(*out, f), -6.021, 0.001);
        EXPECT_NEAR(DbAt(*total, f), -6.021, 0.001);
        EXPECT_NEAR(DbAt(*z, f), 16.0, 0.001);
    }
    EXPECT_EQ(z->GetDomain(), DatasetDomain::Impedance);
    EXPECT_EQ(z->GetMode(), AmplitudeMode::Volts);
    EXPECT_EQ(total->GetDomain(), DatasetDomain::Frequency);
    EXPECT_EQ(total->GetMode(), AmplitudeMode::Db20Log);
    EXPECT_EQ(GetProgressDepth(), 0);

    // One undo takes every result back.
    doc.OnEditUndo();
    EXPECT_EQ(Result("Net.Total Freq"), nullptr);
    EXPECT_EQ(Result("Net.Impedance"), nullptr);
    doc.OnEditRedo();
    ASSERT_NE(Result("Net.Total Freq"), nullptr);
    EXPECT_NEAR(DbAt(*Result("Net.Total Freq"), 1000), -6.021, 0.001);
}

TEST_F(CalculateTest, ParallelDriversSumAndAReversedDriverTurnsPhase) {
    CDriver* a = AddFlatDriver("A");
    CNetwork* net = AddNetwork("Net");
    AddDriverPart(*net, a, "D1", 1, 0);
    AddDriverPart(*net, a, "D2", 0, 1);
    ASSERT_EQ(Calculate(*net), kCalcDone);
    EXPECT_NEAR(DbAt(*Result("Net.D1.Frequency"), 1000), 0.0, 0.001);
    EXPECT_NEAR(std::fabs(PhaseAt(*Result("Net.D2.Frequency"), 1000)), 180.0, 0.001);
    EXPECT_NEAR(PhaseAt(*Result("Net.D1.Frequency"), 1000), 0.0, 0.001);

    CNetwork* same = AddNetwork("Same");
    AddDriverPart(*same, a, "D1", 1, 0);
    AddDriverPart(*same, a, "D1", 0, 1);
    ASSERT_EQ(Calculate(*same), kCalcDone);
    // Driver parts of one name share one result, which the later part writes.
    EXPECT_EQ(doc.GetRootFolder().CountOfType(kTypeDataSet), 2 + 3 + 2);
    EXPECT_NEAR(std::fabs(PhaseAt(*Result("Same.D1.Frequency"), 1000)), 180.0, 0.001);

    CNetwork* both = AddNetwork("Both");
    AddDriverPart(*both, a, "D1", 1, 0, false);
    AddDriverPart(*both, a, "D2", 1, 0, false);
    ASSERT_EQ(Calculate(*both), kCalcDone);
    EXPECT_NEAR(DbAt(*Result("Both.Total Freq"), 1000), 6.021, 0.001);
}

TEST_F(CalculateTest, GridSpansEveryDriverWithTheCoarsestStep) {
    CDriver* a = AddFlatDriver("A", 8.0, 20.0f, 5.0f, 100);
    CDriver* b = AddFlatDriver("B", 8.0, 10.0f, 10.0f, 50);
    CNetwork* net = AddNetwork("Net");
    AddDriverPart(*net, a, "D1", 1, 0, false);
    AddDriverPart(*net, b, "D2", 1, 0, false);
    ASSERT_EQ(Calculate(*net), kCalcDone);
    CDataSet* total = Result("Net.Total Freq");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetXStart(), 10.0f);
    EXPECT_EQ(total->GetXStep(), 10.0f);
    EXPECT_EQ(total->GetCount(), 51);
    EXPECT_EQ(Result("Net.D1.Frequency"), nullptr);
}

TEST_F(CalculateTest, ResultListFollowsTheSwitches) {
    CDriver* a = AddFlatDriver("A");
    CNetwork* net = AddNetwork("Net");
    net->SetMakeTotal(false);
    net->SetMakeImpedance(true);
    AddDriverPart(*net, a, "D1", 1, 0);
    AddDriverPart(*net, a, "D2", 1, 0, false);
    auto group = std::make_unique<COpNamedGroup>(net);
    COpNamedGroup* raw = group.get();
    ASSERT_EQ(COperation::Run(std::move(group)), kOpDone);
    std::vector<CDataSet*> results;
    ASSERT_EQ(net->CalculateResponse(*raw, results), kCalcDone);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->GetName(), "Net.D1.Frequency");
    EXPECT_EQ(results[1]->GetName(), "Net.Impedance");
}

TEST_F(CalculateTest, MissingDriversAndDataStopBeforeAnythingChanges) {
    CNetwork* none = AddNetwork("None");
    EXPECT_EQ(Calculate(*none), kCalcNoDriver);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0], "To calculate frequency response, the network must have a driver.");

    // An imported netlist's driver parts name no driver: the refusal says which one, and a
    // refused calculation leaves no step on the undo list.
    CNetwork* unlinked = AddNetwork("Unlinked");
    AddDriverPart(*unlinked, nullptr, "D1", 1, 0);
    const size_t undo = doc.GetUndoCount();
    EXPECT_EQ(Calculate(*unlinked), kCalcNoDriver);
    ASSERT_EQ(env.ui.messages.size(), 2u);
    EXPECT_NE(env.ui.messages[1].find("D1 is linked to no driver"), std::string::npos);
    EXPECT_EQ(doc.GetUndoCount(), undo);
    env.ui.messages.erase(env.ui.messages.begin() + 1);

    auto bare = std::make_unique<CDriver>();
    bare->SetName("Bare");
    CDriver* driver = Add(std::move(bare));
    CNetwork* noData = AddNetwork("NoData");
    AddDriverPart(*noData, driver, "D1", 1, 0);
    EXPECT_EQ(Calculate(*noData), kCalcNoDriver);
    ASSERT_EQ(env.ui.messages.size(), 2u);
    EXPECT_EQ(env.ui.messages[1], "The driver Bare has no valid frequency response information.");
    driver->OnAxisId = AddFlatDriver("Other")->OnAxisId;
    EXPECT_EQ(Calculate(*noData), kCalcNoDriver);
    EXPECT_EQ(env.ui.messages.back(), "The driver Bare has no valid final impedance information.");
    EXPECT_EQ(Result("NoData.Total Freq"), nullptr);
}

// Circuits the calculation must refuse with a message, writing nothing.
TEST_F(CalculateTest, RefusesNetworksWithoutUsableSources) {
    CDriver* a = AddFlatDriver("A");
    struct Case {
        const char* name;
        void (*wire)(CNetwork&);
        int result;
    } cases[] = {
        {"NoSource", [](CNetwork& n) { n.RemoveAllParts(); }, kCalcNoSource},
        {"Shorted", [](CNetwork& n) { n.GetPart(0)->SetNodes(1, 1); }, kCalcBadSources},
        {"Shared", [](CNetwork& n) {
             auto second = CreatePart(kPartGenerator);
             second->SetNodes(3, 0);  // its minus terminal is the first source's
             n.AddPart(std::move(second));
         }, kCalcBadSources},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetwork* net = AddNetwork(c.name);
        c.wire(*net);
        AddDriverPart(*net, a, "D1", 1, 0);
        size_t before = env.ui.messages.size();
        EXPECT_EQ(Calculate(*net), c.result);
        EXPECT_EQ(env.ui.messages.size(), before + 1);
        EXPECT_EQ(Result(std::string(c.name) + ".Total Freq"), nullptr);
    }
}

TEST_F(CalculateTest, UnjoinedPartsAndZeroValuesStillGiveFiniteResults) {
    CDriver* a = AddFlatDriver("A", 8.0, 0.0f, 100.0f, 101);
    CNetwork* net = AddNetwork("Net");
    net->SetMakeImpedance(true);
    AddPart(*net, kPartResistor, "R0", 0.0, 1, 2);     // a short
    AddPart(*net, kPartInductor, "L0", 0.0, 2, 3);     // a short at every frequency
    AddPart(*net, kPartCapacitor, "C0", 0.0, 3, 0);    // an open
    AddPart(*net, kPartResistor, "Lone", 4.7, 8, 9);   // joined to nothing
    AddPart(*net, kPartResistor, "Short", 0.0, 10, 11); // a short joined to nothing
    AddDriverPart(*net, a, "D1", 3, 0);
    ASSERT_EQ(Calculate(*net), kCalcDone);
    CDataSet* out = Result("Net.D1.Frequency");
    CDataSet* z = Result("Net.Impedance");
    ASSERT_TRUE(out && z);
    // 0 Hz is a grid point like any other.
    EXPECT_EQ(out->GetXStart(), 0.0f);
    for (double f : {0.0, 100.0, 10000.0}) {
        EXPECT_NEAR(DbAt(*out, f), 0.0, 0.001);
        EXPECT_NEAR(DbAt(*z, f), 8.0, 0.001);
    }
}

TEST_F(CalculateTest, RefusesCircuitsTooLargeToHold) {
    CDriver* a = AddFlatDriver("A");
    CNetwork* net = AddNetwork("Net");
    for (uint32_t n = 1; n <= CNodalSolver::kMaxNodes; ++n) AddPart(*net, kPartResistor, "R", 1, n, n + 1);
    AddDriverPart(*net, a, "D1", CNodalSolver::kMaxNodes + 1, 0);
    EXPECT_EQ(Calculate(*net), kCalcTooLarge);
    EXPECT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(Result("Net.Total Freq"), nullptr);
}

TEST_F(CalculateTest, RefusesAGridWithoutPositiveStep) {
    CDriver* a = AddFlatDriver("A", 8.0, 100.0f, 0.0f, 10);
    CNetwork* net = AddNetwork("Net");
    AddDriverPart(*net, a, "D1", 1, 0);
    EXPECT_EQ(Calculate(*net), kCalcBadGrid);
    EXPECT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(Result("Net.Total Freq"), nullptr);
}

// Stock ladders inserted before a flat 8 ohm driver, read at their crossover frequency.
TEST_F(CalculateTest, StockFiltersMeetTheirClosedFormsAtCrossover) {
    struct Case {
        const char* name;
        bool lowPass;
        int alignment;
        int order;
        double db;
    } cases[] = {
        {"LP1", true, 0, 1, -3.0103},
        {"HP1", false, 0, 1, -3.0103},
        {"BW2LP", true, 1, 2, -3.0103},
        {"BW2HP", false, 1, 2, -3.0103},
        {"BW3LP", true, 0, 3, -3.0103},
        {"BW3HP", false, 0, 3, -3.0103},
        {"BW4LP", true, 1, 4, -3.0103},
        {"BW4HP", false, 1, 4, -3.0103},
        {"LR2LP", true, 3, 2, -6.0206},
        {"LR2HP", false, 3, 2, -6.0206},
        {"LR4LP", true, 5, 4, -6.0206},
        {"LR4HP", false, 5, 4, -6.0206},
    };
    CDriver* a = AddFlatDriver("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetwork* net = AddNetwork(c.name);
        AddDriverPart(*net, a, "D1", 1, 0);
        ASSERT_EQ(net->InsertStockCrossover(c.lowPass, c.alignment, c.order, 1000.0f, 8.0f), kInsertDone);
        ASSERT_EQ(Calculate(*net), kCalcDone);
        const CDataSet* out = Result(std::string(c.name) + ".D1.Frequency");
        ASSERT_NE(out, nullptr);
        // The tables carry four digits, which keeps them within a few hundredths of a dB.
        EXPECT_NEAR(DbAt(*out, 1000), c.db, 0.03);
        if (c.order == 1) EXPECT_NEAR(PhaseAt(*out, 1000), c.lowPass ? -45.0 : 45.0, 0.05);
        // Far in the pass band the filter is transparent.
        EXPECT_NEAR(DbAt(*out, c.lowPass ? 100 : 10000), 0.0, 0.2 * (c.order == 1 ? 1 : 0.5));
    }
}

// Two-way crossovers: low-pass to one driver, high-pass to the other, summed.
TEST_F(CalculateTest, TwoWaySumsAreFlatWhereTheAlignmentSaysSo) {
    struct Case {
        const char* name;
        int alignment;
        int order;
        bool flipTweeter;
        bool flat;
    } cases[] = {
        {"First", 0, 1, false, true},
        {"BW3", 0, 3, false, true},
        {"BW3Flipped", 0, 3, true, true},
        {"LR4", 5, 4, false, true},
        {"LR2Flipped", 3, 2, true, true},
        {"LR2", 3, 2, false, false},
    };
    CDriver* a = AddFlatDriver("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetwork* net = AddNetwork(c.name);
        AddLadder(*net, true, c.alignment, c.order, 1000.0f, 8.0f, 1, 2, 3, 0);
        AddLadder(*net, false, c.alignment, c.order, 1000.0f, 8.0f, 1, 4, 5, 0);
        AddDriverPart(*net, a, "Woofer", 2, 0, false);
        ZpDriver* tweeter = AddDriverPart(*net, a, "Tweeter", 4, 0, false);
        tweeter->SetFlipPolarity(c.flipTweeter);
        ASSERT_EQ(Calculate(*net), kCalcDone);
        const CDataSet* total = Result(std::string(c.name) + ".Total Freq");
        ASSERT_NE(total, nullptr);
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i < total->GetCount(); ++i) {
            lo = std::min(lo, total->GetAmplitude(i));
            hi = std::max(hi, total->GetAmplitude(i));
        }
        if (c.flat) {
            EXPECT_LT(hi - lo, 0.1) << lo << " .. " << hi;
        } else {
            // In phase, the second-order pair cancels at crossover.
            EXPECT_LT(DbAt(*total, 1000), -30.0);
        }
    }
}

TEST_F(CalculateTest, SolverAgreesWithTheSummedCurrentOfAKnownLoad) {
    // An RC divider at its corner: 1 / (1 + j) across the capacitor.
    CNetwork* net = AddNetwork("RC");
    ZpPassive* r = AddPart(*net, kPartResistor, "R", 10.0, 1, 2);
    ZpPassive* c = AddPart(*net, kPartCapacitor, "C", 1.0 / (2 * M_PI * 1000 * 10), 2, 0);
    CNodalSolver solver;
    ASSERT_EQ(solver.Prepare(net->GetAllParts()), CNodalSolver::kReady);
    ASSERT_TRUE(solver.Solve(1000.0));
    CComplex v = solver.PartVoltage(*c);
    EXPECT_NEAR(v.Re(), 0.5, 1e-9);
    EXPECT_NEAR(v.Im(), -0.5, 1e-9);
    CComplex i = solver.InputCurrent();
    EXPECT_NEAR(i.Re(), solver.PartVoltage(*r).Re() / 10.0, 1e-9);
    EXPECT_NEAR(i.Im(), solver.PartVoltage(*r).Im() / 10.0, 1e-9);
}

TEST_F(CalculateTest, ResonantSeriesArmIsSolvedThroughRowExchanges) {
    // At resonance the node between L and C has no admittance of its own to pivot on.
    CNetwork* net = AddNetwork("LC");
    const double l = 1e-3, c = 10e-6, f0 = 1 / (2 * M_PI * std::sqrt(l * c));
    AddPart(*net, kPartInductor, "L", l, 1, 2);
    AddPart(*net, kPartCapacitor, "C", c, 2, 3);
    ZpPassive* r = AddPart(*net, kPartResistor, "R", 8, 3, 0);
    CNodalSolver solver;
    ASSERT_EQ(solver.Prepare(net->GetAllParts()), CNodalSolver::kReady);
    for (double f : {f0, f0 * 0.5}) {
        ASSERT_TRUE(solver.Solve(f));
        const double x = 2 * M_PI * f * l - 1 / (2 * M_PI * f * c);
        const CComplex want = CComplex(8, 0) / CComplex(8, x);
        const CComplex got = solver.PartVoltage(*r);
        EXPECT_NEAR(got.Re(), want.Re(), 1e-6) << f;
        EXPECT_NEAR(got.Im(), want.Im(), 1e-6) << f;
    }
}

TEST_F(CalculateTest, FrequenciesSolvedSideBySideGiveTheBitsOfOneAtATime) {
    // A resonant arm (whose resonance needs row exchanges), a driver, and a ladder too large
    // to be solved in lanes.
    const double l = 1e-3, c = 10e-6, f0 = 1 / (2 * M_PI * std::sqrt(l * c));
    CNetwork* resonant = AddNetwork("LC");
    AddPart(*resonant, kPartInductor, "L", l, 1, 2);
    AddPart(*resonant, kPartCapacitor, "C", c, 2, 3);
    AddPart(*resonant, kPartResistor, "R", 8, 3, 0);
    ZpDriver* driver = AddDriverPart(*resonant, AddFlatDriver("W", 6.0), "D", 3, 0);
    driver->LinkDriver(&doc.GetRootFolder());
    ASSERT_NE(driver->GetImpedanceData(), nullptr);
    CNetwork* ladder = AddNetwork("Ladder");
    for (uint32_t k = 1; k <= 70; ++k) {
        AddPart(*ladder, kPartResistor, "R" + std::to_string(k), 1.0 + k, k, k + 1);
        AddPart(*ladder, kPartCapacitor, "C" + std::to_string(k), 1e-6 * k, k + 1, 0);
    }
    const double freqs[] = {f0, 100, 1000, f0 * 0.5, 20000, 5, 10, f0};
    for (CNetwork* net : {resonant, ladder}) {
        net->RenumberNodes();
        CNodalSolver lanes, single;
        ASSERT_EQ(lanes.Prepare(net->GetAllParts()), CNodalSolver::kReady);
        ASSERT_EQ(single.Prepare(net->GetAllParts()), CNodalSolver::kReady);
        for (int count : {4, 3, 1}) {
            for (size_t k0 = 0; k0 + count <= std::size(freqs); k0 += count) {
                ASSERT_EQ(lanes.SolveLanes(freqs + k0, count), -1);
                for (int lane = 0; lane < count; ++lane) {
                    ASSERT_TRUE(single.Solve(freqs[k0 + lane]));
                    for (uint32_t index = 0; index <= static_cast<uint32_t>(single.GetOrder()); ++index) {
                        EXPECT_EQ(lanes.LaneVoltage(lane, index).Re(), single.IndexVoltage(index).Re());
                        EXPECT_EQ(lanes.LaneVoltage(lane, index).Im(), single.IndexVoltage(index).Im());
                    }
                    EXPECT_EQ(lanes.LaneInputCurrent(lane).Re(), single.InputCurrent().Re());
                    EXPECT_EQ(lanes.LaneInputCurrent(lane).Im(), single.InputCurrent().Im());
                }
            }
        }
    }
}

// Bit-for-bit equality, NaN included.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(CalculateTest, BlockAdmittancesGiveTheBitsOfOneAtATime) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {8.0, 0.0, -0.0, -3.0, 1e-320, 1e-300, 1e300, inf, -inf, nan};
    const double freqs[] = {1000.0, 0.0, -0.0, 20.0, 1e-310, 1e308, inf, nan, -50.0, 1000.0, 150.0, 20000.0};
    CNetwork* net = AddNetwork("Kinds");
    ZpDriver* linked = AddDriverPart(*net, AddFlatDriver("W", 6.0), "D", 2, 0);
    linked->LinkDriver(&doc.GetRootFolder());
    ASSERT_NE(linked->GetImpedanceData(), nullptr);
    std::vector<std::unique_ptr<ZpPassive>> parts;
    for (int type : {kPartResistor, kPartCapacitor, kPartInductor, kPartGenerator, kPartDriver})
        for (double v : values) {
            parts.push_back(CreatePart(type));
            parts.back()->SetValue(v);
        }
    std::vector<const ZpPassive*> all{linked};
    for (const auto& p : parts) all.push_back(p.get());
    constexpr int kBlock = ZpPassive::kAdmittanceBlock;
    for (const ZpPassive* p : all)
        for (int pass = 0; pass < 2; ++pass) {
            // Every window of the frequencies, twice over so that the drivers' kept values
            // are both missed and hit.
            for (size_t k0 = 0; k0 + kBlock <= std::size(freqs); ++k0) {
                double re[kBlock], im[kBlock];
                p->GetAdmittances(freqs + k0, re, im);
                for (int l = 0; l < kBlock; ++l) {
                    const CComplex y = p->GetAdmittance(freqs[k0 + l]);
                    EXPECT_TRUE(SameBits(re[l], y.Re()) && SameBits(im[l], y.Im()))
                        << p->GetType() << " " << p->GetValue() << " at " << freqs[k0 + l];
                }
            }
        }
}

TEST_F(CalculateTest, RandomNetworksSolvedSideBySideGiveTheBitsOfOneAtATime) {
    // Random topologies with loops, parallel and self-connected parts, shorts, opens and
    // drivers on measured data, at frequencies that include every part's resonance region.
    std::mt19937 rng(18);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    CDriver* drivers[] = {AddFlatDriver("A", 8.0, 10.0f, 10.0f, 2000), AddFlatDriver("B", 4.0, 100.0f, 50.0f, 300)};
    CDataSet* varied = dynamic_cast<CDataSet*>(doc.GetRootFolder().FindById(drivers[1]->ImpedanceId, true));
    ASSERT_NE(varied, nullptr);
    for (int i = 0; i < varied->GetCount(); ++i) varied->SetPoint(i, 3.0 + (i % 7), (i % 11) * 8.0 - 40.0);
    int solved = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        CNetwork* net = AddNetwork("Random" + std::to_string(trial));
        const uint32_t nodes = 2 + rng() % 12;
        const int count = 1 + static_cast<int>(rng() % (3 * nodes));
        for (int k = 0; k < count; ++k) {
            const uint32_t a = rng() % nodes, b = rng() % 8 == 0 ? a : rng() % nodes;
            const int type = kPartResistor + static_cast<int>(rng() % 3);
            double v = type == kPartResistor ? uniform(0.1, 50) : type == kPartCapacitor ? uniform(1e-7, 1e-4)
                                                                                        : uniform(1e-5, 1e-2);
            if (rng() % 15 == 0) v = 0.0;
            if (rng() % 30 == 0) v = -v;
            AddPart(*net, type, "P" + std::to_string(k), v, a, b);
        }
        for (uint32_t k = 0, n = rng() % 3; k < n; ++k) {
            ZpDriver* d = AddDriverPart(*net, drivers[rng() % 2], "D" + std::to_string(k), rng() % nodes, 0);
            d->LinkDriver(&doc.GetRootFolder());
        }
        net->RenumberNodes();
        CNodalSolver lanes, single;
        if (lanes.Prepare(net->GetAllParts()) != CNodalSolver::kReady) continue;
        ASSERT_EQ(single.Prepare(net->GetAllParts()), CNodalSolver::kReady);
        std::vector<double> freqs;
        for (int k = 0; k < 41; ++k) freqs.push_back(std::exp(uniform(std::log(5.0), std::log(40000.0))));
        std::sort(freqs.begin(), freqs.end());
        freqs.insert(freqs.begin() + 20, {0.0, freqs[20], freqs[20]});
        for (size_t k0 = 0; k0 < freqs.size(); k0 += CNodalSolver::kLanes) {
            const int n = static_cast<int>(std::min<size_t>(CNodalSolver::kLanes, freqs.size() - k0));
            const int singular = lanes.SolveLanes(freqs.data() + k0, n);
            for (int lane = 0; lane < (singular < 0 ? n : singular + 1); ++lane) {
                const bool ok = single.Solve(freqs[k0 + lane]);
                ASSERT_EQ(ok, lane != singular) << freqs[k0 + lane];
                if (!ok) break;
                ++solved;
                for (uint32_t index = 0; index <= static_cast<uint32_t>(single.GetOrder()); ++index) {
                    ASSERT_TRUE(SameBits(lanes.LaneVoltage(lane, index).Re(), single.IndexVoltage(index).Re()) &&
                                SameBits(lanes.LaneVoltage(lane, index).Im(), single.IndexVoltage(index).Im()))
                        << "node " << index << " at " << freqs[k0 + lane];
                }
                ASSERT_TRUE(SameBits(lanes.LaneInputCurrent(lane).Re(), single.InputCurrent().Re()) &&
                            SameBits(lanes.LaneInputCurrent(lane).Im(), single.InputCurrent().Im()));
            }
            if (singular >= 0) break;
        }
    }
    // Most trials make it to the comparison.
    EXPECT_GT(solved, 1000);
}

}  // namespace
