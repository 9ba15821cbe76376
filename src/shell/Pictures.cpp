/*
 * Paints the pictures with QPainter instead of loading image files. Tree pictures use a 22-unit
 * canvas and command pictures a 16-unit one that is scaled to each icon size. TreeImageIndex and
 * TreeImage must agree on the index layout, and PaintStandard and ThemeName on the commands they
 * know. CommandIcon prefers an SVG, then a theme icon, then the painted picture. Speaker and Curve
 * change the painter's brush or pen and do not restore them, so the order of drawing steps
 * matters.
 */
#include "shell/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "resources/CommandIcons.h"
#include "resources/CommandIds.h"

int TreeImageIndex(int type, int domain) {
    // Domains 0 to 3 give 16 to 22 in steps of two, and anything else shares the last one: domain
    // 2 gives 20, domain 5 gives 22.
    if (type == 1) return 16 + 2 * (domain >= 0 && domain <= 3 ? domain : 3);
    if (type >= 0 && type <= 7) return 2 * type;
    // An unknown type gets the same index as type 7, the folder picture.
    return 14;
}

namespace {
// Sets the brush only; the outline uses whatever pen the caller has chosen, so the tree and the
// program icon can differ in line width.
void Speaker(QPainter& p, QColor c) {
    p.setBrush(c);
    p.drawRect(4, 7, 5, 8);
    QPolygon cone;
    cone << QPoint(9, 7) << QPoint(16, 2) << QPoint(16, 20) << QPoint(9, 15);
    p.drawPolygon(cone);
}

void Curve(QPainter& p, QColor c) {
    p.setPen(QPen(c, 2));
    QPainterPath path(QPointF(2, 15));
    path.cubicTo(7, 2, 12, 20, 20, 6);
    // An open path would otherwise be filled as if it were closed, covering the picture with the
    // last brush.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
}  // namespace

QPixmap TreeImage(int index) {
    QPixmap pm(22, 22);
    // A new pixmap has undefined content, so it must be cleared before anything is painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // Two neighbouring indexes share one picture: 10 and 11 both draw the house.
    switch (index / 2) {
        case 0:  // signal generator: a sine in a box
            p.setBrush(QColor(255, 250, 210));
            p.drawRect(2, 4, 18, 14);
            Curve(p, QColor(200, 60, 0));
            break;
        case 2:  // chart: axes and a line
            p.setBrush(Qt::white);
            p.drawRect(2, 2, 18, 18);
            p.drawLine(5, 17, 18, 17);
            p.drawLine(5, 17, 5, 4);
            // The curve comes last because it replaces the thin black pen the frame and axes need.
            Curve(p, QColor(0, 90, 200));
            break;
        case 3:  // enclosure: a box with a port
            p.setBrush(QColor(170, 120, 70));
            p.drawRect(4, 2, 14, 18);
            p.setBrush(Qt::black);
            p.drawEllipse(8, 5, 6, 6);
            p.drawRect(9, 15, 4, 2);
            break;
        case 4:  // network: a resistor zig-zag
            p.setPen(QPen(QColor(0, 110, 0), 2));
            p.drawPolyline(QPolygon({QPoint(1, 11), QPoint(5, 11), QPoint(7, 5), QPoint(10, 17),
                                     QPoint(13, 5), QPoint(16, 17), QPoint(18, 11), QPoint(21, 11)}));
            break;
        case 5:  // room: a house outline
            p.setBrush(QColor(230, 230, 255));
            p.drawPolygon(QPolygon({QPoint(2, 11), QPoint(11, 3), QPoint(20, 11), QPoint(18, 11),
                                    QPoint(18, 20), QPoint(4, 20), QPoint(4, 11)}));
            break;
        case 6:  // driver
            Speaker(p, QColor(90, 90, 90));
            break;
        case 7:  // folder
            p.setBrush(QColor(250, 210, 90));
            p.drawRect(2, 7, 18, 12);
            p.drawRect(2, 4, 8, 3);
            break;
        case 8:  // time dataset
        case 9:  // frequency dataset
        case 10:  // impedance dataset
        // Besides the dataset indexes this catches any index without a picture of its own, so a
        // tree image is never blank.
        default: {
            static const QColor colours[] = {QColor(0, 140, 0), QColor(0, 80, 220), QColor(200, 0, 0),
                                             QColor(120, 120, 120)};
            // Index 18 gives domain 1 and blue, 22 gives 3 and grey. An index below 16 that lands
            // here is treated as 3.
            int domain = index >= 16 ? (index - 16) / 2 : 3;
            p.setBrush(Qt::white);
            p.drawRect(2, 2, 18, 18);
            // The upper limit keeps an index such as 24, which would give 4, inside the colour
            // table.
            Curve(p, colours[domain > 3 ? 3 : domain]);
            break;
        }
    }
    return pm;
}

namespace {
// The sizes an icon is made at: the normal and large tool bars, each at twice the density.
const int kIconSizes[] = {16, 22, 24, 32, 44, 48, 64};

// Draws the fallback picture of a standard command on a 16-unit canvas; false for a command
// that has none.
bool PaintStandard(QPainter& p, uint32_t command) {
    // A new painter has no brush, so shapes drawn before a setBrush call, such as the rings of the
    // scissors, stay outlines.
    p.setPen(QPen(Qt::black, 1));
    switch (command) {
        case kIdFileNew:
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 15), QPoint(3, 15)}));
            break;
        case kIdFileOpen:
            p.setBrush(QColor(250, 210, 90));
            p.drawRect(1, 5, 13, 9);
            p.drawRect(1, 3, 5, 2);
            break;
        case kIdFileSave:
            p.setBrush(QColor(60, 60, 150));
            p.drawRect(1, 1, 14, 14);
            p.setBrush(Qt::white);
            p.drawRect(4, 2, 8, 5);
            break;
        case kIdEditCut:
            p.drawEllipse(2, 10, 4, 4);
            p.drawEllipse(10, 10, 4, 4);
            p.drawLine(5, 10, 11, 1);
            p.drawLine(11, 10, 5, 1);
            break;
        case kIdEditCopy:
            p.setBrush(Qt::white);
            p.drawRect(1, 1, 9, 10);
            // The second sheet is filled too, so it hides the part of the first one it overlaps.
            p.drawRect(6, 5, 9, 10);
            break;
        case kIdEditPaste:
            p.setBrush(QColor(200, 160, 100));
            p.drawRect(2, 2, 11, 13);
            p.setBrush(Qt::white);
            p.drawRect(6, 6, 8, 9);
            break;
        case kIdEditUndo:
        case kIdEditRedo: {
            QPainterPath path;
            // Redo is undo mirrored about x = 8, each x becoming 16 - x: the start moves from 13
            // to 3 and the arrow's tip line from 1 to 15. A change to one side needs the same
            // change to the other.
            bool undo = command == kIdEditUndo;
            path.moveTo(undo ? 13 : 3, 13);
            path.cubicTo(undo ? 14 : 2, 4, undo ? 6 : 10, 3, undo ? 3 : 13, 7);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0, 0, 160), 2));
            p.drawPath(path);
            p.setBrush(QColor(0, 0, 160));
            p.drawPolygon(undo ? QPolygon({QPoint(1, 3), QPoint(1, 10), QPoint(7, 9)})
                               : QPolygon({QPoint(15, 3), QPoint(15, 10), QPoint(9, 9)}));
            break;
        }
        case kIdFilePrint:
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(1, 6, 14, 6);
            p.setBrush(Qt::white);
            p.drawRect(4, 1, 8, 5);
            p.drawRect(4, 11, 8, 4);
            break;
        case kIdZoomIn:
        case kIdZoomOut:
            p.setBrush(Qt::white);
            p.drawEllipse(1, 1, 10, 10);
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(10, 10, 15, 15);
            p.drawLine(4, 6, 8, 6);
            // Zoom out has only the horizontal stroke; this one turns the minus into a plus.
            if (command == kIdZoomIn) p.drawLine(6, 4, 6, 8);
            break;
        case kIdAppAbout:
        case kIdContextHelp:
            p.setBrush(QColor(255, 255, 200));
            p.drawEllipse(1, 1, 14, 14);
            p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, command == kIdAppAbout ? "i" : "?");
            break;
        case kIdDelete:
            p.setPen(QPen(QColor(200, 0, 0), 2));
            p.drawLine(3, 3, 13, 13);
            p.drawLine(13, 3, 3, 13);
            break;
        case kIdViewResourceBar:
            p.setBrush(QColor(180, 200, 230));
            p.drawRect(1, 4, 14, 8);
            break;
        case kIdOpenResource:
            p.setBrush(QColor(250, 210, 90));
            p.drawRect(1, 4, 14, 10);
            p.setBrush(Qt::white);
            p.drawRect(4, 7, 8, 5);
            break;
        case kIdProperties:
        case kIdChartProperties:
            p.setBrush(command == kIdProperties ? Qt::white : QColor(220, 240, 255));
            p.drawRect(2, 1, 12, 14);
            // Draws four text lines, at y = 4, 7, 10 and 13.
            for (int y = 4; y < 14; y += 3) p.drawLine(4, y, 12, y);
            break;
        default:
            return false;
    }
    return true;
}

