/*
 * Keeps a table from resource type to property editor and dispatches through it; registering a
 * type again replaces its editor.
 */
#include "shell/PropertyEditors.h"

#include <map>

#include "core/Named.h"

namespace {
std::map<int, PropertyEditor>& Editors() {
    static std::map<int, PropertyEditor> editors;
    return editors;
}
}  // namespace

void RegisterPropertyEditor(int type, PropertyEditor editor) { Editors()[type] = std::move(editor); }

int EditResourceProperties(CNamed& resource, QWidget* parent) {
    auto it = Editors().find(resource.GetType());
    // An unregistered type or empty function counts as unchanged.
    if (it == Editors().end() || !it->second) return 0;
    return it->second(resource, parent);
}
