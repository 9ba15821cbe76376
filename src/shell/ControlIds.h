// Dialog control ids on Qt widgets, so that tables of ids (numeric fields, units) can find
// the controls they name.
#pragma once

class QWidget;

void SetControlId(QWidget* widget, int id);
int GetControlId(const QWidget* widget);
// The child of `dialog` with that id, or null.
QWidget* FindControl(QWidget* dialog, int id);
