/*
 * Shows a project's folders and resources as a tree and turns label edits, menu commands and drags
 * into operations on the project. UpdateTree builds or patches the items; an item holds a resource
 * id, not a pointer, and ResourceOf looks it up under m_root each time. Work that must wait for
 * the current event to finish is posted with a zero timer. While a context menu is open over an
 * item, m_dropId names its target, which GetSelectedResource prefers to the current item.
 */
#include "shell/ZcTreeCtrl.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "core/ResourceClipboard.h"
#include "core/TreeDrop.h"
#include "platform/UserInterface.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/MenuBuilder.h"
#include "shell/Pictures.h"
#include "shell/PropertyEditors.h"

namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr const char* kDragMime = "application/x-calvenor-tree-item";

// The trees alive now: the constructor adds each one and the destructor removes it. A pointer can
// be looked up here without being followed, which is how ParseDrag checks an address read from
// drag data.
std::set<const ZcTreeCtrl*>& LiveTrees() {
    static std::set<const ZcTreeCtrl*> trees;
    return trees;
}

// Only `s` is folded to lower case, so `tail` must be given in lower case: "Hall.DAX" ends with
// ".dax", but a tail of ".DAX" would match nothing with letters.
bool EndsWithNoCase(const std::string& s, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    }
    return true;
}

// Delete and Cut refuse the same resources with the same messages.
uint32_t RefusalFor(const CNamed& r) {
    // The first match decides the message: a resource with id 0 gets 6146 even if it is read-only
    // too. A result of 0 means that nothing stands in the way.
    if (r.GetID() == 0) return 6146;
    if (r.IsReadOnly()) return 6144;
    if (r.IsSystem()) return 6145;
    return 0;
}

// Label editing commits through a rename operation; the item keeps its text until the
// rename refreshes the tree.
class RenameDelegate : public QStyledItemDelegate {
public:
    RenameDelegate(ZcTreeCtrl* tree, std::function<void(QTreeWidgetItem*, const std::string&)> rename)
        : QStyledItemDelegate(tree), m_tree(tree), m_rename(std::move(rename)) {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // The user property is the one an editor class marks as its value, "text" for a line edit,
        // so this does not depend on the editor's class.
        QByteArray prop = editor->metaObject()->userProperty().name();
        QString text = editor->property(prop).toString();
        QTreeWidgetItem* item = m_tree->Tree()->itemFromIndex(index);
        // An empty text is dropped and the resource keeps its name.
        if (item && !text.isEmpty()) m_rename(item, text.toStdString());
    }

private:
    ZcTreeCtrl* m_tree;
    std::function<void(QTreeWidgetItem*, const std::string&)> m_rename;
};
}  // namespace

