/*
 * Turns flat menu tables, where nesting is given by a depth on each line, into Qt menus. Both
 * builders fetch a table with GetMenu and pass Fill a callback that supplies the action for a
 * command: the popup creates its own, the menu bar takes the caller's. Fill recurses for submenus
 * and hands back the index where its caller goes on. Either way the table text is kept in the
 * "baseText" property.
 */
#include "shell/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "resources/CommandIds.h"
#include "resources/Menus.h"

namespace {
// Adds the lines after `start` that lie deeper than `depth` to `menu`; answers the next line.
size_t Fill(QMenu* menu, const std::vector<MenuItem>& items, size_t start, int depth,
            const std::function<QAction*(const MenuItem&)>& make, const std::function<void(QMenu*)>& recent) {
    size_t i = start;
    // A submenu's content is the run of deeper lines right after it. With depths 0, 1 (popup), 2,
    // 1, 0, a call from index 1 at depth 0 recurses for index 2, resumes at 3 and returns 4.
    while (i < items.size() && items[i].depth > depth) {
        const MenuItem& item = items[i];
        if (item.IsSeparator()) {
            menu->addSeparator();
            ++i;
        } else if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
            i = Fill(sub, items, i + 1, item.depth, make, recent);
        } else {
            // Without a recent-files callback this item goes through make like any other command;
            // a null action adds nothing.
            if (item.id == kIdFileMru1 && recent) recent(menu);
            else if (QAction* a = make(item)) menu->addAction(a);
            ++i;
        }
    }
    return i;
}
}  // namespace

QMenu* BuildPopupMenu(uint32_t menuId, QWidget* parent, std::function<void(uint32_t)> command) {
    const std::vector<MenuItem>& items = GetMenu(menuId);
    if (items.empty()) return nullptr;
    auto* menu = new QMenu(parent);
    // The callback is copied into each connection because the menu outlives this call.
    auto make = [menu, command](const MenuItem& item) {
        auto* a = new QAction(QString::fromStdString(item.text), menu);
        uint32_t id = item.id;
        QObject::connect(a, &QAction::triggered, menu, [command, id] { command(id); });
        a->setData(static_cast<uint>(id));
        a->setProperty("baseText", a->text());  // what the update pass falls back to
        return a;
    };
    // Only the first submenu pops up.
    Fill(menu, items, 1, 0, make, nullptr);
    return menu;
}

void BuildMenuBar(QMenuBar* bar, uint32_t menuId, const std::function<QAction*(uint32_t)>& actionFor,
                  const std::function<void(QMenu*)>& recentFiles) {
    bar->clear();
    const std::vector<MenuItem>& items = GetMenu(menuId);
    // Capturing by reference is enough here, as make is not kept after Fill returns.
    auto make = [&](const MenuItem& item) {
        QAction* a = actionFor(item.id);
        if (a) {
            // The update pass relabels from this text when no handler sets one of its own.
            a->setProperty("baseText", QString::fromStdString(item.text));
            a->setText(QString::fromStdString(item.text));
        }
        return a;
    };
    size_t i = 0;
    while (i < items.size()) {
        QMenu* top = bar->addMenu(QString::fromStdString(items[i].text));
        i = Fill(top, items, i + 1, 0, make, recentFiles);
    }
}
