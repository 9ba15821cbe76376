// The enclosure view: the enclosure's chart, the five response switches and the box
// calculators.
#pragma once

#include "charts/ui/DaxchView.h"

class CEnclosure;

class CDaxEnclView : public CDaxchView {
    Q_OBJECT
public:
    using CDaxchView::CDaxchView;

    CEnclosure* GetEnclosure() const;
    void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) override;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    // Flips "EnclosureInfo" bit `bit` and recalculates the enclosure as one undoable step.
    void ToggleResponse(int bit);
    // The calculator of command 32795, 32796, 32792 or 32793 for this enclosure.
    void RunCalculator(uint32_t command);
};
