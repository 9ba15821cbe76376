/*
 * Moves an enclosure's values between its records and three tabbed pages, scaling chamber volume
 * and lengths to display units on the way in and back on the way out. Loading has to come first:
 * it fixes the enclosure that previews write to, the backup that undoes them, and the as-loaded
 * numbers that saving compares against. From then on the pages hold the only copy of the user's
 * entries, so one set of entries can be written to the live enclosure for a preview and later to a
 * duplicate for the final edit. Refusals come from the general page alone; the chamber pages store
 * whatever they hold.
 */
#include "drivers/ui/DlgEnclosure.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Folder.h"
#include "drivers/EnclosureModel.h"
#include "drivers/ui/DialogRows.h"
#include "platform/CFormat.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/DlgSelectObject.h"
#include "shell/UnitKind.h"

namespace {
constexpr uint32_t kStrCaption = 6028;
constexpr uint32_t kStrChamber1 = 6018;
constexpr uint32_t kStrChamber2 = 6019;
constexpr uint32_t kStrDriverToAir = 6025;
constexpr uint32_t kStrDriverToChamber1 = 6026;
constexpr uint32_t kStrBadGrid = 6415;

QString Msg(uint32_t id) { return QString::fromStdString(LoadString(id)); }
}  // namespace

// ---- General

