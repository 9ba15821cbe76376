/*
 * Builds a tabbed dialog over a network and turns an accepted edit into one operation on it.
 * Loading puts duplicates of the parts into the two part pages, where m_shown names the duplicate
 * whose values the controls hold. Choosing another part, adding and removing first call ReadPage
 * to write the controls back, then ShowPart to fill them again; ReadKind and ShowKind cover what
 * differs between components and drivers. OK reads both part pages once more, and then the pages
 * are saved into a copy of the network, which the edit operation takes over.
 */
#include "network/ui/NetworkSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "network/Network.h"
#include "network/ui/NetUi.h"
#include "platform/Clock.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"
#include "shell/DlgSelectObject.h"
#include "shell/SpinButton.h"
#include "shell/UnitKind.h"

namespace {

constexpr int kMaxPosition = 32767;

// The range starts at 0 and Qt clamps to it: setValue(-5) leaves 0 in the box, and ReadPage then
// stores that 0.
QSpinBox* IntField(QWidget* parent, int id, int max) {
    auto* spin = WithId(new QSpinBox(parent), id);
    spin->setRange(0, max);
    return spin;
}

QString TimeText(int32_t t) { return QString::fromStdString(FormatLocalTime(t, "%c")); }

}  // namespace

QIcon LabelPositionIcon(int position) {
    // Any other value is drawn as 1, so the default case of the switch below can only mean
    // position 6.
    if (position < 1 || position > 6) position = 1;
    const bool vertical = position > 3;
    QPixmap pm(40, 40);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    // A resistor, with bars where its name (dark) and value (grey) go.
    QPolygonF zig;
    for (int i = 0; i <= 8; ++i) {
        // Eight steps of 3.5 run from 6 to 34 and so meet the two leads, which cover 0 to 6 and 34
        // to 40. The end points lie on the centre line, the others 3 to either side: for i = 3 a
        // horizontal part gets the point (16.5, 17).
        const double along = 6 + i * 3.5, across = i == 0 || i == 8 ? 0 : (i % 2 ? -3 : 3);
        zig << (vertical ? QPointF(20 + across, along) : QPointF(along, 20 + across));
    }
    p.drawLine(vertical ? QLineF(20, 0, 20, 6) : QLineF(0, 20, 6, 20));
    p.drawPolyline(zig);
    p.drawLine(vertical ? QLineF(20, 34, 20, 40) : QLineF(34, 20, 40, 20));
    p.setPen(Qt::NoPen);
    const QColor name(40, 40, 40), value(150, 150, 150);
    auto bar = [&](QRectF r, const QColor& c) { p.fillRect(r, c); };
    switch (position) {
    case 1: bar({12, 3, 16, 3}, name); bar({12, 9, 16, 3}, value); break;
    case 2: bar({12, 28, 16, 3}, name); bar({12, 34, 16, 3}, value); break;
    case 3: bar({12, 8, 16, 3}, name); bar({12, 30, 16, 3}, value); break;
    case 4: bar({2, 15, 12, 3}, name); bar({2, 21, 12, 3}, value); break;
    case 5: bar({26, 15, 12, 3}, name); bar({26, 21, 12, 3}, value); break;
    default: bar({2, 18, 12, 3}, name); bar({26, 18, 12, 3}, value); break;
    }
    return QIcon(pm);
}

// Component layout.

