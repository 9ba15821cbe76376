/*
 * Builds the dialogs that collect the settings of the dataset calculations. Each constructor lays
 * its controls into m_body and keeps a reference to the caller's record. Number fields and dataset
 * choosers are tied to variables of that record by pointer, so Load and Save only carry the
 * combos, check boxes and radio buttons. The base class calls Load once the number fields are
 * filled, and on OK it stores the fields, calls Save and then Check. Check can therefore judge the
 * record alone, and a message from it keeps the dialog open.
 */
#include "datasets/ui/CalculateDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

#include "core/Folder.h"
#include "core/NumberText.h"
#include "datasets/DataSet.h"
#include "datasets/FftWindow.h"

namespace {
// Passed as both limits of the splice frequency, which leaves that field without a range.
constexpr float kFree = CFloatField::kNoBound;

// The index of an entry is the window number kept in the records, so entries must not be reordered
// or inserted in the middle. "Uniform (none)" is index 8, the same number that COpCalcFft has as
// its default for no window.
QComboBox* WindowCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName("window");
    c->addItems({"Bartlett", "Blackman", "Hamming", "Hann", "Kaiser", "Parzen", "Pretel", "Triangular",
                 "Uniform (none)", "Welch"});
    return c;
}

// An index out of range falls back to the first entry, not to the nearest: with a count of 10,
// both -1 and 12 give 0. This keeps a stale number in a record from leaving a combo blank or
// reaching past an array of buttons.
int Clamped(int value, int count) { return value >= 0 && value < count ? value : 0; }

// A combo with its label, mnemonic and all, in a grid row.
void LabelledRow(QGridLayout* grid, int row, const QString& text, QWidget* field) {
    // The label becomes the field's buddy, so the mnemonic in its text moves the focus to the
    // field. It is made on the field's own parent, so the field should have its parent before this
    // call.
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, 1, 2);
}
}  // namespace

// ---- Combine

CDlgCombine::CDlgCombine(CombineDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgCombine, "Combine two datasets", parent), m_d(d) {
    // The operator is the only control that Load and Save handle here; the other dataset's id is
    // written to the record by the chooser itself.
    auto* box = new QGroupBox("&Execute", this);
    auto* grid = new QGridLayout(box);
    std::string targetName;
    CurrentDataset(d.root, d.targetId, targetName);
    auto* target = new QLabel(QString::fromStdString(targetName), box);
    target->setObjectName("target");
    grid->addWidget(target, 0, 1);
    m_operator = new QComboBox(box);
    m_operator->setObjectName("operator");
    // The position in this list is what is stored as `op`, from 0 for plus to 3 for divide, so the
    // order is part of the record's meaning.
    m_operator->addItems({"+  (Plus)", "-   (Minus)", "*   (Times)", "/   (Divide)"});
    grid->addWidget(m_operator, 1, 1);
    // The target is looked up only for its domain, which the chooser is given as its filter. With
    // no root, no id or an object of another kind, -1 is passed in place of a domain.
    const CDataSet* t = nullptr;
    if (CNamed* found = d.root && d.targetId ? d.root->FindById(d.targetId, true) : nullptr) {
        if (found->IsKindOf(CDataSet::classInfo)) t = static_cast<const CDataSet*>(found);
    }
    AddChooser(grid, 2, "other", d.root, t ? static_cast<int>(t->GetDomain()) : -1, &d.values.otherId);
    grid->setColumnStretch(1, 1);
    // Focus given to the group box lands on the operator combo.
    box->setFocusProxy(m_operator);
    m_body->addWidget(box);
}

// The 4 must match the number of operators added in the constructor.
void CDlgCombine::Load() { m_operator->setCurrentIndex(Clamped(m_d.values.op, 4)); }
void CDlgCombine::Save() { m_d.values.op = m_operator->currentIndex(); }
std::string CDlgCombine::Check() { return CheckCombineChoice(m_d.root, m_d.targetId, m_d.values.otherId); }

// ---- Impedance

CDlgImpedanceCalc::CDlgImpedanceCalc(ImpedanceDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgImpedance, "Impedance Calculation", parent), m_d(d) {
    auto* box = new QGroupBox("Reference Response", this);
    auto* grid = new QGridLayout(box);
    // The chooser is the only input and writes referenceId itself, so this dialog has no Load or
    // Save of its own.
    AddChooser(grid, 0, "reference", d.root, static_cast<int>(DatasetDomain::Frequency), &d.referenceId);
    grid->setColumnStretch(1, 1);
    m_body->addWidget(box);
}

std::string CDlgImpedanceCalc::Check() { return CheckFrequencyChoice(m_d.root, m_d.referenceId); }

// ---- FFT

