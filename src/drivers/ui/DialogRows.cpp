/*
 * Builds rows of labelled edits and the frame of a tabbed sheet. AddFieldRows makes its edits and
 * unit labels through FieldEdit and IdLabel, which attach the numeric control ids the widgets are
 * later looked up by. In the sheet, the constructor makes the tabs and buttons, AddPage fills the
 * tabs, and OK goes through accept, where a handler can refuse to close.
 */
#include "drivers/ui/DialogRows.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/qt/QtTabOrder.h"
#include "shell/ControlIds.h"
#include "shell/SpinButton.h"

// A row takes four cells: with column 4 it fills columns 4 to 7, so two blocks can share a grid.
// The grid must already belong to a widget, which becomes the parent of everything made here.
int AddFieldRows(QGridLayout* grid, int row, std::initializer_list<FieldRow> rows, int column) {
    QWidget* parent = grid->parentWidget();
    for (const FieldRow& r : rows) {
        QLineEdit* edit = FieldEdit(parent, r.editId);
        if (r.label) {
            auto* label = new QLabel(QString::fromUtf8(r.label), parent);
            // The buddy lets the label's mnemonic move the focus to the edit.
            label->setBuddy(edit);
            grid->addWidget(label, row, column);
        }
        grid->addWidget(edit, row, column + 1);
        if (r.spinId) {
            auto* spin = new CSpinButton(parent);
            SetControlId(spin, r.spinId);
            grid->addWidget(spin, row, column + 2);
        }
        QLabel* unit = r.unitId ? IdLabel(parent, r.unitId, QString::fromUtf8(r.unit))
                                : new QLabel(QString::fromUtf8(r.unit ? r.unit : ""), parent);
        if (r.unitId) unit->setToolTip(QObject::tr("Click to change the unit"));
        grid->addWidget(unit, row, column + 3);
        if (r.tip) {
            edit->setToolTip(QString::fromUtf8(r.tip));
            edit->setStatusTip(QString::fromUtf8(r.tip));
        }
        ++row;
    }
    grid->setColumnStretch(column + 1, 1);
    return row;
}

QLabel* IdLabel(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    return label;
}

QLineEdit* FieldEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setMinimumWidth(70);
    return edit;
}

CPropertySheetDialog::CPropertySheetDialog(const QString& caption, bool withApply, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    auto buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (withApply) buttons |= QDialogButtonBox::Apply;
    m_buttons = new QDialogButtonBox(buttons, this);
    // button() answers null on a sheet made without Apply; the two Apply setters rely on the same
    // test and then do nothing.
    if (QPushButton* apply = m_buttons->button(QDialogButtonBox::Apply)) apply->setText(tr("&Apply"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CPropertySheetDialog::AddPage(QWidget* page, const QString& title) {
    m_tabs->addTab(page, title);
    // Pages come after the buttons were made; Tab reaches the buttons last.
    MoveToTabEnd(this, m_buttons);
}

void CPropertySheetDialog::SetApplyHandler(std::function<void()> onApply) {
    // Each call adds a connection, so a second handler would run besides the first, while
    // SetOkHandler replaces the old one.
    if (QPushButton* apply = m_buttons->button(QDialogButtonBox::Apply))
        connect(apply, &QPushButton::clicked, this, [onApply] { onApply(); });
}

void CPropertySheetDialog::SetApplyEnabled(bool on) {
    if (QPushButton* apply = m_buttons->button(QDialogButtonBox::Apply)) apply->setEnabled(on);
}

void CPropertySheetDialog::accept() {
    // A refusal returns before the base accept, so the sheet stays open; without a handler OK just
    // closes it.
    if (m_onOk && !m_onOk()) return;
    QDialog::accept();
}
