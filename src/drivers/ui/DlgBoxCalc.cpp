/*
 * Lets the user design a box for an enclosure's driver and writes the accepted design back.
 * RunBoxCalculator drives it: Attach points the dialog at the live enclosure and loads the inputs,
 * exec runs the editing, and after OK the base Apply stores the results in a duplicate and hands
 * that to the live enclosure. m_live stays on the enclosure itself, while m_working, which is read
 * and written, moves to the duplicate just for StoreResults. m_fields carries values between edits
 * and members: Exchange(true) reads the edits, Exchange(false) fills them.
 */
#include "drivers/ui/DlgBoxCalc.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Folder.h"
#include "core/Progress.h"
#include "drivers/Driver.h"
#include "drivers/Enclosure.h"
#include "drivers/ui/DialogRows.h"
#include "platform/CFormat.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/SpinButton.h"
#include "shell/UnitKind.h"
#include "core/DaxlabApp.h"

// This text must not parse as a number: the sealed StoreInto tells a missing design by the failed
// conversion.
const char* const kNoResult = "\u2014";

namespace {
constexpr uint32_t kStrCalculating = 6095;
constexpr uint32_t kStrNoDriver = 6410;
constexpr uint32_t kStrQTooLow = 6411;
constexpr uint32_t kStrQBelowDriver = 6412;
constexpr uint32_t kStrBadDriver = 6413;
constexpr uint32_t kStrNoVented = 6414;
constexpr const char* kSealedRecord = "SealedInfo";
// The index of "Custom" in both the sealed and the vented list, so each must keep four named
// alignments before it.
constexpr int kCustom = 4;

// Stored and read back as raw bytes, so the order and types of the fields are the record's format.
// The assert below catches a change of size, but not two fields swapped.
struct SealedInfo {
    float TotalQ;
    int32_t Alignment;
    float SeriesResistance;
};
static_assert(sizeof(SealedInfo) == 12);

QString Msg(uint32_t id) { return QString::fromStdString(LoadString(id)); }

// Comparisons with NaN are false, so a NaN value is refused just like zero or a negative one.
bool UsableDriver(const BoxDriverValues& d) {
    return d.re > 0.0 && d.qts > 0.0 && d.vas > 0.0 && d.fs > 0.0;
}

}  // namespace

// ---- Common base

CDlgBoxCalc::CDlgBoxCalc(QWidget* parent) : QDialog(parent) {}
CDlgBoxCalc::~CDlgBoxCalc() = default;

// To be called once the dialog is constructed, because LoadInputs works on widgets and fields that
// the derived constructors set up.
void CDlgBoxCalc::Attach(CFolder* root, CEnclosure* enclosure) {
    m_root = root;
    m_working = m_live = enclosure;
    if (enclosure) enclosure->MakeCompare();
    LoadInputs();
}

bool CDlgBoxCalc::Apply(CFolder* root, std::unique_ptr<CEnclosure> copy) {
    m_root = root;
    if (!copy || !m_live) return false;
    // StoreResults writes through m_working, so it is aimed at the copy for that one call. It goes
    // back to the live enclosure before the copy is given away, which leaves no pointer to an
    // object the dialog no longer owns.
    m_working = copy.get();
    StoreResults();
    m_working = m_live;
    m_live->ApplyEdit(std::move(copy));
    return true;
}

QString CDlgBoxCalc::Reason() const { return m_reason ? m_reason->text() : QString(); }

std::optional<BoxDriverValues> CDlgBoxCalc::DriverValues() const {
    CDriver* d = m_working ? m_working->FindDriver() : nullptr;
    if (!d) return std::nullopt;
    // Filled by position, so the order must match that of BoxDriverValues.
    return BoxDriverValues{d->Fs, d->Re, d->Qts, d->Vas};
}

// Does nothing until AddButtons has made the label. An empty text hides it, so that it takes no
// room in the layout.
void CDlgBoxCalc::SetReason(const QString& why) {
    if (!m_reason) return;
    m_reason->setText(why);
    m_reason->setVisible(!why.isEmpty());
}