CDlgFft::CDlgFft(FftDialog& d, QWidget* parent) : CDatasetDialogBase(kDlgFft, "Fourier Transform", parent), m_d(d) {
    auto* top = new QGridLayout;
    m_window = WindowCombo(this);
    LabelledRow(top, 0, "&Windowing", m_window);
    m_body->addLayout(top);
    // The two edits are bound to startMs and endMs, with 0 to 2000000 as their limits. AddRange
    // also connects typing in either edit to the "Use Range" button, and the connections below
    // rely on that having happened first.
    m_range = AddRange(m_body, "Time Range", "&Use Entire Range", "Use &Markers", "Use &Range", d.marker1, d.marker2,
                       "msec", 0, 2000000.0f, &d.values.startMs, &d.values.endMs);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Number of points", this));
    m_points = new QLabel(this);
    m_points->setObjectName("numberOfPoints");
    row->addWidget(m_points, 1);
    m_body->addLayout(row);
    // `clicked` comes from the user's action and not from setChecked, so Load has to refresh the
    // count itself.
    for (QRadioButton* r : m_range.radio) connect(r, &QRadioButton::clicked, this, &CDlgFft::UpdatePoints);
    // After the edit has picked "Use Range" too, whichever of its signals comes first.
    for (QLineEdit* e : {m_range.start, m_range.end}) {
        // Catches text set by code as well as typing, which textEdited alone would miss.
        connect(e, &QLineEdit::textChanged, this, &CDlgFft::UpdatePoints);
        // Qt calls slots in the order they were connected, so the slot from AddRange has already
        // checked "Use Range" when this one reads the mode.
        connect(e, &QLineEdit::textEdited, this, &CDlgFft::UpdatePoints);
    }
}

void CDlgFft::Load() {
    m_window->setCurrentIndex(Clamped(m_d.values.window, kWindowCount));
    m_range.SetMode(m_d.values.rangeMode);
    // Comes after SetMode, because the count depends on which button is checked.
    UpdatePoints();
}

void CDlgFft::Save() {
    m_d.values.window = m_window->currentIndex();
    m_d.values.rangeMode = m_range.Mode();
}

// Works from the text of the edits, so the count follows the typing before OK has stored anything.
// Without a dataset the label is left as it is.
void CDlgFft::UpdatePoints() {
    if (!m_d.dataset) return;
    std::string a = m_range.start->text().toStdString(), b = m_range.end->text().toStdString();
    // Text that is not a valid number, such as an edit just emptied, is replaced by the value in
    // the record, so the count stays defined while the user types.
    const double start = IsValidNumber(a) ? ParseWithPrefix(a) : m_d.values.startMs;
    const double end = IsValidNumber(b) ? ParseWithPrefix(b) : m_d.values.endMs;
    const int n = NumberOfPoints(*m_d.dataset, m_range.Mode(), m_d.marker1, m_d.marker2, start, end);
    m_points->setText(QString::number(n));
}

// The range values are those the base class stored just before, not the text on the screen.
std::string CDlgFft::Check() {
    return CheckRangeChoice(m_d.dataset, m_d.values.rangeMode, m_d.marker1, m_d.marker2, m_d.values.startMs,
                            m_d.values.endMs);
}

// ---- Frequency response

CDlgFreqResponse::CDlgFreqResponse(FrequencyDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgFrequency, "Calculate Frequency Response", parent), m_d(d) {
    auto* top = new QGridLayout;
    m_window = WindowCombo(this);
    m_calibration = new QComboBox(this);
    m_calibration->setObjectName("calibration");
    // These entries follow the numbering of COpCalcResponse::Calibration: 0 for none, 1 for
    // channel and 2 for microphone, where 2 applies the channel curve as well.
    m_calibration->addItems({"No calibration", "Use channel calibration", "Use microphone calibration"});
    LabelledRow(top, 0, "&Windowing", m_window);
    LabelledRow(top, 1, "&Calibration", m_calibration);
    m_body->addLayout(top);
    auto* box = new QGroupBox("Reference Response", this);
    auto* grid = new QGridLayout(box);
    // The check box fills column 0 of the row whose columns 1 and 2 hold the chooser. The flag and
    // the id are stored separately, so clearing the box keeps the chosen reference for later.
    m_useReference = new QCheckBox("Use re&ference", box);
    m_useReference->setObjectName("useReference");
    grid->addWidget(m_useReference, 0, 0);
    // Only time signals are asked for, since COpCalcResponse uses a reference only if it is in the
    // time domain.
    AddChooser(grid, 0, "reference", d.root, static_cast<int>(DatasetDomain::Time), &d.values.referenceId);
    grid->setColumnStretch(1, 1);
    m_body->addWidget(box);
    m_range = AddRange(m_body, "Time Range", "&Use Entire Range", "Use &Markers", "Use &Range", d.marker1, d.marker2,
                       "mSec", 1.0f, 20000.0f, &d.values.startMs, &d.values.endMs);
}

