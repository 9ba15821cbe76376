// A window hosting a tree-view control that shows a project's resource tree: folders and the
// resources that pass its filter, sorted by name, with an image by type. It never owns
// resources: it holds the root it shows and finds resources by the ids in its items.
#pragma once

#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shell/CommandTarget.h"

class CFolder;
class CNamed;
class ZcTreeCtrl;

// The inner tree-view control: drag and drop between any trees of the program.
class ZcTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ZcTreeView(ZcTreeCtrl* owner);
    ZcTreeCtrl* Owner() const { return m_owner; }

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    ZcTreeCtrl* m_owner;
};

class ZcTreeCtrl : public QWidget, public CCommandTarget {
    Q_OBJECT
public:
    enum ItemCode { kCaret, kDropHighlight };

    explicit ZcTreeCtrl(QWidget* parent = nullptr);
    ~ZcTreeCtrl() override;

    void SetTypeFilter(int type, int kind);
    void UpdateTree(CFolder* root, uint32_t changedId, void* hint);
    CFolder* GetRoot() const { return m_root; }
    CNamed* GetSelectedObject(ItemCode code = kCaret) const;
    CNamed* GetSelectedResource() const;
    bool IsFocused() const;
    static bool IsTreeCommand(uint32_t id);
    QTreeWidgetItem* FindItem(uint32_t id, QTreeWidgetItem* start = nullptr) const;
    QTreeWidget* Tree() const { return m_tree; }
    // Selects the item of `id` (tests and the select-object dialog's callers).
    bool SelectId(uint32_t id);

    // The frame that receives project commands; it also enables opening on double click.
    void SetOwner(std::function<void(uint32_t)> owner) { m_owner = std::move(owner); }
    bool HasOwner() const { return static_cast<bool>(m_owner); }

    bool OnCommand(uint32_t id) override;
    void ShowContextMenu(const QPoint& globalPos);

    static bool PassesFilter(const CNamed& resource, int typeFilter, int kindFilter);
    // Moves (or with `copy` copies) resource `dragId` of `root` into the folder `dropId`
    // names in `dropRoot` (or the folder holding it); answers true when the project changed.
    static bool Drop(CFolder* root, uint32_t dragId, CFolder* dropRoot, uint32_t dropId, bool copy);
    // The copy's name in `folder`: the name itself when free there, else numbered on.
    static std::string CopyName(const CFolder& folder, const std::string& name);
    // The root item's text: the document title less a final ".cvd" or ".dax".
    static std::string RootTitle(const std::string& title);

    // Every live tree (drops only go to trees that still exist).
    static bool IsLive(const ZcTreeCtrl* tree);

signals:
    void selectionChanged();

private:
    friend class ZcTreeView;
    QTreeWidgetItem* MakeItem(const CNamed& resource) const;
    void FillItem(QTreeWidgetItem* item, const CNamed& resource) const;
    QTreeWidgetItem* InsertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item);
    QTreeWidgetItem* InsertFolder(const CFolder& folder, QTreeWidgetItem* parent);
    CNamed* ResourceOf(QTreeWidgetItem* item) const;
    void OnSelectionChanged();
    void OpenSelected();
    void Rename(QTreeWidgetItem* item, const std::string& name);
    void Post(uint32_t id);

    CFolder* m_root = nullptr;
    ZcTreeView* m_tree = nullptr;
    std::function<void(uint32_t)> m_owner;
    int m_typeFilter;
    int m_kindFilter;
    bool m_filling = false;
    // The item a context menu was opened on: the menu's commands act on it while the
    // selection stays where it was.
    bool m_hasDropItem = false;
    uint32_t m_dropId = 0;
    // The item under the last right press; a menu from the keyboard has none.
    bool m_rightPressed = false;
    uint32_t m_rightPressedId = 0;
};
