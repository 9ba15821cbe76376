/*
 * Ties a view to a resource id inside an MDI window. SetView puts the view under this frame, and
 * the view later climbs its parents to read the id kept here.
 */
#include "shell/ChildFrame.h"

#include <QCloseEvent>

#include "shell/DaxlabView.h"
#include "shell/MainFrame.h"
#include "shell/Pictures.h"

CChildFrame::CChildFrame(CDaxlabDoc* doc, QWidget* parent) : QMdiSubWindow(parent), m_doc(doc) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(m_title));
    setWindowIcon(ProgramIcon());
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::SetObject(uint32_t id, const std::string& title) {
    m_objectId = id;
    m_title = title;
    setWindowTitle(QString::fromStdString(title));
}

// Null when the frame holds no widget or one of another class.
CDaxlabView* CChildFrame::GetView() const { return qobject_cast<CDaxlabView*>(widget()); }

void CChildFrame::SetView(CDaxlabView* view) { setWidget(view); }

void CChildFrame::closeEvent(QCloseEvent* e) {
    // Closing a document's last window closes the document, which may ask to save first.
    CMainFrame* frame = GetMainFrame();
    // Ask before the base class acts, since a refusal must leave the window open. Without a main
    // frame the window closes unasked.
    if (frame && !frame->CanCloseFrame(this)) {
        e->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(e);
    // The base class may still refuse the close, so the main frame hears of it only once the event
    // stands accepted.
    if (e->isAccepted() && frame) frame->FrameClosing(this);
}
