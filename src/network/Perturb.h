// Component perturbation: one part stepped through a range of values, the network
// calculated at each, every step's results kept under names that carry the value, and the
// first result of each step collected in one chart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNetwork;
class CSubChart;

#pragma pack(push, 1)
// "PerturbInfo".
struct PerturbInfo {
    float start = 0.0f;
    float end = 0.0f;
    int32_t points = 1;
    int32_t logarithmic = 0;  // stored and restored; the steps do not depend on it
};
#pragma pack(pop)
static_assert(sizeof(PerturbInfo) == 16);

// The record's values (its defaults when missing), with the points within 2 to 20 as the
// dialog keeps them; and its writing.
PerturbInfo LoadPerturbInfo();
void SavePerturbInfo(const PerturbInfo& info);

// Results of PerturbComponent.
enum PerturbResult : int {
    kPerturbDone = 0,
    kPerturbNothing = 1,     // no points asked for
    kPerturbNoPart = 2,      // the name matches no part
    kPerturbNotRecorded = 3, // the calculation group could not be put on the undo list
};

// Runs the whole procedure on `network` for the part named `component`.
int PerturbComponent(CNetwork& network, const std::string& component, const PerturbInfo& info);

// The components the dialog offers: the names of the parts list without the voltage
// sources, sorted.
std::vector<std::string> PerturbComponents(const CNetwork& network);
// The command with the record's values and the first component offered.
int PerturbFromRecord(CNetwork& network);

// The chart resource named `name` anywhere in the project, or a new frequency chart of that
// name and `title` in the root folder (outside the undo record). `made` tells which; null
// when the name belongs to a resource that is not a chart, or there is no project.
CSubChart* FindOrMakeNetworkChart(CNetwork& network, const std::string& name,
                                  const std::string& title, bool& made);