CDlgCompLayout::CDlgCompLayout(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Component Layout");
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel("Select a preferred layout", this));
    auto* grid = new QGridLayout;
    // The ids, the tips and the pictures share one order: entry i belongs to position i + 1.
    // Reordering one means reordering the others.
    const int ids[6] = {2129, 2130, 2131, 2365, 2366, 2367};
    const char* tips[6] = {"Horizontal part: name and value above",       "Horizontal part: name and value below",
                           "Horizontal part: name above, value below",    "Vertical part: name and value on the left",
                           "Vertical part: name and value on the right",  "Vertical part: name left, value right"};
    for (int i = 0; i < 6; ++i) {
        auto* b = WithId(new QPushButton(this), ids[i]);
        b->setIcon(LabelPositionIcon(i + 1));
        b->setIconSize(QSize(40, 40));
        b->setToolTip(tips[i]);
        b->setText(QString("&%1").arg(i + 1));
        // The choice is stored before accept() ends the dialog, so the caller can read it after
        // exec(). Cancel leaves position at 0, which is no layout, so callers test the result
        // first.
        connect(b, &QPushButton::clicked, this, [this, i] {
            position = i + 1;
            accept();
        });
        // Three to a row: index 4 lands in row 1, column 1. The horizontal layouts fill the top
        // row and the vertical ones the bottom row.
        grid->addWidget(b, i / 3, i % 3);
    }
    v->addLayout(grid);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    WithId(box->button(QDialogButtonBox::Cancel), 2);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(box);
}

// General.

CDlgNetGeneral::CDlgNetGeneral(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_description = WithId(new QLineEdit(this), 2062);
    auto* label = new QLabel("&Description", this);
    label->setBuddy(m_description);
    form->addRow(label, m_description);
    m_created = WithId(new QLabel(this), 2057);
    m_modified = WithId(new QLabel(this), 2058);
    form->addRow("Created", m_created);
    form->addRow("Last Modified", m_modified);
    v->addLayout(form);
    auto* generate = new QGroupBox("Generate", this);
    auto* gv = new QVBoxLayout(generate);
    m_total = WithId(new QCheckBox("Network &Frequency Response", generate), 2071);
    m_total->setToolTip("Calculate the sum of every driver's response");
    m_impedance = WithId(new QCheckBox("Network &Impedance", generate), 2068);
    m_impedance->setToolTip("Calculate the impedance the amplifier sees");
    gv->addWidget(m_total);
    gv->addWidget(m_impedance);
    auto* charting = new QGroupBox("Charting", this);
    auto* cv = new QVBoxLayout(charting);
    m_chart = WithId(new QCheckBox("&Auto Overview Chart", charting), 2013);
    m_chart->setToolTip("Make a chart of every result after the first calculation");
    cv->addWidget(m_chart);
    v->addWidget(generate);
    v->addWidget(charting);
    v->addStretch();
}

void CDlgNetGeneral::LoadFrom(const CNetwork& network) {
    m_description->setText(QString::fromStdString(network.GetDescription()));
    m_created->setText(TimeText(network.GetCreated()));
    m_modified->setText(TimeText(network.GetModified()));
    m_total->setChecked(network.GetMakeTotal());
    m_impedance->setChecked(network.GetMakeImpedance());
    m_chart->setChecked(network.GetMakeChart());
}

// The created and modified times are labels for show; just the description and the three switches
// go back.
void CDlgNetGeneral::SaveTo(CNetwork& network) const {
    network.SetDescription(m_description->text().toStdString());
    network.SetMakeTotal(m_total->isChecked());
    network.SetMakeImpedance(m_impedance->isChecked());
    network.SetMakeChart(m_chart->isChecked());
}

// The part pages.