// The desktop theme's name for a standard command.
const char* ThemeName(uint32_t command) {
    switch (command) {
        case kIdFileNew: return "document-new";
        case kIdFileOpen: return "document-open";
        case kIdFileSave: return "document-save";
        case kIdEditCut: return "edit-cut";
        case kIdEditCopy: return "edit-copy";
        case kIdEditPaste: return "edit-paste";
        case kIdEditUndo: return "edit-undo";
        case kIdEditRedo: return "edit-redo";
        case kIdFilePrint: return "document-print";
        case kIdZoomIn: return "zoom-in";
        case kIdZoomOut: return "zoom-out";
        case kIdAppAbout: return "help-about";
        case kIdContextHelp: return "help-contextual";
        case kIdDelete: return "edit-delete";
        // The resource bar, open resource and two properties commands have a painted picture but
        // no theme name, so CommandIcon shows the painted one.
        default: return nullptr;
    }
}

QIcon SvgIcon(const char* svg) {
    QSvgRenderer renderer{QByteArray(svg)};
    QIcon icon;
    for (int size : kIconSizes) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // The vector picture is rendered afresh at each size, which keeps small and large icons
        // equally sharp.
        renderer.render(&p, QRectF(0, 0, size, size));
        icon.addPixmap(pm);
    }
    return icon;
}
}  // namespace

