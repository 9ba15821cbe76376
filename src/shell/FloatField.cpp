/*
 * Keeps a float in step with the text of an edit control. SetValue clamps and formats a value into
 * the text and remembers the text together with the value as given; GetValue hands that value back
 * while the text is unchanged and parses the text once the user has typed. Values are held and
 * exchanged in the base unit and converted only at the text. A group creates its fields with
 * Build, attaches units with SetUnits and moves values with Exchange; Hook comes after SetUnits
 * because it needs the labels found there.
 */
#include "shell/FloatField.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <cmath>

#include "core/DaxlabApp.h"
#include "core/NumberText.h"
#include "shell/ControlIds.h"
#include "shell/SpinButton.h"
#include "shell/UnitKind.h"

void CFloatField::Attach(QWidget* dialog, int editId, int spinId) {
    m_edit = qobject_cast<QLineEdit*>(FindControl(dialog, editId));
    if (spinId != 0) {
        m_spin = qobject_cast<CSpinButton*>(FindControl(dialog, spinId));
        if (m_spin) {
            m_spin->SetRange(0, 1000);
            if (m_edit) m_spin->SetBuddy(m_edit);
        }
    }
}

// A minimum above the maximum removes both limits. Otherwise m_value is pulled into the range
// without writing the text: with 0 to 10, the initial -12345 becomes 0 while the edit stays as it
// was.
void CFloatField::SetRange(float min, float max) {
    if (min > max) {
        m_min = m_max = kNoBound;
        return;
    }
    m_min = min;
    m_max = max;
    if (m_value > m_max) m_value = m_max;
    if (m_value < m_min) m_value = m_min;
}

void CFloatField::SetUnitKind(int kind, QLabel* label) {
    m_baseUnit = m_displayUnit = kind;
    m_unitLabel = label;
    UpdateUnitLabel();
}

void CFloatField::ChooseDisplayUnit(bool metric) { ChangeDisplayUnit(DisplayUnitFor(m_baseUnit, metric)); }

void CFloatField::ChangeDisplayUnit(int kind) {
    m_displayUnit = kind;
    float v = GetValue();
    // SetValue skips a value equal to m_value, so the minimum goes in first to force the second
    // call to write the text in the new unit.
    SetValue(m_min);
    SetValue(v);
    UpdateUnitLabel();
}

void CFloatField::NextDisplayUnit() { ChangeDisplayUnit(::NextDisplayUnit(m_displayUnit)); }

bool CFloatField::Untouched() const { return m_edit && m_hasWritten && m_edit->text().toStdString() == m_written; }

void CFloatField::SetValue(float v) {
    const float given = v;
    if (m_min != kNoBound && v < m_min) v = m_min;
    if (m_max != kNoBound && v > m_max) v = m_max;
    // An unchanged value is not rewritten, except at the minimum, where SetRange may have put
    // m_value without any text. With a maximum of 10 already shown, giving 12 leaves "10" in place
    // but makes GetValue return 12.
    if (v == m_value && m_value != m_min) {
        if (Untouched()) m_given = given;
        return;
    }
    if (!m_edit) return;
    m_value = v;
    std::string text;
    FormatWithPrefix(text, ToDisplay(v), m_precision);
    m_edit->setText(QString::fromStdString(text));
    m_written = std::move(text);
    m_given = given;
    m_hasWritten = true;
}

// Typed numbers are not clamped here, and text that is no valid number leaves the last value
// standing.
float CFloatField::GetValue() {
    if (Untouched()) return m_given;
    if (m_edit) {
        std::string text = m_edit->text().toStdString();
        if (IsValidNumber(text)) m_value = ToBase(ParseWithPrefix(text));
    }
    return m_value;
}

float CFloatField::GetDisplayValue() { return ToDisplay(GetValue()); }

void CFloatField::SetDisplayValue(float v) { SetValue(ToBase(v)); }

void CFloatField::Spin(int delta) {
    // A spin steps from what the field shows, so an out-of-range value given to the field
    // moves from the bound it is shown at.
    float d = Untouched() ? ToDisplay(m_value) : GetDisplayValue();
    double a = std::fabs(d * 0.1);
    // The step is one decimal place below the leading digit: 250 gives a = 25 and a step of 10,
    // and 5 gives 0.5 and a step of 0.1. Zero has no logarithm, so it steps by 1.
    double step = a == 0 ? 1.0 : std::pow(10.0, std::floor(std::log10(a)));
    if (!std::isfinite(step)) step = 1.0;
    SetDisplayValue(static_cast<float>(d + delta * step));
    // The spun value is the user's edit: it stands as shown, clamped.
    if (Untouched()) m_given = m_value;
}

void CFloatField::Exchange(bool saving, float& variable) {
    if (saving) variable = GetValue();
    else SetValue(variable);
}

int CFloatField::GetEditId() const { return GetControlId(m_edit); }
int CFloatField::GetSpinId() const { return GetControlId(m_spin); }
int CFloatField::GetLabelId() const { return GetControlId(m_unitLabel); }