CDlgNetParts::CDlgNetParts(bool drivers, QWidget* parent) : QWidget(parent), m_drivers(drivers) {
    // The shared controls start as children of the page. They are placed later, when the derived
    // constructor calls BuildPage and AddPlacement, whose layouts hand them on to the group boxes.
    m_list = WithId(new QListWidget(this), 2041);
    m_name = WithId(new QLineEdit(this), 2042);
    // A part keeps its nodes as unsigned 32-bit numbers, but a QSpinBox holds an int, so the
    // largest int is the top.
    m_node1 = IntField(this, 2174, 0x7FFFFFFF);
    m_node2 = IntField(this, 2175, 0x7FFFFFFF);
    // Positions run over the whole schematic, as moving and pasting keep them.
    m_x = IntField(this, 2384, kMaxPosition);
    m_y = IntField(this, 2386, kMaxPosition);
    m_layout = WithId(new QPushButton(this), 2144);
    m_layout->setIconSize(QSize(40, 40));
    m_layout->setToolTip("Where the name and value stand beside the symbol");
    // By the time this runs the list has already moved on, while m_shown still names the part on
    // the page. That is what lets the old part be read back before the new one is shown.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item) return;
        // Taken from the item now, because Fill() below deletes the list's items, this one
        // included.
        const int index = item->data(Qt::UserRole).toInt();
        if (index == m_shown) return;
        const std::string oldName = m_shown >= 0 ? m_parts[m_shown]->GetName() : std::string();
        const int was = m_shown;
        if (!ReadPage()) {
            // The page keeps the part it holds until its values are accepted.
            QSignalBlocker block(m_list);
            // With signals blocked, going back to the old row does not start this handler again.
            Select(was);
            return;
        }
        // The list text is rebuilt only after a rename. The part is looked up in m_parts again
        // because ReadPage may have put a new object in its slot.
        if (was >= 0 && m_parts[was]->GetName() != oldName) Fill();
        Select(index);
        ShowPart(index);
    });
    connect(m_layout, &QPushButton::clicked, this, [this] {
        CDlgCompLayout dlg(this);
        if (dlg.exec() != QDialog::Accepted) return;
        // No control holds the label position, so this member carries it until ReadPage writes it.
        // If the page is refused just below, the choice waits here for the next successful read.
        m_labelPosition = dlg.position;
        m_layout->setIcon(LabelPositionIcon(m_labelPosition));
        const int shown = m_shown;
        if (ReadPage()) ShowPart(shown);
    });
}

CDlgNetParts::~CDlgNetParts() = default;

// Called from the derived constructor ahead of its own rows and of AddPlacement. Rows appear in
// the order of the calls: the name, then the kind's rows, then the placement.
QFormLayout* CDlgNetParts::BuildPage(const QString& listText, const QString& addTip, const QString& removeTip) {
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel(listText, this);
    listLabel->setBuddy(m_list);
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = WithId(new QPushButton("&Add new...", this), 2002);
    add->setToolTip(addTip);
    auto* remove = WithId(new QPushButton("&Remove", this), 2240);
    remove->setToolTip(removeTip);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    left->addLayout(buttons);
    h->addLayout(left, 1);
    // AddNew is virtual and is reached on a click, after construction has ended, so the derived
    // page's version runs.
    connect(add, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });

    auto* props = new QGroupBox("Properties", this);
    auto* form = new QFormLayout(props);
    auto* nameLabel = new QLabel("&Name", props);
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, m_name);
    h->addWidget(props, 2);
    return form;
}

void CDlgNetParts::AddPlacement(QFormLayout* props) {
    // BuildPage made the form on the properties group, so its parent widget is that group.
    QWidget* box = props->parentWidget();
    auto* nodes = new QGroupBox("Node&s", box);
    auto* nf = new QFormLayout(nodes);
    nf->addRow("1", m_node1);
    nf->addRow("2", m_node2);
    auto* pos = new QGroupBox("&Position", box);
    auto* xf = new QFormLayout(pos);
    xf->addRow("X", m_x);
    xf->addRow("Y", m_y);
    auto* row = new QHBoxLayout;
    row->addWidget(nodes);
    row->addWidget(pos);
    props->addRow(row);
    props->addRow("Label", m_layout);
}

void CDlgNetParts::RemoveSelected() {
    // A refused page stops the removal before anything has changed, even though the part to be
    // removed is the one refused.
    if (!ReadPage()) return;
    QListWidgetItem* item = m_list->currentItem();
    if (!item) return;
    const int index = item->data(Qt::UserRole).toInt();
    if (!MayRemove(index)) return;
    m_parts.erase(m_parts.begin() + index);
    // After the erase the old index names the neighbour that moved up. Clearing it keeps ReadPage
    // from writing the removed part's values into that neighbour.
    m_shown = -1;
    Fill();
    QSignalBlocker block(m_list);
    // Shows the part that moved into the gap, or the new last one: removing index 4 of 5 gives
    // min(4, 3) = 3. Removing the only part gives -1, for which Select finds no row and ShowPart
    // marks the page as empty.
    const int next = std::min<int>(index, static_cast<int>(m_parts.size()) - 1);
    Select(next);
    ShowPart(next);
}

