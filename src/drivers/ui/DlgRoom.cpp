/*
 * Assembles the room's sheet from one general page and two pages of the same list-and-coordinates
 * layout, then shows it modally. No room object is passed to the page builders, so the texts and
 * lists don't depend on which room was opened.
 */
#include "drivers/ui/DlgRoom.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "drivers/ui/DialogRows.h"
#include "shell/ControlIds.h"

namespace {
QWidget* GeneralPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* label = new QLabel(QObject::tr("&Description"), page);
    auto* edit = new QPlainTextEdit(page);
    SetControlId(edit, 2062);
    // Makes Tab move to the next control instead of inserting a tab character into the
    // description.
    edit->setTabChangesFocus(true);
    label->setBuddy(edit);
    grid->addWidget(label, 0, 0, Qt::AlignTop);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(new QLabel(QObject::tr("Created"), page), 1, 0);
    grid->addWidget(IdLabel(page, 2057, QObject::tr("time & date")), 1, 1);
    grid->addWidget(new QLabel(QObject::tr("Last Modified"), page), 2, 0);
    grid->addWidget(IdLabel(page, 2058, QObject::tr("time & date")), 2, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// A list and a group of three X, Y, Z fields.
QWidget* ListPage(const char* listLabel, const char* group) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QObject::tr(listLabel), page);
    auto* list = new QListWidget(page);
    // The walls and enclosures pages share this id and the field ids below, so a lookup by id is
    // unambiguous only within one page.
    SetControlId(list, 2041);
    label->setBuddy(list);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    auto* box = new QGroupBox(QObject::tr(group), page);
    auto* grid = new QGridLayout(box);
    AddFieldRows(grid, 0, {{"&X", 2384, 2107, 0, ""}, {"&Y", 2385, 2109, 0, ""}, {"&Z", 2387, 2110, 0, ""}});
    layout->addWidget(box);
    return page;
}
}  // namespace

CPropertySheetDialog* MakeRoomSheet(QWidget* parent) {
    auto* sheet = new CPropertySheetDialog(QObject::tr("Room Properties"), false, parent);
    sheet->AddPage(GeneralPage(), QObject::tr("General"));
    sheet->AddPage(ListPage("Wall List", "Absorption"), QObject::tr("Walls"));
    sheet->AddPage(ListPage("Enclosure List", "Position"), QObject::tr("Enclosures"));
    return sheet;
}

// Always answers 0, the same answer the enclosure editor gives when nothing was changed.
int EditRoomProperties(CNamed&, QWidget* parent) {
    CPropertySheetDialog* sheet = MakeRoomSheet(parent);
    sheet->exec();
    delete sheet;
    return 0;
}
