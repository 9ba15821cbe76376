// Small builders the signal dialogs share: controls that carry their dialog id (as control
// id and object name), and rows of a numeric field with its spin and unit.
#pragma once

#include <QString>

class CSpinButton;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Gives a control its dialog id; answers it.
template <class W>
W* WithId(W* widget, int id);
void SetDialogId(QWidget* widget, int id);

// One row of `grid`: the label (the edit's buddy, so its mnemonic reaches it), the edit, its
// spin and the unit; answers the edit.
QLineEdit* AddFieldRow(QGridLayout* grid, int row, const QString& label, int editId, int spinId,
                       const QString& unit = QString(), int column = 0);
// OK and Cancel wired to the dialog's accept and reject.
QDialogButtonBox* AddOkCancel(QDialog* dialog, bool cancel = true);

template <class W>
W* WithId(W* widget, int id) {
    SetDialogId(widget, id);
    return widget;
}
