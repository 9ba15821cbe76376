// The network calculation: the frequency grid of the drivers' responses, the nodal solve at
// every point, and the result datasets written through one undoable group.
#include <algorithm>
#include <cmath>

#include "core/GenericOps.h"
#include "core/Progress.h"
#include "datasets/DataSet.h"
#include "network/Network.h"
#include "network/NetworkText.h"
#include "network/NodalSolver.h"
#include "network/Perturb.h"
#include "charts/SubChart.h"
#include "platform/CFormat.h"
#include "platform/NumericCast.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {

// The impedance the source sees when nothing draws current from it.
constexpr double kOpenImpedance = 1e9;

// One curve while it is computed: its points stay in this plain vector until the whole grid is
// solved.
struct Output {
    std::string name;
    std::vector<CComplex> points;
    bool impedance = false;
    int32_t* switchFlag = nullptr;  // turned off when the dataset cannot be made
};

}  // namespace

// Works in three stages: one grid that covers all drivers, the solve of every point into memory,
// then the transfer to datasets. A singular system found at the last point therefore still leaves
// the datasets alone.
int CNetwork::CalculateResponse(COpGroup& group, std::vector<CDataSet*>& results) {
    if (CheckDrivers(true) != 0) return kCalcNoDriver;
    // Must come before Prepare and NodeIndex: the solver files its matrix indices under the node
    // numbers the parts have at that moment.
    RenumberNodes();
    std::vector<ZpPassive*> all = GetAllParts();

    CNodalSolver solver;
    switch (solver.Prepare(all)) {
    case CNodalSolver::kNoSource:
        ShowMessage(LoadString(7004), UserInterface::kWarning);
        return kCalcNoSource;
    // Means that one node number occurs twice among the generators' terminals, which includes a
    // generator with both pins on the same node.
    case CNodalSolver::kBadSources:
        ShowMessage(LoadString(7005), UserInterface::kWarning);
        return kCalcBadSources;
    case CNodalSolver::kTooLarge:
        ShowMessage(NetworkMessage(7008, std::to_string(CNodalSolver::kMaxNodes)), UserInterface::kWarning);
        return kCalcTooLarge;
    default: break;
    }

    CFolder* root = GetRoot();
    // The grids are folded into the lowest start, the coarsest step and the highest end. Drivers
    // at 20 to 20000 by 10 and at 100 to 5000 by 50 give 20 to 20000 by 50.
    float start = 100000.0f, step = 0.0f, end = 0.0f;
    for (const auto& d : m_drivers) {
        d->LinkDriver(root);
        float s = 10.0f, st = 1.0f;
        d->GetResponseGrid(root, s, st);
        const int count = d->GetResponseCount(root);
        start = std::min(start, s);
        step = std::max(step, st);
        end = std::max(end, s + static_cast<float>(count - 1) * st);
    }
    // Written as a negated comparison so that a NaN step fails as well. It also keeps a zero step
    // out of the division below.
    if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(start) || !std::isfinite(end)) {
        ShowMessage(LoadString(7006), UserInterface::kWarning);
        return kCalcBadGrid;
    }
    // Counts whole steps; the added one is the start point itself. From 20 to 20000 by 20 the span
    // is 999, so there are 1000 points and the last lies at 20 + 999 * 20 = 20000.
    const int64_t span = SaturatingCast<int64_t>((end - start) / step);
    const int points = static_cast<int>(std::clamp<int64_t>(span + 1, 0, kMaxGridPoints));

    // The outputs, in the order their datasets are made.
    std::vector<Output> outputs;
    // Maps a driver to its own curve in outputs; -1 marks a driver without one, which still counts
    // in the total.
    std::vector<int> driverOutput(m_drivers.size(), -1);
    for (size_t i = 0; i < m_drivers.size(); ++i) {
        if (!m_drivers[i]->GetIndividualResponse()) continue;
        driverOutput[i] = static_cast<int>(outputs.size());
        outputs.push_back({GetName() + "." + m_drivers[i]->GetName() + "." + LoadString(6050), {}});
    }
    int totalOutput = -1, impedanceOutput = -1;
    if (m_makeTotal) {
        totalOutput = static_cast<int>(outputs.size());
        outputs.push_back({GetName() + "." + LoadString(6105), {}, false, &m_makeTotal});
    }
    if (m_makeImpedance) {
        impedanceOutput = static_cast<int>(outputs.size());
        outputs.push_back({GetName() + "." + LoadString(6058), {}, true, &m_makeImpedance});
    }
    for (Output& o : outputs) o.points.resize(static_cast<size_t>(points));

    // Looked up once, since the solver's node map stays fixed after Prepare.
    std::vector<std::pair<uint32_t, uint32_t>> driverNodes;
    for (const auto& d : m_drivers)
        driverNodes.emplace_back(solver.NodeIndex(d->GetNode1()), solver.NodeIndex(d->GetNode2()));

    {
        CProgressGuard progress(6095, 100);
        // The grid's points are solved a few at a time, side by side.
        constexpr int kLanes = CNodalSolver::kLanes;
        for (int k0 = 0; k0 < points; k0 += kLanes) {
            // The last batch takes only what is left of the grid.
            const int count = std::min(kLanes, points - k0);
            double fs[kLanes];
            // Rounded to float after the product and again after the sum, so the solver works at
            // float frequencies like the start and step stored in the dataset.
            for (int l = 0; l < count; ++l) fs[l] = static_cast<float>(static_cast<float>(k0 + l) * step + start);
            // The first lane that has no solution, or -1 when all of them were solved.
            const int singular = solver.SolveLanes(fs, count);
            for (int l = 0; l < count; ++l) {
                const int k = k0 + l;
                const double f = fs[l];
                // The 100LL widens the product to 64 bits before the division; point 100 of 400
                // shows 25.
                if (k % 100 == 0) SetProgress(static_cast<int>(100LL * k / points));
                if (l == singular) {
                    ShowMessage(NetworkMessage(7007, CFormat("%g", f)), UserInterface::kWarning);
                    return kCalcSingular;
                }
                CComplex total;
                for (size_t i = 0; i < m_drivers.size(); ++i) {
                    // The driven node is held at 1 volt, so this difference is the share of the
                    // input that reaches the driver.
                    CComplex across = solver.LaneVoltage(l, driverNodes[i].first) -
                                      solver.LaneVoltage(l, driverNodes[i].second);
                    CComplex response;
                    m_drivers[i]->GetResponse(response, f);
                    CComplex out = response * across;
                    // Summed as complex values, so drivers in opposite phase cancel instead of
                    // adding up.
                    total += out;
                    if (driverOutput[i] >= 0) outputs[driverOutput[i]].points[k] = out;
                }
                if (totalOutput >= 0) outputs[totalOutput].points[k] = total;
                if (impedanceOutput >= 0) {
                    CComplex current = solver.LaneInputCurrent(l);
                    // With 1 volt at the input the impedance is the reciprocal of the current:
                    // 0.125 gives 8. An exactly zero current would divide by zero and takes the
                    // fixed open value.
                    outputs[impedanceOutput].points[k] =
                        current.Re() == 0.0 && current.Im() == 0.0 ? CComplex(kOpenImpedance, 0.0)
                                                                   : CComplex(1.0, 0.0) / current;
                }
            }
        }
    }

    // Every result is found or made, then replaced through an edit, all in the group.
    struct Made {
        CDataSet* dataset;
        std::unique_ptr<CDataSet> copy;
    };
    std::vector<Made> made;
    for (Output& o : outputs) {
        auto find = std::make_unique<COpFindOrCreate>(this, o.name, kTypeDataSet);
        // Kept because the group takes ownership of the operation, while its result is needed
        // afterwards.
        COpFindOrCreate* op = find.get();
        CDataSet* dataset = nullptr;
        if (group.AddAndDo(std::move(find)) == kOpDone)
            dataset = dynamic_cast<CDataSet*>(op->GetResult());
        if (!dataset) {
            // Turns off the network's own total or impedance option; a driver's curve has no such
            // flag and is just left out of the results.
            if (o.switchFlag) *o.switchFlag = 0;
            continue;
        }
        // The points go into a duplicate, so the live dataset keeps its old contents until the
        // edit below runs.
        std::unique_ptr<CDataSet> copy = dataset->DuplicateDataSet();
        copy->SetDomain(o.impedance ? DatasetDomain::Impedance : DatasetDomain::Frequency);
        copy->SetMode(o.impedance ? AmplitudeMode::Volts : AmplitudeMode::Db20Log);
        copy->SetXStart(start);
        copy->SetXStep(step);
        copy->SetSize(points);
        for (int k = 0; k < points; ++k) copy->SetComplex(k, o.points[k].Re(), o.points[k].Im());
        made.push_back({dataset, std::move(copy)});
    }
    // Starts only after every dataset has been looked up or made; results keep the order of
    // outputs.
    for (Made& m : made) {
        group.AddAndDo(std::make_unique<COpEdit>(m.dataset, std::move(m.copy)));
        results.push_back(m.dataset);
    }
    return kCalcDone;
}

int CNetwork::Calculate() {
    auto group = std::make_unique<COpNamedGroup>(this);
    group->SetNameID(4004);
    std::vector<CDataSet*> results;
    // Every refusal comes before the first dataset is touched, so the group goes on the undo
    // list only once the calculation has succeeded: a refused one leaves no empty step.
    const int result = CalculateResponse(*group, results);
    if (result != kCalcDone) return result;
    if (COperation::Run(std::move(group)) != kOpDone) return kCalcNoDriver;
    if (!m_makeChart) return result;
    bool made = false;
    CSubChart* chart = FindOrMakeNetworkChart(*this, GetName() + ".chart",
                                              GetName() + ".Frequency Response", made);
    // Only a chart made just now gets lines; one that already existed is left as it is. The index
    // counts down, so three results are added as 2, 1, 0 and an empty list adds nothing.
    if (chart && made)
        for (size_t i = results.size(); i-- > 0;) chart->AddLine(results[i]->GetID(), results[i]->HasPhase());
    return result;
}
