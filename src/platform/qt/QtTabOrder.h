// Tab order for dialogs whose buttons are made before the fields a subclass or page adds:
// Qt's focus chain follows creation, so the buttons would come first and take the focus.
#pragma once

class QWidget;

// Moves the buttons (or any controls) of `box`, a child of `window`, to the end of the
// window's Tab order, after every other control, keeping their own order.
void MoveToTabEnd(QWidget* window, QWidget* box);

// Gives the focus (now, or when `window` shows) to the first control of its Tab order outside
// `box`, so that a dialog opens on its first field and not on a button its button box chose.
void FocusFirst(QWidget* window, QWidget* box);
