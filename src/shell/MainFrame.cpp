/*
 * Runs the main window: it owns the open documents, shows their resources in child windows and
 * sends each command to whoever handles it. RouteCommand tries the focused tree, the active view,
 * the document, the frame and then the application; QueryCommand asks in the same order for a
 * command's state, which UpdateCommandUI applies to the shared actions. OnSubWindowActivated
 * brings the menus, titles and tree in line with the active child. A document goes with its last
 * child window: FrameClosing notices that window, and DestroyDocument drops the document after the
 * window is destroyed.
 */
#include "shell/MainFrame.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/NumberText.h"
#include "core/Operation.h"
#include "core/ResourceClipboard.h"
#include "platform/CFormat.h"
#include "platform/ClipboardStore.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "resources/Strings.h"
#include "shell/AboutDlg.h"
#include "shell/ChildFrame.h"
#include "shell/CommandHooks.h"
#include "shell/DaxlabView.h"
#include "shell/LocationBar.h"
#include "shell/MenuBuilder.h"
#include "shell/Pictures.h"
#include "shell/ProjectTreeBar.h"
#include "shell/SplashWindow.h"
#include "shell/ViewTemplates.h"
#include "shell/ZcTreeCtrl.h"

namespace {
// Set by the constructor and cleared by the destructor, so GetMainFrame gives null when no frame
// exists.
CMainFrame* g_frame = nullptr;
constexpr const char* kRecentSection = "Recent File List";
// The panes' order from left to right. Each id also names the string whose width sets the pane's
// minimum width. 6205 is only a gap: it has no frame and UpdateLocationPanes writes no text to it.
const uint32_t kPaneIds[] = {6204, 6200, 6201, 6205, 6202, 6203};

// DocCommand and DocUpdate both ask this, so a command added here becomes enabled and carried out
// together.
bool IsNewResourceCommand(uint32_t id) {
    switch (id) {
        case kIdNewChart:
        case kIdNewDriver:
        case kIdNewEnclosure:
        case kIdNewFolder:
        case kIdNewNetwork:
        case kIdNewSignal:
            return true;
        default:
            return false;
    }
}
}  // namespace

CMainFrame* GetMainFrame() { return g_frame; }

LocationReadout& GetLocationReadout() {
    static LocationReadout readout;
    return readout;
}

// An id without a case gives an empty text. In 6202 the sign is shown as a letter after the
// magnitude: a negative value ends in F, a positive one in H, and zero has neither. In 6204 the
// other precision starts above 1000, not at it.
std::string LocationPaneText(uint32_t id, const LocationReadout& r) {
    std::string text;
    switch (id) {
        case 6204: FormatWithPrefix(text, r.x, r.x > 1000 ? 0 : -4); break;
        case 6200: FormatWithPrefix(text, r.amplitude, -5); break;
        case 6201: FormatWithPrefix(text, r.phase, -3); break;
        case 6202:
            FormatWithPrefix(text, std::fabs(r.equivalent), -3);
            if (r.equivalent < 0) text += "F";
            else if (r.equivalent > 0) text += "H";
            break;
        case 6203: FormatWithPrefix(text, r.resistance, -3); break;
        default: break;
    }
    return text;
}

CMainFrame::CMainFrame() {
    g_frame = this;
    setWindowTitle("Calvenor");
    setWindowIcon(ProgramIcon());
    setObjectName("MainFrame");
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    resize(1000, 700);
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { OnSubWindowActivated(); });

    BuildActions();

    m_mainToolBar = addToolBar(QString::fromStdString(LoadString(13018)));
    // saveState and restoreState recognise bars by their object names, so changing one makes a
    // stored layout lose that bar's place.
    m_mainToolBar->setObjectName("GeneralTools");
    for (uint32_t id : GetToolbar(128)) {
        if (id == 0) m_mainToolBar->addSeparator();
        else m_mainToolBar->addAction(Action(id));
    }
    m_resourceToolBar = addToolBar(QString::fromStdString(LoadString(13017)));
    m_resourceToolBar->setObjectName("ResourceTools");
    m_resourceToolBar->hide();

    QStatusBar* bar = statusBar();
    m_messagePane = new QLabel(bar);
    bar->addWidget(m_messagePane, 1);
    for (uint32_t id : kPaneIds) {
        auto* pane = new QLabel(bar);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromStdString(LoadString(id))) + 8);
        pane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (id != 6205) pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panes[id] = pane;
        bar->addPermanentWidget(pane);
    }
    // The progress bar is a child of the status bar but is not added to its layout. It can
    // therefore lie over the message pane, at the place BeginProgress gives it.
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName("progress12344");
    m_progress->setTextVisible(false);
    m_progress->setGeometry(50, 0, 0, 10);
    m_progress->hide();

    CSplashWindow::ShowSplashScreen(this);

    m_treeBar = new CProjectTreeBar(this);
    m_treeBar->setWindowTitle(QString::fromStdString(LoadString(6076)));
    m_treeBar->Tree()->SetOwner([this](uint32_t id) { RouteCommand(id); });
    addDockWidget(Qt::LeftDockWidgetArea, m_treeBar);
    m_treeBar->SetSize(m_treeBar->BarWidth(), m_treeBar->BarHeight());
    m_locationBar = new CLocationBar(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_locationBar);
    m_locationBar->hide();

    // The order matters here. BuildMenus fills the recent files from m_recent and ends in
    // UpdateCommandUI, which uses the tree bar, the location bar and the panes, so all of these
    // must exist. LoadBarState comes after the bars are made because restoreState can only place
    // bars that are already there.
    LoadRecentFiles();
    BuildMenus(128);
    LoadBarState();
    setAcceptDrops(true);

    // Bars and windows made after the splash must not cover it.
    if (CSplashWindow* splash = CSplashWindow::Current()) splash->raise();

    qApp->installEventFilter(this);

    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] {
        // The timer keeps tool-bar buttons and panes current when no menu is opened; a hidden
        // window skips the work.
        if (isVisible()) UpdateCommandUI();
    });
    idle->start(250);
}

