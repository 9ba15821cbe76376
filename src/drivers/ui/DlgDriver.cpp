/*
 * Shows a driver on three tabbed pages and writes the accepted values back to it through an
 * undoable operation. EditDriverProperties drives the sequence: load the pages from the live
 * driver, run the sheet modally, then save the pages into a duplicate that COpEdit applies. Each
 * page keeps its own copy of the values between LoadFrom and SaveTo, so the live driver stays
 * untouched while the user edits. LoadFrom has to come before SaveTo, because the pages remember
 * the loaded numbers and dataset ids and use them to decide what goes back.
 */
#include "drivers/ui/DlgDriver.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "drivers/ui/DialogRows.h"
#include "resources/Strings.h"
#include "shell/ControlIds.h"
#include "shell/DlgSelectObject.h"
#include "shell/UnitKind.h"

namespace {
constexpr uint32_t kStrDriverCaption = 6024;
constexpr uint32_t kStrEfficiencyNote = 6416;

// One dataset link on the Data page. The row's index also selects its entry in m_ids and m_names,
// so kLinkRows, the page's loops and LinkId/NameEdit share one numbering.
struct LinkRow {
    const char* label;
    int editId;
    int buttonId;
    // The driver member that holds the linked dataset's id, as a pointer to member, so one loop
    // can read and write all the links.
    uint32_t CDriver::*link;
    // The dataset must belong to this domain. It goes to the selection dialog, and ShowLink checks
    // it again.
    DatasetDomain domain;
};
// The last two feed the sealed-box estimate and stand in their own group.
const LinkRow kLinkRows[CDlgDrData::kLinks] = {
    {"&Impedance", 2134, 2125, &CDriver::ImpedanceId, DatasetDomain::Impedance},
    {"&Pulse Response", 2215, 2127, &CDriver::PulseId, DatasetDomain::Time},
    {"&Frequency Response", 2091, 2122, &CDriver::OnAxisId, DatasetDomain::Frequency},
    {"&Nearfield Response", 2172, 2126, &CDriver::NearFieldId, DatasetDomain::Frequency},
    {"Response at &30 deg", 2097, 2123, &CDriver::Response30Id, DatasetDomain::Frequency},
    {"Response at &60 deg", 2098, 2124, &CDriver::Response60Id, DatasetDomain::Frequency},
    {"Impedance in Free &Air", 2090, 2121, &CDriver::FreeAirId, DatasetDomain::Impedance},
    {"Impedance in &Sealed Box", 2265, 2128, &CDriver::SealedId, DatasetDomain::Impedance},
};

// A value shown scaled (or narrowed to float) goes back only when the user changed it.
template <class T>
void PutBack(T& field, float shown, float loaded, double toField) {
    // Exact float comparison works here because both sides start as the same float at load. With
    // Vas 0.05 the field shows 50 litres; typing 60 stores 60 * 0.001 = 0.06. Left at 50, nothing
    // is written, so scaling up and back can't shift the stored value.
    if (shown != loaded) field = static_cast<T>(shown * toField);
}
}  // namespace

// ---- Shared general fields

void CGeneralFields::Build(QWidget* page, QGridLayout* grid, int row, const char* modifiedLabel,
                           int modifiedId) {
    // Takes three grid rows, from `row` to `row` + 2: description, creation date, modification
    // date. Call it before Load or Description, whose widget pointers are null until then.
    auto* label = new QLabel(QObject::tr("&Description"), page);
    m_description = new QPlainTextEdit(page);
    SetControlId(m_description, 2062);
    // Tab moves to the next control instead of typing a tab into the description.
    m_description->setTabChangesFocus(true);
    label->setBuddy(m_description);
    grid->addWidget(label, row, 0, Qt::AlignTop);
    grid->addWidget(m_description, row, 1);
    grid->addWidget(new QLabel(QObject::tr("Created"), page), row + 1, 0);
    m_created = IdLabel(page, 2057);
    grid->addWidget(m_created, row + 1, 1);
    grid->addWidget(new QLabel(QObject::tr(modifiedLabel), page), row + 2, 0);
    m_modified = IdLabel(page, modifiedId);
    grid->addWidget(m_modified, row + 2, 1);
    grid->setColumnStretch(1, 1);
}

void CGeneralFields::Load(const CNamed& r) {
    std::string created, modified;
    r.GetDateStrings(created, modified);
    m_description->setPlainText(QString::fromStdString(r.GetDescription()));
    m_created->setText(QString::fromStdString(created));
    m_modified->setText(QString::fromStdString(modified));
}

std::string CGeneralFields::Description() const { return m_description->toPlainText().toStdString(); }

// ---- General

