// The program's main window: menus, tool bars and accelerators from the resource tables, the
// status bar with its readout panes and progress, the project-tree and location bars, the
// open documents and their child windows. It is the view host of every document and routes
// commands: the tree when it has the focus and a selection, then the active view, the
// document, the frame and the application.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Progress.h"
#include "platform/ViewHost.h"
#include "shell/CommandTarget.h"

class CChildFrame;
class CDaxlabDoc;
class CDaxlabView;
class CLocationBar;
class CProjectTreeBar;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMimeData;
class QPrinter;
class QProgressBar;
class QToolBar;

// The values under the mouse that the status-bar panes show.
struct LocationReadout {
    float x = 0;
    float amplitude = 0;
    float phase = 0;
    float resistance = 0;
    float equivalent = 0;  // henries when positive, farads when negative
};
LocationReadout& GetLocationReadout();
// The text of readout pane `id` (6200 to 6204); empty for any other id.
std::string LocationPaneText(uint32_t id, const LocationReadout& r);

class CMainFrame : public QMainWindow, public ViewHost, public CCommandTarget {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // ViewHost.
    void UpdateAllViews(CDaxlabDoc& doc, void* sender, uint32_t id, void* hint) override;
    int OpenResourceView(CDaxlabDoc& doc, CNamed& resource) override;
    void CloseResourceFrame(CDaxlabDoc& doc, uint32_t id) override;
    void RetitleFrames(CDaxlabDoc& doc) override;

    // Documents.
    CDaxlabDoc* NewDocument();
    CDaxlabDoc* OpenDocumentFile(const std::string& path);
    bool SaveDocument(CDaxlabDoc& doc, bool askPath);
    // Asks to save a modified document; false when the user cancels (or saving failed).
    bool SaveModified(CDaxlabDoc& doc);
    bool CloseDocument(CDaxlabDoc& doc);
    const std::vector<std::unique_ptr<CDaxlabDoc>>& Documents() const { return m_docs; }
    CDaxlabDoc* ActiveDocument() const;
    CChildFrame* ActiveChildFrame() const;
    CDaxlabView* ActiveView() const;
    std::vector<CChildFrame*> FramesOf(const CDaxlabDoc& doc) const;
    bool CanCloseFrame(CChildFrame* frame);
    void FrameClosing(CChildFrame* frame);

    // Commands.
    bool RouteCommand(uint32_t id);
    // The update pass over every command; answers the state of one.
    void UpdateCommandUI();
    CmdUI QueryCommand(uint32_t id);
    void UpdateMenuActions(QMenu* menu);
    QAction* Action(uint32_t id);
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    void SetResourceToolbar(CDaxlabView* view);
    uint32_t ResourceBarId() const { return m_resourceBarId; }

    // Progress: only the outermost of nested levels shows.
    void BeginProgress(const std::string& message, int range);
    void SetProgress(int position);
    void StepProgress();
    void EndProgress();
    int ProgressDepth() const { return m_progressDepth; }
    QProgressBar* ProgressControl() const { return m_progress; }
    QLabel* MessagePane() const { return m_messagePane; }
    ProgressSink& Progress() { return m_sink; }
    void UpdateLocationPanes();
    QLabel* Pane(uint32_t id) const;

    // The recent-file list (4 entries, newest first).
    const std::vector<std::string>& RecentFiles() const { return m_recent; }
    void AddRecentFile(const std::string& path);
    void LoadRecentFiles();
    void SaveRecentFiles();

    CProjectTreeBar* TreeBar() const { return m_treeBar; }
    CLocationBar* LocationBar() const { return m_locationBar; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QPrinter& Printer();
    // Opens every local file of a drop on the window as a project; answers how many opened.
    int OpenDroppedFiles(const QMimeData& mime);
    // The bars' layout and the window's own size and place, kept in the settings.
    void SaveBarState();
    void LoadBarState();
    // The smallest child window in which a view can still be used.
    static constexpr int kUsableFrameWidth = 360;
    static constexpr int kUsableFrameHeight = 260;
    // Lays the open windows over each other, a title bar apart, each at a usable size.
    void CascadeFrames();
    // Lays the open windows side by side in a grid, each at a usable size.
    void TileFrames();
    // The size a new child window opens at.
    QSize NewFrameSize() const;
    // num/den of the workspace, at least the usable size.
    QSize UsableSize(int num, int den) const;
    // Where the index-th of a cascade of windows of `size` goes.
    QPoint CascadePosition(int index, QSize size) const;
    // Adds the open windows to the Window menu, the active one checked.
    void FillWindowList(QMenu* menu);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    // An accelerator acts on the commands' state at its key press, not at the last idle pass.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    class Sink : public ProgressSink {
    public:
        explicit Sink(CMainFrame& f) : frame(f) {}
        void Begin(const std::string& message, int range) override { frame.BeginProgress(message, range); }
        void Set(int position) override { frame.SetProgress(position); }
        void End() override { frame.EndProgress(); }
        CMainFrame& frame;
    };

    void BuildActions();
    void BuildMenus(uint32_t menuId);
    void FillRecentMenu(QMenu* menu);
    void OnSubWindowActivated();
    void UpdateFrameTitle();
    bool DocCommand(CDaxlabDoc& doc, uint32_t id);
    bool DocUpdate(CDaxlabDoc& doc, CmdUI& ui);
    bool AppCommand(uint32_t id);
    bool AppUpdate(CmdUI& ui);
    bool TreeRoutes(uint32_t id) const;
    void ToggleBar(uint32_t id);
    void DestroyDocument(CDaxlabDoc* doc);
    CChildFrame* CreateFrame(CDaxlabDoc& doc, CNamed& resource);
    // Turns a window to the project's root folder (the folder view).
    void ShowRootIn(CChildFrame& frame);

    std::vector<std::unique_ptr<CDaxlabDoc>> m_docs;
    QMdiArea* m_mdi;
    std::map<uint32_t, QAction*> m_actions;
    uint32_t m_resourceBarId = 0;
    CLocationBar* m_locationBar;
    CProjectTreeBar* m_treeBar;
    QToolBar* m_mainToolBar;
    QToolBar* m_resourceToolBar;
    QProgressBar* m_progress;
    QLabel* m_messagePane;
    std::map<uint32_t, QLabel*> m_panes;
    int m_progressDepth = 0;
    Sink m_sink{*this};
    std::unique_ptr<QPrinter> m_printer;
    std::vector<std::string> m_recent;
    uint32_t m_menuId = 0;
    int m_newCount = 0;
    int m_placedFrames = 0;
    std::set<int> m_acceleratorKeys;
    bool m_closingAll = false;
};

// The one main frame, or null.
CMainFrame* GetMainFrame();