CDlgEnGeneral::CDlgEnGeneral(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_general.Build(this, top, 0, "Last Modified", 2143);
    layout->addLayout(top);
    auto* range = new QGroupBox(tr("Frequency Response Range"), this);
    auto* rg = new QGridLayout(range);
    m_inherit = new QCheckBox(tr("&Inherit from driver impedance or frequency response"), range);
    SetControlId(m_inherit, 2135);
    m_inherit->setToolTip(tr("Simulate on the grid of the driver's first linked measurement"));
    rg->addWidget(m_inherit, 0, 0, 1, 4);
    AddFieldRows(rg, 1,
                 {{"&Start", 2318, 2297, 0, "Hz", "First frequency of the simulation"},
                  {"&End", 2081, 2298, 0, "Hz", "Last frequency of the simulation"},
                  {"&Resolution", 2078, 2299, 0, "Hz", "Spacing of the simulated frequencies"}});
    layout->addWidget(range);
    // The control ids repeat those of the rows above, which is what ties each edit box and spin
    // button to its member. An id changed in one list must be changed in the other; the all-zero
    // row closes the table.
    const FloatFieldEntry table[] = {{2318, 2297, 0, 199000, &RangeStart},
                                     {2081, 2298, 0, 199000, &RangeEnd},
                                     {2078, 2299, 0, 199000, &RangeStep},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
}

// The record stores start, step and count, so the end shown is derived: 10 Hz start, 2 Hz step and
// 500 points show 1010 Hz. The originals are kept beside the edited members so that Check and
// SaveTo can tell an untouched grid from a changed one.
void CDlgEnGeneral::LoadFrom(const CEnclosure& e) {
    m_general.Load(e);
    m_inherit->setChecked(e.InheritRange != 0);
    RangeStart = m_loadedStart = e.RangeStart;
    RangeStep = m_loadedStep = e.RangeStep;
    RangeEnd = m_loadedEnd = e.RangeStart + e.RangeStep * static_cast<float>(e.RangePoints);
    m_loadedPoints = e.RangePoints;
    m_fields.Exchange(false);
}

// Also pulls the typed text into the members, so SaveTo relies on this call for fresh range values
// as well as for the verdict.
QString CDlgEnGeneral::Check() {
    m_fields.Exchange(true);
    // An untouched grid keeps its own count; a changed one must make sense.
    if (RangeStart == m_loadedStart && RangeEnd == m_loadedEnd && RangeStep == m_loadedStep) return {};
    if (EnclosureGridPoints(RangeStart, RangeEnd, RangeStep) > 0) return {};
    // The message is filled with the largest count allowed, so the user learns the limit.
    return QString::fromStdString(CFormat(LoadString(kStrBadGrid).c_str(), kMaxEnclosurePoints));
}

bool CDlgEnGeneral::SaveTo(CEnclosure& e) {
    if (!Check().isEmpty()) return false;
    e.SetDescription(m_general.Description());
    e.MarkModified();
    e.RangeStart = RangeStart;
    e.RangeStep = RangeStep;
    // The comparison is exact, so even a tiny change counts as an edit and the count is worked out
    // anew. Without the first branch, rounding in the derived end could change the point count of
    // a grid nobody touched.
    e.RangePoints = RangeStart == m_loadedStart && RangeEnd == m_loadedEnd && RangeStep == m_loadedStep
                        ? m_loadedPoints
                        : EnclosureGridPoints(RangeStart, RangeEnd, RangeStep);
    e.InheritRange = m_inherit->isChecked() ? 1 : 0;
    return true;
}

// ---- Chamber

CDlgEnParms::CDlgEnParms(int chamber, QWidget* parent) : QWidget(parent), m_chamber(chamber) {
    auto* layout = new QGridLayout(this);
    m_inUse = new QCheckBox(tr("Use this &chamber   <<---"), this);
    SetControlId(m_inUse, 2351);
    // The first chamber is treated as in use throughout, so only the second offers the choice.
    m_inUse->setVisible(chamber == 2);
    layout->addWidget(m_inUse, 0, 0, 1, 2);

    auto* general = new QGroupBox(tr("Box general"), this);
    auto* gg = new QGridLayout(general);
    AddFieldRows(gg, 0,
                 {{"&Volume", 2368, 2105, 2393, "litres", "Net inside volume of the chamber"},
                  {"&Leakage Q", 2220, 2106, 0, "", "Q of the box's air leaks (100: tight)"},
                  {"&Damping Q", 2218, 2107, 0, "", "Q of the absorption in the box (100: none)"}});
    layout->addWidget(general, 1, 0);

    // The caption tells where the driver radiates: from chamber 1 into the air, from chamber 2
    // into chamber 1.
    auto* driver = new QGroupBox(Msg(chamber == 1 ? kStrDriverToAir : kStrDriverToChamber1), this);
    SetControlId(driver, 2073);
    auto* dg = new QGridLayout(driver);
    m_driverName = IdLabel(driver, 2072);
    m_driverName->setWordWrap(true);
    m_driverName->setMinimumWidth(120);
    dg->addWidget(m_driverName, 0, 0, 1, 4);
    auto* select = new QPushButton(tr("&Select..."), driver);
    SetControlId(select, 2120);
    select->setToolTip(tr("Choose the driver mounted in this chamber"));
    auto* none = new QPushButton(tr("N&one"), driver);
    SetControlId(none, 2121);
    none->setToolTip(tr("Mount no driver"));
    dg->addWidget(select, 1, 0, 1, 2);
    dg->addWidget(none, 1, 2, 1, 2);
    AddFieldRows(dg, 2, {{"S&eries Resistance", 2277, 2113, 0, "Ohms",
                          "Resistance in series with the driver (crossover coil, wiring)"}});
    layout->addWidget(driver, 1, 1);

    auto* port = new QGroupBox(tr("Port"), this);
    auto* pg = new QGridLayout(port);
    m_usePort = new QCheckBox(tr("&Use port"), port);
    SetControlId(m_usePort, 2354);
    m_rectangular = new QCheckBox(tr("&Port is rectangular"), port);
    SetControlId(m_rectangular, 2141);
    m_rectangular->setToolTip(tr("Stored with the box; the simulation takes the port as round"));
    pg->addWidget(m_usePort, 0, 0, 1, 4);
    pg->addWidget(m_rectangular, 0, 4, 1, 4);
    // The port rows form two blocks side by side; the last argument is the starting column, 0 for
    // length and Q here and 4 for the cross-section below.
    AddFieldRows(pg, 1,
                 {{"Le&ngth", 2201, 2108, 2392, "cm", "Length of the port tube"},
                  {"Port &Q", 2222, 2109, 0, "", "Q of the port's losses"}},
                 0);
    AddFieldRows(pg, 1,
                 {{"&Radius", 2212, 2110, 2389, "cm", "Inside radius of a round port"},
                  {"&Height", 2197, 2111, 2390, "cm", "Inside height of a rectangular port"},
                  {"&Width", 2216, 2112, 2391, "cm", "Inside width of a rectangular port"}},
                 4);
    layout->addWidget(port, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);

    const FloatFieldEntry table[] = {
        {2368, 2105, 0, 1000, &Volume},      {2220, 2106, 0, 1000, &LeakageQ},
        {2218, 2107, 0, 1000, &DampingQ},    {2277, 2113, 0, 1000, &SeriesResistance},
        {2201, 2108, 0, 1000, &PortLength},  {2222, 2109, 0, 1000, &PortQ},
        {2212, 2110, 0, 1000, &PortRadius},  {2197, 2111, 0, 1000, &PortHeight},
        {2216, 2112, 0, 1000, &PortWidth},   {0, 0, 0, 0, nullptr}};
    // Only volume and the four port dimensions have a unit; the Q values and the resistance are
    // left out and are stored as typed.
    const FloatUnitEntry units[] = {{2368, 2393, kUnitLitre},      {2201, 2392, kUnitCentimetre},
                                    {2212, 2389, kUnitCentimetre}, {2197, 2390, kUnitCentimetre},
                                    {2216, 2391, kUnitCentimetre}, {0, 0, 0}};
    m_fields.Build(this, table);
    m_fields.SetUnits(units);
    m_fields.Hook();

    // The clicked signal comes from the user and not from setChecked, so LoadFrom can set the
    // boxes without marking the page modified. The text fields below use textEdited for the same
    // reason.
    for (QCheckBox* box : {m_inUse, m_usePort, m_rectangular})
        connect(box, &QCheckBox::clicked, this, [this] {
            EnableControls();
            MarkModified();
        });
    for (size_t i = 0; i < m_fields.Count(); ++i)
        connect(m_fields.Field(i)->m_edit, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(select, &QPushButton::clicked, this, [this] { OnSelect(); });
    connect(none, &QPushButton::clicked, this, [this] { SelectDriver(0); });
}

void CDlgEnParms::MarkModified() {
    m_modified = true;
    emit Modified();
}

// Fills the page from a chamber record and keeps a copy of the whole record for SaveTo. The
// controls are refreshed after all members are set, and the modified flag is cleared last so that
// loading leaves the page unmodified.
void CDlgEnParms::LoadFrom(const ChamberRecord& c, CFolder* root) {
    m_root = root;
    m_loaded = c;
    m_inUse->setChecked(m_chamber == 1 || c.InUse != 0);
    m_usePort->setChecked(c.HasPort != 0);
    // The record stores the opposite sense, so zero in RoundPort ticks the rectangular box.
    m_rectangular->setChecked(c.RoundPort == 0);
    // The record is in cubic metres and metres, the page in litres and centimetres: 0.05 shows as
    // 50 litres and a 0.12 port length as 12 cm. Each scaled value is also kept in m_shown, in the
    // order in which SaveTo reads the slots.
    Volume = m_shown[0] = c.Volume * 1000.0f;
    PortLength = m_shown[1] = c.PortLength * 100.0f;
    PortRadius = m_shown[2] = c.PortRadius * 100.0f;
    PortHeight = m_shown[3] = c.PortHeight * 100.0f;
    PortWidth = m_shown[4] = c.PortWidth * 100.0f;
    LeakageQ = c.LeakageQ;
    DampingQ = c.DampingQ;
    SeriesResistance = c.SeriesResistance;
    PortQ = c.PortQ;
    DriverId = c.DriverId;
    // An id of 0 means no driver. When an id can't be resolved the name stays blank but DriverId
    // is kept, so saving without a new choice preserves the reference.
    CNamed* d = root && c.DriverId ? root->FindById(c.DriverId, true) : nullptr;
    m_driverName->setText(d ? QString::fromStdString(d->GetFullName()) : QString());
    m_fields.Exchange(false);
    EnableControls();
    m_modified = false;
}

void CDlgEnParms::SaveTo(ChamberRecord& c) {
    m_fields.Exchange(true);
    // Chamber 1 has its box hidden and forced on, so its stored flag is passed through rather than
    // taken from the box.
    c.InUse = m_chamber == 1 ? m_loaded.InUse : (m_inUse->isChecked() ? 1 : 0);
    c.HasPort = m_usePort->isChecked() ? 1 : 0;
    c.RoundPort = m_rectangular->isChecked() ? 0 : 1;
    // Values left as shown keep the chamber's own (unrounded by the unit scaling).
    auto back = [](float& field, float value, float shown, float original, float scale) {
        // Scaling up by 1000 and down by 0.001 in floats may miss the original in the last digits,
        // so a value equal to the one shown returns the stored number. A volume changed from 50 to
        // 60 is stored as 60 * 0.001 = 0.06.
        field = value == shown ? original : value * scale;
    };
    back(c.Volume, Volume, m_shown[0], m_loaded.Volume, 0.001f);
    back(c.PortLength, PortLength, m_shown[1], m_loaded.PortLength, 0.01f);
    back(c.PortRadius, PortRadius, m_shown[2], m_loaded.PortRadius, 0.01f);
    back(c.PortHeight, PortHeight, m_shown[3], m_loaded.PortHeight, 0.01f);
    back(c.PortWidth, PortWidth, m_shown[4], m_loaded.PortWidth, 0.01f);
    c.LeakageQ = LeakageQ;
    c.DampingQ = DampingQ;
    c.SeriesResistance = SeriesResistance;
    c.PortQ = PortQ;
    c.DriverId = DriverId;
    // The loaded record and the shown values are deliberately left as they were: they match each
    // other, so the comparison above still works when Apply is followed by OK.
    m_modified = false;
}

// Accepts only the id of an existing driver object; an unknown id, an object of another type or 0
// all end as no driver with a blank name. A non-zero DriverId afterwards implies that d was found,
// which the name lookup relies on.
void CDlgEnParms::SelectDriver(uint32_t id) {
    CNamed* d = m_root && id ? m_root->FindById(id, true) : nullptr;
    DriverId = d && d->GetType() == kTypeDriver ? id : 0;
    m_driverName->setText(DriverId ? QString::fromStdString(d->GetFullName()) : QString());
    MarkModified();
}

void CDlgEnParms::OnSelect() {
    CDlgSelectObject dlg(window());
    dlg.SetSelection(m_root, DriverId, kTypeDriver, kTypeAny);
    if (dlg.exec() == QDialog::Accepted) SelectDriver(dlg.GetChosenId());
}

// Three conditions are nested: the chamber is used, its port is used, and the port is rectangular.
// With all three true, height and width are enabled and radius is not; clearing the rectangular
// box swaps them. It has to run after each change of a box, and after loading.
void CDlgEnParms::EnableControls() {
    const bool u = m_chamber == 1 || m_inUse->isChecked();
    const bool p = u && m_usePort->isChecked();
    const bool r = m_rectangular->isChecked();
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (QWidget* w = FindControl(this, id)) w->setEnabled(on);
    };
    enable({2120, 2121, 2218, 2107, 2220, 2106, 2368, 2105, 2354, 2072, 2277, 2113}, u);
    enable({2201, 2108, 2222, 2109, 2141}, p);
    enable({2197, 2111, 2216, 2112}, p && r);
    enable({2212, 2110}, p && !r);
}

// ---- Sheet

CDlgEnclosure::CDlgEnclosure(CFolder* root, QWidget* parent) : m_root(root) {
    m_sheet = new CPropertySheetDialog(Msg(kStrCaption), true, parent);
    m_general = new CDlgEnGeneral;
    m_chamber1 = new CDlgEnParms(1);
    m_chamber2 = new CDlgEnParms(2);
    m_sheet->AddPage(m_general, QObject::tr("General"));
    m_sheet->AddPage(m_chamber1, Msg(kStrChamber1));
    m_sheet->AddPage(m_chamber2, Msg(kStrChamber2));
    m_sheet->SetApplyHandler([this] { ApplyPreview(); });
    // Validates before the sheet closes, so a bad grid keeps it open, with the tab holding the
    // faulty fields (index 0) brought to the front.
    m_sheet->SetOkHandler([this] {
        const QString why = m_general->Check();
        if (why.isEmpty()) return true;
        ShowMessage(why.toStdString(), UserInterface::kWarning);
        m_sheet->Tabs()->setCurrentIndex(0);
        return false;
    });
}

// Takes back a preview that is still in place, so the enclosure must outlive this object. It does
// nothing when Restore has already run.
CDlgEnclosure::~CDlgEnclosure() {
    Restore();
    delete m_sheet;
}

void CDlgEnclosure::LoadFrom(CEnclosure& e) {
    m_enclosure = &e;
    // Taken before any preview can write to the enclosure, so Restore returns to the state at
    // opening however many times Apply was used.
    m_backup = e.Duplicate();
    m_general->LoadFrom(e);
    m_chamber1->LoadFrom(e.Chamber1, m_root);
    m_chamber2->LoadFrom(e.Chamber2, m_root);
}

bool CDlgEnclosure::SaveTo(CEnclosure& e) {
    // Checked before the first write, so a refusal leaves all parts of the target untouched rather
    // than only the general fields.
    const QString why = m_general->Check();
    if (!why.isEmpty()) {
        ShowMessage(why.toStdString(), UserInterface::kWarning);
        return false;
    }
    m_general->SaveTo(e);
    m_chamber1->SaveTo(e.Chamber1);
    m_chamber2->SaveTo(e.Chamber2);
    return true;
}

// Writes straight into the live enclosure, then recalculates before the document is refreshed so
// that the views draw new curves. The flag set at the end is what arms Restore.
bool CDlgEnclosure::ApplyPreview() {
    if (!m_enclosure || !SaveTo(*m_enclosure)) return false;
    m_enclosure->Calculate();
    m_enclosure->UpdateDocument();
    m_applied = true;
    return true;
}

void CDlgEnclosure::Restore() {
    // Without an applied preview there is nothing to take back, which makes repeated calls
    // harmless: EditEnclosureProperties calls this and the destructor does so again.
    if (!m_applied || !m_enclosure || !m_backup) return;
    m_enclosure->CopyFrom(*m_backup);
    m_enclosure->Calculate();
    m_enclosure->UpdateDocument();
    m_applied = false;
}

// Answers 1 when an edit was made and 0 on a wrong type, a cancel or a refused page.
int EditEnclosureProperties(CNamed& resource, QWidget* parent) {
    auto* enclosure = dynamic_cast<CEnclosure*>(&resource);
    if (!enclosure) return 0;
    CDlgEnclosure sheet(enclosure->GetRoot(), parent);
    sheet.LoadFrom(*enclosure);
    const bool ok = sheet.Sheet()->exec() == QDialog::Accepted;
    // Runs for OK as well as Cancel, and before the duplicate is taken: the copy must start from
    // the original state, and the edit must find that state in the live enclosure, or undo would
    // return to the preview.
    sheet.Restore();
    if (!ok) return 0;
    auto copy = std::unique_ptr<CEnclosure>(static_cast<CEnclosure*>(enclosure->Duplicate().release()));
    // The pages still hold the entries after the sheet has closed, so they can fill the copy here.
    if (!sheet.SaveTo(*copy)) return 0;
    enclosure->ApplyEdit(std::move(copy));
    return 1;
}