CDlgDrGeneral::CDlgDrGeneral(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    m_general.Build(this, grid, 0, "Last Edited", 2143);
}

void CDlgDrGeneral::LoadFrom(const CDriver& d) { m_general.Load(d); }
// The dates are for display; the description is the one thing this page writes back.
void CDlgDrGeneral::SaveTo(CDriver& d) { d.SetDescription(m_general.Description()); }

// ---- Parameters

CDlgDrParms::CDlgDrParms(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    auto* provided = new QGroupBox(tr("Provided"), this);
    auto* pg = new QGridLayout(provided);
    AddFieldRows(pg, 0,
                 {{"&Maximum Excursion (XMax)", 2378, 2105, 2397, "cm", "Peak one-way excursion of the cone"},
                  {"Motor Stre&ngth (BL)", 2381, 2106, 0, "", "Force factor, tesla metres"},
                  {"Ma&ximum Power (Pe)", 2383, 2107, 0, "Watts", "Thermal power handling"},
                  {"&Efficiency", 2379, 2108, 0, "db/W (not stored)", nullptr},
                  {"&Diameter", 2064, 2109, 2396, "cm", "Effective cone diameter"}});
    // The five rows above fill grid rows 0 to 4, so the stretch on row 5 takes the spare height
    // and keeps them together at the top. A sixth field would need this index moved down.
    pg->setRowStretch(5, 1);
    auto* calculated = new QGroupBox(tr("Calculated"), this);
    auto* cg = new QGridLayout(calculated);
    AddFieldRows(cg, 0,
                 {{"DC &Resistance (Re)", 2060, 2110, 0, "Ohms", nullptr},
                  {"Mechanical &Q (Qms)", 2221, 2111, 0, "", nullptr},
                  {"E&lectrical Q (Qes)", 2219, 2112, 0, "", nullptr},
                  {"&Total Q (Qts)", 2223, 2113, 0, "", nullptr},
                  {"&Compliance (Vas)", 2362, 2114, 2395, "litres", "Equivalent air volume of the suspension"},
                  {"&Voice Coil Inductance (Le)", 2145, 2115, 0, "H", nullptr},
                  {"Voice C&oil Series (L1)", 2102, 2116, 0, "H", "Inductance of the coil's lossy part (model)"},
                  {"Voice Co&il Series (R1)", 2103, 2117, 0, "Ohms", "Resistance of the coil's lossy part (model)"},
                  {"&Free Air Resonance ( Fs)", 2101, 2118, 0, "Hz", nullptr}});
    layout->addWidget(provided);
    layout->addWidget(calculated);
    // Has to follow AddFieldRows, since the edit is found by the control id given there. That row
    // passes no tip of its own, so this text fills the gap.
    const QString note = QString::fromStdString(LoadString(kStrEfficiencyNote));
    for (int id : {2379})
        if (QWidget* w = FindControl(this, id)) {
            w->setToolTip(note);
            w->setStatusTip(note);
        }

    // The ids repeat those passed to AddFieldRows and tie each control to a member: XMax is 2378
    // and 2105 in both places, and its unit label 2397 returns in the units table. Change them
    // together, and keep the all-zero row last.
    const FloatFieldEntry table[] = {
        {2378, 2105, 0, 1000, &XMax},        {2381, 2106, 0, 1000000, &BL},
        {2383, 2107, 0, 1000000, &Pe},       {2379, 2108, 0, 10000, &Efficiency},
        {2064, 2109, 0, 1000, &Diameter},    {2060, 2110, 0, 1000, &Re},
        {2221, 2111, 0, 1000, &Qms},         {2219, 2112, 0, 1000, &Qes},
        {2223, 2113, 0, 1000, &Qts},         {2362, 2114, 0, 10000, &VasLitres},
        {2145, 2115, 0, 1000, &Le},          {2102, 2116, 0, 10, &L1},
        {2103, 2117, 0, 100, &R1},           {2101, 2118, 0, 100000, &Fs},
        {0, 0, 0, 0, nullptr}};
    const FloatUnitEntry units[] = {{2378, 2397, kUnitCentimetre},
                                    {2064, 2396, kUnitCentimetre},
                                    {2362, 2395, kUnitLitre},
                                    {0, 0, 0}};
    m_fields.Build(this, table);
    m_fields.SetUnits(units);
    m_fields.Hook();
}

