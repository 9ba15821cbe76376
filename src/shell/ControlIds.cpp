/*
 * Stores a numeric id on a widget as a dynamic property and finds widgets by it.
 */
#include "shell/ControlIds.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kProperty = "calvenorControlId";
}

void SetControlId(QWidget* widget, int id) {
    if (!widget) return;
    widget->setProperty(kProperty, id);
    // Tests and accessibility tools find controls by name.
    if (widget->objectName().isEmpty()) widget->setObjectName(QString::number(id));
}

int GetControlId(const QWidget* widget) {
    if (!widget) return 0;
    QVariant v = widget->property(kProperty);
    return v.isValid() ? v.toInt() : 0;
}

QWidget* FindControl(QWidget* dialog, int id) {
    // GetControlId answers 0 for a widget without an id, so a search for 0 would match the first
    // untagged child. The search covers nested children, but not the dialog itself.
    if (!dialog || id == 0) return nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (GetControlId(w) == id) return w;
    }
    return nullptr;
}
