// Small builders for the drivers' dialogs and sheets: numeric rows (label, edit, spin
// button and unit text), id-carrying labels and the property-sheet frame.
#pragma once

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <vector>

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

struct FieldRow {
    const char* label;   // with its mnemonic; null: the caller puts something there
    int editId;
    int spinId;          // 0: none
    int unitId;          // id of the unit label (0: a plain text)
    const char* unit;    // the unit text; for a unit label, its text until the field sets it
    const char* tip = nullptr;
};

// Adds each row to `grid` from `row` on, in columns label, edit, spin, unit (starting at
// `column`); answers the row after the last.
int AddFieldRows(QGridLayout* grid, int row, std::initializer_list<FieldRow> rows, int column = 0);
// A label carrying a control id.
QLabel* IdLabel(QWidget* parent, int id, const QString& text = QString());
QLineEdit* FieldEdit(QWidget* parent, int id);

// A tabbed sheet with OK and Cancel (and Apply when asked for). Pages are added in tab
// order; `onOk` answers false to keep the sheet open.
class CPropertySheetDialog : public QDialog {
    Q_OBJECT
public:
    CPropertySheetDialog(const QString& caption, bool withApply, QWidget* parent);
    void AddPage(QWidget* page, const QString& title);
    QTabWidget* Tabs() const { return m_tabs; }
    QDialogButtonBox* Buttons() const { return m_buttons; }
    void SetOkHandler(std::function<bool()> onOk) { m_onOk = std::move(onOk); }
    void SetApplyHandler(std::function<void()> onApply);
    void SetApplyEnabled(bool on);
    void accept() override;

private:
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    std::function<bool()> m_onOk;
};