// The caller must have run ReadPage before appending, since clearing m_shown gives up whatever the
// controls still hold for the previous part.
void CDlgNetParts::ShowAdded() {
    m_shown = -1;
    Fill();
    const int index = static_cast<int>(m_parts.size()) - 1;
    {
        // The handler does not hear of this row change, so ShowPart is called directly once the
        // blocker has ended.
        QSignalBlocker block(m_list);
        Select(index);
    }
    ShowPart(index);
}

void CDlgNetParts::LoadFrom(const CNetwork& network, const ZpPassive* select) {
    m_parts.clear();
    int chosen = -1;
    const int count = m_drivers ? network.GetDriverCount() : network.GetPartCount();
    for (int i = 0; i < count; ++i) {
        ZpPassive* p = m_drivers ? network.GetDriverPart(i) : network.GetPart(i);
        // Compared before duplicating, because the duplicates have addresses of their own.
        if (p == select) chosen = i;
        m_parts.push_back(p->Duplicate());
    }
    m_shown = -1;
    Fill();
    // A part that is not in this page's list, or no part at all, opens the page on its first
    // entry. With an empty list m_shown stays -1.
    if (chosen < 0 && !m_parts.empty()) chosen = 0;
    if (chosen >= 0) {
        QSignalBlocker block(m_list);
        Select(chosen);
        ShowPart(chosen);
    }
}

// Runs once per LoadFrom: ownership of the parts passes to the network and the working list is
// left empty, so a second call would replace the network's parts with nothing.
void CDlgNetParts::SaveTo(CNetwork& network) {
    ReadPage();
    if (m_drivers) {
        network.RemoveDriverParts();
        // The cast relies on a driver page holding only ZpDriver objects: duplicates from the
        // network's driver list and those its AddNew makes. release() gives up the pointer so that
        // a unique_ptr of the other type can own it.
        for (auto& p : m_parts)
            network.AddDriverPart(std::unique_ptr<ZpDriver>(static_cast<ZpDriver*>(p.release())));
    } else {
        network.RemovePassiveParts();
        for (auto& p : m_parts) network.AddPart(std::move(p));
    }
    m_parts.clear();
}

// Rebuilds the rows from m_parts and selects the same index again. Signals stay blocked, since
// clearing and selecting would otherwise run the row handler halfway. After a removal that index
// may name another part or none, so RemoveSelected selects again itself.
void CDlgNetParts::Fill() {
    QSignalBlocker block(m_list);
    const int selected = m_list->currentItem() ? m_list->currentItem()->data(Qt::UserRole).toInt() : -1;
    m_list->clear();
    for (size_t i = 0; i < m_parts.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(m_parts[i]->GetName()), m_list);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    Select(selected);
}

// Goes by the index stored in the item, not by the row. An index without an item leaves the
// selection as it is.
void CDlgNetParts::Select(int index) {
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toInt() == index) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

// Overwrites the controls without saving them, so edits must have been read back before. An index
// out of range just records that no part is shown and leaves the controls alone.
void CDlgNetParts::ShowPart(int index) {
    m_shown = index;
    if (index < 0 || index >= static_cast<int>(m_parts.size())) {
        m_shown = -1;
        return;
    }
    const ZpPassive& part = *m_parts[index];
    m_name->setText(QString::fromStdString(part.GetName()));
    // Capped before the cast: 0x80000000 would turn negative as an int and be shown as 0, whereas
    // now the box shows 2147483647.
    m_node1->setValue(static_cast<int>(std::min<uint32_t>(part.GetNode1(), 0x7FFFFFFF)));
    m_node2->setValue(static_cast<int>(std::min<uint32_t>(part.GetNode2(), 0x7FFFFFFF)));
    m_x->setValue(part.GetX());
    m_y->setValue(part.GetY());
    m_labelPosition = part.GetLabelPosition();
    m_layout->setIcon(LabelPositionIcon(m_labelPosition));
    ShowKind(part);
}