ZcTreeView::ZcTreeView(ZcTreeCtrl* owner) : QTreeWidget(owner), m_owner(owner) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(22, 22));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // With this policy the view emits customContextMenuRequested, which ZcTreeCtrl connects to
    // ShowContextMenu.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void ZcTreeView::startDrag(Qt::DropActions) {
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    auto* mime = new QMimeData;
    // The text carries the address of the owning tree, the resource id and the process id. The
    // process id matters because an address means something only inside its own process.
    const std::string text = TreeDragText(static_cast<uint64_t>(reinterpret_cast<quintptr>(m_owner)),
                                          item->data(0, kIdRole).toUInt(), QCoreApplication::applicationPid());
    mime->setData(kDragMime, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(item->icon(0).pixmap(22, 22));
    // Integer division makes this (5, 19), near the lower left corner of the 22-pixel icon.
    drag->setHotSpot(QPoint(22 / 4, 22 - 3));
    // The result is not used: the receiving tree's dropEvent starts the move or copy, and no item
    // is removed here after a move as the base class would do.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

namespace {
// Reads a drag made by startDrag. `source` is set only on success, so callers must not use it
// after a false result.
bool ParseDrag(const QMimeData* mime, ZcTreeCtrl*& source, uint32_t& id) {
    if (!mime || !mime->hasFormat(kDragMime)) return false;
    const QByteArray data = mime->data(kDragMime);
    uint64_t owner = 0;
    if (!ParseTreeDragText(std::string_view(data.constData(), static_cast<size_t>(data.size())),
                           QCoreApplication::applicationPid(), owner, id))
        return false;
    // Only a tree of ours that is still there: the number is compared, never followed blind.
    auto* tree = reinterpret_cast<ZcTreeCtrl*>(static_cast<quintptr>(owner));
    if (!ZcTreeCtrl::IsLive(tree)) return false;
    source = tree;
    return true;
}
}  // namespace

void ZcTreeView::dragEnterEvent(QDragEnterEvent* e) {
    ZcTreeCtrl* source;
    uint32_t id;
    if (ParseDrag(e->mimeData(), source, id)) e->acceptProposedAction();
    else e->ignore();
}

void ZcTreeView::dragMoveEvent(QDragMoveEvent* e) {
    ZcTreeCtrl* source;
    uint32_t id;
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    // Empty space refuses the drop, since a drop needs an item as its target, and so does a tree
    // without a root.
    if (!ParseDrag(e->mimeData(), source, id) || !item || !m_owner->GetRoot()) {
        e->ignore();
        return;
    }
    // Ctrl makes it a copy, else it is a move. dropEvent reads the key again, so the state at the
    // moment of the drop decides.
    e->setDropAction((e->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
}

void ZcTreeView::dropEvent(QDropEvent* e) {
    ZcTreeCtrl* source;
    uint32_t dragId;
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    if (!ParseDrag(e->mimeData(), source, dragId) || !item) {
        e->ignore();
        return;
    }
    bool copy = (e->modifiers() & Qt::ControlModifier) != 0;
    // The target is reduced to its id here, so that the delayed call below holds no pointer to an
    // item that a tree update could delete.
    uint32_t dropId = item->data(0, kIdRole).toUInt();
    e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
    // The project changes after the drag has finished with the items it shows.
    CFolder* srcRoot = source->GetRoot();
    CFolder* dstRoot = m_owner->GetRoot();
    QTimer::singleShot(0, [srcRoot, dragId, dstRoot, dropId, copy] {
        ZcTreeCtrl::Drop(srcRoot, dragId, dstRoot, dropId, copy);
    });
}

void ZcTreeView::keyPressEvent(QKeyEvent* e) {
    // Enter is swallowed; the tree's commands come through the frame's accelerators.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // During a label edit Enter still goes to the base class.
        if (state() != QAbstractItemView::EditingState) return;
    }
    QTreeWidget::keyPressEvent(e);
}

void ZcTreeView::mousePressEvent(QMouseEvent* e) {
    // A right press moves no selection (a selection could open a window); the context menu
    // that follows marks the item it is for.
    if (e->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        QTreeWidgetItem* item = itemAt(e->pos());
        // Kept for ShowContextMenu, which compares it with the item under the menu to tell a mouse
        // menu from a keyboard one.
        m_owner->m_rightPressed = item != nullptr;
        m_owner->m_rightPressedId = item ? item->data(0, kIdRole).toUInt() : 0;
        e->accept();
        return;
    }
    QTreeWidget::mousePressEvent(e);
}

void ZcTreeView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return;
    // With an owner set, a double click on an item opens its resource and skips the base class,
    // which would also expand or collapse a folder. Without an owner the usual tree behaviour
    // remains.
    if (m_owner->HasOwner() && itemAt(e->pos())) {
        m_owner->OpenSelected();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(e);
}

ZcTreeCtrl::ZcTreeCtrl(QWidget* parent)
    : QWidget(parent), m_typeFilter(kTypeAny), m_kindFilter(kTypeAny) {
    // Gives each tree its own object name in order of creation: zTree0, zTree1 and so on. Numbers
    // are not used again.
    static int counter = 0;
    setObjectName(QString("zTree%1").arg(counter++));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new ZcTreeView(this);
    layout->addWidget(m_tree);
    m_tree->setItemDelegate(new RenameDelegate(this, [this](QTreeWidgetItem* item, const std::string& name) {
        Rename(item, name);
    }));
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(m_tree->viewport()->mapToGlobal(pos)); });
    LiveTrees().insert(this);
}

ZcTreeCtrl::~ZcTreeCtrl() { LiveTrees().erase(this); }

bool ZcTreeCtrl::IsLive(const ZcTreeCtrl* tree) { return LiveTrees().count(tree) != 0; }

// Only stores the filter. Items already shown stay until UpdateTree rebuilds the whole tree.
void ZcTreeCtrl::SetTypeFilter(int type, int kind) {
    m_typeFilter = type;
    m_kindFilter = kind;
}

