/*
 * Builds the play options and record dialogs and carries the recording settings through them: the
 * stored record fills members and controls, OK reads the controls back into the members, and
 * saving merges the members into a freshly read record. Save takes its values from the members, so
 * what the user typed counts only after accept has run. The time and volume fields join a line
 * edit to a spin button and remember the last good number, which stands in when the text can't be
 * read. In the combo boxes the item index is the stored value, and -1 means that nothing is
 * chosen.
 */
#include "measure/ui/DlgRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/DaxlabApp.h"
#include "measure/ui/DialogKit.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/SpinButton.h"

namespace {
constexpr uint32_t kStrSameInputs = 6589;

QString Text(const char* s) { return QString::fromUtf8(s); }

bool ReadNumber(const QLineEdit* edit, float& value) {
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = static_cast<float>(v);
    return true;
}

// Null when the control found is not a spin button; the field then works by typing alone. The
// lookup goes by id, so the row holding the spin button must exist before its field object is
// made.
CSpinButton* SpinOf(QWidget* dialog, int id) {
    auto* spin = qobject_cast<CSpinButton*>(FindControl(dialog, id));
    if (spin) spin->SetRange(0, 100);
    return spin;
}

// The order of `items` matters: the index of the chosen item is what goes into the record, so a
// reordered list would change the meaning of stored settings.
QComboBox* Combo(QWidget* parent, int id, std::initializer_list<const char*> items) {
    auto* combo = WithId(new QComboBox(parent), id);
    for (const char* t : items) combo->addItem(Text(t));
    return combo;
}

// The buddy lets the label's & shortcut move the focus to the combo box.
void AddComboRow(QGridLayout* grid, int row, const char* label, QComboBox* combo) {
    auto* text = new QLabel(Text(label), grid->parentWidget());
    text->setBuddy(combo);
    grid->addWidget(text, row, 0);
    grid->addWidget(combo, row, 1, 1, 3);
}

// Without an application the defaults of RecordingInfo are returned, so a dialog can still be
// filled.
RecordingInfo StoredRecording() {
    RecordingInfo info;
    if (CDaxlabApp* app = GetApp()) app->GetRecordingInfo(info);
    return info;
}

// The stored record read again, changed and written back: what a dialog does not show stays.
void StoreRecording(const std::function<void(RecordingInfo&)>& change) {
    CDaxlabApp* app = GetApp();
    if (!app) return;
    RecordingInfo info = StoredRecording();
    change(info);
    app->SetRecordingInfo(info);
}

// The returned grid is the layout of the new box, so its parentWidget() is that box; the callers
// use this as the parent of the controls they add.
QGridLayout* Group(QLayout* into, const char* title, QWidget* parent) {
    auto* box = new QGroupBox(Text(title), parent);
    auto* grid = new QGridLayout(box);
    into->addWidget(box);
    return grid;
}
}  // namespace

// ---- Fields

CTimeField::CTimeField(QLineEdit* edit, int spinId, QWidget* dialog) : m_edit(edit) {
    // The handler keeps a pointer to this field, so the field must stay at one address for as long
    // as the spin button can call it. The dialogs therefore hold their fields on the heap.
    if (CSpinButton* spin = SpinOf(dialog, spinId)) spin->SetHandler([this](int delta) { Spin(delta); });
}

// The text has three decimals and Read goes by the text, so 0.12345 shown here is read back as
// 0.123.
void CTimeField::Show(float seconds) {
    m_value = seconds;
    m_edit->setText(QString::number(static_cast<double>(seconds), 'f', 3));
}

float CTimeField::Read() {
    ReadNumber(m_edit, m_value);
    return m_value;
}

// Steps from the text as it stands, so a number just typed counts: "1.5" and two steps up give
// 1.520. From 0.005 one step down gives -0.005, which becomes 0.
void CTimeField::Spin(int steps) {
    float t = Read() + 0.01f * static_cast<float>(steps);
    if (t < 0) t = 0;
    Show(t);
}

CVolumeField::CVolumeField(QLineEdit* edit, int spinId, QWidget* dialog) : m_edit(edit) {
    // Rounds before stepping, so the spin lands on whole percents: 49.6 becomes 50 and one step up
    // shows 51. The clamp holds the result to 0 to 100.
    if (CSpinButton* spin = SpinOf(dialog, spinId))
        spin->SetHandler([this](int delta) { Show(std::clamp(std::round(Read()) + static_cast<float>(delta), 0.0f, 100.0f)); });
}

