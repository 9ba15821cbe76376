/*
 * Builds the dialogs for the simple transforms, from limiting to delay. They share one pattern:
 * the constructor lays out the controls and binds numbers to the caller's values through FloatRow,
 * Load sets the radios, boxes and combos, and Save reads them back. Numeric values therefore do
 * not appear in Load or Save. Where a number belongs to a radio, PickOnTyping selects that radio
 * as the user types.
 */
#include "datasets/ui/TransformDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Passed as both limits of a field that accepts any value, negative ones included.
constexpr float kFree = CFloatField::kNoBound;

// Setting the layout makes the box the parent of the widgets in it, although they were created on
// the dialog. Radios exclude one another among siblings, so each group forms its own set of
// choices.
QGroupBox* Group(QWidget* parent, const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title, parent);
    box->setLayout(layout);
    return box;
}

QRadioButton* Radio(QWidget* parent, const QString& text, const QString& name) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}
}  // namespace

// ---- Limit

CDlgLimit::CDlgLimit(LimitDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgLimit, "Limit the data", parent), m_d(d) {
    auto* row = new QHBoxLayout;
    // One entry describes one side of the dialog. The double pointers let the loop below store the
    // radios it creates in the dialog's members.
    struct Side {
        const char* group;
        const char* current;
        const char* limit;
        const char* name;
        float value;
        float* variable;
        QRadioButton** currentRadio;
        QRadioButton** limitRadio;
    };
    const Side sides[2] = {
        {"Minimum", "Use current mi&nimum", "&Limit to", "minimum", d.currentMinimum, &d.values.minimum, &m_currentMin,
         &m_limitMin},
        {"Maximum", "Use current ma&ximum", "Limit &to", "maximum", d.currentMaximum, &d.values.maximum, &m_currentMax,
         &m_limitMax},
    };
    for (const Side& s : sides) {
        auto* grid = new QGridLayout;
        // Also the ending of the object names, giving "useCurrentminimum", "limitTominimum" and
        // "currentminimum" for the first side. Tests that look controls up depend on this exact
        // spelling.
        const QString name = s.name;
        *s.currentRadio = Radio(this, s.current, "useCurrent" + name);
        *s.limitRadio = Radio(this, s.limit, "limitTo" + name);
        auto* current = new QLabel(MarkerText(s.value), this);
        current->setObjectName("current" + name);
        QLineEdit* edit = nullptr;
        grid->addWidget(*s.currentRadio, 0, 0);
        grid->addWidget(current, 0, 1);
        grid->addWidget(*s.limitRadio, 1, 0);
        grid->addWidget(FloatRow(name, kFree, kFree, s.variable, QString(), &edit), 1, 1);
        // Without this, a limit could be typed while "Use current" stayed selected, and Save would
        // report that no limit was wanted.
        PickOnTyping(edit, *s.limitRadio);
        // Boxing the sides separately keeps the two radio pairs independent, so the minimum can be
        // limited while the maximum is left as it is.
        row->addWidget(Group(this, s.group, grid));
    }
    m_body->addLayout(row);
}

void CDlgLimit::Load() {
    (m_d.values.limitToMinimum ? m_limitMin : m_currentMin)->setChecked(true);
    (m_d.values.limitToMaximum ? m_limitMax : m_currentMax)->setChecked(true);
}

void CDlgLimit::Save() {
    // Just the choices are stored here; the limits themselves reach the values through their bound
    // fields.
    m_d.values.limitToMinimum = m_limitMin->isChecked();
    m_d.values.limitToMaximum = m_limitMax->isChecked();
}

// ---- Scale

CDlgScale::CDlgScale(ScaleDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgScale, "Scale the data", parent), m_d(d) {
    auto* methodLayout = new QVBoxLayout;
    m_method = new QComboBox(this);
    m_method->setObjectName("method");
    // The index is stored as the method number, 0 for Add up to 3 for Divide, so the order must
    // not change.
    m_method->addItems({"Add", "Subtract", "Multiply", "Divide"});
    methodLayout->addWidget(m_method);
    auto* methodBox = Group(this, "&Method", methodLayout);
    // The group's mnemonic reaches the combo inside it.
    methodBox->setFocusProxy(m_method);
    m_body->addWidget(methodBox);

    auto* grid = new QGridLayout;
    m_absolute = Radio(this, "&Absolute", "absolute");
    m_db = Radio(this, "&dB", "dB");
    QLineEdit* factor = nullptr;
    QLineEdit* db = nullptr;
    grid->addWidget(m_absolute, 0, 0);
    grid->addWidget(FloatRow("factor", kFree, kFree, &d.values.factor, QString(), &factor), 0, 1);
    grid->addWidget(m_db, 1, 0);
    grid->addWidget(FloatRow("dbValue", kFree, kFree, &d.values.dbValue, "dB", &db), 1, 1);
    // Both factors have their own variable and keep their numbers; inDb tells the caller which of
    // them counts.
    PickOnTyping(factor, m_absolute);
    PickOnTyping(db, m_db);
    m_body->addWidget(Group(this, "Scale factor", grid));
}

void CDlgScale::Load() {
    // A method outside 0 to 3 opens as Add, and OK then stores that 0.
    m_method->setCurrentIndex(m_d.values.method >= 0 && m_d.values.method < 4 ? m_d.values.method : 0);
    (m_d.values.inDb ? m_db : m_absolute)->setChecked(true);
}

void CDlgScale::Save() {
    m_d.values.method = m_method->currentIndex();
    m_d.values.inDb = m_db->isChecked();
}