// The frame withdraws as view host and progress sink only where it is still the registered one, so
// a successor's registration is left alone. The tree is emptied before m_docs because it points at
// a document's root folder.
CMainFrame::~CMainFrame() {
    if (GetViewHost() == this) SetViewHost(nullptr);
    if (GetProgressSink() == &m_sink) SetProgressSink(nullptr);
    // Views go before their documents.
    for (QMdiSubWindow* w : m_mdi->subWindowList()) delete w;
    m_treeBar->UpdateTree(nullptr, 0, nullptr);
    m_docs.clear();
    if (g_frame == this) g_frame = nullptr;
}

// There is one QAction per command id, made on first demand and shared by menus, tool bars and
// shortcuts, so setting its state once updates them all. The "baseText" property holds the caption
// that Apply returns to when a command's state brings no text of its own; code that changes the
// caption for good must change the property too, as FillRecentMenu does.
QAction* CMainFrame::Action(uint32_t id) {
    auto it = m_actions.find(id);
    if (it != m_actions.end()) return it->second;
    auto* a = new QAction(QString::fromStdString(CommandText(id)), this);
    a->setData(static_cast<uint>(id));
    a->setIcon(CommandIcon(id));
    a->setIconVisibleInMenu(false);
    a->setProperty("baseText", a->text());
    // A command's string is its prompt for the status bar, then after a line break its tip.
    const QString prompt = QString::fromStdString(LoadString(id));
    if (!prompt.isEmpty()) {
        const qsizetype br = prompt.indexOf('\n');
        // A string "Saves the project\nSave" gives the first part to the status bar and "Save" to
        // the tool tip; without a line break both show the whole string.
        a->setStatusTip(br < 0 ? prompt : prompt.left(br));
        a->setToolTip(br < 0 ? prompt : prompt.mid(br + 1));
    }
    connect(a, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    addAction(a);  // shortcuts work whichever menu shows
    m_actions[id] = a;
    return a;
}

// The keys are gathered per command first because setShortcuts replaces an action's whole list:
// setting them one by one would leave only the last. The combined key codes are kept for
// eventFilter, which refreshes the command states for these keys.
void CMainFrame::BuildActions() {
    std::map<uint32_t, QList<QKeySequence>> keys;
    for (const Accelerator& acc : GetAccelerators(128)) {
        QKeySequence key(acc.key);
        keys[acc.command].append(key);
        if (!key.isEmpty()) m_acceleratorKeys.insert(key[0].toCombined());
    }
    for (const auto& [id, list] : keys) {
        QAction* a = Action(id);
        a->setShortcuts(list);
        a->setShortcutContext(Qt::WindowShortcut);
    }
}

// Entry i uses the command kIdFileMru1 + i, which OnCommand turns back into an index. An empty
// list still shows the first slot's action as a placeholder, and OnUpdateCommand disables it
// because index 0 is not below a size of 0.
void CMainFrame::FillRecentMenu(QMenu* menu) {
    if (m_recent.empty()) {
        QAction* a = Action(kIdFileMru1);
        a->setText("Recent File");
        a->setProperty("baseText", "Recent File");
        menu->addAction(a);
        return;
    }
    for (size_t i = 0; i < m_recent.size(); ++i) {
        QAction* a = Action(kIdFileMru1 + static_cast<uint32_t>(i));
        QString text = QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(m_recent[i]));
        a->setText(text);
        a->setProperty("baseText", text);
        menu->addAction(a);
    }
}

void CMainFrame::BuildMenus(uint32_t menuId) {
    // Asking for the menu already shown does nothing, so callers can ask at each activation.
    // SaveRecentFiles sets m_menuId to 0 to get past this test.
    if (menuId == m_menuId) return;
    m_menuId = menuId;
    // The old menus go once control is back in the loop: one of them may be delivering the
    // very command that changed the menu bar.
    for (QMenu* old : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        menuBar()->removeAction(old->menuAction());
        old->deleteLater();
    }
    BuildMenuBar(menuBar(), menuId, [this](uint32_t id) { return Action(id); },
                 [this](QMenu* menu) { FillRecentMenu(menu); });
    for (QAction* top : menuBar()->actions()) {
        QMenu* m = top->menu();
        if (!m) continue;
        connect(m, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        // The menu that holds the Cascade command is taken for the window menu, and its list of
        // windows is made anew each time it opens.
        if (m->actions().contains(Action(kIdWindowCascade))) {
            connect(m, &QMenu::aboutToShow, this, [this, m] { FillWindowList(m); });
        }
    }
    UpdateCommandUI();
}

// Entries made here carry the "windowEntry" property, so the next opening removes just these and
// leaves the menu's fixed commands. They are not in m_actions and do not pass through
// RouteCommand. Ampersands in titles are doubled to show as such and not become mnemonics.
void CMainFrame::FillWindowList(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->property("windowEntry").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    }
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (windows.isEmpty()) return;
    QAction* sep = menu->addSeparator();
    sep->setProperty("windowEntry", true);
    QMdiSubWindow* active = ActiveChildFrame();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        QString title = w->windowTitle();
        title.replace('&', "&&");
        // The first nine take their number as mnemonic.
        QAction* a = menu->addAction(i < 9 ? QString("&%1 %2").arg(i + 1).arg(title) : QString("%1 %2").arg(i + 1).arg(title));
        a->setProperty("windowEntry", true);
        a->setCheckable(true);
        a->setChecked(w == active);
        // The window can be closed while its entry still exists; the QPointer then turns null and
        // the click activates nothing.
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) m_mdi->setActiveSubWindow(target);
            OnSubWindowActivated();
        });
    }
}

