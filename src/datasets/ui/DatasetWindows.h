// The dataset windows as the model reaches them: the transform and filter dialogs, the
// property sheet, and the dataset view, registered with the shell at start-up.
#pragma once

#include "datasets/DatasetDialogs.h"
#include "datasets/DatasetSheetData.h"
#include "datasets/OpFilter.h"

class QWidget;

class CQtDatasetDialogs : public CDatasetDialogs, public CFilterDialogs, public CDatasetSheet {
public:
    int Limit(LimitDialog& d) override;
    int Scale(ScaleDialog& d) override;
    int Invert(InvertDialog& d) override;
    int Truncate(TruncateDialog& d) override;
    int Smooth(SmoothDialog& d) override;
    int Delay(DelayDialog& d) override;
    int Combine(CombineDialog& d) override;
    int Impedance(ImpedanceDialog& d) override;
    int Fft(FftDialog& d) override;
    int InverseFft(InverseFftDialog& d) override;
    int Frequency(FrequencyDialog& d) override;
    int GroupDelay(GroupDelayDialog& d) override;
    int Splice(SpliceDialog& d) override;
    int Filter(FilterDialog& d) override;
    int Run(CDatasetSheetData& values) override;
};

// Installs the dialogs and the sheet, the sheet as the datasets' property editor, and the
// dataset view as their view.
void RegisterDatasetWindows();