// Six significant digits without trailing zeros: 50 is shown as "50" and 12.5 as "12.5".
void CVolumeField::Show(float percent) {
    m_value = percent;
    m_edit->setText(QString::number(static_cast<double>(percent), 'g', 6));
}

float CVolumeField::Read() {
    ReadNumber(m_edit, m_value);
    return m_value;
}

// ---- Play options

CDlgPlayOptions::CDlgPlayOptions(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text("Sound Play Options"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    QLineEdit* volume = AddFieldRow(grid, 0, Text("Output &Volume"), 2369, 2105, Text("%"));
    QLineEdit* time = AddFieldRow(grid, 1, Text("&Time"), 2200, 2106, Text("Sec."));
    m_channelCombo = Combo(this, 2193, {"Left only", "Right only", "Both"});
    AddComboRow(grid, 2, "&Channels", m_channelCombo);
    volume->setToolTip(Text("Output volume in percent of full scale"));
    time->setToolTip(Text("How long the signal plays"));
    // The fields look up their spin buttons by id, so they come after the rows above.
    m_volumeField = new CVolumeField(volume, 2105, this);
    m_timeField = new CTimeField(time, 2106, this);
    AddOkCancel(this);
}

// The field objects have no Qt parent and must be deleted here. The line edits they point to
// belong to the dialog and go later, with its child widgets.
CDlgPlayOptions::~CDlgPlayOptions() {
    delete m_volumeField;
    delete m_timeField;
}

void CDlgPlayOptions::LoadFrom(const RecordingInfo& info) {
    m_volume = info.volume;
    m_playTime = info.playSeconds;
    m_channels = info.outputChannels;
    m_volumeField->Show(m_volume);
    m_timeField->Show(m_playTime);
    // A channel outside 0 to 2 leaves the combo box empty. If the user picks nothing, the index is
    // read back as -1 and SaveTo keeps the stored value: a stored 5 stays 5.
    m_channelCombo->setCurrentIndex(m_channels >= 0 && m_channels <= 2 ? m_channels : -1);
}

void CDlgPlayOptions::FromControls() {
    m_volume = m_volumeField->Read();
    m_playTime = m_timeField->Read();
    m_channels = m_channelCombo->currentIndex();
}

void CDlgPlayOptions::SaveTo(RecordingInfo& info) const {
    info.volume = m_volume;
    if (m_channels >= 0) info.outputChannels = m_channels;
    info.playSeconds = m_playTime;
    info.playOutput = 1;
}

void CDlgPlayOptions::Load() { LoadFrom(StoredRecording()); }

void CDlgPlayOptions::Save() const {
    StoreRecording([this](RecordingInfo& info) { SaveTo(info); });
}

// Fills the members before the dialog closes, so the caller finds the entered values there once
// exec returns. After Cancel they still hold what was loaded.
void CDlgPlayOptions::accept() {
    FromControls();
    QDialog::accept();
}

// ---- Record

CDlgRecord::CDlgRecord(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text("Record Data"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QGridLayout;
    layout->addLayout(columns);

    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 0, 0);
    columns->addLayout(right, 0, 1);

    QGridLayout* output = Group(left, "Output", this);
    m_noOutputBox = WithId(new QCheckBox(Text("&No output"), output->parentWidget()), 2177);
    m_noOutputBox->setToolTip(Text("Record without playing the signal"));
    output->addWidget(m_noOutputBox, 0, 0, 1, 4);
    QLineEdit* volume = AddFieldRow(output, 1, Text("&Volume"), 2369, 2105, Text("%"));
    m_channelCombo = Combo(output->parentWidget(), 2193, {"Left only", "Right only", "Both"});
    AddComboRow(output, 2, "&Channels", m_channelCombo);

    QGridLayout* input = Group(left, "Input", this);
    // Only the calibration has "None", index 2. LoadFrom therefore allows 0 to 2 for it but only 0
    // to 1 for the data input.
    m_calibrationCombo = Combo(input->parentWidget(), 2031, {"Left", "Right", "None"});
    m_dataCombo = Combo(input->parentWidget(), 2054, {"Left", "Right"});
    AddComboRow(input, 0, "Cali&bration", m_calibrationCombo);
    AddComboRow(input, 1, "&Data", m_dataCombo);
    m_calibrationCombo->setToolTip(Text("The input that records the reference"));
    m_dataCombo->setToolTip(Text("The input that records the device under test"));

    QGridLayout* type = Group(right, "Type", this);
    const char* typeTexts[3] = {"&Frequency", "&Impedance", "&Time"};
    // The array index is the data type: 0 frequency, 1 impedance, 2 time. The shared parent box
    // makes the buttons exclusive, which LoadFrom relies on, since it checks one and never
    // unchecks the others.
    for (int i = 0; i < 3; ++i) {
        m_types[i] = WithId(new QRadioButton(Text(typeTexts[i]), type->parentWidget()), 2226 + i);
        type->addWidget(m_types[i], i, 0);
    }
    QGridLayout* time = Group(right, "Time", this);
    QLineEdit* play = AddFieldRow(time, 0, Text("&Play"), 2200, 2106, Text("Sec"));
    QLineEdit* record = AddFieldRow(time, 1, Text("&Record"), 2238, 2107, Text("Sec"));
    right->addStretch(1);

    m_volumeField = new CVolumeField(volume, 2105, this);
    m_playField = new CTimeField(play, 2106, this);
    m_recordField = new CTimeField(record, 2107, this);
    AddOkCancel(this);
}

CDlgRecord::~CDlgRecord() {
    delete m_volumeField;
    delete m_playField;
    delete m_recordField;
}

void CDlgRecord::LoadFrom(const RecordingInfo& info) {
    m_referenceChannel = info.referenceChannel;
    m_dataChannel = info.dataChannel;
    m_volume = info.volume;
    m_noOutput = info.playOutput ? 0 : 1;
    m_playTime = info.playSeconds;
    m_recordTime = info.recordSeconds;
    m_outputChannels = info.outputChannels;
    m_dataType = info.dataType;
    m_noOutputBox->setChecked(m_noOutput != 0);
    m_volumeField->Show(m_volume);
    m_channelCombo->setCurrentIndex(m_outputChannels >= 0 && m_outputChannels <= 2 ? m_outputChannels : -1);
    m_calibrationCombo->setCurrentIndex(m_referenceChannel >= 0 && m_referenceChannel <= 2 ? m_referenceChannel : -1);
    m_dataCombo->setCurrentIndex(m_dataChannel >= 0 && m_dataChannel <= 1 ? m_dataChannel : -1);
    // A type other than 0 or 1 selects Time and is read back as 2, so a stored 7 becomes 2 after
    // OK.
    m_types[m_dataType == 0 ? 0 : m_dataType == 1 ? 1 : 2]->setChecked(true);
    m_playField->Show(m_playTime);
    m_recordField->Show(m_recordTime);
}

void CDlgRecord::FromControls() {
    m_noOutput = m_noOutputBox->isChecked() ? 1 : 0;
    m_volume = m_volumeField->Read();
    m_outputChannels = m_channelCombo->currentIndex();
    m_referenceChannel = m_calibrationCombo->currentIndex();
    m_dataChannel = m_dataCombo->currentIndex();
    m_dataType = m_types[0]->isChecked() ? 0 : m_types[1]->isChecked() ? 1 : 2;
    m_playTime = m_playField->Read();
    m_recordTime = m_recordField->Read();
}

// The three channel choices are written only when one is selected; the other fields always replace
// the stored ones.
void CDlgRecord::SaveTo(RecordingInfo& info) const {
    info.volume = m_volume;
    if (m_outputChannels >= 0) info.outputChannels = m_outputChannels;
    info.playSeconds = m_playTime;
    info.playOutput = m_noOutput ? 0 : 1;
    if (m_referenceChannel >= 0) info.referenceChannel = m_referenceChannel;
    if (m_dataChannel >= 0) info.dataChannel = m_dataChannel;
    info.dataType = m_dataType;
    info.recordSeconds = m_recordTime;
}

void CDlgRecord::Load() { LoadFrom(StoredRecording()); }

void CDlgRecord::Save() const {
    StoreRecording([this](RecordingInfo& info) { SaveTo(info); });
}

void CDlgRecord::accept() {
    // The check below works on the members, so the controls are read first. Calibration "None" is
    // 2 and the data index is at most 1, so "None" never counts as a shared input, and neither do
    // two empty combo boxes.
    FromControls();
    // The impedance divides the data by the calibration: one input for both gives 1 / 1.
    if (m_dataType == 1 && m_dataChannel >= 0 && m_dataChannel == m_referenceChannel) {
        ShowMessage(LoadString(kStrSameInputs), UserInterface::kWarning);
        m_dataCombo->setFocus();
        return;
    }
    QDialog::accept();
}