QSize CMainFrame::NewFrameSize() const {
    // Two thirds of the workspace, but never below what a view needs to be used, nor above
    // the workspace itself.
    return UsableSize(2, 3);
}

// Returns num/den of the workspace, held between the usable minimum and the workspace size. The
// upper bound is raised to the minimum when the workspace is smaller, because std::clamp requires
// its low bound not to exceed its high one. If the minimum were 400, a workspace 300 wide would
// give clamp(200, 400, 400) = 400 for two thirds.
QSize CMainFrame::UsableSize(int num, int den) const {
    const QSize area = m_mdi->viewport()->size();
    // A workspace smaller than that (one not laid out yet) does not shrink the window.
    const int w = std::clamp(area.width() * num / den, kUsableFrameWidth, std::max(kUsableFrameWidth, area.width()));
    const int h = std::clamp(area.height() * num / den, kUsableFrameHeight, std::max(kUsableFrameHeight, area.height()));
    return QSize(w, h);
}

void CMainFrame::CascadeFrames() {
    QList<QMdiSubWindow*> windows;
    // StackingOrder lists the lowest window first, so raising them in turn keeps the stacking and
    // leaves the topmost window last in the cascade.
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (!w->isHidden() && !w->isMinimized()) windows.push_back(w);
    }
    if (windows.isEmpty()) return;
    // Each window keeps a usable size.
    const QSize size = UsableSize(3, 4);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* win = windows[i];
        if (win->isMaximized()) win->showNormal();
        win->setGeometry(QRect(CascadePosition(static_cast<int>(i), size), size));
        win->raise();
    }
}

void CMainFrame::TileFrames() {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (!w->isHidden() && !w->isMinimized()) windows.push_back(w);
    }
    if (windows.isEmpty()) return;
    const int n = static_cast<int>(windows.size());
    // The grid is as near to square as the count allows. Five windows give 3 columns and (5 + 2) /
    // 3 = 2 rows; the window with index 4 then lands in column 1 of row 1, and the last cell stays
    // empty.
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + cols - 1) / cols;
    const QSize area = m_mdi->viewport()->size();
    // Side by side, never smaller than usable: past that the workspace scrolls.
    const int w = std::max(kUsableFrameWidth, area.width() / cols);
    const int h = std::max(kUsableFrameHeight, area.height() / rows);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* win = windows[i];
        if (win->isMaximized()) win->showNormal();
        win->setGeometry((i % cols) * w, (i / cols) * h, w, h);
    }
}

QPoint CMainFrame::CascadePosition(int index, QSize size) const {
    // One title bar down and right per window, starting over at the corner when the next
    // would reach out of the workspace.
    const QSize area = m_mdi->viewport()->size();
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    // Counts the positions that fit in both directions. In a workspace of 1000 by 700, windows of
    // 666 by 466 and a step of 28 leave room for 11 and 8 steps, so 8 + 1 = 9 positions, and index
    // 9 is back at the corner. A window larger than the workspace gives 1, which keeps the modulus
    // from being zero or negative.
    const int room = std::max(1, std::min((area.width() - size.width()) / step, (area.height() - size.height()) / step) + 1);
    const int k = index % room;
    return QPoint(k * step, k * step);
}

CDaxlabDoc* CMainFrame::ActiveDocument() const {
    CChildFrame* f = ActiveChildFrame();
    return f ? f->GetDocument() : nullptr;
}

// The active document, view, menus and command routing all rest on this result. It is null only if
// the workspace holds no CChildFrame at all.
CChildFrame* CMainFrame::ActiveChildFrame() const {
    if (auto* f = qobject_cast<CChildFrame*>(m_mdi->activeSubWindow())) return f;
    // Without window activation (no focus, as under a test) the newest window counts.
    QList<QMdiSubWindow*> list = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (auto* f = qobject_cast<CChildFrame*>(*it)) return f;
    }
    return nullptr;
}

CDaxlabView* CMainFrame::ActiveView() const {
    CChildFrame* f = ActiveChildFrame();
    return f ? f->GetView() : nullptr;
}

// Frames that FrameClosing has marked are left out even if the workspace still lists them, so the
// tests for a document's last window count only those that stay.
std::vector<CChildFrame*> CMainFrame::FramesOf(const CDaxlabDoc& doc) const {
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        auto* f = qobject_cast<CChildFrame*>(w);
        if (f && f->GetDocument() == &doc && !f->property("closing").toBool()) frames.push_back(f);
    }
    return frames;
}

// Repeating this for the same child is harmless, so code that activates a window also calls it
// directly and does not rely on the signal. With no child window the plain menu 128 is used, and a
// child whose view has no object gets the folder menu.
void CMainFrame::OnSubWindowActivated() {
    CChildFrame* f = ActiveChildFrame();
    CDaxlabView* view = f ? f->GetView() : nullptr;
    if (view) view->OnActivateView(true);
    CNamed* r = view ? view->GetObject() : nullptr;
    BuildMenus(f ? TemplateMenuForType(r ? r->GetType() : kTypeFolder) : 128);
    UpdateFrameTitle();
    CDaxlabDoc* doc = ActiveDocument();
    m_treeBar->OnUpdateCmdUI(doc);
    // The tree's first fill names the root after the document: the titles follow.
    if (doc) {
        for (CChildFrame* frame : FramesOf(*doc)) {
            if (CNamed* res = doc->FindObject(frame->GetObjectId())) {
                frame->SetObject(frame->GetObjectId(), doc->GetFrameTitle(*res));
            }
        }
    }
}

