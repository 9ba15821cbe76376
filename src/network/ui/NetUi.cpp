/*
 * Builds the numeric field rows used by the network dialogs and turns a schematic into pictures. A
 * network is first drawn into a recording context to measure it; that extent then sets the size
 * and origin of the bitmap and of the SVG, and both go through the same painting routine.
 * Registration at start-up ties this to the shell through a view factory, a property editor, the
 * calculator commands and a picture maker that returns both formats.
 */
#include "network/ui/NetUi.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>

#include "network/Network.h"
#include "network/NetworkOps.h"
#include "network/ui/DaxNetView.h"
#include "network/ui/NetworkDialogs.h"
#include "network/ui/NetworkSheet.h"
#include "platform/RecordingDrawContext.h"
#include "platform/qt/QtDrawContext.h"
#include "shell/PropertyEditors.h"
#include "shell/SpinButton.h"
#include "shell/ViewTemplates.h"

namespace {
// Room round a picture so that no line sits on its edge.
constexpr int kPictureMargin = 10;
}

// The spin stays null for a zero spinId, and the unit label stays null when there is neither a
// unit text nor a unitId, so callers must not count on them. Focus given to the row passes to its
// edit.
FieldRow MakeFieldRow(QWidget* parent, int editId, int spinId, const QString& unit, int unitId) {
    FieldRow f;
    f.row = new QWidget(parent);
    auto* h = new QHBoxLayout(f.row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    f.edit = WithId(new QLineEdit(f.row), editId);
    h->addWidget(f.edit, 1);
    if (spinId) {
        f.spin = WithId(new CSpinButton(f.row), spinId);
        h->addWidget(f.spin);
    }
    if (!unit.isNull() || unitId) {
        f.unit = new QLabel(unit, f.row);
        if (unitId) WithId(f.unit, unitId);
        f.unit->setMinimumWidth(f.unit->fontMetrics().horizontalAdvance("Ohms") + 4);
        h->addWidget(f.unit);
    }
    f.row->setFocusProxy(f.edit);
    return f;
}

void PaintNetwork(CNetwork& network, QPainter& painter, double scale, int dpi) {
    painter.save();
    // Whole units land on pixel centres, so that straight wires stay one pixel wide.
    painter.translate(0.5, 0.5);
    // The half-pixel shift comes before the scale, so it is not multiplied: at scale 2 it is still
    // half a pixel.
    painter.scale(scale, scale);
    QtDrawContext::Device device;
    device.bounds = {0, 0, 32767, 32767};
    device.dpiX = device.dpiY = dpi;
    device.printing = painter.device() && painter.device()->devType() == QInternal::Printer;
    QtDrawContext dc(painter, device);
    // Symbols are curves and slants: smoothed they read better at every zoom.
    painter.setRenderHint(QPainter::Antialiasing, true);
    network.Draw(dc, {0, 0, 2000, 2000});
    painter.restore();
}

// Draws into a recorder and takes the union of the recorded lines and boxes. A lone line from
// (40,60) to (100,60) gives a box 60 wide and 0 high, which the margin turns into (30,50) with
// size 80 by 20.
QRect NetworkExtent(CNetwork& network) {
    RecordingDrawContext dc({0, 0, 32767, 32767});
    network.Draw(dc, {0, 0, 2000, 2000});
    int left = 32767, top = 32767, right = 0, bottom = 0;
    auto take = [&](int x1, int y1, int x2, int y2) {
        left = std::min({left, x1, x2});
        top = std::min({top, y1, y2});
        right = std::max({right, x1, x2});
        bottom = std::max({bottom, y1, y2});
    };
    for (const auto& r : dc.records) {
        using Op = RecordingDrawContext::Op;
        if (r.op == Op::Line) take(r.from.x, r.from.y, r.to.x, r.to.y);
        else if (r.op == Op::Ellipse || r.op == Op::Arc || r.op == Op::Text || r.op == Op::Focus)
            take(r.rect.left, r.rect.top, r.rect.right, r.rect.bottom);
    }
    // The bounds start inverted, so left is still greater than right when nothing was recorded; a
    // one-unit square then stands for the empty network.
    if (left > right) return QRect(0, 0, 1, 1);
    return QRect(left, top, right - left, bottom - top).adjusted(-kPictureMargin, -kPictureMargin,
                                                                  kPictureMargin, kPictureMargin);
}

QImage RenderNetwork(CNetwork& network, double scale) {
    const QRect extent = NetworkExtent(network);
    QImage image(std::max(1, int(extent.width() * scale)), std::max(1, int(extent.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    // This shift is applied ahead of the scale inside PaintNetwork, so it has to be in pixels: a
    // left edge of 30 at scale 2 moves by -60.
    p.translate(-extent.left() * scale, -extent.top() * scale);
    PaintNetwork(network, p, scale);
    return image;
}

std::string NetworkSvg(CNetwork& network) {
    const QRect extent = NetworkExtent(network);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(extent.size());
    svg.setViewBox(QRect(QPoint(0, 0), extent.size()));
    svg.setTitle("Calvenor network");
    {
        // The generator completes its document when painting ends, so the painter must be
        // destroyed before the buffer is read.
        QPainter p(&svg);
        p.fillRect(QRect(QPoint(0, 0), extent.size()), Qt::white);
        p.translate(-extent.left(), -extent.top());
        PaintNetwork(network, p, 1.0);
    }
    return buffer.data().toStdString();
}

void RegisterNetworkWindows() {
    RegisterViewFactory(kTypeNetwork, [](CDaxlabDoc* doc) -> CDaxlabView* { return new CDaxNetView(doc); });
    RegisterPropertyEditor(kTypeNetwork, [](CNamed& resource, QWidget* parent) {
        auto* network = dynamic_cast<CNetwork*>(&resource);
        return network ? EditNetworkProperties(*network, nullptr, parent) : 0;
    });
    RegisterCalculatorCommands();
    // Succeeds only if both formats were made. When the PNG cannot be written, svg has already
    // been filled although the result is false.
    SetNetworkPictureMaker([](CNetwork& network, std::string& svg, std::vector<uint8_t>& png) {
        svg = NetworkSvg(network);
        QImage image = RenderNetwork(network, 2.0);
        image.setDevicePixelRatio(2.0);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return false;
        const QByteArray& bytes = buffer.data();
        png.assign(bytes.begin(), bytes.end());
        return !svg.empty();
    });
}
