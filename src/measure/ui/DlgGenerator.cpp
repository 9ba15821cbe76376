/*
 * Edits the settings of a signal generator on a sheet of pages, one for the general data and one
 * for each type of signal. A page copies generator fields to its controls in LoadFrom and back in
 * SaveTo. Numeric fields take a detour through page members, which m_fields.Exchange shows in the
 * controls (false) or reads from them (true). EditGeneratorProperties applies the sheet to a
 * duplicate and runs a COpEdit with it only if its stored bytes changed.
 */
#include "measure/ui/DlgGenerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/GenericOps.h"
#include "measure/Generator.h"
#include "measure/ui/DialogKit.h"
#include "platform/Archive.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {
constexpr uint32_t kStrSheetCaption = 6051;
constexpr uint32_t kStrWaveFilter = 6588;

QString Text(const char* s) { return QString::fromUtf8(s); }
// Lies beyond the columns the pages fill; the widest, on the Tones page, starts its last field at
// column 4 and so reaches 7 at most.
constexpr int kSpareColumn = 9;

// A group box holding a grid; answers the grid.
QGridLayout* Group(QVBoxLayout* page, const QString& title) {
    auto* box = new QGroupBox(title, page->parentWidget());
    auto* grid = new QGridLayout(box);
    // An empty last column takes the width the fields do not need.
    grid->setColumnStretch(kSpareColumn, 1);
    page->addWidget(box);
    return grid;
}

// The serialized bytes stand for the generator's whole stored state, so two states can be compared
// without naming each field.
std::vector<uint8_t> Stored(CGenerator& g) {
    CArchive ar;
    g.Serialize(ar);
    return ar.TakeBytes();
}
}  // namespace

// Call this after the page's controls exist, since the table names them by id. An entry holds the
// edit id, the spin id, the lowest and highest value and the member that carries the number; an
// entry of zeros ends the table.
void CGenPage::BuildFields(const FloatFieldEntry* table) {
    m_fields.Build(this, table);
    m_fields.Hook();
}

// ---- General

CDlgGenGeneral::CDlgGenGeneral(QWidget* parent) : CGenPage(parent) {
    auto* form = new QFormLayout(this);
    m_description = WithId(new QPlainTextEdit(this), 2062);
    // Tab leaves the description, as in every other sheet (Ctrl+Tab would turn the page).
    m_description->setTabChangesFocus(true);
    m_type = WithId(new QComboBox(this), 2340);
    // The position in this list is the number stored in g.type, 0 for Mls up to 9 for User
    // Defined. Reordering the items would change the meaning of stored generators.
    for (const char* t : {"Mls", "Noise", "Pulse", "Sawtooth", "Sine", "Square", "Sweep", "Tones", "Warble",
                          "User Defined"})
        m_type->addItem(Text(t));
    m_rate = WithId(new QComboBox(this), 2233);
    m_created = WithId(new QLabel(this), 2057);
    m_edited = WithId(new QLabel(this), 2142);
    form->addRow(Text("&Description"), m_description);
    form->addRow(Text("&Type of signal"), m_type);
    form->addRow(Text("&Sampling Rate"), m_rate);
    form->addRow(Text("Created"), m_created);
    form->addRow(Text("Last edited"), m_edited);
    m_type->setToolTip(Text("The signal this generator plays"));
    m_rate->setToolTip(Text("Samples per second; the sound card's rates"));
}

void CDlgGenGeneral::LoadFrom(const CGenerator& g) {
    m_description->setPlainText(QString::fromStdString(g.GetDescription()));
    // A type outside 0 to 9 selects nothing, and SaveTo then leaves the stored type as it is.
    m_type->setCurrentIndex(g.type >= 0 && g.type <= 9 ? g.type : -1);
    // The card's own rates, not a fixed list.
    m_rates = GetSampleRates();
    m_rate->clear();
    for (int32_t r : m_rates) m_rate->addItem(QString::number(r));
    // A rate the list does not offer gives index -1, so it is shown as no choice and SaveTo keeps
    // it. With rates 11025, 22050 and 44100, a stored 44100 selects index 2 and 48000 selects
    // none.
    auto it = std::find(m_rates.begin(), m_rates.end(), g.sampleRate);
    m_rate->setCurrentIndex(it == m_rates.end() ? -1 : static_cast<int>(it - m_rates.begin()));
    std::string created, edited;
    g.GetDateStrings(created, edited);
    m_created->setText(QString::fromStdString(created));
    m_edited->setText(QString::fromStdString(edited));
}