// Id 0 means that everything may have changed and retitles all the document's frames; another id
// retitles only the frames showing that resource. Every view of the document is told in either
// case. The sender must be null or a CDaxlabView pointer, since it is cast back from void without
// a check. The tree changes only for the active document, because it shows that one alone.
void CMainFrame::UpdateAllViews(CDaxlabDoc& doc, void* sender, uint32_t id, void* hint) {
    if (&doc == ActiveDocument()) m_treeBar->UpdateTree(&doc, id, hint);
    for (CChildFrame* f : FramesOf(doc)) {
        // Titles follow renames (a full rebuild renames the root after the document).
        if (id == 0 || f->GetObjectId() == id) {
            if (CNamed* r = doc.FindObject(f->GetObjectId())) f->SetObject(f->GetObjectId(), doc.GetFrameTitle(*r));
        }
        if (CDaxlabView* v = f->GetView()) v->OnUpdate(static_cast<CDaxlabView*>(sender), id, hint);
    }
}

// A resource already on show has its window activated instead of getting a second one. The
// new-window command calls CreateFrame directly to get round this. A new frame is activated before
// its view's first OnUpdate, so menus and tree already match it by then.
int CMainFrame::OpenResourceView(CDaxlabDoc& doc, CNamed& resource) {
    for (CChildFrame* f : FramesOf(doc)) {
        if (f->GetObjectId() == resource.GetID()) {
            m_mdi->setActiveSubWindow(f);
            return 1;
        }
    }
    CChildFrame* frame = CreateFrame(doc, resource);
    CDaxlabView* view = frame->GetView();
    m_mdi->setActiveSubWindow(frame);
    // Under a platform without activation the signal may not come: do its work here.
    OnSubWindowActivated();
    view->OnUpdate(nullptr, 0, nullptr);
    return 1;
}

CChildFrame* CMainFrame::CreateFrame(CDaxlabDoc& doc, CNamed& resource) {
    auto* frame = new CChildFrame(&doc);
    frame->SetObject(resource.GetID(), doc.GetFrameTitle(resource));
    frame->SetView(CreateViewForType(resource.GetType(), &doc));
    m_mdi->addSubWindow(frame);
    // Inside the workspace, cascaded from the last one placed.
    const QSize size = NewFrameSize();
    // m_placedFrames only grows; CascadePosition wraps it round to the corner.
    frame->setGeometry(QRect(CascadePosition(m_placedFrames++, size), size));
    frame->show();
    return frame;
}

void CMainFrame::CloseResourceFrame(CDaxlabDoc& doc, uint32_t id) {
    std::vector<CChildFrame*> frames = FramesOf(doc);
    for (CChildFrame* f : frames) {
        if (f->GetObjectId() != id) continue;
        // Closing a project's last window would close the project, with a save prompt in
        // the middle of the change that asked for it: the window shows the root instead.
        if (frames.size() == 1) ShowRootIn(*f);
        else f->close();
        return;
    }
}

void CMainFrame::ShowRootIn(CChildFrame& frame) {
    CDaxlabDoc* doc = frame.GetDocument();
    if (!doc) return;
    // The old view may be the very one whose command deleted its resource: it goes once
    // control is back in the loop.
    if (CDaxlabView* old = frame.GetView()) {
        CDaxlabApp* app = GetApp();
        // The application's pointer to the view is dropped now, since the view will be deleted
        // from the event loop and the pointer would then dangle.
        if (app && app->GetActiveResourceView() == old) app->SetActiveResourceView(nullptr);
        frame.SetView(nullptr);
        old->hide();
        old->deleteLater();
    }
    CFolder& root = doc->GetRootFolder();
    frame.SetObject(root.GetID(), doc->GetFrameTitle(root));
    CDaxlabView* view = CreateViewForType(kTypeFolder, doc);
    frame.SetView(view);
    view->show();
    if (ActiveChildFrame() == &frame) OnSubWindowActivated();
    view->OnUpdate(nullptr, 0, nullptr);
}

void CMainFrame::RetitleFrames(CDaxlabDoc& doc) {
    for (CChildFrame* f : FramesOf(doc)) {
        if (CNamed* r = doc.FindObject(f->GetObjectId())) f->SetObject(f->GetObjectId(), doc.GetFrameTitle(*r));
    }
    if (&doc == ActiveDocument()) m_treeBar->UpdateTree(&doc, 0, nullptr);
    UpdateFrameTitle();
}

// The document joins m_docs before its window opens, so it has its owner by the time views use it.
// The counter is not reset when documents close, so the titles run Calvtl1, Calvtl2 and so on
// without repeating within one frame's life.
CDaxlabDoc* CMainFrame::NewDocument() {
    auto doc = std::make_unique<CDaxlabDoc>();
    doc->SetTitle(CFormat("Calvtl%d", ++m_newCount));
    CDaxlabDoc* raw = doc.get();
    m_docs.push_back(std::move(doc));
    OpenResourceView(*raw, raw->GetRootFolder());
    return raw;
}