bool CDlgNetParts::ReadPage() {
    // With no part shown there is nothing to refuse, which lets Add work on an empty list.
    if (m_shown < 0 || m_shown >= static_cast<int>(m_parts.size())) return true;
    // A reference to the slot, not to the object: ReadKind may put a new part there, and the
    // setters below must reach that one.
    std::unique_ptr<ZpPassive>& part = m_parts[m_shown];
    // The kind's controls come first, so a refusal returns before any shared field has been
    // changed.
    if (!ReadKind(part, m_shown)) return false;
    part->SetName(m_name->text().toStdString());
    part->SetNodes(static_cast<uint32_t>(m_node1->value()), static_cast<uint32_t>(m_node2->value()));
    part->SetPosition(m_x->value(), m_y->value());
    part->SetLabelPosition(m_labelPosition);
    return true;
}

// Components.

CDlgNetList::CDlgNetList(QWidget* parent) : CDlgNetParts(false, parent) {
    QFormLayout* pf = BuildPage("&Component List", "Add a 10 ohm resistor to the network", "Remove the selected part");
    QWidget* props = pf->parentWidget();
    m_type = WithId(new QComboBox(props), 2045);
    m_type->addItems({"Resistor", "Capacitor", "Inductor", "Generator"});
    FieldRow v = MakeFieldRow(props, 2357, 2297, "Ohms", 2047);
    m_unit = v.unit;
    auto* typeLabel = new QLabel("&Type", props);
    typeLabel->setBuddy(m_type);
    pf->addRow(typeLabel, m_type);
    auto* valueLabel = new QLabel("&Value", props);
    valueLabel->setBuddy(v.edit);
    pf->addRow(valueLabel, v.row);
    AddPlacement(pf);

    // These are the ids the value row was made with above; the two calls must change together.
    m_value.Attach(this, 2357, 2297);
    if (m_value.m_spin) m_value.m_spin->SetHandler([this](int d) { m_value.Spin(d); });
    // Qt sends activated only for a user's pick, not for setCurrentIndex, so ShowKind can set the
    // box without coming through here. Picking the current entry again sends it too.
    connect(m_type, qOverload<int>(&QComboBox::activated), this, [this](int i) { TypeChosen(i); });
}

void CDlgNetList::ShowKind(const ZpPassive& part) {
    const int type = part.GetType();
    // The rows follow the part types from 200 on, so type 202 selects row 2, the inductor. A type
    // outside 200 to 203 selects no row.
    m_type->setCurrentIndex(type >= 200 && type <= 203 ? type - 200 : -1);
    m_unit->setText(type == kPartResistor ? "Ohms" : type == kPartCapacitor ? "F" : type == kPartInductor ? "H" : "");
    m_value.SetValue(static_cast<float>(part.GetValue()));
}

// Only checks the pick and relabels the unit. The part itself changes type later, in ReadKind.
void CDlgNetList::TypeChosen(int combo) {
    if (m_shown < 0) return;
    // The primary source stays a source, and a second source would tie itself to the first
    // one's terminals: neither retyping is taken.
    const bool toSource = combo == kPartGenerator - 200;
    const bool fromSource = m_shown == 0 && m_parts[0]->GetType() == kPartGenerator;
    // Picking the type the part already has is let through, so choosing Generator again on the
    // source gives no warning.
    if ((fromSource || toSource) && m_parts[m_shown]->GetType() != combo + 200) {
        ShowMessage(LoadString(6029), UserInterface::kWarning);
        // Puts back the type and unit, and also the part's stored value in place of one typed but
        // not yet read.
        ShowKind(*m_parts[m_shown]);
        return;
    }
    m_unit->setText(combo == 0 ? "Ohms" : combo == 1 ? "F" : combo == 2 ? "H" : "");
}

