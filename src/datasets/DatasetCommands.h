// The dataset view's commands: which are enabled for a dataset, and what each does with
// the dialogs and operations of the datasets model.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDataSet;
class COpSnapshot;

enum DatasetCommand : uint32_t {
    kCmdCombine = 32773,
    kCmdFft = 32777,
    kCmdFrequencyResponse = 32778,
    kCmdGroupDelay = 32780,
    kCmdIfft = 32781,
    kCmdImpedance = 32782,
    kCmdSplice = 32788,
    kCmdMakeChart = 32800,
    kCmdDelay = 32908,
    kCmdFilter = 32913,
    kCmdInvert = 32915,
    kCmdLimit = 32916,
    kCmdScale = 32917,
    kCmdSmooth = 32918,
    kCmdTruncate = 32920,
};

// Every command of the view, in menu order.
const std::vector<uint32_t>& DatasetCommands();
// Commands tied to a domain need a dataset of that domain; the others are always enabled.
bool IsDatasetCommandEnabled(uint32_t command, const CDataSet* dataset);
std::vector<uint32_t> EnabledDatasetCommands(const CDataSet* dataset);

// The in-place operation of a Transform or Combine command, for the view to run (it asks
// its parameters); null for other commands.
std::unique_ptr<COpSnapshot> MakeInPlaceOperation(uint32_t command, CDataSet& dataset);

// A result command (FFT, inverse FFT, group delay, frequency response, impedance, splice):
// asks its dialog, builds the operation from the answers and runs it. Answers the run's
// result (0 done), or kCommandCancelled when the dialog was cancelled or the command does
// not apply (nothing is built).
inline constexpr int kCommandCancelled = -1;
int RunResultCommand(uint32_t command, CDataSet& dataset);