CDaxlabDoc* CMainFrame::OpenDocumentFile(const std::string& path) {
    // The absolute path lets a relative and a full spelling of one file match a document already
    // open, which is then brought to the front instead of being loaded twice. Symbolic links are
    // not resolved, so a file reached through one counts as another file.
    std::string full = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    for (const auto& d : m_docs) {
        if (d->GetPathName() == full) {
            std::vector<CChildFrame*> frames = FramesOf(*d);
            if (!frames.empty()) m_mdi->setActiveSubWindow(frames.front());
            return d.get();
        }
    }
    auto doc = std::make_unique<CDaxlabDoc>();
    // A failed load leaves no trace: the document is dropped here, before it enters m_docs or the
    // recent files. The null result tells OnCommand to take the file off its list.
    if (!doc->OnOpenDocument(full)) return nullptr;
    doc->SetPathName(full);
    doc->SetModifiedFlag(false);
    CDaxlabDoc* raw = doc.get();
    m_docs.push_back(std::move(doc));
    AddRecentFile(full);
    OpenResourceView(*raw, raw->GetRootFolder());
    return raw;
}

// Returns false both when the user backs out of the file dialog and when writing fails, so
// SaveModified keeps the document open in either case. The dialog starts from the present path, or
// from the title if there is none yet.
bool CMainFrame::SaveDocument(CDaxlabDoc& doc, bool askPath) {
    std::string path = doc.GetPathName();
    if (askPath || path.empty()) {
        UserInterface* ui = GetUserInterface();
        std::string chosen = path.empty() ? doc.GetTitle() : path;
        if (!ui || !ui->ChooseSaveFile(".cvd", LoadString(13007), chosen) || chosen.empty()) return false;
        path = chosen;
    }
    if (!doc.OnSaveDocument(path)) return false;
    AddRecentFile(doc.GetPathName());
    return true;
}

// True means that the document may be closed: it was unmodified, was saved, or the user chose to
// drop the changes. Cancel and an unsuccessful save both give false.
bool CMainFrame::SaveModified(CDaxlabDoc& doc) {
    if (!doc.IsModified()) return true;
    UserInterface::Answer a = ShowMessage(CFormat(LoadString(13008).c_str(), doc.GetTitle().c_str()),
                                          UserInterface::kWarning, UserInterface::kYesNoCancel);
    if (a == UserInterface::kAnswerCancel) return false;
    if (a == UserInterface::kAnswerNo) return true;
    return SaveDocument(doc, false);
}

// Only a document's last window asks about saving. While m_closingAll is set, CloseDocument or
// closeEvent has already asked, and a second prompt per window is avoided.
bool CMainFrame::CanCloseFrame(CChildFrame* frame) {
    if (m_closingAll) return true;
    CDaxlabDoc* doc = frame->GetDocument();
    if (!doc || FramesOf(*doc).size() > 1) return true;
    return SaveModified(*doc);
}

void CMainFrame::FrameClosing(CChildFrame* frame) {
    CDaxlabDoc* doc = frame->GetDocument();
    // The mark must be set before the count below: if the workspace still lists this frame,
    // FramesOf would otherwise return it and the document would never seem to lose its last
    // window.
    frame->setProperty("closing", true);
    // The window may already have left the area's list: count the others.
    bool last = doc && FramesOf(*doc).empty();
    if (CDaxlabView* v = frame->GetView()) {
        CDaxlabApp* app = GetApp();
        if (app && app->GetActiveResourceView() == v) app->SetActiveResourceView(nullptr);
    }
    if (last) {
        // The tree lets go of the root now; the document goes once its windows are gone.
        if (m_treeBar->Tree()->GetRoot() == &doc->GetRootFolder()) m_treeBar->UpdateTree(nullptr, 0, nullptr);
        connect(frame, &QObject::destroyed, this, [this, doc] { DestroyDocument(doc); });
    }
}

// Runs when a document's last frame has been destroyed. The pointer is compared with the entries
// of m_docs before it is used, so a document that has already gone is passed over.
void CMainFrame::DestroyDocument(CDaxlabDoc* doc) {
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        if (it->get() == doc) {
            if (m_treeBar->Tree()->GetRoot() == &doc->GetRootFolder()) m_treeBar->UpdateTree(nullptr, 0, nullptr);
            m_docs.erase(it);
            break;
        }
    }
    m_treeBar->OnUpdateCmdUI(ActiveDocument());
    if (m_mdi->subWindowList().isEmpty()) BuildMenus(128);
    UpdateFrameTitle();
}

// Asks once and then closes the windows without further prompts. FramesOf returns its own list, so
// windows leaving the workspace do not disturb the loop. The document itself is removed through
// FrameClosing and DestroyDocument once its windows are destroyed.
bool CMainFrame::CloseDocument(CDaxlabDoc& doc) {
    if (!SaveModified(doc)) return false;
    m_closingAll = true;
    for (CChildFrame* f : FramesOf(doc)) f->close();
    m_closingAll = false;
    return true;
}

void CMainFrame::LoadRecentFiles() {
    m_recent.clear();
    SettingsStore* store = GetSettingsStore();
    if (!store) return;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string p = store->GetString(kRecentSection, CFormat("File%d", i), "");
        if (!p.empty()) m_recent.push_back(p);
    }
}

// A path already listed moves to the front: adding C to A, B, C gives C, A, B. The comparison is
// by exact text, which is why OpenDocumentFile passes the absolute path. Beyond kRecentFileCount
// the oldest entry drops off.
void CMainFrame::AddRecentFile(const std::string& path) {
    if (path.empty()) return;
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), path), m_recent.end());
    m_recent.insert(m_recent.begin(), path);
    if (m_recent.size() > static_cast<size_t>(kRecentFileCount)) m_recent.resize(kRecentFileCount);
    SaveRecentFiles();
}

