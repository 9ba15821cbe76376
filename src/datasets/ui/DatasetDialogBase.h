// What the transform dialogs share: numeric fields bound to the dialog's values, the range
// group, the dataset chooser, and an OK that reads the fields, checks them and says why it
// stays open.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "shell/FloatField.h"

class CFolder;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// Sets a control's id (for the numeric field tables) and its object name (for tests).
void TagControl(QWidget* w, int id, const QString& name);
// A marker or other value as the dialogs show it as text: engineering prefix, no decimals.
QString MarkerText(float value);

class CDatasetDialogBase : public QDialog {
    Q_OBJECT
public:
    CDatasetDialogBase(int templateId, const QString& title, QWidget* parent);

    int exec() override;
    void accept() override;
    // The fields and controls filled from the values, as the dialog does when it opens.
    void Open();

    QDialogButtonBox* Buttons() const { return m_buttons; }
    QPushButton* OkButton() const;

    // The range group's controls.
    struct Range {
        QRadioButton* radio[3] = {};
        QLabel* marker1 = nullptr;
        QLabel* marker2 = nullptr;
        QLineEdit* start = nullptr;
        QLineEdit* end = nullptr;
        int Mode() const;
        void SetMode(int mode);
    };

protected:
    void showEvent(QShowEvent* event) override;
    // A numeric field: edit, spin and optional unit text, in one row widget. `variable` is
    // exchanged with the edit when the dialog opens and on OK.
    QWidget* FloatRow(const QString& name, float min, float max, float* variable, const QString& unit = {},
                      QLineEdit** edit = nullptr, int editId = 0, int spinId = 0);
    // The range group: the range radios (the first is left out when `entire` is empty), the
    // markers as text and the start and end fields. Typing in either edit picks "Use Range".
    Range AddRange(QVBoxLayout* into, const QString& title, const QString& entire, const QString& markers,
                   const QString& range, float marker1, float marker2, const QString& unit, float min, float max,
                   float* start, float* end);
    // A dataset's name and the "&?" button that picks one of `domain` from `root`.
    QLabel* AddChooser(QGridLayout* grid, int row, const QString& name, CFolder* root, int domain, uint32_t* id);
    // Digits shown by a numeric field (negative: significant digits), before it opens.
    void SetPrecision(QLineEdit* edit, int precision);
    // Radio `radio` is chosen when the user types into `edit`.
    static void PickOnTyping(QLineEdit* edit, QRadioButton* radio);

    // Controls from the values, values from the controls, and the OK check (a message keeps
    // the dialog open).
    virtual void Load() {}
    virtual void Save() {}
    virtual std::string Check() { return {}; }

    QVBoxLayout* m_body;

private:
    int NextId() { return m_nextId += 2; }
    QDialogButtonBox* m_buttons;
    CFloatFieldGroup m_fields;
    std::vector<FloatFieldEntry> m_table;
    std::vector<std::pair<QLineEdit*, int>> m_precisions;
    int m_nextId = 5000;
    bool m_focused = false;
    bool m_opened = false;
};