void CDlgGenGeneral::SaveTo(CGenerator& g) {
    std::string description = m_description->toPlainText().toStdString();
    // The description is set only when the text differs, so an untouched one does not go through
    // the setter.
    if (description != g.GetDescription()) g.SetDescription(description);
    if (m_type->currentIndex() >= 0) g.type = m_type->currentIndex();
    const int rate = m_rate->currentIndex();
    // The combo box was filled from m_rates in the same order, so its index can be used on the
    // vector directly.
    if (rate >= 0 && rate < static_cast<int>(m_rates.size())) g.SetSampleRate(m_rates[static_cast<size_t>(rate)]);
}

// ---- MLS

CDlgMls::CDlgMls(QWidget* parent) : CGenPage(parent) {
    auto* page = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_slider = WithId(new QSlider(Qt::Horizontal, this), 2256);
    // Positions 1 to 8 stand for entries 0 to 7 of kLengths, hence the shift by one in the handler
    // and in LoadFrom.
    m_slider->setRange(1, 8);
    m_slider->setTickInterval(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setPageStep(1);
    m_slider->setToolTip(Text("The length of the sequence"));
    row->addWidget(new QLabel(Text("1024"), this));
    row->addWidget(m_slider, 1);
    row->addWidget(new QLabel(Text("128 K"), this));
    page->addLayout(row);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeLabel = new QLabel(Text("Sample &Size"), this);
    m_size = WithId(new QLabel(this), 2286);
    // The size itself is only a label and cannot take focus, so the mnemonic leads to the slider.
    sizeLabel->setBuddy(m_slider);
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(m_size, 1);
    page->addLayout(sizeRow);
    m_emphasis = WithId(new QCheckBox(Text("&Preemphasis (low pass filter)"), this), 2080);
    m_correlation = WithId(new QCheckBox(Text("Perform &Correlation"), this), 2400);
    page->addWidget(m_emphasis);
    page->addWidget(m_correlation);
    page->addStretch(1);
    // The size follows the thumb while it moves.
    connect(m_slider, &QSlider::valueChanged, this, [this](int p) {
        // The length is held in m_length rather than read from the slider, which can show only the
        // lengths in kLengths.
        if (p >= 1 && p <= 8) m_length = kLengths[static_cast<size_t>(p - 1)];
        ShowSize();
    });
}

void CDlgMls::ShowSize() { m_size->setText(QString::number(m_length)); }

// A length missing from kLengths leaves the slider where it is, but m_length and the size label
// still hold the stored number. SaveTo writes that number back unless the slider was moved.
void CDlgMls::LoadFrom(const CGenerator& g) {
    m_length = g.mlsLength;
    auto it = std::find(kLengths.begin(), kLengths.end(), g.mlsLength);
    // Keeps setValue from running the slider's handler during loading; ShowSize is called directly
    // instead.
    const QSignalBlocker block(m_slider);
    if (it != kLengths.end()) m_slider->setValue(static_cast<int>(it - kLengths.begin()) + 1);
    ShowSize();
    m_emphasis->setChecked(g.mlsEmphasis != 0);
    m_correlation->setChecked(g.mlsCorrelation != 0);
}

void CDlgMls::SaveTo(CGenerator& g) {
    g.mlsLength = m_length;
    g.mlsEmphasis = m_emphasis->isChecked() ? 1 : 0;
    g.mlsCorrelation = m_correlation->isChecked() ? 1 : 0;
}

// ---- Noise

CDlgNoise::CDlgNoise(QWidget* parent) : CGenPage(parent) {
    auto* page = new QVBoxLayout(this);
    QGridLayout* range = Group(page, Text("Frequency Range"));
    // Radio buttons exclude each other within one parent widget. Adding these two to the grid puts
    // them in the range box, apart from Pink and White in the type box, so each pair has its own
    // choice.
    m_all = WithId(new QRadioButton(Text("&All"), this), 2500);
    m_start = WithId(new QRadioButton(Text("&Start"), this), 2501);
    range->addWidget(m_all, 0, 0);
    range->addWidget(m_start, 1, 0);
    // This row has no label because the Start radio button already stands in column 0 and serves
    // as one.
    QLineEdit* from = AddFieldRow(range, 1, QString(), 2103, 2257, Text("Hz"));
    QLineEdit* to = AddFieldRow(range, 2, Text("&End"), 2086, 2258, Text("Hz"));
    QGridLayout* type = Group(page, Text("Type"));
    m_pink = WithId(new QRadioButton(Text("&Pink"), type->parentWidget()), 2226);
    m_white = WithId(new QRadioButton(Text("&White"), type->parentWidget()), 2227);
    type->addWidget(m_pink, 0, 0);
    type->addWidget(m_white, 0, 1);
    page->addStretch(1);
    const FloatFieldEntry entries[] = {{2103, 2257, 0, 2000000, &m_from}, {2086, 2258, 0, 2000000, &m_to}, {0, 0, 0, 0, nullptr}};
    BuildFields(entries);
    // Typing a frequency means a band.
    for (QLineEdit* e : {from, to}) connect(e, &QLineEdit::textEdited, this, [this] { m_start->setChecked(true); });
}

void CDlgNoise::LoadFrom(const CGenerator& g) {
    // The members must be set before Exchange(false), which shows what they hold at that moment.
    m_from = g.noiseStart;
    m_to = g.noiseEnd;
    m_fields.Exchange(false);
    (g.noiseBandLimited ? m_start : m_all)->setChecked(true);
    (g.noiseWhite ? m_white : m_pink)->setChecked(true);
}

void CDlgNoise::SaveTo(CGenerator& g) {
    // The members are brought up to date from the controls first; the lines below copy them to the
    // generator.
    m_fields.Exchange(true);
    g.noiseStart = m_from;
    g.noiseEnd = m_to;
    // The frequencies above are stored even when All is chosen, so the band is still there if
    // Start is chosen later.
    g.noiseBandLimited = m_all->isChecked() ? 0 : 1;
    g.noiseWhite = m_pink->isChecked() ? 0 : 1;
}

// ---- Pulse

CDlgPulse::CDlgPulse(QWidget* parent) : CGenPage(parent) {
    auto* page = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(kSpareColumn, 1);
    page->addLayout(grid);
    AddFieldRow(grid, 0, Text("&Duration"), 2074, 2257, Text("msec"));
    QGridLayout* periodic = Group(page, Text("Periodic"));
    m_repeating = WithId(new QCheckBox(Text("&Repeating pulses"), periodic->parentWidget()), 2048);
    // The box spans four columns, the width of a field row with its label, edit, spin and unit.
    periodic->addWidget(m_repeating, 0, 0, 1, 4);
    AddFieldRow(periodic, 1, Text("&Frequency"), 2091, 2258, Text("Hz"));
    m_negative = WithId(new QCheckBox(Text("&Negative pulses"), this), 2173);
    page->addWidget(m_negative);
    page->addStretch(1);
    // The width may go down to 0, while the frequency starts at 1 and so cannot be entered as 0.
    const FloatFieldEntry entries[] = {{2074, 2257, 0, 100000, &m_width}, {2091, 2258, 1, 20000, &m_frequency}, {0, 0, 0, 0, nullptr}};
    BuildFields(entries);
}

void CDlgPulse::LoadFrom(const CGenerator& g) {
    m_width = g.pulseWidth;
    m_frequency = g.pulseFrequency;
    m_fields.Exchange(false);
    m_repeating->setChecked(g.pulseRepeating != 0);
    m_negative->setChecked(g.pulseNegative != 0);
}

void CDlgPulse::SaveTo(CGenerator& g) {
    // The frequency is read and stored whether or not the pulses repeat, so switching the box off
    // does not lose it.
    m_fields.Exchange(true);
    g.pulseWidth = m_width;
    g.pulseFrequency = m_frequency;
    g.pulseRepeating = m_repeating->isChecked() ? 1 : 0;
    g.pulseNegative = m_negative->isChecked() ? 1 : 0;
}

// ---- Sawtooth, sine, square

namespace {
// Lays out a page that has only field rows. The stretch below the grid keeps the rows at the top,
// and the spare column keeps them to the left.
QGridLayout* TopGrid(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(kSpareColumn, 1);
    v->addLayout(grid);
    v->addStretch(1);
    return grid;
}
}  // namespace

CDlgSawtooth::CDlgSawtooth(QWidget* parent) : CGenPage(parent) {
    QGridLayout* grid = TopGrid(this);
    AddFieldRow(grid, 0, Text("&Frequency"), 2091, 2257, Text("Hz"));
    // Ids such as 2091 and 2257 return on other pages, so the fields are built on the page and not
    // on the whole sheet. Within a page the ids must be unique.
    const FloatFieldEntry entries[] = {{2091, 2257, 1, 20000, &m_frequency}, {0, 0, 0, 0, nullptr}};
    BuildFields(entries);
}

void CDlgSawtooth::LoadFrom(const CGenerator& g) {
    m_frequency = g.sawtoothFrequency;
    m_fields.Exchange(false);
}

void CDlgSawtooth::SaveTo(CGenerator& g) {
    // Without this call the member would still hold the number that LoadFrom put there.
    m_fields.Exchange(true);
    g.sawtoothFrequency = m_frequency;
}

CDlgSine::CDlgSine(QWidget* parent) : CGenPage(parent) {
    QGridLayout* grid = TopGrid(this);
    AddFieldRow(grid, 0, Text("&Frequency"), 2091, 2257, Text("Hz"));
    AddFieldRow(grid, 1, Text("&Phase"), 2196, 2258, Text("degrees"));
    // The phase range admits both ways of writing an angle: -90 and 270 degrees are the same
    // phase, and both fit in -180 to 360.
    const FloatFieldEntry entries[] = {{2091, 2257, 1, 20000, &m_frequency}, {2196, 2258, -180, 360, &m_phase}, {0, 0, 0, 0, nullptr}};
    BuildFields(entries);
}

void CDlgSine::LoadFrom(const CGenerator& g) {
    m_frequency = g.sineFrequency;
    m_phase = g.sinePhase;
    m_fields.Exchange(false);
}

void CDlgSine::SaveTo(CGenerator& g) {
    m_fields.Exchange(true);
    g.sineFrequency = m_frequency;
    g.sinePhase = m_phase;
}

CDlgSquare::CDlgSquare(QWidget* parent) : CGenPage(parent) {
    QGridLayout* grid = TopGrid(this);
    AddFieldRow(grid, 0, Text("&Frequency"), 2091, 2257, Text("Hz"));
    AddFieldRow(grid, 1, Text("&Duty Cycle"), 2075, 2258, Text("%"));
    // The duty cycle is kept as a percentage, 0 to 100, not as a fraction.
    const FloatFieldEntry entries[] = {{2091, 2257, 1, 20000, &m_frequency}, {2075, 2258, 0, 100, &m_duty}, {0, 0, 0, 0, nullptr}};
    BuildFields(entries);
}

void CDlgSquare::LoadFrom(const CGenerator& g) {
    m_frequency = g.squareFrequency;
    m_duty = g.squareDuty;
    m_fields.Exchange(false);
}

void CDlgSquare::SaveTo(CGenerator& g) {
    m_fields.Exchange(true);
    g.squareFrequency = m_frequency;
    g.squareDuty = m_duty;
}

// ---- Sweep

CDlgSweep::CDlgSweep(QWidget* parent) : CGenPage(parent) {
    auto* page = new QVBoxLayout(this);
    QGridLayout* range = Group(page, Text("Frequency"));
    AddFieldRow(range, 0, Text("&Start"), 2103, 2257, Text("Hz"));
    AddFieldRow(range, 1, Text("&End"), 2086, 2258, Text("Hz"));
    QGridLayout* steps = Group(page, Text("S&teps"));
    m_smooth = WithId(new QCheckBox(Text("S&mooth"), steps->parentWidget()), 2293);
    steps->addWidget(m_smooth, 0, 0, 1, 2);
    // The step count is a whole number, so it has a spin box of its own and takes no part in the
    // field table or in Exchange.
    m_steps = WithId(new QSpinBox(steps->parentWidget()), 2322);
    m_steps->setRange(1, 100);
    // The same sample text sets the smallest width in AddFieldRow, so the box does not outgrow the
    // fields above.
    m_steps->setMaximumWidth(m_steps->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000")));
    auto* stepsLabel = new QLabel(Text("N&umber of steps"), steps->parentWidget());
    stepsLabel->setBuddy(m_steps);
    steps->addWidget(stepsLabel, 1, 0);
    steps->addWidget(m_steps, 1, 1);
    QGridLayout* style = Group(page, Text("Style"));
    m_log = WithId(new QRadioButton(Text("&Log"), style->parentWidget()), 2321);
    m_linear = WithId(new QRadioButton(Text("Li&near"), style->parentWidget()), 2320);
    style->addWidget(m_log, 0, 0);
    style->addWidget(m_linear, 0, 1);
    page->addStretch(1);
    const FloatFieldEntry entries[] = {{2103, 2257, 1, 20000, &m_start}, {2086, 2258, 1, 20000, &m_end}, {0, 0, 0, 0, nullptr}};
    BuildFields(entries);
}

void CDlgSweep::LoadFrom(const CGenerator& g) {
    m_start = g.sweepStart;
    m_end = g.sweepEnd;
    m_fields.Exchange(false);
    m_smooth->setChecked(g.sweepContinuous != 0);
    // The spin box can only show 1 to 100, so a stored 250 appears as 100. SaveTo applies the same
    // clamp before comparing, which tells it whether the user changed the count.
    m_steps->setValue(std::clamp<int32_t>(g.sweepSteps, 1, 100));
    (g.sweepLinear ? m_linear : m_log)->setChecked(true);
}

void CDlgSweep::SaveTo(CGenerator& g) {
    m_fields.Exchange(true);
    g.sweepStart = m_start;
    g.sweepEnd = m_end;
    g.sweepContinuous = m_smooth->isChecked() ? 1 : 0;
    // An untouched count keeps a stored value outside the spin's range.
    if (m_steps->value() != std::clamp<int32_t>(g.sweepSteps, 1, 100)) g.sweepSteps = m_steps->value();
    // One flag holds the choice between the two buttons; Log is stored as 0.
    g.sweepLinear = m_linear->isChecked() ? 1 : 0;
}

// ---- Tones

CDlgTones::CDlgTones(QWidget* parent) : CGenPage(parent) {
    auto* page = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(kSpareColumn, 1);
    page->addLayout(grid);
    page->addStretch(1);
    auto* frequencyHead = new QLabel(Text("&Frequency"), this);
    auto* amplitudeHead = new QLabel(Text("&Amplitude"), this);
    grid->addWidget(new QLabel(Text("On"), this), 0, 1);
    // The heads stand over the edits, not over the label columns: the frequency rows start at
    // column 1 with their edit in 2, the amplitude rows start at 4 with their edit in 5.
    grid->addWidget(frequencyHead, 0, 2);
    grid->addWidget(amplitudeHead, 0, 5);
    // The ids of the check boxes do not follow each other, so they are listed; the field ids below
    // are counted up from a base.
    const int checks[5] = {2329, 2330, 2393, 2331, 2336};
    std::vector<FloatFieldEntry> entries;
    for (int i = 0; i < 5; ++i) {
        // The tone's number is its mnemonic: through the buddy, "&3." leads to the third check
        // box.
        auto* number = new QLabel(QString("&%1.").arg(i + 1), this);
        m_on[static_cast<size_t>(i)] = WithId(new QCheckBox(this), checks[i]);
        number->setBuddy(m_on[static_cast<size_t>(i)]);
        grid->addWidget(number, i + 1, 0);
        grid->addWidget(m_on[static_cast<size_t>(i)], i + 1, 1);
        // For the third tone, i = 2, the frequency edit is 2094 with spin 2259, and the amplitude
        // edit is 2007 with spin 2107.
        QLineEdit* frequency = AddFieldRow(grid, i + 1, QString(), 2092 + i, 2257 + i, Text("Hz"), 1);
        // The empty label leaves column 4 to the "Hz" of the frequency field, so the two rows can
        // share it.
        QLineEdit* amplitude = AddFieldRow(grid, i + 1, QString(), 2005 + i, 2105 + i, QString(), 4);
        // The column heads take their mnemonics to the first row.
        if (i == 0) {
            frequencyHead->setBuddy(frequency);
            amplitudeHead->setBuddy(amplitude);
        }
        entries.push_back({2092 + i, 2257 + i, 1, 20000, &m_frequency[static_cast<size_t>(i)]});
        entries.push_back({2005 + i, 2105 + i, 0, 100, &m_level[static_cast<size_t>(i)]});
    }
    // BuildFields gets only a pointer and no length, so the table needs this closing entry.
    entries.push_back({0, 0, 0, 0, nullptr});
    BuildFields(entries.data());
}

void CDlgTones::LoadFrom(const CGenerator& g) {
    m_frequency = g.toneFrequencies;
    m_level = g.toneLevels;
    m_fields.Exchange(false);
    for (size_t i = 0; i < 5; ++i) m_on[i]->setChecked(g.toneEnabled[i] != 0);
}

void CDlgTones::SaveTo(CGenerator& g) {
    m_fields.Exchange(true);
    // The numbers of tones that are switched off are stored too, and return when the tone is
    // switched on again.
    g.toneFrequencies = m_frequency;
    g.toneLevels = m_level;
    for (size_t i = 0; i < 5; ++i) g.toneEnabled[i] = m_on[i]->isChecked() ? 1 : 0;
}

// ---- Warble

CDlgGenWarble::CDlgGenWarble(QWidget* parent) : CGenPage(parent) {
    QGridLayout* grid = TopGrid(this);
    AddFieldRow(grid, 0, Text("&Center frequency"), 2034, 2257, Text("Hz"));
    // The spread has no unit, so the unit column stays empty in this row.
    AddFieldRow(grid, 1, Text("&Octave spread"), 2182, 2258);
    AddFieldRow(grid, 2, Text("&Warble rate"), 2376, 2259, Text("Hz"));
    // The warble rate starts at 0.001 rather than 1, which allows very slow warbles and still
    // keeps zero out.
    const FloatFieldEntry entries[] = {{2034, 2257, 1, 20000, &m_centre},
                                       {2182, 2258, 0, 10, &m_spread},
                                       {2376, 2259, 0.001f, 20000, &m_rate},
                                       {0, 0, 0, 0, nullptr}};
    BuildFields(entries);
}

void CDlgGenWarble::LoadFrom(const CGenerator& g) {
    m_centre = g.warbleCentre;
    m_spread = g.warbleSpread;
    m_rate = g.warbleRate;
    m_fields.Exchange(false);
}

void CDlgGenWarble::SaveTo(CGenerator& g) {
    m_fields.Exchange(true);
    g.warbleCentre = m_centre;
    g.warbleSpread = m_spread;
    g.warbleRate = m_rate;
}

// ---- User defined

CDlgGenUserDef::CDlgGenUserDef(QWidget* parent) : CGenPage(parent) {
    auto* page = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(Text("&Wave file"), this);
    m_path = WithId(new QLineEdit(this), 2355);
    // Forty characters of room, so that a longer path can be read.
    m_path->setMinimumWidth(m_path->fontMetrics().horizontalAdvance(QString(40, QChar('x'))));
    label->setBuddy(m_path);
    row->addWidget(label);
    row->addWidget(m_path, 1);
    page->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* browse = WithId(new QPushButton(Text("&Browse..."), this), 2026);
    auto* clear = WithId(new QPushButton(Text("&Clear"), this), 2036);
    browse->setToolTip(Text("Choose the wave file to play"));
    clear->setToolTip(Text("Play no wave file"));
    buttons->addStretch(1);
    buttons->addWidget(browse);
    buttons->addWidget(clear);
    page->addLayout(buttons);
    page->addStretch(1);
    connect(browse, &QPushButton::clicked, this, &CDlgGenUserDef::OnBrowse);
    connect(clear, &QPushButton::clicked, this, &CDlgGenUserDef::OnClear);
}

// The present path goes in as the starting value. The field changes only if a file was chosen and
// the path is not empty, so a cancelled choice keeps the old one.
void CDlgGenUserDef::OnBrowse() {
    UserInterface* ui = GetUserInterface();
    std::string path = m_path->text().toStdString();
    if (ui && ui->ChooseOpenFile(LoadString(kStrWaveFilter), path) && !path.empty())
        m_path->setText(QString::fromStdString(path));
}

void CDlgGenUserDef::OnClear() { m_path->clear(); }

void CDlgGenUserDef::LoadFrom(const CGenerator& g) { m_path->setText(QString::fromStdString(g.wavePath)); }

// The text is stored as it stands, typed or chosen, without a look at the file; after Clear it is
// empty.
void CDlgGenUserDef::SaveTo(CGenerator& g) { g.wavePath = m_path->text().toStdString(); }

// ---- The sheet

CDlgGenerator::CDlgGenerator(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromStdString(LoadString(kStrSheetCaption)));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // Every page's tab in sight: the sheet is as wide as its row of tabs.
    m_tabs->setUsesScrollButtons(false);
    layout->addWidget(m_tabs);
    auto add = [this](CGenPage* page, const char* caption) {
        // The tab widget owns the pages through Qt; m_pages is a plain list for walking them in
        // LoadFrom and SaveTo.
        m_pages.push_back(page);
        m_tabs->addTab(page, Text(caption));
    };
    add(new CDlgGenGeneral(m_tabs), "General");
    add(new CDlgMls(m_tabs), "MLS Impulse");
    add(new CDlgNoise(m_tabs), "Noise");
    add(new CDlgPulse(m_tabs), "Pulse");
    add(new CDlgSawtooth(m_tabs), "Sawtooth");
    add(new CDlgSine(m_tabs), "Sine");
    add(new CDlgSquare(m_tabs), "Square");
    add(new CDlgSweep(m_tabs), "Sweep");
    add(new CDlgTones(m_tabs), "Tones");
    add(new CDlgGenWarble(m_tabs), "Warble");
    add(new CDlgGenUserDef(m_tabs), "User Defined");
    m_tabs->setCurrentIndex(0);
    // The main layout already holds the tabs at this point, so the buttons land below them.
    AddOkCancel(this);
}

void CDlgGenerator::LoadFrom(const CGenerator& g) {
    // All pages are filled, not just the one for the current type, so the user can switch types
    // and find that type's settings.
    for (CGenPage* p : m_pages) p->LoadFrom(g);
}

void CDlgGenerator::SaveTo(CGenerator& g) {
    // All pages write back too, including those the user never opened. A page must therefore give
    // back unchanged what its controls cannot show, or OK alone would count as an edit.
    for (CGenPage* p : m_pages) p->SaveTo(g);
}

// Answers 1 only when a change was made and the operation finished. A resource that is not a
// generator, Cancel, an unchanged sheet and a failed operation all give 0.
int EditGeneratorProperties(CNamed& resource, QWidget* parent) {
    auto* g = dynamic_cast<CGenerator*>(&resource);
    if (!g) return 0;
    CDlgGenerator sheet(parent);
    sheet.LoadFrom(*g);
    if (sheet.exec() != QDialog::Accepted) return 0;
    // The edits go to a duplicate, so the generator itself is still untouched when the operation
    // receives both.
    std::unique_ptr<CNamed> copy = g->Duplicate();
    auto* edited = dynamic_cast<CGenerator*>(copy.get());
    if (!edited) return 0;
    // The bytes are taken from the duplicate and not from g, so that a difference made by
    // duplicating could not pass for an edit.
    const std::vector<uint8_t> before = Stored(*edited);
    sheet.SaveTo(*edited);
    // OK without a change records nothing.
    if (Stored(*edited) == before) return 0;
    // This comes after the comparison, so whatever it alters cannot count as a change by the user.
    edited->NoteChanged();
    return COperation::Run(std::make_unique<COpEdit>(g, std::move(copy))) == kOpDone ? 1 : 0;
}