void CMainFrame::SaveRecentFiles() {
    if (SettingsStore* store = GetSettingsStore()) {
        // All slots are written, the unused ones with an empty string, so an entry taken off the
        // list does not come back from the store at the next start.
        for (int i = 0; i < kRecentFileCount; ++i) {
            store->SetString(kRecentSection, CFormat("File%d", i + 1),
                             i < static_cast<int>(m_recent.size()) ? m_recent[i] : std::string());
        }
    }
    // Clearing m_menuId makes BuildMenus rebuild the same menu, so that the recent entries are
    // filled in again.
    uint32_t menu = m_menuId;
    m_menuId = 0;
    BuildMenus(menu);
}

// RouteCommand and QueryCommand share this test, so a command goes to the tree exactly when its
// state was computed for the tree.
bool CMainFrame::TreeRoutes(uint32_t id) const {
    return CProjectTreeBar::IsTreeCommand(id) && m_treeBar->IsTreeFocused() && m_treeBar->GetSelectedObject();
}

// The first receiver that reports the command as handled ends the search, so a view can take over
// a command that the document or frame would also accept. QueryCommand must keep the same order,
// or an item would show the state of one receiver and run another. False means that nobody took
// it.
bool CMainFrame::RouteCommand(uint32_t id) {
    if (TreeRoutes(id)) {
        m_treeBar->Tree()->OnCommand(id);
        return true;
    }
    if (CDaxlabView* view = ActiveView(); view && view->OnCommand(id)) return true;
    if (CDaxlabDoc* doc = ActiveDocument(); doc && DocCommand(*doc, id)) return true;
    if (OnCommand(id)) return true;
    return AppCommand(id);
}

CmdUI CMainFrame::QueryCommand(uint32_t id) {
    CmdUI ui(id);
    if (TreeRoutes(id)) {
        // The tree needs no further check for its commands except Paste, which depends on a
        // resource being on the clipboard.
        ui.Enable(id != kIdEditPaste || (GetClipboardStore() && GetClipboardStore()->Has(kResourceClipboardFormat)));
        return ui;
    }
    if (CDaxlabView* view = ActiveView(); view && view->OnUpdateCommand(ui)) return ui;
    if (CDaxlabDoc* doc = ActiveDocument(); doc && DocUpdate(*doc, ui)) return ui;
    if (OnUpdateCommand(ui)) return ui;
    AppUpdate(ui);
    return ui;
}

namespace {
void Apply(QAction* a, const CmdUI& ui) {
    // A command that no receiver answered counts as disabled, even if its enabled flag is set.
    a->setEnabled(ui.handled && ui.enabled);
    if (ui.checkable) {
        a->setCheckable(true);
        a->setChecked(ui.checked);
    }
    QString text = ui.textSet ? QString::fromStdString(ui.text) : a->property("baseText").toString();
    // This runs several times a second for each action, so the text is written only when it
    // differs, which spares menus and tool bars needless change signals.
    if (a->text() != text) a->setText(text);
}
}  // namespace

void CMainFrame::UpdateFrameTitle() {
    CChildFrame* child = ActiveChildFrame();
    CDaxlabDoc* doc = child ? child->GetDocument() : nullptr;
    QString title = "Calvenor";
    // A maximised child window shows its own title beside the program's in brackets.
    if (child && child->isMaximized()) title += " - [" + child->windowTitle() + "]";
    else if (doc) title += " - " + QString::fromStdString(doc->GetTitle());
    if (windowTitle() != title) setWindowTitle(title);
}

// Besides the timer, this runs when a menu opens, when the menu bar is rebuilt and when a shortcut
// key is pressed. The update handlers it reaches must therefore be quick and free of side effects.
void CMainFrame::UpdateCommandUI() {
    UpdateFrameTitle();
    for (auto& [id, action] : m_actions) Apply(action, QueryCommand(id));
    m_treeBar->OnUpdateCmdUI(ActiveDocument());
    m_locationBar->OnUpdateCmdUI();
    UpdateLocationPanes();
}

// The id comes from each action's data and not from m_actions, so this also serves menus whose
// actions were made elsewhere, as long as they carry their command id.
void CMainFrame::UpdateMenuActions(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) UpdateMenuActions(a->menu());
        else if (!a->isSeparator()) Apply(a, QueryCommand(a->data().toUInt()));
    }
}

// True means that the command belongs to the document, not that it succeeded: a cancelled save
// still returns true, which keeps the frame and the application from trying the command again.
bool CMainFrame::DocCommand(CDaxlabDoc& doc, uint32_t id) {
    switch (id) {
        case kIdFileSave: SaveDocument(doc, false); return true;
        case kIdFileSaveAs: SaveDocument(doc, true); return true;
        case kIdFileClose: CloseDocument(doc); return true;
        case kIdEditUndo: doc.OnEditUndo(); return true;
        case kIdEditRedo: doc.OnEditRedo(); return true;
        case kIdWindowNew:
            if (CChildFrame* f = ActiveChildFrame()) {
                if (CNamed* r = doc.FindObject(f->GetObjectId())) CreateFrame(doc, *r);
            }
            return true;
        default:
            if (IsNewResourceCommand(id)) {
                doc.OnNewResource(id);
                return true;
            }
            return false;
    }
}

bool CMainFrame::DocUpdate(CDaxlabDoc& doc, CmdUI& ui) {
    switch (ui.id) {
        case kIdEditUndo:
        case kIdEditRedo: {
            bool enabled = false;
            ui.SetText(ui.id == kIdEditUndo ? UndoMenuText(doc, enabled) : RedoMenuText(doc, enabled));
            ui.Enable(enabled);
            return true;
        }
        case kIdFileSave:
        case kIdFileSaveAs:
        case kIdFileClose:
        case kIdWindowNew:
            ui.Enable(true);
            return true;
        default:
            if (IsNewResourceCommand(ui.id)) {
                ui.Enable(true);
                return true;
            }
            return false;
    }
}

