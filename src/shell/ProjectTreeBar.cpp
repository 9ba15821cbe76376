/*
 * Wraps the resource tree in a dock widget and carries its size between runs. The constructor
 * takes the size from ReadInfo, SetSize and resizeEvent keep m_width and m_height current, and
 * WriteInfo stores them. OnUpdateCmdUI links the tree to the active document: it compares root
 * folders and rebuilds on a difference. Most other methods pass straight through to the tree
 * control.
 */
#include "shell/ProjectTreeBar.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <cstring>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "platform/SettingsStore.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/ZcTreeCtrl.h"

namespace {
constexpr int kMaxSize = 20000;
int32_t Int32At(const uint8_t* p) {
    // The bytes are widened to unsigned before shifting, so a top byte of 128 or more does not
    // shift into the sign of an int.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
void PutInt32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
}  // namespace

CProjectTreeBar::CProjectTreeBar(QWidget* parent) : QDockWidget(parent) {
    setObjectName("ProjectTreeBar");
    SetControlId(this, 32942);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    m_tree = new ZcTreeCtrl(this);
    SetControlId(m_tree, 259);
    m_tree->SetTypeFilter(kTypeAny, kTypeAny);
    // The tree starts without a root; the first OnUpdateCmdUI with a document fills it.
    m_tree->UpdateTree(nullptr, 0, nullptr);
    setWidget(m_tree);
    setMinimumSize(kMinSize, kMinSize);
    ProjTreeInfo info = ReadInfo();
    // The saved size is only remembered here; the widget itself is not resized until SetSize or a
    // layout does it.
    m_width = info.width;
    m_height = info.height;
}

bool CProjectTreeBar::DecodeInfo(const uint8_t* bytes, size_t size, ProjTreeInfo& info) {
    // The record is exactly four little-endian 32-bit fields. The caller's info is written only
    // after all checks pass, so a refusal leaves its defaults in place.
    if (!bytes || size != 16) return false;
    ProjTreeInfo r;
    r.width = Int32At(bytes);
    r.height = Int32At(bytes + 4);
    r.floating = Int32At(bytes + 8);
    r.one = Int32At(bytes + 12);
    // A record from a broken run must not give a bar that cannot be seen or grabbed.
    if (r.width < kMinSize || r.height < kMinSize || r.width > kMaxSize || r.height > kMaxSize) return false;
    info = r;
    return true;
}

ProjTreeInfo CProjectTreeBar::ReadInfo() {
    ProjTreeInfo info;
    SettingsStore* store = GetSettingsStore();
    if (!store) return info;
    // Read whole: a record of any other length is as implausible as a tiny width.
    std::optional<std::vector<uint8_t>> bytes = store->GetBinary(LoadString(6107));
    ProjTreeInfo read;
    if (bytes && DecodeInfo(bytes->data(), bytes->size(), read)) info = read;
    return info;
}

void CProjectTreeBar::WriteInfo() {
    CDaxlabApp* app = GetApp();
    if (!app) return;
    uint8_t bytes[16];
    PutInt32(bytes, m_width);
    PutInt32(bytes + 4, m_height);
    // Fields must stay in the order DecodeInfo reads them.
    PutInt32(bytes + 8, isFloating() ? 1 : 0);
    PutInt32(bytes + 12, 1);
    app->WriteStructure(6107, bytes, sizeof bytes);
}

void CProjectTreeBar::SetSize(int width, int height) {
    m_width = std::max(width, kMinSize);
    m_height = std::max(height, kMinSize);
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget())) {
        // While docked the frame decides the layout, so the width is requested from it and the
        // height is just stored. A bar without a frame resizes itself.
        if (!isFloating()) frame->resizeDocks({this}, {m_width}, Qt::Horizontal);
    } else {
        resize(m_width, m_height);
    }
}

void CProjectTreeBar::resizeEvent(QResizeEvent* e) {
    QDockWidget::resizeEvent(e);
    // Sizes given to a hidden bar are ignored, so they cannot replace the one to be saved. The
    // height counts only when floating, since a docked bar's height follows the frame.
    if (isVisible()) {
        m_width = std::max(e->size().width(), kMinSize);
        if (isFloating()) m_height = std::max(e->size().height(), kMinSize);
    }
}

void CProjectTreeBar::UpdateTree(CDaxlabDoc* doc, uint32_t id, void* hint) {
    m_tree->UpdateTree(doc ? &doc->GetRootFolder() : nullptr, id, hint);
}

bool CProjectTreeBar::IsTreeFocused() const { return m_tree->IsFocused(); }
CNamed* CProjectTreeBar::GetSelectedObject() const { return m_tree->GetSelectedObject(ZcTreeCtrl::kCaret); }
bool CProjectTreeBar::IsTreeCommand(uint32_t id) { return ZcTreeCtrl::IsTreeCommand(id); }

void CProjectTreeBar::OnUpdateCmdUI(CDaxlabDoc* doc) {
    if (doc && !isFloating()) setWindowTitle(QString::fromStdString(LoadString(6076)));
    CFolder* root = doc ? &doc->GetRootFolder() : nullptr;
    // Comparing pointers keeps the idle call cheap: the tree is rebuilt on a switch of document,
    // or emptied when none is active.
    if (root != m_tree->GetRoot()) UpdateTree(doc, 0, nullptr);
}