void CDlgFreqResponse::Load() {
    m_window->setCurrentIndex(Clamped(m_d.values.window, kWindowCount));
    // The 3 is the number of calibration entries and must grow with that list.
    m_calibration->setCurrentIndex(Clamped(m_d.values.calibration, 3));
    m_useReference->setChecked(m_d.values.useReference);
    m_range.SetMode(m_d.values.rangeMode);
}

void CDlgFreqResponse::Save() {
    m_d.values.window = m_window->currentIndex();
    m_d.values.calibration = m_calibration->currentIndex();
    m_d.values.useReference = m_useReference->isChecked();
    m_d.values.rangeMode = m_range.Mode();
}

// Only the time range can hold back OK here; the reference and calibration are not part of this
// test.
std::string CDlgFreqResponse::Check() {
    return CheckRangeChoice(m_d.dataset, m_d.values.rangeMode, m_d.marker1, m_d.marker2, m_d.values.startMs,
                            m_d.values.endMs);
}

// ---- Group delay

CDlgGroupDelay::CDlgGroupDelay(GroupDelayDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgGroupDelay, "Calculate Group Delay", parent), m_d(d) {
    // The limits of 1 and 20000 Hz belong to the typed range; the markers are shown as labels.
    m_range = AddRange(m_body, "Frequency Range", "&Use entire range", "Use &Markers", "Use &Range", d.marker1,
                       d.marker2, "Hz", 1.0f, 20000.0f, &d.values.startHz, &d.values.endHz);
}

// The range mode is the only setting to carry here, as the two frequencies are bound to the record
// by AddRange.
void CDlgGroupDelay::Load() { m_range.SetMode(m_d.values.rangeMode); }
void CDlgGroupDelay::Save() { m_d.values.rangeMode = m_range.Mode(); }

std::string CDlgGroupDelay::Check() {
    return CheckRangeChoice(m_d.dataset, m_d.values.rangeMode, m_d.marker1, m_d.marker2, m_d.values.startHz,
                            m_d.values.endHz);
}

// ---- Inverse FFT

CDlgIfft::CDlgIfft(InverseFftDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgInverseFft, "Inverse Fourier Transform", parent), m_d(d) {
    // The frequency markers show as whole numbers.
    m_range = AddRange(m_body, "Frequency Range", "&Use Entire Range", "Use &Markers", "Use &Range",
                       std::trunc(d.marker1), std::trunc(d.marker2), "Hz", 0.01f, 2000000.0f, &d.values.startHz,
                       &d.values.endHz);
    // Radio buttons exclude each other within one parent, so this pair in its own box does not
    // disturb the three range buttons.
    auto* box = new QGroupBox("Sampling rate", this);
    auto* grid = new QGridLayout(box);
    m_useInput = new QRadioButton("Use &Input data", box);
    m_useValue = new QRadioButton("Use &Value", box);
    m_useInput->setObjectName("useInput");
    m_useValue->setObjectName("useValue");
    auto* suggested = new QLabel(QString::number(d.suggestedRate), box);
    suggested->setObjectName("suggestedRate");
    m_rate = new QComboBox(box);
    m_rate->setObjectName("rate");
    m_rate->setEditable(true);
    m_rate->addItems({"11025", "22050", "44100"});
    // Without this, pressing Enter in the editable combo would add the typed rate to its list.
    m_rate->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_useInput, 0, 0);
    grid->addWidget(suggested, 0, 1);
    grid->addWidget(m_useValue, 1, 0);
    grid->addWidget(m_rate, 1, 1);
    grid->setColumnStretch(1, 1);
    m_body->addWidget(box);
    // Typing a rate or picking one from the list selects "Use Value". Neither signal is sent by
    // setEditText, so Load can fill in the rate without changing the chosen source.
    connect(m_rate->lineEdit(), &QLineEdit::textEdited, m_useValue, [this] { m_useValue->setChecked(true); });
    connect(m_rate, &QComboBox::activated, m_useValue, [this] { m_useValue->setChecked(true); });
}

void CDlgIfft::Load() {
    m_range.SetMode(m_d.values.rangeMode);
    (m_d.values.rateSource == 1 ? m_useValue : m_useInput)->setChecked(true);
    // A stored rate of 0 is shown as 44100, so the box does not open with a rate that cannot be
    // used.
    const QString rate = QString::number(m_d.values.sampleRate ? m_d.values.sampleRate : 44100);
    m_rate->setEditText(rate);
}