// Folders pass under any filter, so that the way down to a matching resource stays visible. The
// kind counts only when the type filter is kTypeDataSet; with another type it is ignored.
bool ZcTreeCtrl::PassesFilter(const CNamed& r, int typeFilter, int kindFilter) {
    if (typeFilter == kTypeAny || r.GetType() == kTypeFolder) return true;
    if (r.GetType() != typeFilter) return false;
    return !(typeFilter == kTypeDataSet && kindFilter != kTypeAny && r.GetDataKind() != kindFilter);
}

std::string ZcTreeCtrl::RootTitle(const std::string& title) {
    // Both extensions have four characters. The length test keeps a title that is nothing but an
    // extension: "Hall.dax" becomes "Hall", while ".dax" stays.
    if (title.size() > 4 && (EndsWithNoCase(title, ".dax") || EndsWithNoCase(title, ".cvd"))) {
        return title.substr(0, title.size() - 4);
    }
    return title;
}

// Serves both new items and the refresh of one already shown. The id stored here is the item's
// only link to its resource.
void ZcTreeCtrl::FillItem(QTreeWidgetItem* item, const CNamed& r) const {
    item->setText(0, QString::fromStdString(r.GetName()));
    item->setData(0, kIdRole, static_cast<uint>(r.GetID()));
    item->setIcon(0, QIcon(TreeImage(TreeImageIndex(r.GetType(), r.GetDataKind()))));
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
}

QTreeWidgetItem* ZcTreeCtrl::MakeItem(const CNamed& r) const {
    auto* item = new QTreeWidgetItem;
    FillItem(item, r);
    return item;
}

// Puts the item before the first sibling whose text sorts after it, ignoring case: "bass" lands
// between "Amp" and "Cable". An equal text goes behind the ones already there. A null parent means
// the top level, and from here on the tree widget owns the item.
QTreeWidgetItem* ZcTreeCtrl::InsertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item) {
    const QString text = item->text(0);
    int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    int pos = count;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* sib = parent ? parent->child(i) : m_tree->topLevelItem(i);
        if (QString::compare(text, sib->text(0), Qt::CaseInsensitive) < 0) {
            pos = i;
            break;
        }
    }
    if (parent) parent->insertChild(pos, item);
    else m_tree->insertTopLevelItem(pos, item);
    return item;
}

// Inserts the folder and, by recursion, all folders below it, even those in which nothing passes
// the filter. Other children appear only if they pass. The order of Children() does not matter, as
// InsertSorted places each item.
QTreeWidgetItem* ZcTreeCtrl::InsertFolder(const CFolder& folder, QTreeWidgetItem* parent) {
    QTreeWidgetItem* item = InsertSorted(parent, MakeItem(folder));
    for (const auto& child : folder.Children()) {
        if (child->GetType() == kTypeFolder) {
            InsertFolder(static_cast<const CFolder&>(*child), item);
        } else if (PassesFilter(*child, m_typeFilter, m_kindFilter)) {
            InsertSorted(item, MakeItem(*child));
        }
    }
    return item;
}

// With a nonzero id, the same root and a filled tree, only the item of that id is added, refreshed
// or removed, which keeps the expansion and selection of the rest. Otherwise the tree is rebuilt.
// A null root empties it, and a root that is no folder leaves it as it was.
void ZcTreeCtrl::UpdateTree(CFolder* root, uint32_t id, void*) {
    // Makes OnSelectionChanged ignore the changes that clearing and deleting items cause. Each way
    // out of this method must reset it, or the tree would stop reporting selections.
    m_filling = true;
    if (!root) {
        m_tree->clear();
        m_root = nullptr;
        m_filling = false;
        return;
    }
    if (root->GetType() != kTypeFolder) {
        m_filling = false;
        return;
    }
    if (id != 0 && m_tree->topLevelItemCount() > 0 && root == m_root) {
        CNamed* r = root->FindById(id, true);
        QTreeWidgetItem* existing = FindItem(id);
        if (!r) {
            // The resource is gone from the project. Deleting an item takes it and its children
            // out of the widget, and deleting null does nothing.
            delete existing;
        } else if (PassesFilter(*r, m_typeFilter, m_kindFilter)) {
            if (existing) {
                FillItem(existing, *r);
            } else if (CFolder* parent = root->FindParentOf(id)) {
                // If the parent folder has no item, nothing is inserted.
                if (QTreeWidgetItem* parentItem = FindItem(parent->GetID())) {
                    // A folder that comes back (paste, undone delete) brings its children.
                    if (r->GetType() == kTypeFolder) InsertFolder(static_cast<CFolder&>(*r), parentItem);
                    else InsertSorted(parentItem, MakeItem(*r));
                }
            }
        }
    } else {
        m_tree->clear();
        // The root takes its name from the document title, less the extension. This comes before
        // InsertFolder, because the item's text is read from that name.
        if (CDaxlabDoc* doc = root->GetDocument()) root->SetName(RootTitle(doc->GetTitle()));
        QTreeWidgetItem* top = InsertFolder(*root, nullptr);
        top->setExpanded(true);
    }
    m_root = root;
    m_filling = false;
}

