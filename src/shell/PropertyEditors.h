// The Properties command of a resource: each resource kind's own sheet registers here (the
// folder's is the document properties sheet). Answers 1 when the resource was changed.
#pragma once

#include <functional>

class CNamed;
class QWidget;

using PropertyEditor = std::function<int(CNamed& resource, QWidget* parent)>;

void RegisterPropertyEditor(int type, PropertyEditor editor);
int EditResourceProperties(CNamed& resource, QWidget* parent);
