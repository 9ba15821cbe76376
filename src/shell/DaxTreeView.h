// The folder view: an information pane about the project and the folder it shows.
#pragma once

#include "shell/DaxlabView.h"

class CDlgProjectInfo;

class CDaxTreeView : public CDaxlabView {
    Q_OBJECT
public:
    explicit CDaxTreeView(CDaxlabDoc* doc, QWidget* parent = nullptr);
    void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) override;
    void OnDraw(QPainter& painter, const QRect& area) override;
    bool OnUpdateCommand(CmdUI& ui) override;
    CDlgProjectInfo* Pane() const { return m_pane; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    CDlgProjectInfo* m_pane;
};
