/*
 * Walks the window's circular focus chain once round, telling controls inside the box from those
 * outside.
 */
#include "platform/qt/QtTabOrder.h"

#include <QList>
#include <QWidget>

void MoveToTabEnd(QWidget* window, QWidget* box) {
    QList<QWidget*> moved;
    QWidget* last = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w == box || box->isAncestorOf(w)) {
            if (w->focusPolicy() & Qt::TabFocus) moved << w;
        } else if (!w->isWindow() && (w->focusPolicy() & Qt::TabFocus)) {
            last = w;
        }
    }
    // Relinking waits until the walk ends, since setTabOrder changes the chain being walked.
    for (QWidget* w : moved) {
        if (last) QWidget::setTabOrder(last, w);
        last = w;
    }
}

void FocusFirst(QWidget* window, QWidget* box) {
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w == box || box->isAncestorOf(w)) continue;
        // Before the window shows, its children are not visible yet, but isHidden is true just for
        // those hidden explicitly.
        if (!w->isWindow() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
