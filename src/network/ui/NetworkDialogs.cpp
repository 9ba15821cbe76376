/*
 * Modal dialogs that collect the input for network commands, and two calculators that show their
 * results as the user types. A constructor builds the controls with numeric ids, attaches the
 * number fields by those ids, and then loads the last choices into the info member and the
 * controls. In the command dialogs OK runs ReadControls, which copies the controls back, and only
 * a true result lets the choices be stored and the dialog close; the Run functions then hand them
 * to the caller. The calculators have no such check: they recompute on each edit or radio click
 * and store their input on Close.
 */
#include "network/ui/NetworkDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/DaxlabApp.h"
#include "core/NumberText.h"
#include "network/Network.h"
#include "network/NetworkText.h"
#include "network/ui/NetUi.h"
#include "platform/CFormat.h"
#include "platform/UserInterface.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/CommandHooks.h"
#include "shell/DaxlabView.h"
#include "shell/SpinButton.h"

namespace {

// Connecting to QDialog::accept still reaches the accept override of the derived dialog, because
// the slot is virtual; that is how OK comes to validate and store before closing.
QDialogButtonBox* OkCancel(QDialog* dlg, QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok |
                                                                                      QDialogButtonBox::Cancel) {
    auto* box = new QDialogButtonBox(buttons, dlg);
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) WithId(ok, 1);
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) WithId(cancel, 2);
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

// The settings records and the code that reads them use list positions, and a sorted list takes
// its positions from the spelling of the items: Highpass is 0 and Lowpass is 1. Rewording an item
// can therefore change what a stored index means.
QComboBox* DropList(QWidget* parent, int id, const QStringList& items, bool sorted) {
    auto* combo = WithId(new QComboBox(parent), id);
    QStringList list = items;
    if (sorted) list.sort();
    combo->addItems(list);
    // Adding items to an empty combo box selects the first one; clearing the selection lets a
    // caller tell that nothing has been chosen yet.
    combo->setCurrentIndex(-1);
    return combo;
}

// Wires the spin of a field to the field.
void SpinField(CFloatField& field) {
    // The handler keeps a reference to the field, so the field must not move or die while the
    // button can still be pressed; the callers pass members of the dialog. The spin pointer is
    // tested once, here, so the field has to be attached first.
    if (field.m_spin) field.m_spin->SetHandler([&field](int delta) { field.Spin(delta); });
}

// Copies the record as raw bytes, so T must be a plain structure, and a change to its layout
// changes the stored format. False means there is no application object or the read failed;
// callers read into a local and take it over only on success.
template <class T>
bool ReadRecord(uint32_t id, T& out) {
    CDaxlabApp* app = GetApp();
    return app && app->ReadStructure(id, &out, sizeof out) == 0;
}

// Without an application object the value is silently not stored, and the caller is not told.
template <class T>
void WriteRecord(uint32_t id, const T& value) {
    if (CDaxlabApp* app = GetApp()) app->WriteStructure(id, &value, sizeof value);
}

// The ampersand in the text marks the shortcut letter, and the buddy is the widget that receives
// focus when it is pressed.
QLabel* Buddy(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

}  // namespace

// Stock crossover.

