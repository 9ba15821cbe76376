// Qt menus from the menu tables.
#pragma once

#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The first submenu of menu `menuId` as a popup of its own; each item calls `command`.
// Null when the menu does not exist. The caller owns the menu.
QMenu* BuildPopupMenu(uint32_t menuId, QWidget* parent, std::function<void(uint32_t)> command);
// Fills the menu bar with menu `menuId`, taking each command's action from `actionFor`
// (recent files: the item is replaced by what `recentFiles` adds to its menu).
void BuildMenuBar(QMenuBar* bar, uint32_t menuId, const std::function<QAction*(uint32_t)>& actionFor,
                  const std::function<void(QMenu*)>& recentFiles);
