/*
 * Keeps one view factory per type code and creates views through it; registering a type again
 * replaces its factory. The built-in views serve when no factory is set or the factory returns
 * null.
 */
#include "shell/ViewTemplates.h"

#include <map>

#include "core/Named.h"
#include "resources/Menus.h"
#include "shell/DaxTreeView.h"

namespace {
// Built on first use, so that factories can be registered even during static initialization.
std::map<int, ViewFactory>& Factories() {
    static std::map<int, ViewFactory> factories;
    return factories;
}
}  // namespace

void RegisterViewFactory(int type, ViewFactory factory) { Factories()[type] = std::move(factory); }

bool HasViewFactory(int type) {
    auto it = Factories().find(type);
    return it != Factories().end() && it->second;
}

CDaxlabView* CreateViewForType(int type, CDaxlabDoc* doc) {
    // Done before the lookup, so that an unknown code also gets a factory registered for folders.
    if (type < 0 || type > 6) type = kTypeFolder;
    auto it = Factories().find(type);
    if (it != Factories().end() && it->second) {
        if (CDaxlabView* v = it->second(doc)) return v;
    }
    if (type == kTypeFolder) return new CDaxTreeView(doc);
    return new CDaxlabView(doc);
}

uint32_t TemplateMenuForType(int type) { return MenuForType(type < 0 || type > 6 ? kTypeFolder : type); }
