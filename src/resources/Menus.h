// Menu, accelerator and tool-bar tables by resource id. Plain data: the shell builds its Qt
// menus, shortcuts and tool bars from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of a menu: depth 0 is a menu-bar entry, deeper lines belong to the last line one
// level up. A line with id 0 and text is a submenu; id 0 without text is a separator.
struct MenuItem {
    int depth;
    uint32_t id;
    std::string text;  // "&Save\tCtrl+S": the part after the tab names the shortcut
    bool IsSeparator() const { return id == 0 && text.empty(); }
    bool IsPopup() const { return id == 0 && !text.empty(); }
};

struct Accelerator {
    uint32_t command;
    const char* key;  // "Ctrl+N", "Shift+Del", "F2" ...
};

// The menu with that resource id; empty when there is none.
const std::vector<MenuItem>& GetMenu(uint32_t menuId);
bool HasMenu(uint32_t menuId);
// The accelerator table with that id (128, 5008, 5009); empty when there is none.
const std::vector<Accelerator>& GetAccelerators(uint32_t tableId);
// Tool-bar buttons in order, 0 marking a separator; empty when there is none.
const std::vector<uint32_t>& GetToolbar(uint32_t toolbarId);
// The tool-bar resource the active view's resource type selects.
uint32_t ResourceToolbarForType(int type);
// The menu of the document template that serves a resource type.
uint32_t MenuForType(int type);
// The text of a command's first menu entry (without accelerator), searching every menu.
std::string CommandText(uint32_t command);
