// What the network windows share: control ids on widgets, numeric field rows, the drawing of
// a schematic on a painter, and the registration of the windows at start-up.
#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "shell/ControlIds.h"

class CNetwork;
class CSpinButton;
class QLabel;
class QLineEdit;
class QPainter;
class QWidget;

// The network view for networks, the network sheet as their properties, the calculators
// and the clipboard picture of a network selection.
void RegisterNetworkWindows();

// Gives a control its dialog id, also as its object name.
template <class W>
W* WithId(W* widget, int id) {
    SetControlId(widget, id);
    widget->setObjectName(QString::number(id));
    return widget;
}

// An edit with its up-down control and unit text, side by side.
struct FieldRow {
    QWidget* row = nullptr;
    QLineEdit* edit = nullptr;
    CSpinButton* spin = nullptr;
    QLabel* unit = nullptr;
};
FieldRow MakeFieldRow(QWidget* parent, int editId, int spinId, const QString& unit = QString(), int unitId = 0);

// Draws the schematic on `painter` at `scale` device pixels per logical unit, on white,
// with the network font made for `dpi`.
void PaintNetwork(CNetwork& network, QPainter& painter, double scale, int dpi = 96);
// The area the drawing of `network` covers (symbols, labels and wires), in logical units.
QRect NetworkExtent(CNetwork& network);
// The network drawn onto a picture of its extent, at `scale` pixels per unit.
QImage RenderNetwork(CNetwork& network, double scale);
// The SVG text of the same drawing.
std::string NetworkSvg(CNetwork& network);