// The rate is stored whichever source is chosen, so it is still there if the user later switches
// to "Use Value".
void CDlgIfft::Save() {
    m_d.values.rangeMode = m_range.Mode();
    m_d.values.rateSource = m_useValue->isChecked() ? 1 : 0;
    // Any typed number is taken: its leading digits as an integer.
    const std::string text = m_rate->currentText().trimmed().toStdString();
    // Starts at 0 because from_chars leaves it alone when the text does not begin with a number or
    // the number does not fit. "48000.5" gives 48000 and "abc" gives 0.
    int32_t rate = 0;
    std::from_chars(text.data(), text.data() + text.size(), rate);
    m_d.values.sampleRate = rate;
}

std::string CDlgIfft::Check() {
    return CheckRangeChoice(m_d.dataset, m_d.values.rangeMode, m_d.marker1, m_d.marker2, m_d.values.startHz,
                            m_d.values.endHz);
}

// ---- Splice

CDlgSplice::CDlgSplice(SpliceDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgSplice, "Splice Datasets", parent), m_d(d) {
    auto* names = new QGridLayout;
    std::string aName;
    CurrentDataset(d.root, d.datasetA, aName);
    names->addWidget(new QLabel("Splice", this), 0, 0);
    auto* a = new QLabel(QString::fromStdString(aName), this);
    a->setObjectName("datasetA");
    a->setToolTip("A");
    // The letters A and B stand in column 3 because the chooser's button takes column 2 of the
    // second row.
    names->addWidget(new QLabel("A", this), 0, 3);
    names->addWidget(a, 0, 1);
    names->addWidget(new QLabel("to", this), 1, 0);
    // B is limited to the frequency domain, and its id goes straight into the record.
    AddChooser(names, 1, "datasetB", d.root, static_cast<int>(DatasetDomain::Frequency), &d.values.datasetB);
    names->addWidget(new QLabel("B", this), 1, 3);
    names->setColumnStretch(1, 1);
    m_body->addLayout(names);

    auto* box = new QGroupBox("Frequency", this);
    auto* grid = new QGridLayout(box);
    m_choice[0] = new QRadioButton("&Use Marker1", box);
    m_choice[1] = new QRadioButton("Use &Marker2", box);
    m_choice[2] = new QRadioButton("&Splice at:", box);
    const float markers[2] = {d.marker1, d.marker2};
    // The button index is the value stored as freqChoice: 0 and 1 for the markers, 2 for the typed
    // frequency. The first two rows show their marker as text, and the third gets the edit below.
    for (int i = 0; i < 3; ++i) {
        m_choice[i]->setObjectName(QString("choice%1").arg(i));
        grid->addWidget(m_choice[i], i, 0);
        if (i < 2) {
            auto* m = new QLabel(MarkerText(markers[i]) + " Hz", box);
            m->setObjectName(QString("marker%1").arg(i + 1));
            grid->addWidget(m, i, 1);
        }
    }
    QLineEdit* at = nullptr;
    grid->addWidget(FloatRow("spliceFrequency", kFree, kFree, &d.values.spliceFreq, "Hz", &at), 2, 1);
    // Typing a frequency selects "Splice at:", so the typed value is not ignored in favour of a
    // marker.
    PickOnTyping(at, m_choice[2]);
    grid->setColumnStretch(1, 1);
    m_body->addWidget(box);

    auto* methods = new QGroupBox("Methods", this);
    auto* v = new QVBoxLayout(methods);
    m_highFromB = new QCheckBox("Use &B for the high frequency response", methods);
    m_useBResolution = new QCheckBox("Use the B &frequency resolution", methods);
    m_highFromB->setObjectName("highFromB");
    m_useBResolution->setObjectName("useBResolution");
    v->addWidget(m_highFromB);
    v->addWidget(m_useBResolution);
    m_body->addWidget(methods);
}

void CDlgSplice::Load() {
    // Clamped also protects the array here, since a stored choice outside 0 to 2 would index past
    // the three buttons.
    m_choice[Clamped(m_d.values.freqChoice, 3)]->setChecked(true);
    m_highFromB->setChecked(m_d.values.highFromB);
    m_useBResolution->setChecked(m_d.values.useBResolution);
}

void CDlgSplice::Save() {
    // If no button is checked, the earlier choice stays in the record.
    for (int i = 0; i < 3; ++i) {
        if (m_choice[i]->isChecked()) m_d.values.freqChoice = i;
    }
    m_d.values.highFromB = m_highFromB->isChecked();
    m_d.values.useBResolution = m_useBResolution->isChecked();
}

// Tests dataset B only; A is fixed by the caller and merely shown.
std::string CDlgSplice::Check() { return CheckFrequencyChoice(m_d.root, m_d.values.datasetB); }