bool CDlgNetList::ReadKind(std::unique_ptr<ZpPassive>& part, int index) {
    const int combo = m_type->currentIndex();
    const int type = combo >= 0 && combo <= 4 ? 200 + combo : kPartResistor;
    if (part->GetType() != type) {
        // The rule of TypeChosen once more, at the point where the part would really change.
        if (type == kPartGenerator || (index == 0 && part->GetType() == kPartGenerator)) {
            ShowMessage(LoadString(6029), UserInterface::kWarning);
            return false;
        }
        // Retyping puts a new part in the slot. Its orientation has no control on the page and
        // must be copied; the value follows below, and ReadPage then writes the name, nodes,
        // position and label.
        std::unique_ptr<ZpPassive> fresh = CreatePart(type);
        if (!fresh) return false;
        fresh->SetOrientation(part->GetOrientation());
        part = std::move(fresh);
    }
    part->SetValue(m_value.GetValue());
    return true;
}

void CDlgNetList::AddNew() {
    // Saves the part on the page first, because ShowAdded replaces what the controls hold. A
    // refusal adds nothing.
    if (!ReadPage()) return;
    auto part = CreatePart(kPartResistor);
    part->SetValue(10.0);
    part->SetName("new item");
    m_parts.push_back(std::move(part));
    ShowAdded();
    m_name->setFocus();
    // With the placeholder selected, the first key typed replaces it.
    m_name->selectAll();
}

bool CDlgNetList::MayRemove(int index) {
    // Only a generator in first place is kept; one at any other index may be removed.
    if (index == 0 && m_parts[0]->GetType() == kPartGenerator) {
        ShowMessage(LoadString(6030), UserInterface::kWarning);
        return false;
    }
    return true;
}

// Drivers.

CDlgNetDriver::CDlgNetDriver(CNetwork& network, QWidget* parent) : CDlgNetParts(true, parent), m_network(network) {
    QFormLayout* pf = BuildPage("&Driver List", "Add a driver part for a driver of the project",
                                "Remove the selected driver part");
    QWidget* props = pf->parentWidget();
    FieldRow o = MakeFieldRow(props, 2183, 2297, "cm", 2399);
    o.edit->setToolTip("How far the driver's acoustic centre lies behind the reference plane");
    auto* offsetLabel = new QLabel("O&ffset", props);
    offsetLabel->setBuddy(o.edit);
    pf->addRow(offsetLabel, o.row);
    m_flip = WithId(new QCheckBox("&Flip polarity", props), 2191);
    m_individual = WithId(new QCheckBox("&Individual response", props), 2067);
    m_individual->setToolTip("Also calculate this driver's own response");
    pf->addRow(QString(), m_flip);
    pf->addRow(QString(), m_individual);
    AddPlacement(pf);

    // Ties the offset field to m_offset within -100000 to 1000000. The row of zeros closes the
    // table.
    const FloatFieldEntry table[] = {{2183, 2297, -100000.0f, 1000000.0f, &m_offset}, {0, 0, 0, 0, nullptr}};
    m_fields.Build(this, table);
    const FloatUnitEntry units[] = {{2183, 2399, kUnitCentimetre}, {0, 0, 0}};
    m_fields.SetUnits(units);
    m_fields.Hook();
}

void CDlgNetDriver::ShowKind(const ZpPassive& part) {
    const auto& d = static_cast<const ZpDriver&>(part);
    m_flip->setChecked(d.GetFlipPolarity());
    m_individual->setChecked(d.GetIndividualResponse());
    // Must be set before Exchange(false), which shows it in the field. The driver id has no
    // control, so a member carries it from here to ReadKind.
    m_offset = d.GetOffset();
    m_driverId = d.GetDriverId();
    m_fields.Exchange(false);
}

