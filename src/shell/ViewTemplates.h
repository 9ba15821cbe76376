// The document templates: a resource's type code picks the view that opens it. Until a
// resource kind registers its own view, its resources open in the base resource view.
#pragma once

#include <cstdint>
#include <functional>

class CDaxlabDoc;
class CDaxlabView;

using ViewFactory = std::function<CDaxlabView*(CDaxlabDoc* doc)>;

void RegisterViewFactory(int type, ViewFactory factory);
bool HasViewFactory(int type);
// The view for a type: the registered one, the folder view for folders and unknown codes,
// else the base resource view.
CDaxlabView* CreateViewForType(int type, CDaxlabDoc* doc);
// The template's menu resource for a type (codes other than 0 to 6: the folder template's).
uint32_t TemplateMenuForType(int type);
