// A float value bound to an edit control, an optional spin control and an optional unit
// label. The bound variable holds the base unit; the text shows the display unit, with
// engineering prefixes.
#pragma once

#include <QPoint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;
class CSpinButton;

class CFloatField {
public:
    static constexpr float kNoBound = -12545628.0f;

    CFloatField() = default;
    virtual ~CFloatField() = default;

    void Attach(QWidget* dialog, int editId, int spinId);
    void SetRange(float min, float max);
    void SetUnitKind(int kind, QLabel* label);
    void ChooseDisplayUnit(bool metric);
    void ChangeDisplayUnit(int kind);
    void NextDisplayUnit();
    void SetValue(float v);
    float GetValue();
    float GetDisplayValue();
    void SetDisplayValue(float v);
    void Spin(int delta);
    void Exchange(bool saving, float& variable);
    int GetEditId() const;
    int GetSpinId() const;
    int GetLabelId() const;
    float ToBase(float v) const;
    float ToDisplay(float v) const;
    void UpdateUnitLabel();

    int m_precision = -4;
    float m_value = -12345.0f;
    float m_min = kNoBound;
    float m_max = kNoBound;
    QLineEdit* m_edit = nullptr;
    CSpinButton* m_spin = nullptr;
    QLabel* m_unitLabel = nullptr;
    int m_baseUnit = 0;
    int m_displayUnit = 0;

private:
    // The text last written and the value it was written for (before clamping). While the
    // edit still holds that text the user has not touched it, and reading it back gives the
    // value as given, not its rounded, clamped rendering.
    bool Untouched() const;
    std::string m_written;
    float m_given = 0.0f;
    bool m_hasWritten = false;
};

// The fields of one dialog, built from a table ended by an entry whose edit id is 0.
struct FloatFieldEntry {
    int editId;
    int spinId;
    float min;
    float max;
    float* variable;
};
struct FloatUnitEntry {
    int editId;
    int labelId;
    int baseUnit;
};

class CFloatFieldGroup {
public:
    CFloatFieldGroup() = default;
    virtual ~CFloatFieldGroup();

    void Build(QWidget* dialog, const FloatFieldEntry* table);
    void SetUnits(const FloatUnitEntry* table);
    int Exchange(bool saving);
    void OnSpin(int spinId, int delta);
    // Left release over a unit label cycles its unit (1: handled); a right release there is
    // swallowed. Points are in the dialog's coordinates.
    int OnUnitLabelClick(const QPoint& point);
    int OnLabelClick(const QPoint& point);
    CFloatField* FindByEditId(int id) const;
    CFloatField* FindBySpinId(int id) const;
    void Clear();
    size_t Count() const { return m_fields.size(); }
    CFloatField* Field(size_t i) const { return m_fields[i].get(); }
    QWidget* Dialog() const { return m_dialog; }
    // Wires the spin buttons and the unit-label clicks of the dialog to the group.
    void Hook();

private:
    CFloatField* FieldWithLabelAt(const QPoint& point) const;

    std::vector<std::unique_ptr<CFloatField>> m_fields;
    std::vector<float*> m_variables;
    QWidget* m_dialog = nullptr;
    std::unique_ptr<class QObject> m_filter;
};