void CDlgDrParms::LoadFrom(const CDriver& d) {
    XMax = d.XMax;
    BL = d.BL;
    Pe = d.Pe;
    Efficiency = d.Efficiency;
    Diameter = d.Diameter;
    Re = d.Re;
    Qms = d.Qms;
    Qes = d.Qes;
    Qts = d.Qts;
    // Shown in litres, a thousand times the driver's figure. The same float goes into m_loadedVas,
    // so SaveTo can tell an edited value from an untouched one.
    VasLitres = m_loadedVas = d.Vas * 1000.0f;
    Le = d.Le;
    // The model values are narrowed to float for the field. A double 0.1 would come back as about
    // 0.1000000015, which is why the loaded float is kept for comparison.
    L1 = m_loadedL1 = static_cast<float>(d.Model[1]);
    R1 = m_loadedR1 = static_cast<float>(d.Model[2]);
    Fs = d.Fs;
    // Moves the members into the edits, so it has to come after all the assignments above.
    m_fields.Exchange(false);
}

void CDlgDrParms::SaveTo(CDriver& d) {
    // Reads the edits into the members first; without it the lines below would write back the
    // values from loading.
    m_fields.Exchange(true);
    d.XMax = XMax;
    d.BL = BL;
    d.Pe = Pe;
    d.Efficiency = Efficiency;
    d.Diameter = Diameter;
    d.Re = Re;
    d.Qms = Qms;
    d.Qes = Qes;
    d.Qts = Qts;
    PutBack(d.Vas, VasLitres, m_loadedVas, 0.001);
    d.Le = Le;
    PutBack(d.Model[1], L1, m_loadedL1, 1.0);
    PutBack(d.Model[2], R1, m_loadedR1, 1.0);
    d.Fs = Fs;
}

// ---- Data

CDlgDrData::CDlgDrData(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* links = new QGridLayout;
    auto* thiele = new QGroupBox(tr("For Thiele Calculations"), this);
    auto* tg = new QGridLayout(thiele);
    for (int i = 0; i < kLinks; ++i) {
        const LinkRow& r = kLinkRows[i];
        // Entries 0 to 5 go straight onto the page, and 6 and 7 into rows 0 and 1 of the Thiele
        // group, whose rows 2 and 3 are taken further down by the resistance and the sealed
        // volume. Adding or reordering links means adjusting the 6 here and those row numbers.
        QGridLayout* grid = i < 6 ? links : tg;
        const int row = i < 6 ? i : i - 6;
        QWidget* owner = i < 6 ? static_cast<QWidget*>(this) : thiele;
        auto* label = new QLabel(tr(r.label), owner);
        m_names[i] = FieldEdit(owner, r.editId);
        m_names[i]->setToolTip(tr("Clear the name to unlink the dataset; choose another with ?"));
        label->setBuddy(m_names[i]);
        auto* pick = new QPushButton(tr("?"), owner);
        SetControlId(pick, r.buttonId);
        pick->setToolTip(tr("Choose the dataset"));
        pick->setStatusTip(tr("Choose the dataset"));
        pick->setMaximumWidth(pick->fontMetrics().horizontalAdvance("??") + 24);
        // `i` is captured by value, so each button keeps its own link index after the loop has
        // ended.
        connect(pick, &QPushButton::clicked, this, [this, i] { OnPick(i); });
        grid->addWidget(label, row, 0);
        grid->addWidget(m_names[i], row, 1, 1, 3);
        grid->addWidget(pick, row, 4);
    }
    links->setColumnStretch(1, 1);
    layout->addLayout(links);
    m_useDc = new QCheckBox(tr("&DC Res"), thiele);
    SetControlId(m_useDc, 2061);
    m_useDc->setToolTip(tr("Fix Re at the resistance measured with an ohmmeter"));
    tg->addWidget(m_useDc, 2, 0);
    // The check box stands in the label's place.
    AddFieldRows(tg, 2, {{nullptr, 2060, 2257, 0, "Ohms", "DC resistance of the voice coil"}}, 0);
    AddFieldRows(tg, 3, {{"Sealed &Volume", 2368, 2258, 2393, "litres", "Net volume of the sealed test box"}}, 0);
    tg->setColumnStretch(1, 1);
    layout->addWidget(thiele);
    layout->addStretch(1);

    // Id 2060 also names the Re edit on the Parameters page. Each page builds its own field group
    // with itself as the parent, and here the id belongs to DcResistance.
    const FloatFieldEntry table[] = {{2060, 2257, 0, 100, &DcResistance},
                                     {2368, 2258, 0, 2000, &SealedVolumeLitres},
                                     {0, 0, 0, 0, nullptr}};
    const FloatUnitEntry units[] = {{2368, 2393, kUnitLitre}, {0, 0, 0}};
    m_fields.Build(this, table);
    m_fields.SetUnits(units);
    m_fields.Hook();
}