// ---- Invert

CDlgInvert::CDlgInvert(InvertDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgInvert, "Transform Invert", parent), m_d(d) {
    auto* v = new QVBoxLayout;
    // Check boxes rather than radios, because the two inversions are independent and can be
    // combined.
    m_amplitude = new QCheckBox("Invert the &amplitude (x = 1/x)", this);
    m_phase = new QCheckBox("Invert the &phase a = (a+180)", this);
    m_amplitude->setObjectName("invertAmplitude");
    m_phase->setObjectName("invertPhase");
    v->addWidget(m_amplitude);
    v->addWidget(m_phase);
    m_body->addWidget(Group(this, "Select", v));
}

void CDlgInvert::Load() {
    m_amplitude->setChecked(m_d.values.invertAmplitude);
    m_phase->setChecked(m_d.values.invertPhase);
}

void CDlgInvert::Save() {
    m_d.values.invertAmplitude = m_amplitude->isChecked();
    m_d.values.invertPhase = m_phase->isChecked();
}

// ---- Truncate

CDlgTruncate::CDlgTruncate(TruncateDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgTruncate, "Truncate the range", parent), m_d(d) {
    // The empty third text leaves out the radio for the entire range. The remaining choices keep
    // their mode numbers, 1 for the markers and 2 for the typed range, which Load and Save rely
    // on.
    m_range = AddRange(m_body, "Range", QString(), "Use &Markers", "Use &Range", d.marker1, d.marker2, QString(), 0,
                       20000.0f, &d.values.start, &d.values.end);
}

void CDlgTruncate::Load() { m_range.SetMode(m_d.values.useMarkers ? 1 : 2); }

void CDlgTruncate::Save() { m_d.values.useMarkers = m_range.Mode() == 1; }

// ---- Smooth

CDlgSmooth::CDlgSmooth(SmoothDialog& d, QWidget* parent) : CDatasetDialogBase(kDlgSmooth, "t", parent), m_d(d) {
    // The position in this table is the rangeIndex stored in the values, with 8 for the custom
    // fraction, so entries cannot be reordered freely.
    static const char* const kRanges[9] = {"&Octave",      "1/&2 Octave",  "1/&3 Octave",  "1/&4 Octave", "1/&6 Octave",
                                           "1/&8 Octave",  "1/1&0 Octave", "1/&16 Octave", "&Custom"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 9; ++i) {
        m_ranges[i] = Radio(this, kRanges[i], QString("range%1").arg(i));
        // Fills two columns of four from top to bottom: i = 5 goes to row 1, column 1. The ninth
        // radio is placed after the loop, on a row shared with its number field.
        if (i < 8) grid->addWidget(m_ranges[i], i % 4, i / 4);
    }
    QLineEdit* custom = nullptr;
    grid->addWidget(m_ranges[8], 4, 0);
    grid->addWidget(FloatRow("customFraction", 0, 2000000.0f, &d.values.customFraction, "Octave", &custom), 4, 1);
    PickOnTyping(custom, m_ranges[8]);
    m_body->addWidget(Group(this, "&Smoothing Range", grid));

    auto* avg = new QVBoxLayout;
    m_averaging = new QComboBox(this);
    m_averaging->setObjectName("averaging");
    m_averaging->addItems({"Absolute", "Arithmetic", "RMS"});
    avg->addWidget(m_averaging);
    auto* avgBox = Group(this, "&Averaging", avg);
    avgBox->setFocusProxy(m_averaging);
    m_body->addWidget(avgBox);
}

void CDlgSmooth::Load() {
    const int r = m_d.values.rangeIndex;
    // An index outside 0 to 8 opens as the first entry, one octave; averaging likewise falls back
    // to its first item.
    m_ranges[r >= 0 && r < 9 ? r : 0]->setChecked(true);
    m_averaging->setCurrentIndex(m_d.values.averaging >= 0 && m_d.values.averaging < 3 ? m_d.values.averaging : 0);
}

void CDlgSmooth::Save() {
    for (int i = 0; i < 9; ++i) {
        // The radios exclude one another, so the first checked one is the choice. If none were
        // checked, rangeIndex would keep its old value.
        if (m_ranges[i]->isChecked()) {
            m_d.values.rangeIndex = i;
            break;
        }
    }
    m_d.values.averaging = m_averaging->currentIndex();
}

// ---- Delay

CDlgDelay::CDlgDelay(DelayDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgDelay, "Transform Delay", parent), m_d(d) {
    auto* grid = new QGridLayout;
    m_remove = new QCheckBox("&Remove Excess Delay", this);
    m_remove->setObjectName("removeExcess");
    grid->addWidget(m_remove, 0, 0, 1, 2);
    QLineEdit* edit = nullptr;
    auto* label = new QLabel("&Delay time", this);
    grid->addWidget(label, 1, 0);
    // The bound value is in milliseconds, matching the unit shown, and has no limits, so a
    // negative delay can be entered.
    grid->addWidget(FloatRow("delayTime", kFree, kFree, &d.values.delayMs, "msec", &edit), 1, 1);
    // Has to follow FloatRow, since edit is null until that call fills it in.
    label->setBuddy(edit);
    m_body->addWidget(Group(this, "Delay Settings", grid));
}

void CDlgDelay::Load() { m_remove->setChecked(m_d.values.removeExcess); }

// The box does not disable the time field, so the caller receives both the flag and the delay and
// has to decide how they combine.
void CDlgDelay::Save() { m_d.values.removeExcess = m_remove->isChecked(); }