// ConvertUnit takes the target unit before the source unit.
float CFloatField::ToBase(float v) const { return ConvertUnit(v, m_baseUnit, m_displayUnit); }
float CFloatField::ToDisplay(float v) const { return ConvertUnit(v, m_displayUnit, m_baseUnit); }

void CFloatField::UpdateUnitLabel() {
    if (!m_unitLabel || m_baseUnit == 0 || m_displayUnit == 0) return;
    m_unitLabel->setText(QString::fromStdString(UnitLabel(m_displayUnit)));
}

CFloatFieldGroup::~CFloatFieldGroup() { Clear(); }

void CFloatFieldGroup::Build(QWidget* dialog, const FloatFieldEntry* table) {
    Clear();
    m_dialog = dialog;
    for (const FloatFieldEntry* e = table; e && e->editId != 0; ++e) {
        auto field = std::make_unique<CFloatField>();
        field->Attach(dialog, e->editId, e->spinId);
        field->SetRange(e->min, e->max);
        m_fields.push_back(std::move(field));
        // m_variables runs parallel to m_fields, index by index; a null variable keeps its slot
        // and Exchange passes over it.
        m_variables.push_back(e->variable);
    }
}

void CFloatFieldGroup::SetUnits(const FloatUnitEntry* table) {
    CDaxlabApp* app = GetApp();
    bool metric = app && app->GetIsMetric();
    for (const FloatUnitEntry* e = table; e && e->editId != 0; ++e) {
        for (auto& f : m_fields) {
            if (f->GetEditId() != e->editId) continue;
            QLabel* label = e->labelId ? qobject_cast<QLabel*>(FindControl(m_dialog, e->labelId)) : nullptr;
            f->SetUnitKind(e->baseUnit, label);
            f->ChooseDisplayUnit(metric);
        }
    }
}

int CFloatFieldGroup::Exchange(bool saving) {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_variables[i]) m_fields[i]->Exchange(saving, *m_variables[i]);
    }
    return static_cast<int>(m_fields.size());
}

void CFloatFieldGroup::OnSpin(int spinId, int delta) {
    if (CFloatField* f = FindBySpinId(spinId)) f->Spin(delta);
}

CFloatField* CFloatFieldGroup::FieldWithLabelAt(const QPoint& point) const {
    if (!m_dialog) return nullptr;
    QWidget* child = m_dialog->childAt(point);
    int id = GetControlId(child);
    if (id == 0) return nullptr;
    for (const auto& f : m_fields) {
        if (f->m_unitLabel && f->GetLabelId() == id) return f.get();
    }
    return nullptr;
}

int CFloatFieldGroup::OnUnitLabelClick(const QPoint& point) {
    CFloatField* f = FieldWithLabelAt(point);
    if (!f) return 0;
    // The value is read before the switch because ChangeDisplayUnit sets the new unit before it
    // reads the text, and would take typed digits as being in that unit.
    float v = f->GetValue();
    f->NextDisplayUnit();
    f->SetValue(v);
    return 1;
}

int CFloatFieldGroup::OnLabelClick(const QPoint& point) { return FieldWithLabelAt(point) ? 1 : 0; }

CFloatField* CFloatFieldGroup::FindByEditId(int id) const {
    for (const auto& f : m_fields) {
        if (f->GetEditId() == id) return f.get();
    }
    return nullptr;
}

CFloatField* CFloatFieldGroup::FindBySpinId(int id) const {
    if (id == 0) return nullptr;
    for (const auto& f : m_fields) {
        if (f->GetSpinId() == id) return f.get();
    }
    return nullptr;
}

void CFloatFieldGroup::Clear() {
    m_fields.clear();
    m_variables.clear();
}

namespace {
class ClickFilter : public QObject {
public:
    explicit ClickFilter(CFloatFieldGroup& g) : group(g) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* me = static_cast<QMouseEvent*>(e);
        // The group looks the point up in its own dialog, which on a sheet's page is not
        // the top-level window.
        QWidget* dialog = group.Dialog();
        if (!w || !dialog || !dialog->isAncestorOf(w)) return false;
        // A release goes to the widget that took the press, even if the pointer has left it, so
        // the field is looked up by position and not by the watched label.
        QPoint p = w->mapTo(dialog, me->position().toPoint());
        if (me->button() == Qt::LeftButton) return group.OnUnitLabelClick(p) == 1;
        if (me->button() == Qt::RightButton) return group.OnLabelClick(p) == 1;
        return false;
    }
    CFloatFieldGroup& group;
};
}  // namespace

void CFloatFieldGroup::Hook() {
    m_filter = std::make_unique<ClickFilter>(*this);
    for (const auto& f : m_fields) {
        if (f->m_unitLabel) f->m_unitLabel->installEventFilter(m_filter.get());
        if (f->m_spin) {
            int id = f->GetSpinId();
            // The handler keeps the id and not the field, so after Clear a spin finds no field and
            // does nothing. It does hold the group, which must outlive its use.
            f->m_spin->SetHandler([this, id](int delta) { OnSpin(id, delta); });
        }
    }
}