// Searches depth first and returns the first item with the id, or null. With `start` given, only
// that item and those below it are searched. The lambda receives itself as `self` so that it can
// recurse.
QTreeWidgetItem* ZcTreeCtrl::FindItem(uint32_t id, QTreeWidgetItem* start) const {
    auto search = [id](auto&& self, QTreeWidgetItem* item) -> QTreeWidgetItem* {
        if (item->data(0, kIdRole).toUInt() == id) return item;
        for (int i = 0; i < item->childCount(); ++i) {
            if (QTreeWidgetItem* f = self(self, item->child(i))) return f;
        }
        return nullptr;
    };
    if (start) return search(search, start);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* f = search(search, m_tree->topLevelItem(i))) return f;
    }
    return nullptr;
}

bool ZcTreeCtrl::SelectId(uint32_t id) {
    QTreeWidgetItem* item = FindItem(id);
    if (!item) return false;
    // This can change the selection and so run OnSelectionChanged, which opens the resource when
    // single-click opening is on and an owner is set.
    m_tree->setCurrentItem(item);
    return true;
}

// Null when there is no item or root, or when the resource has left the project since the item was
// made, so callers must test the result.
CNamed* ZcTreeCtrl::ResourceOf(QTreeWidgetItem* item) const {
    if (!item || !m_root) return nullptr;
    return m_root->FindById(item->data(0, kIdRole).toUInt(), true);
}

// kDropHighlight asks for the target of the open context menu, which exists only while
// m_hasDropItem is set. Other codes give the current item's resource.
CNamed* ZcTreeCtrl::GetSelectedObject(ItemCode code) const {
    if (code == kDropHighlight) return m_hasDropItem && m_root ? m_root->FindById(m_dropId, true) : nullptr;
    return ResourceOf(m_tree->currentItem());
}

// The menu's target comes first, so that a command from a right click acts on the item clicked,
// although that click did not select it.
CNamed* ZcTreeCtrl::GetSelectedResource() const {
    if (CNamed* r = GetSelectedObject(kDropHighlight)) return r;
    return GetSelectedObject(kCaret);
}

bool ZcTreeCtrl::IsFocused() const {
    QWidget* focus = QApplication::focusWidget();
    // The last test covers widgets inside the tree, such as the editor of a label being renamed.
    return focus && (focus == this || focus == m_tree || isAncestorOf(focus));
}

bool ZcTreeCtrl::IsTreeCommand(uint32_t id) {
    switch (id) {
        case kIdDelete:
        case kIdProperties:
        case kIdOpenResource:
        case kIdRename:
        case kIdEditCopy:
        case kIdEditCut:
        case kIdEditPaste:
            return true;
        default:
            return false;
    }
}

void ZcTreeCtrl::Post(uint32_t id) {
    if (!m_owner) return;
    // The callback is copied, so that the delayed call still works if this tree is destroyed
    // before it runs.
    auto owner = m_owner;
    QTimer::singleShot(0, [owner, id] { owner(id); });
}

void ZcTreeCtrl::Rename(QTreeWidgetItem* item, const std::string& name) {
    if (CNamed* r = ResourceOf(item)) COperation::Run(std::make_unique<COpRename>(r, name));
}

