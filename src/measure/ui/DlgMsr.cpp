/*
 * Builds the dialogs that set up a distortion and an intermodulation measurement, and the one that
 * shows a passive component's result. In the two setup dialogs, values pass from a parameter
 * struct into members and on to the controls; accept reads them back and closes only if its checks
 * pass, after which SaveTo copies the members out. Their constructors must create the controls
 * before binding the numeric fields to member floats, and load default parameters last. The result
 * dialog takes no input: a registered viewer function queues each result and opens the dialog from
 * the event loop.
 */
#include "measure/ui/DlgMsr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/NumberText.h"
#include "measure/MeasureStrings.h"
#include "measure/ui/DialogKit.h"
#include "platform/CFormat.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"
#include "shell/SpinButton.h"
#include "shell/ControlIds.h"
#include "shell/MainFrame.h"

namespace {
// String resource ids for the messages of the two accept methods. The text of kStrTooLoud is a
// format that receives one double; the others are shown as they are.
constexpr uint32_t kStrBadPoints = 6590;
constexpr uint32_t kStrFrequencyRunFalls = 6591;
constexpr uint32_t kStrPowerRunFalls = 6592;
constexpr uint32_t kStrTooLoud = 6593;
constexpr uint32_t kStrTonesOutOfOrder = 6594;

QString Text(const char* s) { return QString::fromUtf8(s); }

// Returns only the grid. Because the grid is constructed on the box, callers get the box back with
// parentWidget() when they need a parent for their controls.
QGridLayout* Group(QVBoxLayout* into, const char* title, QWidget* parent) {
    auto* box = new QGroupBox(Text(title), parent);
    auto* grid = new QGridLayout(box);
    into->addWidget(box);
    return grid;
}

// Returns void so that accept can write "return Refuse(...)": leaving before QDialog::accept is
// what keeps the dialog open. The message comes first, so that focus lands on the field once the
// box is closed. A null focus is allowed.
void Refuse(uint32_t id, QWidget* focus) {
    ShowMessage(LoadString(id), UserInterface::kWarning);
    if (focus) focus->setFocus();
}
}  // namespace

// ---- Distortion