void CDlgDrData::ShowLink(int i) {
    // The lookup runs only with both a root folder and a non-zero id; otherwise the row counts as
    // unlinked.
    CNamed* r = m_root && m_ids[i] ? m_root->FindById(m_ids[i], true) : nullptr;
    if (r && r->IsType(kTypeDataSet, static_cast<int>(kLinkRows[i].domain))) {
        m_names[i]->setText(QString::fromStdString(r->GetFullName()));
    } else {
        // An id that finds no object, or one that is not a dataset of this row's domain, is
        // dropped along with the name. Pressing OK afterwards stores 0 for that link.
        m_ids[i] = 0;
        m_names[i]->clear();
    }
}

void CDlgDrData::LoadFrom(const CDriver& d, CFolder* root) {
    // Set before the loop because ShowLink looks the ids up through it.
    m_root = root;
    for (int i = 0; i < kLinks; ++i) {
        m_ids[i] = d.*(kLinkRows[i].link);
        ShowLink(i);
    }
    m_useDc->setChecked(d.UseDcResistance != 0);
    DcResistance = d.DcResistance;
    SealedVolumeLitres = m_loadedSealed = d.SealedVolume * 1000.0f;
    m_fields.Exchange(false);
}

void CDlgDrData::Choose(int i, uint32_t chosen) {
    m_ids[i] = chosen;
    // Checks the new id as at load, so a choice of 0 or of a dataset from another domain leaves
    // the row empty and unlinked.
    ShowLink(i);
}

void CDlgDrData::OnPick(int i) {
    CDlgSelectObject dlg(window());
    // The dialog starts from the remembered id, which survives when the user has merely cleared
    // the name. Cancelling leaves the row as it was.
    dlg.SetSelection(m_root, m_ids[i], kTypeDataSet, static_cast<int>(kLinkRows[i].domain));
    if (dlg.exec() == QDialog::Accepted) Choose(i, dlg.GetChosenId());
}

// The name's text is tested only for being empty. Typing over a linked name keeps the old id, and
// typing into an unlinked row still stores 0.
void CDlgDrData::SaveTo(CDriver& d) {
    // Only the "?" button links; an empty name unlinks.
    for (int i = 0; i < kLinks; ++i)
        d.*(kLinkRows[i].link) = m_names[i]->text().isEmpty() ? 0 : m_ids[i];
    m_fields.Exchange(true);
    PutBack(d.SealedVolume, SealedVolumeLitres, m_loadedSealed, 0.001);
    // Stored whether or not the box is ticked, so the measured resistance is kept while its use is
    // switched off.
    d.DcResistance = DcResistance;
    d.UseDcResistance = m_useDc->isChecked() ? 1 : 0;
}

// ---- Sheet

CDlgDriver::CDlgDriver(CDaxlabDoc*, CFolder* root, QWidget* parent) : m_root(root) {
    m_sheet = new CPropertySheetDialog(QString::fromStdString(LoadString(kStrDriverCaption)), false, parent);
    m_general = new CDlgDrGeneral;
    m_parms = new CDlgDrParms;
    m_data = new CDlgDrData;
    m_sheet->AddPage(m_general, QObject::tr("General"));
    m_sheet->AddPage(m_parms, QObject::tr("Parameters"));
    m_sheet->AddPage(m_data, QObject::tr("Data"));
}

// The sheet has to live until SaveTo has run, since the values are read from its pages after exec
// returns.
CDlgDriver::~CDlgDriver() { delete m_sheet; }

void CDlgDriver::LoadFrom(const CDriver& d) {
    m_general->LoadFrom(d);
    m_parms->LoadFrom(d);
    m_data->LoadFrom(d, m_root);
}

void CDlgDriver::SaveTo(CDriver& d) {
    m_general->SaveTo(d);
    m_parms->SaveTo(d);
    m_data->SaveTo(d);
}

// Answers 0 when the resource is not a driver, when the user cancels, or when the operation ends
// in anything but kOpDone.
int EditDriverProperties(CNamed& resource, QWidget* parent) {
    auto* driver = dynamic_cast<CDriver*>(&resource);
    if (!driver) return 0;
    CFolder* root = driver->GetRoot();
    CDlgDriver sheet(driver->GetDocument(), root, parent);
    sheet.LoadFrom(*driver);
    if (sheet.Sheet()->exec() != QDialog::Accepted) return 0;
    // Duplicated only after OK, so cancelling creates nothing. The edits go into the copy, and the
    // live driver changes only through the operation, which takes ownership of the copy.
    std::unique_ptr<CNamed> copy = driver->Duplicate();
    sheet.SaveTo(static_cast<CDriver&>(*copy));
    return COperation::Run(std::make_unique<COpEdit>(driver, std::move(copy))) == kOpDone ? 1 : 0;
}
