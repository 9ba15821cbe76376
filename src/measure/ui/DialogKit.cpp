/*
 * Builds the controls the signal dialogs share. AddFieldRow passes its edit and spin through
 * WithId, so that a field table can later refer to them by number.
 */
#include "measure/ui/DialogKit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "shell/ControlIds.h"
#include "shell/SpinButton.h"

void SetDialogId(QWidget* widget, int id) {
    if (!widget) return;
    SetControlId(widget, id);
    widget->setObjectName(QString::number(id));
}

// A row spans four grid columns from `column`: label, edit, spin, unit. A missing part leaves its
// cell empty, so rows stay aligned; column 4 puts the edit in 5 and the spin in 6.
QLineEdit* AddFieldRow(QGridLayout* grid, int row, const QString& label, int editId, int spinId, const QString& unit,
                       int column) {
    QWidget* parent = grid->parentWidget();
    auto* edit = WithId(new QLineEdit(parent), editId);
    // Room for a number with its prefix, and no more: a wide dialog keeps its fields compact.
    const int width = edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000"));
    edit->setMinimumWidth(width);
    edit->setMaximumWidth(width * 2);
    if (!label.isEmpty()) {
        auto* text = new QLabel(label, parent);
        text->setBuddy(edit);
        grid->addWidget(text, row, column);
    }
    grid->addWidget(edit, row, column + 1);
    if (spinId) grid->addWidget(WithId(new CSpinButton(parent), spinId), row, column + 2);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, parent), row, column + 3);
    return edit;
}

QDialogButtonBox* AddOkCancel(QDialog* dialog, bool cancel) {
    auto* buttons = new QDialogButtonBox(
        cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The buttons go to the end of the layout, so call this after the layout is set and the other
    // contents are added.
    if (QLayout* layout = dialog->layout()) layout->addWidget(buttons);
    return buttons;
}
