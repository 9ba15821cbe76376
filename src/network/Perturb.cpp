/*
 * Steps one part of a network through evenly spaced values, recalculates the response at each, and
 * charts the first result of each step. The settings come from a stored record whose point count
 * is clamped on reading. A run looks up the part, opens an operation group, finds or makes the
 * chart, and lets the calculations gather in the group while the value changes. The old value is
 * put back before the group is handed over to be run, so both outcomes leave the part as it was.
 */
#include "network/Perturb.h"

#include <algorithm>
#include <vector>

#include "charts/Chart.h"
#include "charts/SubChart.h"
#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/NumberText.h"
#include "core/ResourceClipboard.h"
#include "datasets/DataSet.h"
#include "network/Network.h"

PerturbInfo LoadPerturbInfo() {
    PerturbInfo info;
    if (CDaxlabApp* app = GetApp()) {
        PerturbInfo stored;
        // Read into a separate copy, so that a failed read leaves the defaults in info; their
        // single point then becomes 2 in the clamp.
        if (app->ReadStructure(6072, &stored, sizeof stored) == 0) info = stored;
    }
    info.points = std::clamp<int32_t>(info.points, 2, 20);
    return info;
}

void SavePerturbInfo(const PerturbInfo& info) {
    if (CDaxlabApp* app = GetApp()) app->WriteStructure(6072, &info, sizeof info);
}

CSubChart* FindOrMakeNetworkChart(CNetwork& network, const std::string& name,
                                  const std::string& title, bool& made) {
    made = false;
    CFolder* root = network.GetRoot();
    if (!root) return nullptr;
    if (CNamed* found = root->FindByName(name, true)) {
        auto* chart = dynamic_cast<CChart*>(found);
        return chart ? chart->GetSubChart() : nullptr;
    }
    auto chart = std::make_unique<CChart>();
    chart->SetName(name);
    // Kept because root takes over the chart on the next line and the unique_ptr is empty from
    // then on.
    CChart* raw = chart.get();
    root->AddChild(std::move(chart));
    CSubChart* sub = raw->GetSubChart();
    if (sub) {
        sub->SetChartType(title, kChartFrequency);
        sub->SetRoot(root);
    }
    made = true;
    return sub;
}

std::vector<std::string> PerturbComponents(const CNetwork& network) {
    std::vector<std::string> names;
    for (int i = 0; i < network.GetPartCount(); ++i)
        if (network.GetPart(i)->GetType() != kPartGenerator) names.push_back(network.GetPart(i)->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

int PerturbFromRecord(CNetwork& network) {
    const std::vector<std::string> names = PerturbComponents(network);
    if (names.empty()) return kPerturbNoPart;
    return PerturbComponent(network, names.front(), LoadPerturbInfo());
}

int PerturbComponent(CNetwork& network, const std::string& component, const PerturbInfo& info) {
    // Only exactly 0 is refused; a negative count goes on to the clamp and becomes 2.
    if (info.points == 0) return kPerturbNothing;
    const int n = std::clamp<int32_t>(info.points, 2, 20);
    ZpPassive* part = network.FindPart(component);
    if (!part) return kPerturbNoPart;

    auto group = std::make_unique<COpNamedGroup>(&network);
    group->SetNameID(4004);
    COpNamedGroup* calc = group.get();

    const std::string chartName = network.GetName() + ".Perturb." + component;
    bool made = false;
    CSubChart* chart = FindOrMakeNetworkChart(network, chartName, chartName, made);

    const double old = part->GetValue();
    std::vector<CDataSet*> results;
    for (int i = 0; i < n; ++i) {
        // The spacing is the range divided by n, so end itself is not reached: 10 to 20 in 5
        // points gives 10, 12, 14, 16, 18.
        const float v = info.start + static_cast<float>(i) * (info.end - info.start) / static_cast<float>(n);
        network.SetPartValue(part, v);
        network.CalculateResponse(*calc, results);
        std::string text;
        FormatWithPrefix(text, v, -3);
        for (size_t j = 0; j < results.size(); ++j) {
            // A second run over the same values would otherwise give two datasets one name.
            results[j]->SetName(UniqueProjectName(*results[j], results[j]->GetName() + "." + component + "=" + text));
            if (j == 0 && chart) chart->AddLine(results[j]->GetID(), results[j]->HasPhase());
        }
        // The vector is reused, and index 0 must mean the first result of the coming step.
        results.clear();
    }
    part->SetValue(old);
    // Recorded once it holds what the steps made; steps that could not calculate leave none.
    if (!calc->SubOperations().empty() && COperation::Run(std::move(group)) != kOpDone) {
        if (CDaxlabDoc* doc = network.GetDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
        return kPerturbNotRecorded;
    }
    if (CDaxlabDoc* doc = network.GetDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
    return kPerturbDone;
}