CDlgMsrDistortion::CDlgMsrDistortion(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text("Measure Distortion"));
    auto* layout = new QVBoxLayout(this);
    QGridLayout* style = Group(layout, "Style", this);
    QWidget* box = style->parentWidget();
    // The array index is the style number that m_style stores: 0 spectrum, 1 over frequency, 2
    // over power. All three share the box as parent, which is what makes Qt treat them as one
    // exclusive set.
    m_styles[0] = WithId(new QRadioButton(Text("&Spectrum at 1 power/1 freq"), box), 2503);
    m_styles[1] = WithId(new QRadioButton(Text("vs &Frequency at 1 power"), box), 2504);
    m_styles[2] = WithId(new QRadioButton(Text("vs &Power at 1 freq"), box), 2505);
    style->addWidget(m_styles[0], 0, 0);
    style->addWidget(m_styles[1], 1, 0);
    style->addWidget(m_styles[2], 2, 0);
    // Rows 1 and 2 are shared with the radio buttons in column 0, so these fields pass an empty
    // label.
    AddFieldRow(style, 1, QString(), 2186, 2257, Text("Watts"), 0);
    AddFieldRow(style, 2, QString(), 2187, 2258, Text("Hz"), 0);
    style->setColumnStretch(0, 1);

    QGridLayout* range = Group(layout, "Range", this);
    QWidget* rbox = range->parentWidget();
    range->addWidget(new QLabel(Text("Start"), rbox), 0, 1);
    range->addWidget(new QLabel(Text("End"), rbox), 0, 3);
    auto* fLabel = new QLabel(Text("F&requency"), rbox);
    auto* pLabel = new QLabel(Text("P&ower"), rbox);
    range->addWidget(fLabel, 1, 0);
    range->addWidget(pLabel, 2, 0);
    QLineEdit* startF = AddFieldRow(range, 1, QString(), 2092, 2259, QString(), 0);
    AddFieldRow(range, 1, QString(), 2093, 2260, Text("Hz"), 2);
    QLineEdit* startP = AddFieldRow(range, 2, QString(), 2210, 2261, QString(), 0);
    AddFieldRow(range, 2, QString(), 2211, 2262, Text("Watts"), 2);
    // A label's mnemonic moves focus to its buddy, so Alt+R reaches the start frequency and Alt+O
    // the start power. This has to wait until the edits exist.
    fLabel->setBuddy(startF);
    pLabel->setBuddy(startP);
    // A whole number, so it stays out of the float table below; FromControls parses it by hand and
    // its spin gets a handler of its own.
    m_pointsEdit = AddFieldRow(range, 3, Text("&Number of points"), 2181, 2263, QString(), 0);
    m_log = WithId(new QCheckBox(Text("&Logarithmic range"), rbox), 2140);
    range->addWidget(m_log, 4, 0, 1, 6);

    QGridLayout* volume = Group(layout, "Volume Setting", this);
    AddFieldRow(volume, 0, Text("1 &Watt = "), 2374, 2264, Text("% volume"), 0);
    volume->setColumnStretch(4, 1);

    // Each row gives the edit's id, its spin's id, the lowest and highest value, and the member to
    // fill. The row of zeros with a null pointer ends the table. The targets are members because
    // Exchange uses them long after this constructor returns.
    const FloatFieldEntry entries[] = {{2186, 2257, 0.001f, 10000, &m_power},
                                       {2187, 2258, 1.0f, 20000, &m_frequency},
                                       {2092, 2259, 1.0f, 20000, &m_startFrequency},
                                       {2093, 2260, 1.0f, 20000, &m_endFrequency},
                                       {2210, 2261, 0.001f, 10000, &m_startPower},
                                       {2211, 2262, 0.001f, 10000, &m_endPower},
                                       {2374, 2264, 0.01f, 100.0f, &m_volumePerWatt},
                                       {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, entries);
    m_fields.Hook();
    // The cast gives null if the control isn't found or is of another type; the edit then still
    // works, without a spin.
    if (auto* spin = qobject_cast<CSpinButton*>(FindControl(this, 2263))) {
        spin->SetRange(1, 1000);
        // Steps from the typed text, or from m_points when the text is no number: with m_points at
        // 20, "abc" and a delta of 1 give 21. The clamp holds 1000 plus 1 at 1000. Only the text
        // changes here; m_points follows in FromControls.
        spin->SetHandler([this](int delta) {
            bool ok = false;
            int n = m_pointsEdit->text().trimmed().toInt(&ok);
            if (!ok) n = m_points;
            m_pointsEdit->setText(QString::number(std::clamp(n + delta, 1, 1000)));
        });
    }
    m_pointsEdit->setToolTip(Text("Steps of a run over frequency or power, 1 to 1000"));
    m_volumePerWatt = 50;
    AddOkCancel(this);
    // Must come after all controls are built, since ToControls uses the check box, the radio
    // buttons and the points edit without testing for null.
    LoadFrom(MsrDistortionInfo());
}

void CDlgMsrDistortion::LoadFrom(const MsrDistortionInfo& p) {
    m_logRange = p.LogRange;
    m_style = p.Style;
    m_points = p.Points;
    m_frequency = p.Frequency;
    m_startFrequency = p.StartFrequency;
    m_endFrequency = p.EndFrequency;
    m_power = p.Power;
    m_startPower = p.StartPower;
    m_endPower = p.EndPower;
    m_volumePerWatt = p.VolumePerWatt;
    ToControls();
}

// Copies the members, not the controls, so anything typed since the last FromControls is not
// included. Call it once the dialog has been accepted.
void CDlgMsrDistortion::SaveTo(MsrDistortionInfo& p) const {
    p.LogRange = m_logRange;
    p.Style = m_style;
    p.Points = m_points;
    p.Frequency = m_frequency;
    p.StartFrequency = m_startFrequency;
    p.EndFrequency = m_endFrequency;
    p.Power = m_power;
    p.StartPower = m_startPower;
    p.EndPower = m_endPower;
    p.VolumePerWatt = m_volumePerWatt;
}

void CDlgMsrDistortion::ToControls() {
    m_fields.Exchange(false);
    m_log->setChecked(m_logRange != 0);
    // A style outside 0 to 2 selects the first button rather than indexing past the array. A
    // loaded 5 shows as spectrum, and the next FromControls stores 0.
    m_styles[m_style >= 0 && m_style <= 2 ? m_style : 0]->setChecked(true);
    m_pointsEdit->setText(QString::number(m_points));
}