bool CDlgNetDriver::ReadKind(std::unique_ptr<ZpPassive>& part, int) {
    auto& d = static_cast<ZpDriver&>(*part);
    // Brings the typed offset into m_offset, so it has to come before SetOffset.
    m_fields.Exchange(true);
    d.SetFlipPolarity(m_flip->isChecked());
    d.SetIndividualResponse(m_individual->isChecked());
    d.SetOffset(m_offset);
    d.SetDriverId(m_driverId);
    // Looked up again at the next calculation.
    d.SetData(nullptr, nullptr);
    return true;
}

void CDlgNetDriver::AddNew() {
    if (!ReadPage()) return;
    CFolder* root = m_network.GetRoot();
    if (!root) return;
    CDlgSelectObject dlg(this);
    // The dialog starts from the driver of the part last shown.
    dlg.SetSelection(root, m_driverId, kTypeDriver, kTypeAny);
    if (dlg.exec() != QDialog::Accepted) return;
    // The id is resolved again and its type checked, so a choice that is not a driver adds no
    // part.
    CNamed* driver = root->FindById(dlg.GetChosenId(), true);
    if (!driver || driver->GetType() != kTypeDriver) return;
    auto part = std::make_unique<ZpDriver>();
    part->SetDriverId(driver->GetID());
    part->SetName(driver->GetName());
    m_parts.push_back(std::move(part));
    ShowAdded();
    // Follows ShowAdded, which fills the name box with the short name. The full name reaches the
    // part at the next ReadPage; until the list is refilled its row shows the short one.
    m_name->setText(QString::fromStdString(driver->GetFullName()));
}

// The sheet.

CDlgNetwork::CDlgNetwork(CNetwork& network, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromStdString(LoadString(6065)));
    m_tabs = new QTabWidget(this);
    m_general = new CDlgNetGeneral(m_tabs);
    m_components = new CDlgNetList(m_tabs);
    m_drivers = new CDlgNetDriver(network, m_tabs);
    m_tabs->addTab(m_general, "General");
    m_tabs->addTab(m_components, "Components");
    m_tabs->addTab(m_drivers, "Drivers");
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WithId(box->button(QDialogButtonBox::Ok), 1);
    WithId(box->button(QDialogButtonBox::Cancel), 2);
    // QDialog::accept is virtual, so OK runs the override below with its check of the pages.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_tabs);
    v->addWidget(box);
}

void CDlgNetwork::LoadFrom(const CNetwork& network, const ZpPassive* part) {
    m_general->LoadFrom(network);
    // Both pages are given the part; the one whose list lacks it opens on its first entry.
    m_components->LoadFrom(network, part);
    m_drivers->LoadFrom(network, part);
    if (part && part->GetType() == kPartDriver) m_tabs->setCurrentWidget(m_drivers);
    else if (part) m_tabs->setCurrentWidget(m_components);
}

void CDlgNetwork::accept() {
    // A page that refuses what it holds keeps the sheet open.
    if (!m_components->ReadPage()) {
        m_tabs->setCurrentWidget(m_components);
        return;
    }
    // The driver page's ReadKind returns true in every case, so the result is not tested; a
    // refusal added there would need the same handling as above.
    m_drivers->ReadPage();
    QDialog::accept();
}

void CDlgNetwork::SaveTo(CNetwork& network) {
    m_general->SaveTo(network);
    m_components->SaveTo(network);
    m_drivers->SaveTo(network);
}

int EditNetworkProperties(CNetwork& network, ZpPassive* part, QWidget* parent) {
    CDlgNetwork dlg(network, parent);
    // Loaded from the live network, since `part` points into it and would match nothing in a copy.
    dlg.LoadFrom(network, part);
    if (dlg.exec() != QDialog::Accepted) return 0;
    // Copied only after OK. The pages write into the copy, and the live network is left to the
    // operation.
    std::unique_ptr<CNetwork> edited = network.DuplicateNetwork();
    dlg.SaveTo(*edited);
    return COperation::Run(std::make_unique<COpEdit>(&network, std::move(edited))) == kOpDone ? 1 : 0;
}