// Returns whether the command was taken. The first group goes to the owner and counts as taken
// only if there is one. Tree commands run here on the selected resource and return true even when
// there is nothing to act on; any other id returns false.
bool ZcTreeCtrl::OnCommand(uint32_t id) {
    switch (id) {
        case kIdExport:
        case kIdImport:
        case kIdNewChart:
        case kIdNewDriver:
        case kIdNewEnclosure:
        case kIdNewFolder:
        case kIdNewNetwork:
        case kIdNewRoom:
        case kIdNewSignal:
        case kIdEditUndo:
        case kIdEditRedo:
            Post(id);
            return HasOwner();
        default:
            break;
    }
    if (!IsTreeCommand(id)) return false;
    CNamed* r = GetSelectedResource();
    if (id == kIdEditPaste) {
        if (!m_root) return true;
        // With nothing selected, the paste goes to the root.
        CNamed* into = r ? r : m_root;
        COperation::Run(std::make_unique<COpPaste>(into));
        return true;
    }
    if (!r) return true;
    switch (id) {
        case kIdEditCut:
        case kIdDelete:
            // A refused resource gets only the message; no operation is run.
            if (uint32_t refusal = RefusalFor(*r)) {
                ShowMessage(LoadString(refusal), UserInterface::kWarning, UserInterface::kOk);
            } else if (id == kIdDelete) {
                COperation::Run(std::make_unique<COpDelete>(r));
            } else {
                COperation::Run(std::make_unique<COpCut>(r));
            }
            break;
        case kIdEditCopy:
            COperation::Run(std::make_unique<COpCopy>(r));
            break;
        case kIdRename: {
            std::string name = r->GetName();
            UserInterface* ui = GetUserInterface();
            // `name` goes in as the current name and comes back as the new one. A false result
            // leaves the resource alone.
            if (ui && ui->PromptName(std::string(), name)) {
                COperation::Run(std::make_unique<COpRename>(r, name));
            }
            break;
        }
        case kIdProperties:
            EditResourceProperties(*r, this);
            // Called whatever came of the property editing, since its result is not looked at.
            r->UpdateDocument();
            break;
        case kIdOpenResource:
            // m_root needs no test here: `r` was found through it and is not null.
            if (CDaxlabDoc* doc = m_root->GetDocument()) doc->OpenResourceView(r);
            break;
        default:
            break;
    }
    return true;
}

void ZcTreeCtrl::OpenSelected() { OnCommand(kIdOpenResource); }

void ZcTreeCtrl::OnSelectionChanged() {
    if (m_filling) return;
    emit selectionChanged();
    CDaxlabApp* app = GetApp();
    if (app && app->GetSingleClick() && HasOwner() && m_tree->currentItem()) {
        // Opening waits until the view has finished with the selection change. With this tree as
        // context, the call is dropped if the tree goes first. OpenSelected takes whatever is
        // selected when it runs.
        QTimer::singleShot(0, this, [this] { OpenSelected(); });
    }
}

// Runs popup menu 5023 and sends its choice to OnCommand. An item that was right-clicked is
// highlighted and made the target for as long as the menu is open; otherwise the commands act on
// the current item.
void ZcTreeCtrl::ShowContextMenu(const QPoint& globalPos) {
    QMenu* menu = BuildPopupMenu(5023, this, [this](uint32_t id) { OnCommand(id); });
    if (!menu) return;
    QTreeWidgetItem* hit = m_tree->itemAt(m_tree->viewport()->mapFromGlobal(globalPos));
    // A menu from the keyboard is the selection's.
    if (hit && !(m_rightPressed && hit->data(0, kIdRole).toUInt() == m_rightPressedId)) hit = nullptr;
    // Cleared at once, so that a later menu from the keyboard is not taken for one from this
    // press.
    m_rightPressed = false;
    if (hit) {
        // Must be set before exec, which returns only when the menu has closed: a command chosen
        // in the menu finds its target through this flag and m_dropId.
        m_hasDropItem = true;
        m_dropId = hit->data(0, kIdRole).toUInt();
        hit->setBackground(0, palette().highlight());
        hit->setForeground(0, palette().highlightedText());
    }
    menu->exec(globalPos);
    delete menu;
    // The command may have removed or rebuilt the item: find it afresh.
    if (m_hasDropItem) {
        if (QTreeWidgetItem* item = FindItem(m_dropId)) {
            item->setBackground(0, QBrush());
            item->setForeground(0, QBrush());
        }
    }
    // From here on, commands go to the current item again.
    m_hasDropItem = false;
}

std::string ZcTreeCtrl::CopyName(const CFolder& folder, const std::string& name) {
    return CopyNameIn(folder, name);
}

// Needs no tree object, which lets dropEvent's timer call it with just the roots and ids.
bool ZcTreeCtrl::Drop(CFolder* root, uint32_t dragId, CFolder* dropRoot, uint32_t dropId, bool copy) {
    return DropResource(root, dragId, dropRoot, dropId, copy);
}