// Returns false only for a bad number of points. By then the other members already hold the new
// input, while m_points keeps its previous value, which the spin handler falls back on.
bool CDlgMsrDistortion::FromControls() {
    m_fields.Exchange(true);
    m_logRange = m_log->isChecked() ? 1 : 0;
    m_style = m_styles[1]->isChecked() ? 1 : m_styles[2]->isChecked() ? 2 : 0;
    bool ok = false;
    // Surrounding blanks are accepted, so " 20 " gives 20. An empty text or "12.5" fails the
    // conversion, and 0 or 1001 fails the range.
    const int n = m_pointsEdit->text().trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 1000) return false;
    m_points = n;
    return true;
}

void CDlgMsrDistortion::accept() {
    if (!FromControls()) return Refuse(kStrBadPoints, m_pointsEdit);
    // A run that does not rise has no step between its points.
    if (m_style != 0 && !(m_endFrequency > m_startFrequency))
        return Refuse(kStrFrequencyRunFalls, FindControl(this, 2093));
    // Written as a negated "greater than" so that equal ends are refused too: a run from 1 to 1
    // watt stops here.
    if (m_style == 2 && !(m_endPower > m_startPower)) return Refuse(kStrPowerRunFalls, FindControl(this, 2211));
    // A temporary struct carries the values just read to TopStepVolume; the caller's own
    // parameters stay untouched until it calls SaveTo.
    MsrDistortionInfo p;
    SaveTo(p);
    const double top = TopStepVolume(p);
    // A volume above 100 % asks instead of refusing: OK goes on to close the dialog, any other
    // answer returns to the volume field. Exactly 100 passes without a question.
    if (top > 100) {
        const std::string text = CFormat(LoadString(kStrTooLoud).c_str(), top);
        if (ShowMessage(text, UserInterface::kWarning, UserInterface::kOkCancel) != UserInterface::kAnswerOk) {
            if (QWidget* w = FindControl(this, 2374)) w->setFocus();
            return;
        }
    }
    QDialog::accept();
}

// ---- Intermodulation

CDlgMsrIntermod::CDlgMsrIntermod(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text("Measure Intermodulation Distortion"));
    auto* layout = new QVBoxLayout(this);
    QGridLayout* tones = Group(layout, "Tones", this);
    QWidget* box = tones->parentWidget();
    tones->addWidget(new QLabel(Text("Start"), box), 0, 1);
    tones->addWidget(new QLabel(Text("End"), box), 0, 3);
    auto* label = new QLabel(Text("F&requency"), box);
    tones->addWidget(label, 1, 0);
    // AddFieldRow returns the edit it made, which serves directly as the buddy of the label.
    label->setBuddy(AddFieldRow(tones, 1, QString(), 2092, 2257, QString(), 0));
    AddFieldRow(tones, 1, QString(), 2093, 2258, Text("Hz"), 2);
    QGridLayout* volume = Group(layout, "&Volume Setting", this);
    AddFieldRow(volume, 0, Text("Volume"), 2374, 2259, Text("%"), 0);
    volume->setColumnStretch(4, 1);
    // Some ids also occur in the distortion dialog, where 2257 is the spin of another edit. They
    // need to be unique only within one dialog, because Build and FindControl are given this one
    // to search.
    const FloatFieldEntry entries[] = {{2092, 2257, 1.0f, 20000, &m_frequency1},
                                       {2093, 2258, 1.0f, 20000, &m_frequency2},
                                       {2374, 2259, 0.01f, 100.0f, &m_volume},
                                       {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, entries);
    m_fields.Hook();
    AddOkCancel(this);
    LoadFrom(MsrIntermodInfo());
}

void CDlgMsrIntermod::LoadFrom(const MsrIntermodInfo& p) {
    m_frequency1 = p.Frequency1;
    m_frequency2 = p.Frequency2;
    m_volume = p.IntermodVolume;
    m_fields.Exchange(false);
}

