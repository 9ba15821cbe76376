// The view a dataset opens in: its chart, with the Calculate menu of result transforms and
// the Transform menu of in-place ones.
#pragma once

#include "charts/ui/DaxchView.h"

class CDataSet;

class CDaxDataView : public CDaxchView {
    Q_OBJECT
public:
    explicit CDaxDataView(CDaxlabDoc* doc, QWidget* parent = nullptr);

    CDataSet* GetDataSet() const;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    // Runs a command of the dataset menus: its dialog, then its operation. Answers 0 when
    // it was done, kCommandCancelled when nothing was asked for, else the failure (which
    // the user has been told about).
    int RunDatasetCommand(uint32_t id);
};