QComboBox* CDlgBoxCalc::MakeAlignmentCombo(QWidget* parent, std::initializer_list<const char*> items) {
    m_alignment = new QComboBox(parent);
    SetControlId(m_alignment, 2003);
    for (const char* item : items) m_alignment->addItem(QString::fromUtf8(item));
    // Qt selects the first item added by itself; this undoes that, so no alignment appears chosen
    // before one is.
    m_alignment->setCurrentIndex(-1);
    return m_alignment;
}

void CDlgBoxCalc::AddButtons(QBoxLayout* layout, bool compare) {
    m_reason = new QLabel(this);
    m_reason->setObjectName("reason");
    m_reason->setWordWrap(true);
    m_reason->setVisible(false);
    layout->addWidget(m_reason);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (compare) {
        // A button with ActionRole emits neither accepted nor rejected, so Compare leaves the
        // dialog open.
        m_compare = buttons->addButton(tr("&Compare"), QDialogButtonBox::ActionRole);
        SetControlId(m_compare, 2040);
        const QString tip = tr("Show the designed box beside the current one on the enclosure's chart");
        m_compare->setToolTip(tip);
        m_compare->setStatusTip(tip);
        connect(m_compare, &QPushButton::clicked, this, [this] { OnCompare(); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgBoxCalc::OnCompare() {
    CEnclosure* q = m_live ? m_live->GetCompareEnclosure() : nullptr;
    if (!q) return;
    // The edits are read first, so the compared box has the values on screen. StoreInto gets the
    // compare enclosure here, which leaves the live chambers' values as they are.
    m_fields.Exchange(true);
    StoreInto(*q);
    m_live->RecalculateCompare();
}

// ---- Sealed

CDlgCalcSealed::CDlgCalcSealed(QWidget* parent) : CDlgBoxCalc(parent) {
    setWindowTitle(tr("Calculate optimum sealed box"));
    auto* layout = new QVBoxLayout(this);
    auto* settings = new QGroupBox(tr("Settings"), this);
    auto* grid = new QGridLayout(settings);
    auto* alignLabel = new QLabel(tr("&Alignment"), settings);
    QComboBox* combo = MakeAlignmentCombo(settings, {"Critically Damped", "Bessel - max flat delay",
                                                     "Butterworth - max flat amp",
                                                     "Chebychev - equi-ripple", "Custom"});
    alignLabel->setBuddy(combo);
    grid->addWidget(alignLabel, 0, 0);
    grid->addWidget(combo, 0, 1, 1, 3);
    AddFieldRows(grid, 1,
                 {{"&Series resistance", 2277, 2106, 0, "Ohms",
                   "Resistance in series with the driver (crossover coil, wiring)"},
                  {"&Total System Q", 2223, 2105, 0, "", "The total Q of the driver in the box"}});
    layout->addWidget(settings);

    auto* results = new QGroupBox(tr("Results"), this);
    auto* rg = new QGridLayout(results);
    const char* names[3] = {"Resonant Frequency (Fs)", "3 dB down Frequency (F3)", "Box Volume"};
    const int ids[3] = {2101, 2084, 2363};
    const char* units[3] = {"Hz", "Hz", "litres"};
    QLabel* values[3];
    for (int i = 0; i < 3; ++i) {
        rg->addWidget(new QLabel(tr(names[i]), results), i, 0);
        values[i] = IdLabel(results, ids[i]);
        values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rg->addWidget(values[i], i, 1);
        rg->addWidget(new QLabel(tr(units[i]), results), i, 2);
    }
    rg->setColumnStretch(1, 1);
    m_fc = values[0];
    m_f3 = values[1];
    m_volume = values[2];
    layout->addWidget(results);
    AddButtons(layout, true);

    // The fields are found by control id, so the table can be built only after AddFieldRows has
    // made the widgets. The row with the null pointer ends the table, as no length is passed.
    const FloatFieldEntry table[] = {{2277, 2106, 0.0f, 1000.0f, &SeriesResistance},
                                     {2223, 2105, 0.0f, 10.0f, &TotalQ},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    // activated reports only the user's choice, not setCurrentIndex, so ShowResults can set the
    // list without coming back to OnAlignment.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnAlignment(i); });
    auto* q = qobject_cast<QLineEdit*>(FindControl(this, 2223));
    auto* rs = qobject_cast<QLineEdit*>(FindControl(this, 2277));
    // textEdited likewise stays silent on setText, so filling the edits from code does not turn
    // the alignment into "Custom".
    connect(q, &QLineEdit::textEdited, this, [this] { OnTotalQEdited(); });
    connect(rs, &QLineEdit::textEdited, this, [this] { OnSeriesEdited(); });
    // A spin is the user's change too.
    for (int spin : {2105, 2106})
        if (auto* s = FindControl(this, spin))
            if (auto* sb = qobject_cast<CSpinButton*>(s))
                sb->SetHandler([this, spin](int delta) {
                    // The step must reach the edit first, because both handlers begin by reading
                    // the edits back.
                    m_fields.OnSpin(spin, delta);
                    spin == 2105 ? OnTotalQEdited() : OnSeriesEdited();
                });
}

void CDlgCalcSealed::LoadInputs() {
    SealedInfo info{};
    CDaxlabApp* app = GetApp();
    if (app && app->ReadBinary(kSealedRecord, &info, sizeof info) == 0) {
        TotalQ = info.TotalQ;
        // The value becomes an index of the list, so anything outside 0 to 4 counts as "Custom": a
        // stored 7 turns into 4, a stored 3 stays.
        Alignment = info.Alignment >= 0 && info.Alignment <= kCustom ? info.Alignment : kCustom;
        SeriesResistance = info.SeriesResistance;
    } else {
        // A first run starts from the Butterworth box.
        TotalQ = 0.707f;
        Alignment = 2;
        // The enclosure's own resistance is used only when no record can be read; otherwise the
        // one last used wins.
        SeriesResistance = m_working ? m_working->Chamber1.SeriesResistance : 0.0f;
    }
    VolumeText = m_working ? QString::fromStdString(CFormat("%f", m_working->Chamber1.Volume * 1000.0))
                           : QString();
    // The results follow the inputs from the start, so OK stores what the dialog shows.
    Calculate();
    ShowResults();
}

// Turns the inputs into the three result texts or, through noDesign, into dashes and a reason. The
// only widget it touches is the reason label, so each caller has to show the texts itself.
void CDlgCalcSealed::Calculate() {
    auto noDesign = [this](const QString& why) {
        ResonanceText = F3Text = VolumeText = QString::fromUtf8(kNoResult);
        SetReason(why);
    };
    std::optional<BoxDriverValues> d = DriverValues();
    if (!d) return noDesign(Msg(kStrNoDriver));
    if (!UsableDriver(*d)) return noDesign(Msg(kStrBadDriver));
    // Written as a negated comparison so that NaN is refused along with values below 0.05.
    if (!(TotalQ >= 0.05f)) return noDesign(Msg(kStrQTooLow));
    std::optional<SealedDesign> s = DesignSealedBox(*d, TotalQ, SeriesResistance);
    if (!s) {
        // The user sees the driver's effective Q, series resistance included, to three significant
        // digits: 0.5278 reads 0.528. The loaded text is the format, so it has to take exactly one
        // string.
        const std::string own = CFormat("%.3g", EffectiveTotalQ(*d, SeriesResistance));
        return noDesign(QString::fromStdString(CFormat(LoadString(kStrQBelowDriver).c_str(), own.c_str())));
    }
    ResonanceText = QString::fromStdString(CFormat("%g", s->fc));
    F3Text = QString::fromStdString(CFormat("%g", s->f3));
    VolumeText = QString::fromStdString(CFormat("%g", s->volumeLitres));
    SetReason(QString());
}

// Rewrites the edits too, so it does not suit a handler that runs while the user types; those set
// only the list and the labels.
void CDlgCalcSealed::ShowResults() {
    m_fields.Exchange(false);
    m_alignment->setCurrentIndex(Alignment);
    m_fc->setText(ResonanceText);
    m_f3->setText(F3Text);
    m_volume->setText(VolumeText);
}

void CDlgCalcSealed::OnAlignment(int index) {
    // The edits are read before the alignment sets its Q, so a series resistance just typed is
    // kept and the alignment's Q overrides the one read. An alignment that has no Q leaves the
    // typed one in place.
    m_fields.Exchange(true);
    Alignment = index;
    if (std::optional<double> q = SealedAlignmentQ(index)) TotalQ = static_cast<float>(*q);
    Calculate();
    ShowResults();
}

void CDlgCalcSealed::OnTotalQEdited() {
    m_fields.Exchange(true);
    // A typed Q counts as "Custom" even when it equals that of a named alignment.
    Alignment = kCustom;
    Calculate();
    // The typed text stays as it is; only the alignment and the results follow it.
    m_alignment->setCurrentIndex(Alignment);
    m_fc->setText(ResonanceText);
    m_f3->setText(F3Text);
    m_volume->setText(VolumeText);
}

// The alignment stays, since it stands for the total Q alone; the resistance changes only the box
// needed to reach that Q.
void CDlgCalcSealed::OnSeriesEdited() {
    m_fields.Exchange(true);
    Calculate();
    m_fc->setText(ResonanceText);
    m_f3->setText(F3Text);
    m_volume->setText(VolumeText);
}

void CDlgCalcSealed::accept() {
    // Read and calculated once more, because StoreInto takes the volume from VolumeText, which
    // must belong to the final inputs. OK closes the dialog even when there is no design.
    m_fields.Exchange(true);
    Calculate();
    ShowResults();
    QDialog::accept();
}

void CDlgCalcSealed::StoreInto(CEnclosure& e) {
    e.Chamber2.InUse = 0;
    e.Chamber1.HasPort = 0;
    // No design ("—") leaves the volume as it was.
    bool ok = false;
    // The volume stored is the one shown, with its six significant digits: 23.45678 litres reads
    // 23.4568 and is stored as 0.0234568 cubic metres.
    double litres = VolumeText.toDouble(&ok);
    if (ok) e.Chamber1.Volume = static_cast<float>(litres * 0.001);
    e.Chamber1.SeriesResistance = SeriesResistance;
}

void CDlgCalcSealed::StoreResults() {
    if (!m_working) return;
    StoreInto(*m_working);
    // The inputs are remembered only here, on the way through Apply; Compare calls StoreInto
    // directly and so leaves the record alone.
    const SealedInfo info{TotalQ, Alignment, SeriesResistance};
    if (CDaxlabApp* app = GetApp()) app->WriteBinary(kSealedRecord, &info, sizeof info);
}

// ---- Vented

CDlgCalcVented::CDlgCalcVented(QWidget* parent) : CDlgBoxCalc(parent) {
    setWindowTitle(tr("Calculate optimum vented box"));
    auto* layout = new QVBoxLayout(this);
    auto* settings = new QGroupBox(tr("Settings"), this);
    auto* grid = new QGridLayout(settings);
    auto* alignLabel = new QLabel(tr("&Alignment"), settings);
    QComboBox* combo = MakeAlignmentCombo(settings, {"B4          Butterworth", "BB4        Boom-Box",
                                                     "C4          Chebychev", "QB3       Quasi-butterworth",
                                                     "Custom"});
    alignLabel->setBuddy(combo);
    grid->addWidget(alignLabel, 0, 0);
    grid->addWidget(combo, 0, 1, 1, 3);
    AddFieldRows(grid, 1,
                 {{"&Series Resistance", 2277, 2105, 0, "Ohms",
                   "Resistance in series with the driver (crossover coil, wiring)"},
                  {"Port &Diameter", 2195, 2107, 2206, "cm", "Inside diameter of the round port"},
                  {"&Box Volume", 2363, 2106, 2370, "litres", "Net inside volume of the box"},
                  {"Port &Length", 2201, 2108, 2205, "cm", "Length of the port tube"}});
    layout->addWidget(settings);
    AddButtons(layout, true);
    m_volumeEdit = qobject_cast<QLineEdit*>(FindControl(this, 2363));
    m_lengthEdit = qobject_cast<QLineEdit*>(FindControl(this, 2201));

    const FloatFieldEntry table[] = {{2277, 2105, 0.0f, 1000.0f, &SeriesResistance},
                                     {2195, 2107, 0.0f, 1000.0f, &PortDiameter},
                                     {2363, 2106, 0.0f, 10000.0f, &BoxVolume},
                                     {2201, 2108, 0.0f, 1000.0f, &PortLength},
                                     {0, 0, 0, 0, nullptr}};
    // Ties three edits to their unit labels. LoadInputs and StoreInto take the members as
    // centimetres and litres, so these kinds must agree with the factors used there.
    const FloatUnitEntry units[] = {{2195, 2206, kUnitCentimetre},
                                    {2363, 2370, kUnitLitre},
                                    {2201, 2205, kUnitCentimetre},
                                    {0, 0, 0}};
    m_fields.Build(this, table);
    m_fields.SetUnits(units);
    m_fields.Hook();
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnAlignment(i); });
    // Volume and length are the results of a design, so typing one of them ends the named
    // alignment. Diameter and series resistance, wired below, are inputs of the search and start
    // it again.
    for (int id : {2363, 2201})
        connect(qobject_cast<QLineEdit*>(FindControl(this, id)), &QLineEdit::textEdited, this,
                [this] { OnSizeEdited(); });
    for (int id : {2195, 2277})
        connect(qobject_cast<QLineEdit*>(FindControl(this, id)), &QLineEdit::textEdited, this,
                [this] { OnDesignInputEdited(); });
}

void CDlgCalcVented::LoadInputs() {
    // The enclosure itself is not touched here: only the copy that OK applies loses its
    // second chamber.
    if (!m_working) return;
    const ChamberRecord& c = m_working->Chamber1;
    // The loaded sizes are kept for two uses: StoreInto compares with them to see what has
    // changed, and ShowNoDesign falls back on them.
    BoxVolume = m_loadedVolume = c.Volume * 1000.0f;
    PortLength = m_loadedLength = c.PortLength * 100.0f;
    SeriesResistance = c.SeriesResistance;
    // From a radius in metres to a diameter in centimetres: 0.05 gives 10, and the factor 0.005 in
    // StoreInto turns 10 back into 0.05.
    PortDiameter = c.PortRadius * 200.0f;
    m_fields.Exchange(false);
    if (!DriverValues()) ShowNoDesign(Msg(kStrNoDriver));
}

void CDlgCalcVented::ShowNoDesign(const QString& why) {
    m_noDesign = true;
    BoxVolume = m_loadedVolume;
    PortLength = m_loadedLength;
    // Must come before the dashes are set, as it fills the edits with numbers.
    m_fields.Exchange(false);
    m_volumeEdit->setText(QString::fromUtf8(kNoResult));
    m_lengthEdit->setText(QString::fromUtf8(kNoResult));
    SetReason(why);
}

void CDlgCalcVented::SolveAlignment() {
    std::optional<BoxDriverValues> d = DriverValues();
    if (!d) return ShowNoDesign(Msg(kStrNoDriver));
    m_fields.Exchange(true);
    // The edits still show dashes here, so whatever the read above made of them is replaced by the
    // loaded sizes.
    if (m_noDesign) {
        BoxVolume = m_loadedVolume;
        PortLength = m_loadedLength;
    }
    // "Custom" has nothing to solve, and neither has a dialog with no alignment chosen: the sizes
    // stay as they are.
    if (Alignment < 0 || Alignment > 3) return;
    if (!UsableDriver(*d)) return ShowNoDesign(Msg(kStrBadDriver));
    std::optional<VentedDesign> v;
    {
        // The inner scope destroys the progress guard as soon as the search is over, before a
        // result or a reason is shown.
        CProgressGuard progress(kStrCalculating, kVentedMaxSearchSteps);
        v = DesignVentedBox(*d, Alignment, m_working->Chamber1.PortQ, SeriesResistance, PortDiameter,
                            [] { StepProgress(); });
    }
    if (!v) return ShowNoDesign(Msg(kStrNoVented));
    // Left set, the flag would make StoreInto replace the new design with the loaded sizes.
    m_noDesign = false;
    BoxVolume = static_cast<float>(v->volumeLitres);
    PortLength = static_cast<float>(v->portLengthCm);
    m_fields.Exchange(false);
    SetReason(QString());
}

void CDlgCalcVented::OnAlignment(int index) {
    Alignment = index;
    SolveAlignment();
}

void CDlgCalcVented::OnSizeEdited() {
    m_fields.Exchange(true);
    m_noDesign = false;
    SetReason(QString());
    Alignment = kCustom;
    // This does not fire activated, so no search starts that would overwrite the size being typed.
    m_alignment->setCurrentIndex(Alignment);
}

void CDlgCalcVented::OnDesignInputEdited() { SolveAlignment(); }

void CDlgCalcVented::StoreInto(CEnclosure& e) {
    // StoreResults comes here without reading the edits, so it is done at this point; after
    // OnCompare it only repeats the read.
    m_fields.Exchange(true);
    // Going back to the loaded sizes makes both comparisons below come out equal, so without a
    // design the chamber keeps its volume and port length. The port flags, resistance and radius
    // are still written.
    if (m_noDesign) {
        BoxVolume = m_loadedVolume;
        PortLength = m_loadedLength;
    }
    e.Chamber2.InUse = 0;
    e.Chamber1.HasPort = 1;
    e.Chamber1.RoundPort = 1;
    // Values left as loaded keep the chamber's own, unrounded ones.
    if (BoxVolume != m_loadedVolume) e.Chamber1.Volume = BoxVolume * 0.001f;
    // From centimetres back to metres: a new length of 12 is stored as 0.12.
    if (PortLength != m_loadedLength) e.Chamber1.PortLength = PortLength * 0.01f;
    e.Chamber1.SeriesResistance = SeriesResistance;
    e.Chamber1.PortRadius = PortDiameter * 0.005f;
}

void CDlgCalcVented::StoreResults() {
    if (m_working) StoreInto(*m_working);
}

// ---- Band-pass

CDlgCalcBandpass::CDlgCalcBandpass(int type, QWidget* parent) : CDlgBoxCalc(parent) {
    setWindowTitle(type == 1 ? tr("Calculate Optimum Bandpass Type 1") : tr("Calculate Optimum Bandpass Type 2"));
    auto* layout = new QVBoxLayout(this);
    auto* settings = new QGroupBox(tr("Settings"), this);
    auto* sg = new QGridLayout(settings);
    auto* alignLabel = new QLabel(tr("&Alignment"), settings);
    QComboBox* combo = MakeAlignmentCombo(settings, {"SBB4    Super Boom-Box", "BB4       Boom-Box",
                                                     "SC4       Sub Chebychev", "QB3       Quasi-butterworth",
                                                     "SQB3     Super Quasi-", "C4          Chebychev"});
    alignLabel->setBuddy(combo);
    sg->addWidget(alignLabel, 0, 0);
    sg->addWidget(combo, 0, 1);
    auto* props = new QPushButton(tr("&Properties..."), settings);
    SetControlId(props, 2214);
    sg->addWidget(props, 0, 2);
    sg->setColumnStretch(1, 1);
    layout->addWidget(settings);
    auto* row = new QHBoxLayout;
    auto* params = new QGroupBox(tr("Parameters"), this);
    auto* pf = new QFormLayout(params);
    for (const char* t : {"Chamber 1 Volume", "Port length", "Chamber 2 Volume", "Port length"})
        pf->addRow(tr(t), new QLabel(params));
    auto* results = new QGroupBox(tr("Results"), this);
    auto* rf = new QFormLayout(results);
    for (const char* t : {"Resonant Frequency", "3 dB down Frequency", "Total System Q"})
        rf->addRow(tr(t), new QLabel(results));
    row->addWidget(params);
    row->addWidget(results);
    layout->addLayout(row);
    AddButtons(layout, false);
}

bool CDlgCalcBandpass::Apply(CFolder* root, std::unique_ptr<CEnclosure> copy) {
    m_root = root;
    return false;
}

bool RunBoxCalculator(CDlgBoxCalc& dialog, CEnclosure& enclosure) {
    CFolder* root = enclosure.GetRoot();
    dialog.Attach(root, &enclosure);
    // Cancel leaves before a copy is made, so nothing is applied.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Duplicate answers the base type, so ownership is released and taken up again under the cast
    // type. The copy is made after the dialog closes and thus starts from the enclosure as it is
    // then.
    auto copy = std::unique_ptr<CEnclosure>(static_cast<CEnclosure*>(enclosure.Duplicate().release()));
    return dialog.Apply(root, std::move(copy));
}