void CMainFrame::ToggleBar(uint32_t id) {
    QWidget* bar = nullptr;
    switch (id) {
        case kIdViewProjectTree: bar = m_treeBar; break;
        case kIdViewLocations: bar = m_locationBar; break;
        case kIdViewResourceBar: bar = m_resourceToolBar; break;
        case kIdViewToolbar: bar = m_mainToolBar; break;
        case kIdViewStatusBar: bar = statusBar(); break;
        default: return;
    }
    bar->setVisible(!bar->isVisible());
}

bool CMainFrame::OnCommand(uint32_t id) {
    switch (id) {
        case kIdFileNew: NewDocument(); return true;
        case kIdFileOpen: {
            UserInterface* ui = GetUserInterface();
            std::string path;
            if (ui && ui->ChooseOpenFile(LoadString(13007), path) && !path.empty()) OpenDocumentFile(path);
            return true;
        }
        case kIdFilePrintSetup: {
            QPageSetupDialog dlg(&Printer(), this);
            dlg.exec();
            return true;
        }
        case kIdAppExit: close(); return true;
        case kIdViewProjectTree:
        case kIdViewLocations:
        case kIdViewResourceBar:
        case kIdViewToolbar:
        case kIdViewStatusBar:
            ToggleBar(id);
            return true;
        case kIdWindowCascade: CascadeFrames(); return true;
        case kIdWindowTile: TileFrames(); return true;
        case kIdWindowArrange: TileFrames(); return true;
        case kIdNextPane: m_mdi->activateNextSubWindow(); return true;
        case kIdPrevPane: m_mdi->activatePreviousSubWindow(); return true;
        default:
            if (id >= kIdFileMru1 && id < kIdFileMru1 + kRecentFileCount) {
                size_t i = id - kIdFileMru1;
                if (i < m_recent.size()) {
                    // The path is copied because a successful open reorders m_recent. After a
                    // failed open the list has not been touched by the open, so index i still
                    // names the same entry when it is erased.
                    std::string path = m_recent[i];
                    if (!OpenDocumentFile(path)) {
                        // A file that no longer opens leaves the list.
                        m_recent.erase(m_recent.begin() + static_cast<long>(i));
                        SaveRecentFiles();
                    }
                }
                return true;
            }
            return false;
    }
}

bool CMainFrame::OnUpdateCommand(CmdUI& ui) {
    switch (ui.id) {
        case kIdEditCut:
        case kIdEditCopy:
        case kIdDelete:
        case kIdOpenResource:
            ui.Enable(m_treeBar->IsTreeFocused() && m_treeBar->GetSelectedObject());
            return true;
        case kIdEditPaste: {
            ClipboardStore* clip = GetClipboardStore();
            ui.Enable(clip && clip->Has(kResourceClipboardFormat));
            return true;
        }
        case kIdFileNew:
        case kIdFileOpen:
        case kIdFilePrintSetup:
        case kIdAppExit:
            ui.Enable(true);
            return true;
        case kIdViewProjectTree: ui.Enable(true); ui.SetCheck(m_treeBar->isVisible()); return true;
        case kIdViewLocations: ui.Enable(true); ui.SetCheck(m_locationBar->isVisible()); return true;
        case kIdViewResourceBar: ui.Enable(true); ui.SetCheck(m_resourceToolBar->isVisible()); return true;
        case kIdViewToolbar: ui.Enable(true); ui.SetCheck(m_mainToolBar->isVisible()); return true;
        case kIdViewStatusBar: ui.Enable(true); ui.SetCheck(statusBar()->isVisible()); return true;
        case kIdWindowCascade:
        case kIdWindowTile:
        case kIdWindowArrange:
        case kIdNextPane:
        case kIdPrevPane:
            ui.Enable(!m_mdi->subWindowList().isEmpty());
            return true;
        default:
            if (ui.id >= kIdFileMru1 && ui.id < kIdFileMru1 + kRecentFileCount) {
                ui.Enable(ui.id - kIdFileMru1 < m_recent.size());
                return true;
            }
            return false;
    }
}

bool CMainFrame::AppCommand(uint32_t id) {
    if (id == kIdAppAbout) {
        CAboutDlg dlg(this);
        dlg.exec();
        return true;
    }
    if (const AppCommandHandler* handler = FindAppCommandHandler(id)) {
        (*handler)();
        return true;
    }
    return false;
}

// Enables just the ids that AppCommand can carry out. Any other id leaves here unanswered, as the
// last stop of QueryCommand, and Apply disables it.
bool CMainFrame::AppUpdate(CmdUI& ui) {
    // No help file ships: the help commands stay disabled, About does not.
    if (ui.id == kIdAppAbout || FindAppCommandHandler(ui.id)) {
        ui.Enable(true);
        return true;
    }
    return false;
}

void CMainFrame::SetResourceToolbar(CDaxlabView* view) {
    CNamed* r = view ? view->GetObject() : nullptr;
    if (!r) return;
    uint32_t id = ResourceToolbarForType(r->GetType());
    if (id == m_resourceBarId) return;
    // The id is stored at once, but the buttons are loaded later from the member and not from a
    // captured copy. If the type changes twice before the loop runs, both reloads therefore build
    // the latest bar.
    m_resourceBarId = id;
    // Reloaded from the loop: a button of the old bar may be delivering this very change.
    QTimer::singleShot(0, this, [this] {
        m_resourceToolBar->clear();
        for (uint32_t cmd : GetToolbar(m_resourceBarId)) {
            if (cmd == 0) m_resourceToolBar->addSeparator();
            else m_resourceToolBar->addAction(Action(cmd));
        }
    });
}