CDlgStockCrossover::CDlgStockCrossover(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Insert a stock crossover");
    auto* form = new QFormLayout;
    m_order = DropList(this, 2189, {"1st order", "2nd order", "3rd order", "4th order"}, true);
    m_order->setToolTip("How steeply the filter rolls off: 6 dB per octave for each order");
    m_type = DropList(this, 2119, {"Highpass", "Lowpass"}, true);
    m_alignment = DropList(this, 2382, {}, true);
    m_alignment->setToolTip("The filter alignment, which sets the shape of the response around the crossover");
    FieldRow f = MakeFieldRow(this, 2101, 2297, "Hz");
    FieldRow r = MakeFieldRow(this, 2234, 2298, "Ohms");
    f.edit->setToolTip("The crossover frequency");
    r.edit->setToolTip("The load the filter is designed for: the driver's nominal impedance");
    form->addRow(Buddy("&Order", m_order, this), m_order);
    form->addRow(Buddy("Fi&lter", m_type, this), m_type);
    form->addRow(Buddy("&Type", m_alignment, this), m_alignment);
    form->addRow(Buddy("Resonant &Frequency", f.edit, this), f.row);
    form->addRow(Buddy("Target &Resistance", r.edit, this), r.row);
    auto* frame = WithId(new QFrame(this), 2089);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    // The master list the alignment list is filled from; never shown.
    auto* master = DropList(this, 2380, {"Bessel", "Butterworth", "Chebychev", "Legendre", "Gaussian",
                                         "Linkwitz-Riley", "Linear Phase"}, false);
    master->hide();
    m_buttons = OkCancel(this);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(frame);
    v->addWidget(m_buttons);

    // The fields are attached by control id, so the rows carrying these ids must already exist
    // under the dialog.
    m_frequency.Attach(this, 2101, 2297);
    m_resistance.Attach(this, 2234, 2298);
    SpinField(m_frequency);
    SpinField(m_resistance);
    CrossoverInfo stored;
    if (ReadRecord(6111, stored)) {
        info = stored;
        // The clamp keeps -1 as no choice and pulls an index past the end back to the last item: a
        // stored 7 becomes 3, the 4th order.
        m_order->setCurrentIndex(std::clamp(info.orderIndex, -1, 3));
        m_type->setCurrentIndex(std::clamp(info.typeIndex, -1, 1));
        // The alignment list depends on the order and is cleared when refilled, so this must come
        // after the order is set and before the stored alignment is selected.
        FillAlignments();
        // The stored alignment may not fit the list of this order: an index of 5 in a list of
        // three falls back to 0.
        m_alignment->setCurrentIndex(info.alignment < m_alignment->count() ? info.alignment : 0);
        m_frequency.SetValue(info.frequency);
        m_resistance.SetValue(info.resistance);
    }
    // The activated signal comes only from a choice by the user, so setting the order from code
    // does not refill the list. A choice by the user does, and it resets the alignment to the
    // first entry.
    connect(m_order, qOverload<int>(&QComboBox::activated), this, [this](int) {
        FillAlignments();
        UpdateOk();
    });
    connect(m_order, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { UpdateOk(); });
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { UpdateOk(); });
    // The signals were connected after the stored values went in, so the initial state of OK has
    // to be set by hand.
    UpdateOk();
}

// The order index may be -1 here, when the stored record holds no order; it is passed on as it is.
// An empty result leaves the list without a selection.
void CDlgStockCrossover::FillAlignments() {
    m_alignment->clear();
    for (const std::string& a : CrossoverAlignments(m_order->currentIndex()))
        m_alignment->addItem(QString::fromStdString(a));
    m_alignment->setCurrentIndex(m_alignment->count() ? 0 : -1);
}

void CDlgStockCrossover::UpdateOk() {
    // An insertion needs an order and a type: until both are chosen there is nothing to insert.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_order->currentIndex() >= 0 && m_type->currentIndex() >= 0);
}

bool CDlgStockCrossover::ReadControls() {
    info.orderIndex = m_order->currentIndex();
    info.typeIndex = m_type->currentIndex();
    info.alignment = m_alignment->currentIndex();
    info.frequency = m_frequency.GetValue();
    info.resistance = m_resistance.GetValue();
    // Writing the tests as not greater than zero also rejects NaN, which a plain comparison with
    // <= 0 would let through. By this point info already holds the rejected values, so it is
    // meaningful only after a true result.
    if (info.orderIndex < 0 || info.typeIndex < 0 || !(info.frequency > 0.0f) || !(info.resistance > 0.0f)) {
        ShowMessage(LoadString(7012), UserInterface::kWarning);
        // Focus goes to the first number at fault: with frequency 0 and resistance 0 that is the
        // frequency. A missing order or type leaves the focus where it was.
        QLineEdit* bad = info.orderIndex < 0 || info.typeIndex < 0 ? nullptr
                         : !(info.frequency > 0.0f)            ? m_frequency.m_edit
                                                               : m_resistance.m_edit;
        if (bad) bad->setFocus();
        return false;
    }
    return true;
}

