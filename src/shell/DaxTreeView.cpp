/*
 * Shows a folder's facts in a read-only pane instead of drawing them. The constructor puts the
 * pane in a scroll area; each showing or document notification then runs OnUpdate, which reads the
 * project and the resource afresh, fills the pane's strings and has it display them.
 */
#include "shell/DaxTreeView.h"

#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/NumberText.h"
#include "platform/CFormat.h"
#include "resources/CommandIds.h"
#include "shell/DlgProjectInfo.h"

CDaxTreeView::CDaxTreeView(CDaxlabDoc* doc, QWidget* parent) : CDaxlabView(doc, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // In a small window (a tiled one) the pane scrolls rather than cutting its texts.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("FolderScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pane = new CDlgProjectInfo(scroll);
    // Nothing in the pane takes input, yet it reads as plainly as a live one: a disabled
    // pane must not grey its texts out.
    QPalette palette = m_pane->palette();
    // Copies each active colour over its disabled counterpart, for every role, so that
    // setEnabled(false) below changes no colour.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Active, r));
    }
    m_pane->setPalette(palette);
    m_pane->setEnabled(false);
    scroll->setWidget(m_pane);
    layout->addWidget(scroll);
}

void CDaxTreeView::showEvent(QShowEvent* e) {
    CDaxlabView::showEvent(e);
    // The constructor cannot fill the pane, because the resource id comes from the child frame,
    // which is known only once the view sits inside it.
    OnUpdate(nullptr, 0, nullptr);
}

// The arguments are ignored: a change to any resource can alter the totals, so every call
// refreshes the whole pane.
void CDaxTreeView::OnUpdate(CDaxlabView*, uint32_t, void*) {
    CNamed* r = GetObject();
    if (!r || !m_doc) return;
    CFolder& root = m_doc->GetRootFolder();
    CDlgProjectInfo& p = *m_pane;
    p.m_docName = m_doc->GetTitle();
    p.m_folderName = r->GetName();
    // Clamped before narrowing to int: 3,000,000,000 shows as 2,147,483,647 rather than turning
    // negative.
    FormatThousands(p.m_docSize, static_cast<int>(std::min<size_t>(m_doc->GetProjectSize(), INT32_MAX)));
    FormatThousands(p.m_folderSize, static_cast<int>(std::min<size_t>(r->GetObjectSize(true), INT32_MAX)));
    root.GetDateStrings(p.m_docCreated, p.m_docLastEdited);
    r->GetDateStrings(p.m_folderCreated, p.m_folderLastEdited);
    p.m_comments = r->GetDescription();
    int drivers = 0, enclosures = 0, networks = 0;
    // The type test is what makes the static_cast valid; for any other resource the three counts
    // stay 0.
    if (r->GetType() == kTypeFolder) {
        auto& folder = static_cast<CFolder&>(*r);
        drivers = folder.CountOfType(kTypeDriver);
        enclosures = folder.CountOfType(kTypeEnclosure);
        networks = folder.CountOfType(kTypeNetwork);
    }
    p.m_drivers = CFormat("%d", drivers);
    p.m_enclosures = CFormat("%d", enclosures);
    p.m_networks = CFormat("%d", networks);
    p.Show();
}

// The pane is a child widget that paints itself, so this replaces the base's name and type text
// with nothing.
void CDaxTreeView::OnDraw(QPainter&, const QRect&) {}

bool CDaxTreeView::OnUpdateCommand(CmdUI& ui) {
    if (ui.id == kIdProperties) {
        ui.Enable(true);
        return true;
    }
    return CDaxlabView::OnUpdateCommand(ui);
}