void CDlgMsrIntermod::SaveTo(MsrIntermodInfo& p) const {
    p.Frequency1 = m_frequency1;
    p.Frequency2 = m_frequency2;
    p.IntermodVolume = m_volume;
}

// Has no whole number to parse, so the order of the tones is the only check. The first must be
// strictly lower: 1000 and 1000 is refused, with focus on the first field.
void CDlgMsrIntermod::accept() {
    m_fields.Exchange(true);
    if (!(m_frequency1 < m_frequency2)) return Refuse(kStrTonesOutOfOrder, FindControl(this, 2092));
    QDialog::accept();
}

// ---- Passive component

CDlgMsrPassive::CDlgMsrPassive(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text("Measure Passive Component"));
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grid = Group(layout, "Properties", this);
    QWidget* box = grid->parentWidget();
    // The value labels start empty and get their text in Show, so call that before the dialog is
    // opened.
    m_typeText = WithId(new QLabel(box), 2340);
    m_valueText = WithId(new QLabel(box), 2357);
    m_resistanceText = WithId(new QLabel(box), 2194);
    m_resistanceLabel = WithId(new QLabel(Text("Resistance"), box), 2388);
    grid->addWidget(new QLabel(Text("Type"), box), 0, 0);
    grid->addWidget(m_typeText, 0, 1);
    grid->addWidget(new QLabel(Text("Value"), box), 1, 0);
    grid->addWidget(m_valueText, 1, 1);
    grid->addWidget(m_resistanceLabel, 2, 0);
    grid->addWidget(m_resistanceText, 2, 1);
    grid->setColumnStretch(1, 1);
    // Lets the user select a result with the mouse and copy it.
    for (QLabel* l : {m_typeText, m_valueText, m_resistanceText}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note = new QLabel(this);
    m_note->setObjectName("passiveNote");
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    AddOkCancel(this, false);
}

// Turns a result into text: each number is formatted first, then its unit is appended according to
// the kind.
void CDlgMsrPassive::Show(const PassiveResult& r) {
    std::string resistance, value;
    FormatWithPrefix(resistance, r.resistance, 2);
    FormatWithPrefix(value, r.value, 2);
    static const char* const kTypes[3] = {"Capacitor", "Inductor", "Resistor"};
    // An unknown kind is treated as a resistor, which also keeps the index into kTypes within its
    // three entries.
    const int kind = r.kind >= 0 && r.kind <= 2 ? r.kind : 2;
    if (kind == 0) {
        value += "F";
        resistance += "Ohms";
    } else if (kind == 1) {
        value += "H";
        resistance += "Ohms";
    } else {
        value += "Ohms";
    }
    m_resistance = QString::fromStdString(resistance);
    m_value = QString::fromStdString(value);
    m_type = Text(kTypes[kind]);
    m_typeText->setText(m_type);
    m_valueText->setText(m_value);
    m_resistanceText->setText(m_resistance);
    // For a resistor the value is already in ohms, so the separate resistance row is greyed out,
    // and its text carries no unit.
    m_resistanceText->setEnabled(kind != 2);
    m_resistanceLabel->setEnabled(kind != 2);
    // Set both ways on each call, so a note left by an earlier result disappears when the next one
    // is within range.
    m_note->setVisible(r.status == PassiveResult::kOutsideJigRange);
    if (r.status == PassiveResult::kOutsideJigRange)
        m_note->setText(QString::fromStdString(LoadString(kStrPassiveOutsideJig)));
}

// Returns at once; the lambda holds its own copy of the result, because the caller's reference may
// be gone when the timer fires. Nothing appears until the event loop runs.
void PostPassiveResult(const PassiveResult& result) {
    // Not inside the card's completion: a modal loop there would deliver the card's next
    // events while this one is still being handled.
    QTimer::singleShot(0, [result] {
        // With no value there is nothing to fill the dialog with, so a plain message takes its
        // place.
        if (result.status == PassiveResult::kNoValue) {
            ShowMessage(LoadString(kStrNoPassiveValue));
            return;
        }
        CDlgMsrPassive dlg(GetMainFrame());
        dlg.Show(result);
        dlg.exec();
    });
}

// Registers the function above as the viewer, so it has to run before the first result that should
// be shown this way.
void InstallPassiveResultDialog() { SetPassiveResultViewer(PostPassiveResult); }