QIcon CommandIcon(uint32_t command) {
    // A command with an SVG never reaches the theme, so its look does not depend on the desktop.
    if (const char* svg = CommandSvg(command)) return SvgIcon(svg);
    // A drawn picture at every size, not one small bitmap blown up.
    QIcon drawn;
    for (int size : kIconSizes) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 16-unit canvas to the pixmap: at size 24 the factor is 1.5, and pen widths grow
        // with it.
        p.scale(size / 16.0, size / 16.0);
        // An unknown command fails at the first size, so the answer is a null icon and not a set
        // of empty pixmaps.
        if (!PaintStandard(p, command)) return QIcon();
        p.end();
        drawn.addPixmap(pm);
    }
    const char* theme = ThemeName(command);
    // The painted icon is what Qt falls back to when the current theme lacks the name.
    return theme ? QIcon::fromTheme(theme, drawn) : drawn;
}

QIcon ProgramIcon() {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales by 48 / 22, about 2.18, so that Speaker's tree coordinates fill the larger icon.
    p.scale(48.0 / 22.0, 48.0 / 22.0);
    p.setPen(QPen(Qt::black, 0.8));
    Speaker(p, QColor(40, 80, 160));
    p.setPen(QPen(QColor(200, 60, 0), 1.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree from three o'clock. This one runs from -60 to
    // +60 degrees, a sound wave opening to the right of the cone.
    p.drawArc(QRectF(12, 5, 8, 12), -60 * 16, 120 * 16);
    return QIcon(pm);
}

QImage SplashPicture() {
    // The image starts with undefined pixels; the gradient below covers all of it.
    QImage img(520, 317, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 317);
    g.setColorAt(0, QColor(20, 40, 90));
    g.setColorAt(1, QColor(5, 10, 30));
    p.fillRect(img.rect(), g);
    // A response curve across the picture.
    p.setPen(QPen(QColor(255, 170, 40), 3));
    QPainterPath path(QPointF(20, 250));
    path.cubicTo(120, 110, 200, 150, 300, 140);
    // The joint at (300, 140) is smooth because the control points on either side, (200, 150) and
    // (380, 132), lie on one line through it. Moving one alone makes a kink.
    path.cubicTo(380, 132, 440, 160, 500, 260);
    p.drawPath(path);
    p.setPen(QColor(255, 255, 255));
    QFont f("Sans", 40, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 40, 520, 80), Qt::AlignCenter, "Calvenor");
    f.setPointSize(13);
    f.setBold(false);
    // The painter holds its own copy of the font, so the changed one has to be set again.
    p.setFont(f);
    p.drawText(QRect(0, 110, 520, 30), Qt::AlignCenter, "loudspeaker design and measurement");
    p.setPen(QPen(QColor(120, 160, 230), 1));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height; without the
    // reduction the right and bottom edges would fall outside the image.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}