// Calls may nest, and only the outermost one sets up the bar and its message; each must be matched
// by EndProgress. While an inner operation runs, the depth is above 1 and SetProgress and
// StepProgress do nothing, so it cannot disturb the outer position. The repaint is immediate
// because lengthy work may not return to the event loop for a while.
void CMainFrame::BeginProgress(const std::string& message, int range) {
    if (++m_progressDepth != 1) return;
    QStatusBar* bar = statusBar();
    QRect client = bar->rect();
    // The client bottom is the height (one past the last row).
    m_progress->setGeometry(100, client.top() + 1, 150, std::max(1, client.top() + client.height() - 2));
    m_progress->setRange(0, std::clamp(range, 0, 65535));
    m_progress->setValue(0);
    m_progress->show();
    m_progress->raise();
    m_messagePane->setText(QString::fromStdString(message));
    bar->repaint();
}

void CMainFrame::SetProgress(int position) {
    if (m_progressDepth == 1) m_progress->setValue(position);
}

void CMainFrame::StepProgress() {
    if (m_progressDepth != 1) return;
    int next = m_progress->value() + 10;
    // Past the end the control starts over, as a stepped progress control does.
    if (next > m_progress->maximum()) next -= m_progress->maximum() - m_progress->minimum();
    m_progress->setValue(next);
}

void CMainFrame::EndProgress() {
    // A surplus call is ignored, so the depth stays at zero or above and the next BeginProgress
    // still counts as the outermost.
    if (m_progressDepth == 0) return;
    if (--m_progressDepth != 0) return;
    m_progress->hide();
    m_messagePane->clear();
    statusBar()->repaint();
}

QLabel* CMainFrame::Pane(uint32_t id) const {
    auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

void CMainFrame::UpdateLocationPanes() {
    if (!statusBar()->isVisible()) return;
    // This is a reference to the shared readout, so what the view fills in is also seen by other
    // callers of GetLocationReadout. Without a view it is reset, and no values of a closed view
    // linger.
    LocationReadout& r = GetLocationReadout();
    if (CDaxlabView* view = ActiveView()) view->FillReadout(r);
    else r = LocationReadout{};
    // The ids listed here must also be in kPaneIds: for another id, m_panes would create a null
    // entry that is then dereferenced.
    for (uint32_t id : {6204u, 6200u, 6201u, 6202u, 6203u}) {
        QString text = QString::fromStdString(LocationPaneText(id, r));
        if (m_panes[id]->text() != text) m_panes[id]->setText(text);
    }
}

QPrinter& CMainFrame::Printer() {
    // Made on first use and then kept, so choices made in the page setup last as long as the
    // frame.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CMainFrame::SaveBarState() {
    if (SettingsStore* store = GetSettingsStore()) {
        // Qt returns both states as binary data; base64 turns them into text that the settings
        // store can hold as strings.
        store->SetString("CalvtoolState", "Layout", saveState().toBase64().toStdString());
        store->SetString("CalvtoolState", "Placement", saveGeometry().toBase64().toStdString());
    }
    m_treeBar->WriteInfo();
}

void CMainFrame::LoadBarState() {
    SettingsStore* store = GetSettingsStore();
    if (!store) return;
    std::string placement = store->GetString("CalvtoolState", "Placement", "");
    // The window's size is restored before the layout, so the bars are arranged in a window of the
    // size they were saved with.
    if (!placement.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(placement)));
    std::string text = store->GetString("CalvtoolState", "Layout", "");
    if (!text.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(text)));
    // A restored layout may be narrower than the record allows.
    m_treeBar->SetSize(m_treeBar->BarWidth(), m_treeBar->BarHeight());
}

// Every document is asked about before anything closes, so a Cancel at the last one still leaves
// all windows open. The bar state is saved only once closing is certain.
void CMainFrame::closeEvent(QCloseEvent* e) {
    for (const auto& doc : m_docs) {
        if (!SaveModified(*doc)) {
            e->ignore();
            return;
        }
    }
    SaveBarState();
    m_closingAll = true;
    m_mdi->closeAllSubWindows();
    m_closingAll = false;
    e->accept();
}

bool CMainFrame::event(QEvent* e) {
    // Menu and tool-bar prompts go to the message pane, unless progress holds it.
    if (e->type() == QEvent::StatusTip) {
        if (m_progressDepth == 0) m_messagePane->setText(static_cast<QStatusTipEvent*>(e)->tip());
        // The event is consumed even while progress runs. Passed on, QMainWindow would show the
        // tip as a temporary status-bar message, which covers the message pane.
        return true;
    }
    return QMainWindow::event(e);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e) {
    // Qt asks the focus widget whether it overrides a key before it looks for a shortcut:
    // the commands' states are brought up to date there, once per key press.
    if (e->type() == QEvent::ShortcutOverride && watched == QApplication::focusObject() && isActiveWindow()) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The keypad flag is removed so that a key pressed on the keypad matches the accelerator.
        // A disabled action does not react to its shortcut, and the timer's last update may be 250
        // ms old, so the states are refreshed before Qt looks for the shortcut.
        QKeyCombination combo(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key()));
        if (m_acceleratorKeys.count(combo.toCombined())) UpdateCommandUI();
    }
    return QMainWindow::eventFilter(watched, e);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    OpenDroppedFiles(*e->mimeData());
    e->acceptProposedAction();
}

// Returns how many files ended up open, including those that were open already. Links that are not
// local files and files that fail to load are skipped without stopping the rest.
int CMainFrame::OpenDroppedFiles(const QMimeData& mime) {
    int opened = 0;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile() && OpenDocumentFile(url.toLocalFile().toStdString())) ++opened;
    }
    return opened;
}
