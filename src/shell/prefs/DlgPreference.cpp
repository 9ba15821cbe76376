/*
 * Builds a tabbed preferences sheet whose pages hold working copies of the settings, so that
 * Cancel drops the edits. The sheet loads measurement, impedance, network and font values into the
 * page members before a page is built; the marker and general pages read the application
 * themselves in their Build. A page makes its controls when its tab first shows, copying members
 * into controls. On OK, each built page reads its controls back in OnOK, then the sheet stores the
 * members it loaded. The active view is refreshed after an accepted run.
 */
#include "platform/qt/QtTabOrder.h"
#include "shell/prefs/DlgPreference.h"

#include <QCheckBox>
#include <algorithm>
#include <cmath>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "charts/ChartFonts.h"
#include "core/DaxlabApp.h"
#include "measure/MMWave.h"
#include "measure/ui/WizardCalibration.h"
#include "platform/CFormat.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/CommandHooks.h"
#include "shell/ControlIds.h"
#include "shell/DaxlabView.h"
#include "shell/MainFrame.h"
#include "shell/SpinButton.h"

namespace {
constexpr uint32_t kStrTitle = 6074;
// The format this id names is filled with two whole numbers and then a double; RangeText passes
// them in that order.
constexpr uint32_t kStrRange = 6078;
// Slider position p stands for kSizes[p - 1], from 2^10 to 2^17. The slider's range of 1 to 8, its
// handler's check and the "1024" and "128 K" end labels repeat these limits, so they change
// together with the table.
constexpr int32_t kSizes[8] = {1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072};

template <class W>
W* Id(W* widget, int id) {
    // Returns the widget with its own type, so a control can be made, given its id and stored in
    // one expression. The field tables further down refer to edits and spins by these same ids.
    SetControlId(widget, id);
    return widget;
}

// An edit with its spin and unit label in one row.
QHBoxLayout* FieldRow(QWidget* page, int editId, int spinId, const QString& unit, QLineEdit** edit = nullptr) {
    // The row has no parent yet; the layout the caller adds it to takes it over.
    auto* row = new QHBoxLayout();
    auto* e = Id(new QLineEdit(page), editId);
    row->addWidget(e, 1);
    row->addWidget(Id(new CSpinButton(page), spinId));
    if (!unit.isEmpty()) {
        auto* label = new QLabel(unit, page);
        // Short units get the width of the longest one, so that the edits beside "F" and "Ohms"
        // end at the same place.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance("Ohms"));
        row->addWidget(label);
    }
    if (edit) *edit = e;
    return row;
}

// FieldRow hands back its edit so that it can be the label's buddy: the letter after & in the
// label then moves the focus to the edit, which a label paired with a layout would not do by
// itself.
void AddField(QFormLayout* form, QWidget* page, const char* label, int editId, int spinId, const QString& unit) {
    QLineEdit* edit = nullptr;
    QHBoxLayout* row = FieldRow(page, editId, spinId, unit, &edit);
    auto* l = new QLabel(label, page);
    l->setBuddy(edit);
    form->addRow(l, row);
}

QString Text(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---- Pages

void CPrefPage::EnsureBuilt() {
    if (m_built) return;
    // Set before Build runs, so a nested call returns at once instead of making a second set of
    // controls.
    m_built = true;
    Build();
    // Controls made on a page already on screen would only show later, after the sheet
    // has taken its size from the page without them.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
}

// Measurements

void CDlgPrefMeasure::Build() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    // Positions are list indexes, so one page step moves one entry; Qt's default page step of 10
    // would jump across all eight sizes.
    auto slider = [this](int id) {
        auto* s = Id(new QSlider(Qt::Horizontal, this), id);
        s->setTickPosition(QSlider::TicksBelow);
        s->setTickInterval(1);
        s->setPageStep(1);
        return s;
    };
    m_rate = slider(2255);
    m_size = slider(2256);
    m_rateText = Id(new QLabel(this), 2285);
    m_sizeText = Id(new QLabel(this), 2286);
    m_rangeText = Id(new QLabel(this), 2281);
    auto* rateLabel = new QLabel("Sample &rate", this);
    rateLabel->setBuddy(m_rate);
    auto* sizeLabel = new QLabel("Sample si&ze", this);
    sizeLabel->setBuddy(m_size);
    grid->addWidget(rateLabel, 0, 0);
    grid->addWidget(new QLabel("11000", this), 0, 1);
    grid->addWidget(m_rate, 0, 2);
    grid->addWidget(new QLabel("44100", this), 0, 3);
    grid->addWidget(m_rateText, 0, 4);
    grid->addWidget(sizeLabel, 1, 0);
    grid->addWidget(new QLabel("1024", this), 1, 1);
    grid->addWidget(m_size, 1, 2);
    grid->addWidget(new QLabel("128 K", this), 1, 3);
    grid->addWidget(m_sizeText, 1, 4);
    grid->addWidget(new QLabel("Frequency range", this), 2, 0);
    grid->addWidget(m_rangeText, 2, 2, 1, 3);
    grid->setColumnStretch(2, 1);
    // One digit longer than the largest size, 131072, so the columns keep their width while the
    // sliders move and the bold text has some room to spare.
    const int textWidth = fontMetrics().horizontalAdvance("1310720");
    for (QLabel* l : {m_rateText, m_sizeText, m_rangeText}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    m_rateText->setMinimumWidth(textWidth);
    m_sizeText->setMinimumWidth(textWidth);
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 2);
    layout->addLayout(grid);
    m_preemphasis = Id(new QCheckBox("&Use preemphasis", this), 2213);
    m_reverse = Id(new QCheckBox("Re&verse channels", this), 2242);
    layout->addWidget(m_preemphasis);
    layout->addWidget(m_reverse);
    auto* form = new QFormLayout();
    AddField(form, this, "V&olume", 2368, 2315, "%");
    layout->addLayout(form);
    layout->addStretch(1);

    // Binds edit 2368 and spin 2315 to volume with bounds 0 to 100. The entry with the null
    // pointer ends the table.
    const FloatFieldEntry table[] = {{2368, 2315, 0.0f, 100.0f, &volume}, {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    // Exchange(false) puts the bound members into the edits; Exchange(true), used on OK, reads the
    // edits back into the members.
    m_fields.Exchange(false);
    m_preemphasis->setChecked(preemphasis != 0);
    m_reverse->setChecked(reverse != 0);

    m_rates = GetSampleRates();
    // Without rates from the card the slider has nothing to pick from.
    m_rate->setEnabled(!m_rates.empty());
    // The upper end stays at least 1, so an empty rate list gives the valid range 1 to 1 on a
    // disabled slider.
    m_rate->setRange(1, std::max<int>(1, static_cast<int>(m_rates.size())));
    // Turns the stored rate into a position: with rates 11025, 22050 and 44100, a stored 22050
    // gives position 2. A rate that is not in the list leaves the slider where it is, and
    // sampleRate keeps its value.
    for (size_t i = 0; i < m_rates.size(); ++i)
        if (m_rates[i] == sampleRate) m_rate->setValue(static_cast<int>(i) + 1);
    m_size->setRange(1, 8);
    for (int i = 0; i < 8; ++i)
        if (kSizes[i] == sampleSize) m_size->setValue(i + 1);
    ShowTexts();
    // Connected after the starting positions are set; otherwise placing the slider would already
    // write to sampleRate.
    connect(m_rate, &QSlider::valueChanged, this, [this](int position) {
        // Positions count from 1 and the vector from 0. The check also covers an empty list, where
        // position 1 has no rate behind it.
        if (position < 1 || position > static_cast<int>(m_rates.size())) return;
        sampleRate = m_rates[static_cast<size_t>(position - 1)];
        ShowTexts();
    });
    connect(m_size, &QSlider::valueChanged, this, [this](int position) {
        if (position < 1 || position > 8) return;
        sampleSize = kSizes[position - 1];
        ShowTexts();
    });
}

// Gives the lowest and highest usable frequency and the exact step between them. For 44100 and
// 4096 the arguments are 10 (integer division), 22050 and about 10.77.
std::string CDlgPrefMeasure::RangeText() const {
    // A size of zero or less would make the divisions below fail or mean nothing, so a dash is
    // shown instead.
    if (sampleSize <= 0) return "\u2014";
    return CFormat(LoadString(kStrRange).c_str(), sampleRate / sampleSize, sampleRate / 2,
                   static_cast<double>(sampleRate) / sampleSize);
}

// Shows the members rather than the slider positions, so a stored value outside the lists is still
// displayed as it is.
void CDlgPrefMeasure::ShowTexts() {
    m_rangeText->setText(Text(RangeText()));
    m_rateText->setText(Text(CFormat("%d", sampleRate)));
    m_sizeText->setText(Text(CFormat("%d", sampleSize)));
}

// The rate and size are not read here because the slider handlers have already kept their members
// up to date.
void CDlgPrefMeasure::OnOK() {
    m_fields.Exchange(true);
    preemphasis = m_preemphasis->isChecked() ? 1 : 0;
    reverse = m_reverse->isChecked() ? 1 : 0;
}

// Impedance

CDaxlabView* CDlgPrefImpedance::ActiveView() const {
    // Answers null without an application or an active view. The cast is unchecked and relies on
    // active resource views being of this class.
    CDaxlabApp* app = GetApp();
    return app ? static_cast<CDaxlabView*>(app->GetActiveResourceView()) : nullptr;
}

void CDlgPrefImpedance::Build() {
    auto* layout = new QVBoxLayout(this);
    auto* jig = new QGroupBox("Impedance Jig Definition", this);
    auto* jigForm = new QFormLayout(jig);
    AddField(jigForm, jig, "&Reference resistor", 2241, 2106, "Ohms");
    AddField(jigForm, jig, "&Series resistance", 2277, 2105, "Ohms");
    auto* testJig = Id(new QPushButton("&Test...", jig), 2403);
    testJig->setToolTip("Measure the jig's reference and series resistance with known resistors");
    jigForm->addRow(QString(), testJig);
    layout->addWidget(jig);
    auto* input = new QGroupBox("Sound Card Input impedance", this);
    auto* inputForm = new QFormLayout(input);
    AddField(inputForm, input, "Resista&nce", 2137, 2107, "Ohms");
    AddField(inputForm, input, "&Capacitance", 2136, 2108, "F");
    auto* testInput = Id(new QPushButton("T&est...", input), 2402);
    testInput->setToolTip("Measure the sound card's input resistance and capacitance");
    inputForm->addRow(QString(), testInput);
    layout->addWidget(input);
    layout->addStretch(1);

    // These four fields have no bound at either end, unlike the volume on the measurement page.
    const FloatFieldEntry table[] = {{2241, 2106, CFloatField::kNoBound, CFloatField::kNoBound, &referenceResistor},
                                     {2277, 2105, CFloatField::kNoBound, CFloatField::kNoBound, &seriesResistance},
                                     {2137, 2107, CFloatField::kNoBound, CFloatField::kNoBound, &inputResistance},
                                     {2136, 2108, CFloatField::kNoBound, CFloatField::kNoBound, &inputCapacitance},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    m_fields.Exchange(false);
    // The wizards work on the active view, so without one both buttons are disabled. This is
    // decided once, when the page is built.
    const bool view = ActiveView() != nullptr;
    testJig->setEnabled(view);
    testInput->setEnabled(view);
    connect(testJig, &QPushButton::clicked, this, &CDlgPrefImpedance::OnTestJig);
    connect(testInput, &QPushButton::clicked, this, &CDlgPrefImpedance::OnTestInput);
}

void CDlgPrefImpedance::OnOK() { m_fields.Exchange(true); }

// Typed values are read first because the last Exchange(false) rewrites all the page's fields;
// without that, unsaved edits in the other fields would be lost. A cancelled wizard leaves the
// page as typed, and accepted results stay in the members until the sheet itself is accepted.
void CDlgPrefImpedance::OnTestJig() {
    m_fields.Exchange(true);
    CDlgCalWizImpedance wizard(ActiveView(), window());
    if (wizard.exec() != QDialog::Accepted) return;
    referenceResistor = wizard.ReferenceResistor;
    seriesResistance = wizard.SeriesResistance;
    m_fields.Exchange(false);
}

// Works as OnTestJig does, but the wizard's results replace the input resistance and capacitance.
void CDlgPrefImpedance::OnTestInput() {
    m_fields.Exchange(true);
    CDlgCalWizBoard wizard(ActiveView(), window());
    if (wizard.exec() != QDialog::Accepted) return;
    inputResistance = wizard.InputResistance;
    inputCapacitance = wizard.InputCapacitance;
    m_fields.Exchange(false);
}

// Networks

void CDlgPrefNetwork::Build() {
    auto* layout = new QVBoxLayout(this);
    auto* fonts = new QGroupBox("Fonts", this);
    auto* grid = new QGridLayout(fonts);
    m_labelText = Id(new QLabel(fonts), 2088);
    m_valueText = Id(new QLabel(fonts), 2056);
    auto* labelButton = Id(new QPushButton("?", fonts), 2271);
    auto* valueButton = Id(new QPushButton("?", fonts), 2268);
    labelButton->setToolTip("Choose the font of the part labels");
    valueButton->setToolTip("Choose the font of the part values");
    grid->addWidget(new QLabel("Label font", fonts), 0, 0);
    grid->addWidget(m_labelText, 0, 1);
    grid->addWidget(labelButton, 0, 2);
    grid->addWidget(new QLabel("Value font", fonts), 1, 0);
    grid->addWidget(m_valueText, 1, 1);
    grid->addWidget(valueButton, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(fonts);
    auto* form = new QFormLayout();
    m_precision = Id(new QComboBox(this), 2065);
    // The entry's index is the stored precision, so the order matters: a precision of 2 shows "3
    // digits" and 4 shows "1 decimal place".
    m_precision->addItems({"1 digit", "2 digits", "3 digits", "4 digits", "1 decimal place", "2 decimal places"});
    auto* precisionLabel = new QLabel("Value &precision", this);
    precisionLabel->setBuddy(m_precision);
    form->addRow(precisionLabel, m_precision);
    layout->addLayout(form);
    layout->addStretch(1);
    // A stored precision outside the list shows no entry and stays as it is unless chosen.
    m_precision->setCurrentIndex(precision >= 0 && precision < m_precision->count() ? precision : -1);
    ShowTexts();
    // The button changes the page's own copy of the font; SaveToApp passes it on when the sheet is
    // accepted.
    connect(labelButton, &QPushButton::clicked, this, [this] {
        labelFont.ChooseFont(window());
        ShowTexts();
    });
    connect(valueButton, &QPushButton::clicked, this, [this] {
        valueFont.ChooseFont(window());
        ShowTexts();
    });
}

void CDlgPrefNetwork::ShowTexts() {
    m_labelText->setText(Text(labelFont.GetDescription()));
    m_valueText->setText(Text(valueFont.GetDescription()));
}

void CDlgPrefNetwork::OnOK() {
    // An index of -1 means no entry was chosen, and the stored precision is kept.
    if (m_precision->currentIndex() >= 0) precision = m_precision->currentIndex();
}

// Charts

void CDlgPrefChart::Build() {
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox("Fonts", this);
    auto* grid = new QGridLayout(box);
    // The three arrays run in step, and their index is also the font's index in fonts and in
    // GetChartFont. Reordering one row means reordering all of them.
    const char* names[5] = {"Title", "Subtitle", "Axis Title", "Axis Scale", "Legend"};
    const int textIds[5] = {2290, 2287, 2279, 2278, 2283};
    const int buttonIds[5] = {2275, 2274, 2267, 2266, 2272};
    for (int i = 0; i < 5; ++i) {
        m_texts[i] = Id(new QLabel(box), textIds[i]);
        auto* button = Id(new QPushButton("?", box), buttonIds[i]);
        button->setToolTip(QString("Choose the font of the chart's %1").arg(QString(names[i]).toLower()));
        grid->addWidget(new QLabel(names[i], box), i, 0);
        grid->addWidget(m_texts[i], i, 1);
        grid->addWidget(button, i, 2);
        // The row number is captured by value, so each button keeps its own font after the loop
        // ends.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (fonts[i]) fonts[i]->ChooseFont(window());
            ShowTexts();
        });
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(box);
    layout->addStretch(1);
    ShowTexts();
}

// A font pointer that was not set gives an empty text.
void CDlgPrefChart::ShowTexts() {
    for (int i = 0; i < 5; ++i) m_texts[i]->setText(fonts[i] ? Text(fonts[i]->GetDescription()) : QString());
}

// Markers

void CDlgPrefMarker::Build() {
    CDaxlabApp* app = GetApp();
    // Entries the application does not supply keep the values the page already has.
    for (int k = 0; k < 3; ++k)
        if (MarkerEntry* e = app ? app->GetMarkerSettings(k) : nullptr) markers[k] = *e;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel("Marker 1", this), 0, 1);
    grid->addWidget(new QLabel("Marker 2", this), 0, 2);
    const char* names[3] = {"&Time", "&Frequency", "&Impedance"};
    const int checks[3] = {2356, 2352, 2353};
    // Indexed by kind, then by marker, like the spins and m_values. The field table below repeats
    // the same ids: marker 2 of Frequency is edit 2093 with spin 2304 and m_values[1][1].
    const int edits[3][2] = {{2326, 2327}, {2092, 2093}, {2184, 2185}};
    const int spins[3][2] = {{2297, 2298}, {2302, 2304}, {2299, 2301}};
    const char* units[3] = {"mSec", "Hz", "Hz"};
    for (int k = 0; k < 3; ++k) {
        m_shown[k] = Id(new QCheckBox(names[k], this), checks[k]);
        m_shown[k]->setChecked(markers[k].shown != 0);
        grid->addWidget(m_shown[k], k + 1, 0);
        // Row 0 holds the marker headings and column 0 the check boxes, so both indexes are
        // shifted by one.
        for (int m = 0; m < 2; ++m) grid->addLayout(FieldRow(this, edits[k][m], spins[k][m], QString()), k + 1, m + 1);
        grid->addWidget(new QLabel(units[k], this), k + 1, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    const float none = CFloatField::kNoBound;
    // The fields are bound to m_values, not to the marker entries; OnOK copies the numbers back.
    for (int k = 0; k < 3; ++k) {
        m_values[k][0] = markers[k].marker1;
        m_values[k][1] = markers[k].marker2;
    }
    const FloatFieldEntry table[] = {{2326, 2297, none, none, &m_values[0][0]}, {2327, 2298, none, none, &m_values[0][1]},
                                     {2092, 2302, none, none, &m_values[1][0]}, {2093, 2304, none, none, &m_values[1][1]},
                                     {2184, 2299, none, none, &m_values[2][0]}, {2185, 2301, none, none, &m_values[2][1]},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    m_fields.Exchange(false);
}

// Stores the markers directly in the application, since SaveToApp does not handle them. The edits
// are read first so that m_values is current when it is copied.
void CDlgPrefMarker::OnOK() {
    m_fields.Exchange(true);
    CDaxlabApp* app = GetApp();
    for (int k = 0; k < 3; ++k) {
        markers[k].shown = m_shown[k]->isChecked() ? 1 : 0;
        markers[k].marker1 = m_values[k][0];
        markers[k].marker2 = m_values[k][1];
        if (app) app->SetMarkerSettings(k, markers[k]);
    }
}

// General

void CDlgPrefGeneral::Build() {
    CDaxlabApp* app = GetApp();
    // The value doubles as the combo box index: 0 is English, 1 is Metric. Without an application
    // both settings start at 0.
    units = app && app->GetIsMetric() ? 1 : 0;
    singleClick = app && app->GetSingleClick() ? 1 : 0;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_units = Id(new QComboBox(this), 2341);
    m_units->addItems({"English", "Metric"});
    m_units->setCurrentIndex(units);
    auto* unitsLabel = new QLabel("&Units", this);
    unitsLabel->setBuddy(m_units);
    form->addRow(unitsLabel, m_units);
    layout->addLayout(form);
    m_singleClick = Id(new QCheckBox("&Single Click Opens Resource", this), 2414);
    m_singleClick->setChecked(singleClick != 0);
    layout->addWidget(m_singleClick);
    layout->addStretch(1);
}

// Like the marker page, this one writes to the application itself. Any index other than 1,
// including no selection, counts as English.
void CDlgPrefGeneral::OnOK() {
    units = m_units->currentIndex() == 1 ? 1 : 0;
    singleClick = m_singleClick->isChecked() ? 1 : 0;
    if (CDaxlabApp* app = GetApp()) {
        app->SetIsMetric(units);
        app->SetSingleClick(singleClick);
    }
}

// ---- The sheet

CDlgPreference::CDlgPreference(QWidget* parent, int firstPage) : QDialog(parent) {
    setWindowTitle(Text(LoadString(kStrTitle)));
    m_sheet = new QTabWidget(this);
    // Every page's tab stays in view.
    m_sheet->setUsesScrollButtons(false);
    // The pages are made without a parent; addTab below gives them to the tab widget. They are
    // still empty at this point.
    network = new CDlgPrefNetwork();
    chart = new CDlgPrefChart();
    measure = new CDlgPrefMeasure();
    marker = new CDlgPrefMarker();
    impedance = new CDlgPrefImpedance();
    general = new CDlgPrefGeneral();
    // The sheet owns the five chart fonts and the chart page borrows plain pointers, so the fonts
    // must outlive that page.
    for (int i = 0; i < 5; ++i) {
        m_fonts[i] = std::make_unique<CFxFont>();
        chart->fonts[i] = m_fonts[i].get();
    }
    // The order here sets the tab indexes that firstPage refers to: 0 is Measurements, 3 is
    // Charts, 5 is General. The templates array follows the same order.
    const std::pair<CPrefPage*, const char*> pages[6] = {{measure, "Measurements"}, {impedance, "Impedance"},
                                                          {network, "Networks"},    {chart, "Charts"},
                                                          {marker, "Markers"},      {general, "General"}};
    const int templates[6] = {3045, 3043, 3046, 3042, 3044, 3078};
    for (int i = 0; i < 6; ++i) {
        pages[i].first->setObjectName(QString::number(templates[i]));
        m_sheet->addTab(pages[i].first, pages[i].second);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sheet);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(m_buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(m_buttons->button(QDialogButtonBox::Cancel), 2);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // A page is built when it first shows.
    connect(m_sheet, &QTabWidget::currentChanged, this, [this](int i) {
        auto* page = qobject_cast<CPrefPage*>(m_sheet->widget(i));
        // A page that is already built needs neither a new tab order nor a larger sheet.
        if (!page || page->IsBuilt()) return;
        page->EnsureBuilt();
        // The page's controls were made after the buttons; Tab reaches the buttons last.
        MoveToTabEnd(this, m_buttons);
        // The sheet grows to what the new page needs.
        if (QLayout* l = page->layout()) l->activate();
        // The constructor's local variable layout hides the member function of that name, hence
        // the qualified call. Activating the layouts makes sizeHint count the new controls.
        QDialog::layout()->activate();
        // Each dimension can grow but not shrink: a 500 by 400 sheet with a hint of 520 by 380
        // becomes 520 by 400.
        resize(size().expandedTo(sizeHint()));
    });
    // Must come before any page is built, because Build copies the page members into the controls.
    LoadFromApp();
    // Changing the tab emits currentChanged, which builds that page. Index 0 is already current,
    // and a number out of range leaves the first tab showing.
    if (firstPage > 0 && firstPage < 6) m_sheet->setCurrentIndex(firstPage);
    // The first tab became current before the handler was connected, so it has to be built here.
    // For a page the handler has just built this does nothing.
    if (auto* page = qobject_cast<CPrefPage*>(m_sheet->currentWidget())) page->EnsureBuilt();
    MoveToTabEnd(this, m_buttons);
    setMinimumWidth(480);
}

// Members are destroyed before the base class deletes child widgets, so without the explicit
// delete the chart page would still exist, holding pointers to fonts already gone.
CDlgPreference::~CDlgPreference() {
    // The chart page borrows the font copies; it goes with the sheet first.
    delete m_sheet;
    m_sheet = nullptr;
}

void CDlgPreference::LoadFromApp() {
    for (int i = 0; i < 5; ++i) m_fonts[i]->CopyFrom(GetChartFont(i));
    // Fonts 0 to 4 belong to the chart page, 5 to the part values and 6 to the part labels;
    // SaveToApp uses the same numbers.
    network->labelFont.CopyFrom(GetChartFont(6));
    network->valueFont.CopyFrom(GetChartFont(5));
    CDaxlabApp* app = GetApp();
    // Without an application the fonts are still loaded, and the other members keep the values the
    // pages were made with.
    if (!app) return;
    network->precision = app->GetNetworkPrecision(0);
    MeasureSettings m;
    app->GetMeasureSettings(m);
    measure->sampleRate = m.sampleRate;
    measure->sampleSize = m.sampleSize;
    // No control shows this value; it is carried through and written back unchanged.
    measure->passThrough = m.reserved;
    measure->preemphasis = m.emphasis;
    measure->reverse = m.reverseChannels;
    measure->volume = m.volume;
    impedance->referenceResistor = m.referenceResistor;
    impedance->seriesResistance = m.seriesResistance;
    impedance->inputResistance = m.inputResistance;
    impedance->inputCapacitance = m.inputCapacitance;
}

// Stores values for pages that were not opened too: their members still hold what LoadFromApp put
// there.
void CDlgPreference::SaveToApp() {
    for (int i = 0; i < 5; ++i) SetChartFont(i, *m_fonts[i]);
    SetChartFont(6, network->labelFont);
    SetChartFont(5, network->valueFont);
    CDaxlabApp* app = GetApp();
    if (!app) return;
    MeasureSettings m;
    // Starts from the current settings because the whole structure is written back; a member the
    // sheet does not set keeps its value.
    app->GetMeasureSettings(m);
    m.sampleRate = measure->sampleRate;
    m.sampleSize = measure->sampleSize;
    m.reserved = measure->passThrough;
    m.emphasis = measure->preemphasis;
    m.reverseChannels = measure->reverse;
    // A typed volume is not clamped while read; the stored one must be a percentage.
    m.volume = std::clamp(measure->volume, 0.0f, 100.0f);
    // NaN passes through clamp, since its comparisons are all false, so it is caught separately. A
    // volume of 150 has become 100 by now, and -5 has become 0.
    if (std::isnan(m.volume)) m.volume = 0;
    m.referenceResistor = impedance->referenceResistor;
    m.seriesResistance = impedance->seriesResistance;
    m.inputResistance = impedance->inputResistance;
    m.inputCapacitance = impedance->inputCapacitance;
    app->SetMeasureSettings(m);
    app->SetNetworkPrecision(0, network->precision);
}

// Reads the pages before saving, as SaveToApp works from their members. Pages not built are
// skipped: they have no controls, and their OnOK would use pointers that Build has not set.
void CDlgPreference::accept() {
    for (int i = 0; i < m_sheet->count(); ++i) {
        auto* page = qobject_cast<CPrefPage*>(m_sheet->widget(i));
        if (page && page->IsBuilt()) page->OnOK();
    }
    SaveToApp();
    QDialog::accept();
}

void RunPreferences(QWidget* parent) {
    CDlgPreference sheet(parent);
    if (sheet.exec() != QDialog::Accepted) return;
    CDaxlabApp* app = GetApp();
    // Lets the active view pick up the new settings. With no application or no view there is
    // nothing to refresh.
    if (auto* view = app ? static_cast<CDaxlabView*>(app->GetActiveResourceView()) : nullptr) view->RefreshObject();
}

void RegisterPreferencesCommand() {
    // The main frame is looked up each time the command runs, so registration may come before the
    // frame exists.
    SetAppCommandHandler(kIdPreferences, [] { RunPreferences(GetMainFrame()); });
}