void CDlgStockCrossover::accept() {
    // Returning without calling the base class keeps the dialog open for correction and leaves the
    // stored record as it was.
    if (!ReadControls()) return;
    WriteRecord(6111, info);
    QDialog::accept();
}

// The dialog starts from the stored record, not from the values passed in, and the argument is
// written only on OK; after Cancel the caller's info is unchanged.
bool RunStockCrossoverDialog(QWidget* parent, CrossoverInfo& info) {
    CDlgStockCrossover dlg(parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    info = dlg.info;
    return true;
}

// Compensation.

CDlgAddCompensation::CDlgAddCompensation(CNetwork& network, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Add Impedance Compensation");
    auto* input = new QGroupBox("Input", this);
    auto* iv = new QVBoxLayout(input);
    m_current = WithId(new QRadioButton("Use &Current input impedance", input), 2226);
    m_current->setToolTip("Fit to the network's input impedance from its last calculation");
    m_driver = WithId(new QRadioButton("Use &Driver impedance", input), 2227);
    m_driver->setToolTip("Fit to the driver's measured impedance and place the circuit across its driver part");
    m_drivers = WithId(new QComboBox(input), 2269);
    for (int i = 0; i < network.GetDriverCount(); ++i) {
        ZpDriver* d = network.GetDriverPart(i);
        // The driver id travels with the item as its data, because the sort by name below breaks
        // the link between list position and driver part index.
        m_drivers->addItem(QString::fromStdString(d->GetName()), QVariant::fromValue<qint64>(d->GetDriverId()));
    }
    m_drivers->model()->sort(0);
    m_drivers->setCurrentIndex(-1);
    auto* df = new QFormLayout;
    df->addRow(Buddy("&Driver", m_drivers, input), m_drivers);
    iv->addWidget(m_current);
    iv->addWidget(m_driver);
    iv->addLayout(df);
    auto* comp = new QGroupBox("Compensation", this);
    auto* cf = new QFormLayout(comp);
    m_type = DropList(comp, 2340, {"Inductive rise", "Resonant peak"}, true);
    m_type->setToolTip("Inductive rise: a Zobel (R and C); resonant peak: a notch (R, C and L)");
    FieldRow f = MakeFieldRow(comp, 2091, 2298, "Hz");
    f.edit->setToolTip("Where the impedance is to be flattened");
    cf->addRow(Buddy("&Type", m_type, comp), m_type);
    cf->addRow(Buddy("&Frequency of interest", f.edit, comp), f.row);
    auto* v = new QVBoxLayout(this);
    v->addWidget(input);
    v->addWidget(comp);
    v->addWidget(OkCancel(this));

    m_frequency.Attach(this, 2091, 2298);
    SpinField(m_frequency);
    ZobelInfo stored;
    if (ReadRecord(6114, stored)) {
        info = stored;
        // The record keeps the id as a signed number while the item data is 64 bits wide. Going
        // through uint32_t avoids sign extension: a stored -1 is looked up as 4294967295. The cast
        // back to int32_t on reading reverses this.
        int at = m_drivers->findData(QVariant::fromValue<qint64>(static_cast<uint32_t>(info.driverId)));
        // The remembered driver may belong to another network. The first driver by name then takes
        // its place, in info as well; with no drivers the list stays unselected.
        if (at < 0 && m_drivers->count()) {
            at = 0;
            info.driverId = static_cast<int32_t>(m_drivers->itemData(0).toLongLong());
        }
        m_drivers->setCurrentIndex(at);
        m_type->setCurrentIndex(std::clamp(info.typeIndex, -1, 1));
        m_frequency.SetValue(info.frequency);
        (info.input == 1 ? m_driver : m_current)->setChecked(true);
    }
}

// Choices left open get defaults instead of a refusal: no driver gives id 0, no type gives 0
// (Inductive rise), and no radio button gives input 0, the current input impedance. Only the
// frequency is checked.
bool CDlgAddCompensation::ReadControls() {
    info.driverId = m_drivers->currentIndex() >= 0
                        ? static_cast<int32_t>(m_drivers->currentData().toLongLong())
                        : 0;
    info.typeIndex = std::max(0, m_type->currentIndex());
    info.input = m_driver->isChecked() ? 1 : 0;
    info.frequency = m_frequency.GetValue();
    if (!(info.frequency > 0.0f)) {
        ShowMessage(LoadString(7016), UserInterface::kWarning);
        m_frequency.m_edit->setFocus();
        return false;
    }
    return true;
}

void CDlgAddCompensation::accept() {
    if (!ReadControls()) return;
    WriteRecord(6114, info);
    QDialog::accept();
}

// The network is used to fill the driver list; the dialog itself changes nothing in it. The chosen
// settings go back through info on OK only.
bool RunCompensationDialog(QWidget* parent, CNetwork& network, ZobelInfo& info) {
    CDlgAddCompensation dlg(network, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    info = dlg.info;
    return true;
}

// Perturbation.

CDlgPerturb::CDlgPerturb(CNetwork& network, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Perturb Component");
    m_component = WithId(new QComboBox(this), 2044);
    m_component->setEditable(true);
    // The user may type a name, but pressing Enter must not add it to the list of parts.
    m_component->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& n : PerturbComponents(network)) m_component->addItem(QString::fromStdString(n));
    m_component->setCurrentIndex(m_component->count() ? 0 : -1);
    m_component->setToolTip("The part whose value is stepped");
    auto* top = new QFormLayout;
    top->addRow(Buddy("&Component", m_component, this), m_component);
    auto* props = new QGroupBox("Properties", this);
    auto* pf = new QFormLayout(props);
    FieldRow s = MakeFieldRow(props, 2357, 2105);
    FieldRow e = MakeFieldRow(props, 2358, 2106);
    FieldRow n = MakeFieldRow(props, 2181, 2107);
    m_points = n.edit;
    // The validator only limits typing to small whole numbers; the real range of 2 to 20 is
    // enforced in ReadControls.
    m_points->setValidator(new QIntValidator(0, 99, m_points));
    m_log = WithId(new QCheckBox("&Logarithmic", props), 2069);
    m_steps = new QLabel(props);
    m_steps->setWordWrap(true);
    m_steps->setToolTip("The values each step gives the part: from the start value in equal steps of (end - start) / points");
    pf->addRow(Buddy("&Start Value", s.edit, props), s.row);
    pf->addRow(Buddy("&End Value", e.edit, props), e.row);
    pf->addRow(Buddy("&Number of points", n.edit, props), n.row);
    pf->addRow(QString(), m_log);
    pf->addRow("Values", m_steps);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(props);
    v->addWidget(OkCancel(this));

    // Each row ties an edit and its spin button to a member of info, with limits, and the row of
    // zeros ends the table. The rows hold addresses inside info, so loading must assign into that
    // same object, as the line after Hook does.
    const FloatFieldEntry table[] = {{2357, 2105, 0.0f, 1000000.0f, &info.start},
                                     {2358, 2106, 0.0f, 1000000.0f, &info.end},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    info = LoadPerturbInfo();
    // Exchange(false) moves values from info to the controls, and Exchange(true) moves them from
    // the controls to info.
    m_fields.Exchange(false);
    m_points->setText(QString::number(info.points));
    n.spin->SetRange(2, 20);
    n.spin->SetHandler([this](int delta) {
        // Text that is not a number counts as 0, so one step up from an empty field gives 2 after
        // the clamp, and a step up from 20 stays at 20.
        m_points->setText(QString::number(std::clamp(m_points->text().toInt() + delta, 2, 20)));
    });
    m_log->setChecked(info.logarithmic != 0);
    // The textChanged signal also fires for text set by code, so the preview follows the spin
    // button of the point count as well as typing.
    for (QLineEdit* edit : {s.edit, e.edit, m_points})
        connect(edit, &QLineEdit::textChanged, this, [this] { ShowSteps(); });
    ShowSteps();
}

// Borrows info to read the fields, then puts the old start and end back, so a preview leaves the
// loaded values in place until ReadControls. A count outside 2 to 20 shows an empty preview.
void CDlgPerturb::ShowSteps() {
    PerturbInfo shown = info;
    m_fields.Exchange(true);
    const int n = m_points->text().toInt();
    QString text;
    if (n >= 2 && n <= 20) {
        QStringList values;
        for (int i = 0; i < n; ++i) {
            std::string t;
            // The step is the span divided by n, not by n - 1, so the end value itself is not
            // listed: 1 to 11 with 5 points shows 1, 3, 5, 7 and 9.
            FormatWithPrefix(t, info.start + static_cast<float>(i) * (info.end - info.start) / static_cast<float>(n), -3);
            values << QString::fromStdString(t).trimmed();
        }
        text = values.join(", ");
    }
    info.start = shown.start;
    info.end = shown.end;
    m_steps->setText(text);
}

// Start and end are already in info when the count is refused, while points, logarithmic and
// component change only on success. The component is taken as typed, without checking it against
// the list.
bool CDlgPerturb::ReadControls() {
    m_fields.Exchange(true);
    bool ok = false;
    const int n = m_points->text().toInt(&ok);
    if (!ok || n < 2 || n > 20) {
        ShowMessage("Please enter an integer between 2 and 20.", UserInterface::kWarning);
        m_points->setFocus();
        return false;
    }
    info.points = n;
    info.logarithmic = m_log->isChecked() ? 1 : 0;
    component = m_component->currentText().toStdString();
    return true;
}

void CDlgPerturb::accept() {
    if (!ReadControls()) return;
    SavePerturbInfo(info);
    QDialog::accept();
}

bool RunPerturbDialog(QWidget* parent, CNetwork& network, PerturbInfo& info, std::string& component) {
    CDlgPerturb dlg(network, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    info = dlg.info;
    component = dlg.component;
    // ReadControls lets OK through only with 2 to 20 points, so after OK this is true.
    return info.points != 0;
}

// Add component.

CDlgAddComponent::CDlgAddComponent(int kind, QWidget* parent) : QDialog(parent), type(kind) {
    setWindowTitle("Add a component");
    static const char* const kKinds[] = {"Resistor", "Capacitor", "Inductor", "Generator", "Driver"};
    // Types 200 to 203 map to the first four names and anything else to Driver: 202 gives index 2,
    // Inductor, with the unit H. A driver has an empty unit text.
    const int index = type >= 200 && type <= 203 ? type - 200 : 4;
    const char* unit = type == 200 ? "Ohms" : type == 201 ? "F" : type == 202 ? "H" : type == 203 ? "V" : "";
    auto* head = new QFormLayout;
    head->addRow("Type", WithId(new QLabel(kKinds[index], this), 2340));
    auto* props = new QGroupBox("Properties", this);
    auto* pf = new QFormLayout(props);
    m_name = WithId(new QLineEdit(props), 2042);
    m_name->setToolTip("The part's name, shown beside its symbol");
    FieldRow v = MakeFieldRow(props, 2357, 2297, unit, 2047);
    v.edit->setToolTip("The part's value in its unit; engineering prefixes such as m, u and n are understood");
    pf->addRow(Buddy("&Name", m_name, props), m_name);
    pf->addRow(Buddy("&Value", v.edit, props), v.row);
    auto* hidden = DropList(this, 2045, {"Resistor", "Capacitor", "Inductor", "Generator", "Driver"}, false);
    hidden->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(props);
    layout->addWidget(OkCancel(this));

    m_value.Attach(this, 2357, 2297);
    SpinField(m_value);
    AddPassiveInfo stored;
    // Only the success of this read matters, as the structure itself is not used afterwards.
    // Without a record the value keeps its initial 0.
    if (ReadRecord(6071, stored)) value = LastComponentValue(type);
    m_value.SetValue(value);
}

// Nothing is refused here: an empty name and a value of 0 are passed on, so the caller has to cope
// with both.
bool CDlgAddComponent::ReadControls() {
    name = m_name->text().toStdString();
    value = m_value.GetValue();
    return true;
}

void CDlgAddComponent::accept() {
    if (!ReadControls()) return;
    // The value is remembered under the component type, so each kind can come back with its own
    // last value; the name is not kept.
    RememberComponentValue(type, value);
    QDialog::accept();
}

bool RunAddComponentDialog(QWidget* parent, int type, float& value, std::string& name) {
    CDlgAddComponent dlg(type, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    value = dlg.value;
    name = dlg.name;
    return true;
}

// Calculators.

namespace {
QLabel* ResultText(QWidget* parent, int id) {
    auto* label = WithId(new QLabel(parent), id);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for a long number is reserved at the start, so the dialog does not change width as
    // results change.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("-000000.000000") + 8);
    return label;
}
}  // namespace

CDlgCalcPassive::CDlgCalcPassive(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Passive Component Calculator");
    auto* input = new QGroupBox("Input", this);
    auto* inf = new QFormLayout(input);
    m_capacitor = WithId(new QRadioButton("&Capacitor", input), 2226);
    m_inductor = WithId(new QRadioButton("&Inductor", input), 2227);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_capacitor);
    radios->addWidget(m_inductor);
    radios->addStretch();
    FieldRow v = MakeFieldRow(input, 2357, 2297, "F", 2341);
    m_unit = v.unit;
    FieldRow f = MakeFieldRow(input, 2091, 2298, "Hz");
    inf->addRow(radios);
    inf->addRow(Buddy("&Value", v.edit, input), v.row);
    inf->addRow(Buddy("&Frequency", f.edit, input), f.row);
    auto* out = new QGroupBox("Impedance", this);
    auto* of = new QFormLayout(out);
    const int ids[4] = {2235, 2133, 2004, 2196};
    const char* names[4] = {"Real", "Imaginary", "Amplitude", "Phase"};
    for (int i = 0; i < 4; ++i) {
        m_texts[i] = ResultText(out, ids[i]);
        of->addRow(names[i], m_texts[i]);
    }
    auto* box = new QDialogButtonBox(this);
    // The only button has the accept role, so Close stores the input. Escape goes through reject
    // instead and leaves the stored record alone.
    auto* close = WithId(box->addButton("&Close", QDialogButtonBox::AcceptRole), 1);
    close->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(input);
    layout->addWidget(out);
    layout->addWidget(box);

    const FloatFieldEntry table[] = {{2091, 2298, 0.0f, 199000.0f, &info.frequency},
                                     {2357, 2297, 0.0f, 199000.0f, &info.value},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    info = LoadCalcPassiveInfo();
    m_fields.Exchange(false);
    (info.type == 1 ? m_inductor : m_capacitor)->setChecked(true);
    // Connected after the stored values are in the controls, so loading does not trigger a
    // calculation; the call at the end fills in the first results.
    for (QLineEdit* e : {v.edit, f.edit}) connect(e, &QLineEdit::textEdited, this, [this] { Recalculate(); });
    for (QRadioButton* r : {m_capacitor, m_inductor}) connect(r, &QRadioButton::clicked, this, [this] { Recalculate(); });
    Recalculate();
}

// Pulls the fields into info, then sets the type and its unit text, since the calculation reads
// everything from info.
void CDlgCalcPassive::Recalculate() {
    m_fields.Exchange(true);
    info.type = m_inductor->isChecked() ? 1 : 0;
    m_unit->setText(info.type == 1 ? "H" : "F");
    ReactanceText t;
    // The texts now on show are passed in as starting contents, so a string the calculation does
    // not touch keeps its previous display.
    t.real = m_texts[0]->text().toStdString();
    t.imaginary = m_texts[1]->text().toStdString();
    t.amplitude = m_texts[2]->text().toStdString();
    t.phase = m_texts[3]->text().toStdString();
    CalculateReactance(info, t);
    m_texts[0]->setText(QString::fromStdString(t.real));
    m_texts[1]->setText(QString::fromStdString(t.imaginary));
    m_texts[2]->setText(QString::fromStdString(t.amplitude));
    m_texts[3]->setText(QString::fromStdString(t.phase));
}

// Reads the controls once more before saving, so the record holds what is on show at the moment of
// closing.
void CDlgCalcPassive::accept() {
    m_fields.Exchange(true);
    info.type = m_inductor->isChecked() ? 1 : 0;
    SaveCalcPassiveInfo(info);
    QDialog::accept();
}

CDlgCalcTuned::CDlgCalcTuned(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Tuned Circuit Calculator");
    auto* circuit = new QGroupBox("Circuit", this);
    auto* cf = new QFormLayout(circuit);
    m_series = WithId(new QRadioButton("&Series", circuit), 2226);
    m_parallel = WithId(new QRadioButton("&Parallel", circuit), 2227);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_series);
    radios->addWidget(m_parallel);
    radios->addStretch();
    FieldRow l = MakeFieldRow(circuit, 2158, 2297, "H");
    FieldRow c = MakeFieldRow(circuit, 2053, 2298, "F");
    FieldRow r = MakeFieldRow(circuit, 2254, 2299, "Ohms");
    cf->addRow(radios);
    cf->addRow(Buddy("&L", l.edit, circuit), l.row);
    cf->addRow(Buddy("&C", c.edit, circuit), c.row);
    cf->addRow(Buddy("&R", r.edit, circuit), r.row);
    auto* out = new QGroupBox("Characteristics", this);
    auto* of = new QFormLayout(out);
    m_frequency = ResultText(out, 2091);
    m_q = ResultText(out, 2217);
    of->addRow("Resonant Frequency", m_frequency);
    of->addRow("Q", m_q);
    auto* box = new QDialogButtonBox(this);
    auto* close = WithId(box->addButton("&Close", QDialogButtonBox::AcceptRole), 1);
    close->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(circuit);
    layout->addWidget(out);
    layout->addWidget(box);

    // Rows are matched by control id, so their order need not follow the order on screen, where L
    // comes before C.
    const FloatFieldEntry table[] = {{2053, 2298, 0.0f, 199000.0f, &info.c},
                                     {2158, 2297, 0.0f, 199000.0f, &info.l},
                                     {2254, 2299, 0.0f, 199000.0f, &info.r},
                                     {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    m_fields.Hook();
    info = LoadCalcTunedInfo();
    m_fields.Exchange(false);
    (info.circuit == 1 ? m_parallel : m_series)->setChecked(true);
    for (QLineEdit* e : {l.edit, c.edit, r.edit}) connect(e, &QLineEdit::textEdited, this, [this] { Recalculate(); });
    for (QRadioButton* b : {m_series, m_parallel}) connect(b, &QRadioButton::clicked, this, [this] { Recalculate(); });
    Recalculate();
}

// Unlike the reactance calculator, this one starts from fresh result texts each time, so nothing
// of the former display carries over. Series counts as 0 and parallel as 1.
void CDlgCalcTuned::Recalculate() {
    m_fields.Exchange(true);
    info.circuit = m_parallel->isChecked() ? 1 : 0;
    TunedText t;
    CalculateTuned(info, t);
    m_frequency->setText(QString::fromStdString(t.frequency));
    m_q->setText(QString::fromStdString(t.q));
}

void CDlgCalcTuned::accept() {
    m_fields.Exchange(true);
    info.circuit = m_parallel->isChecked() ? 1 : 0;
    SaveCalcTunedInfo(info);
    QDialog::accept();
}

// The dialog results are ignored on purpose of design: each calculator stores its own input in
// accept and passes nothing back to the view, which serves only as the parent window.
void RegisterCalculatorCommands() {
    SetViewCommandHandler(kIdCalcPassive, [](CDaxlabView& view) {
        CDlgCalcPassive dlg(&view);
        dlg.exec();
    });
    SetViewCommandHandler(kIdCalcTuned, [](CDaxlabView& view) {
        CDlgCalcTuned dlg(&view);
        dlg.exec();
    });
}
