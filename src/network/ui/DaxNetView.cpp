/*
 * Shows a network as a scrollable drawing and turns mouse gestures, zoom steps and commands into
 * changes to it. The canvas widget holds no network state: it converts mouse positions to logical
 * units and hands them to ButtonDown, MouseMove and ButtonUp, which share the gesture mode, the
 * current part and a snapshot of the network. A drag changes the live network as it goes, and the
 * release turns the whole of it into one operation. Painting and hit testing both depend on the
 * same zoom and origin, so ToLogical and ToCanvas must stay each other's inverse.
 */
#include "network/ui/DaxNetView.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "network/ComponentTools.h"
#include "network/Compensation.h"
#include "network/Network.h"
#include "network/NetworkOps.h"
#include "network/NetworkText.h"
#include "network/Perturb.h"
#include "network/StockCrossover.h"
#include "network/ui/NetUi.h"
#include "network/ui/NetworkDialogs.h"
#include "network/ui/NetworkSheet.h"
#include "platform/ClipboardStore.h"
#include "platform/UserInterface.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"

namespace {

// These ids appear in both OnCommand and OnUpdateCommand; a new one needs a case in each, or the
// base class gets it.
constexpr uint32_t kCmdCalculate = 32779;
constexpr uint32_t kCmdPerturb = 32785;
constexpr uint32_t kCmdResistor = 32843;
constexpr uint32_t kCmdCapacitor = 32841;
constexpr uint32_t kCmdInductor = 32842;
constexpr uint32_t kCmdStockCrossover = 32850;
constexpr uint32_t kCmdCompensation = 32845;
// Room right of and below the parts, for their labels.
constexpr int kCanvasMargin = 120;
// A release this close (squared) to where a drag started is a click.
constexpr int kClickRadius2 = 25;

// Squared, so that no root is needed: an offset of (3, 4) gives 25, which still counts as a click
// against kClickRadius2. The points are logical, so at zoom 2 those 5 units are 10 canvas pixels.
int Distance2(DrawPoint a, DrawPoint b) {
    const int dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

class CNetCanvas : public QWidget {
public:
    explicit CNetCanvas(CDaxNetView* view) : QWidget(nullptr), m_view(view) {
        // Moves must arrive with no button down too, since MouseMove also picks the cursor.
        setMouseTracking(true);
        // Qt no longer clears the background, so paintEvent has to fill the whole rectangle
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Keyboard focus belongs to the view; a left press passes it there.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        m_view->PaintCanvas(p);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            m_view->setFocus();
            m_view->ButtonDown(m_view->ToLogical(e->pos()), e->modifiers() & Qt::ShiftModifier);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_view->MouseMove(m_view->ToLogical(e->pos()), e->modifiers() & Qt::ShiftModifier);
    }
    // The menu position goes through global coordinates because the canvas may be scrolled against
    // the view; it is not a logical point like the others.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            m_view->ButtonUp(m_view->ToLogical(e->pos()), e->modifiers() & Qt::ShiftModifier);
        else if (e->button() == Qt::RightButton)
            m_view->ShowContextMenu(m_view->mapFromGlobal(e->globalPosition().toPoint()));
    }
    // Qt sends this in place of the second press, so ButtonDown does not run for it. The release
    // that follows finds no snapshot and no mode, and ButtonUp then only refreshes.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_view->DoubleClick();
    }

private:
    CDaxNetView* m_view;
};

}  // namespace

CDaxNetView::CDaxNetView(CDaxlabDoc* doc, QWidget* parent) : CDaxlabView(doc, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // The scroll area stretches the canvas to fill the viewport but respects its minimum size,
    // which is why ResizeCanvas sets only the minimum.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_canvas = new CNetCanvas(this);
    m_scroll->setWidget(m_canvas);
    layout->addWidget(m_scroll);
    setStatusTip(tr("Click a part to select it, drag to move, drag a selected part's pin onto another pin to wire it (Shift joins the nodes)"));
}

CDaxNetView::~CDaxNetView() = default;

// Null when there is no object or it is of another class, so callers test the result before using
// it.
CNetwork* CDaxNetView::GetNetwork() const { return dynamic_cast<CNetwork*>(GetObject()); }

// With zoom 2 and origin x -40, canvas x 100 becomes 50 - 40 = 10, and ToCanvas brings 10 back to
// 100. Both cast to int, so a round trip can lose a fraction at other zooms.
DrawPoint CDaxNetView::ToLogical(const QPoint& canvas) const {
    return {static_cast<int>(canvas.x() / m_zoom) + m_origin.x, static_cast<int>(canvas.y() / m_zoom) + m_origin.y};
}

QPoint CDaxNetView::ToCanvas(DrawPoint logical) const {
    return QPoint(static_cast<int>((logical.x - m_origin.x) * m_zoom),
                  static_cast<int>((logical.y - m_origin.y) * m_zoom));
}

void CDaxNetView::ResizeCanvas() {
    CNetwork* net = GetNetwork();
    DrawRect b = net ? net->GetBounds(false) : DrawRect{};
    // Labels stand left of and above their parts, so the drawing may reach below 0: the
    // canvas starts where the drawing does (kept while a drag is under way, so that the
    // mouse's units stay put).
    const QRect extent = net ? NetworkExtent(*net) : QRect();
    // The origin is never above 0: a drawing that starts at 50 keeps its empty left edge, one that
    // starts at -30 moves the origin to -30.
    if (m_mode == kModeNone) m_origin = {std::min(0, extent.left()), std::min(0, extent.top())};
    const int right = std::max(b.right, extent.right()) + kCanvasMargin;
    const int bottom = std::max(b.bottom, extent.bottom()) + kCanvasMargin;
    // The size runs from the origin, not from 0: a right edge of 500 with origin -30 gives 500 +
    // 120 + 30 = 650 units, times the zoom.
    m_canvas->setMinimumSize(static_cast<int>((right - m_origin.x) * m_zoom),
                             static_cast<int>((bottom - m_origin.y) * m_zoom));
}

// Only schedules a paint, so the part rectangles can be out of date until it comes; the mouse
// handlers call LayOut for that reason.
void CDaxNetView::Redraw() { m_canvas->update(); }

void CDaxNetView::OnUpdate(CDaxlabView*, uint32_t id, void*) {
    // Another view's change replaces the parts a drag here points at.
    if (m_mode == kModeNone) m_current = nullptr;
    ResizeCanvas();
    Redraw();
}

void CDaxNetView::PaintCanvas(QPainter& p) {
    CNetwork* net = GetNetwork();
    if (!net) return;
    p.save();
    // The shift is in canvas pixels, hence the zoom factor. It is undone before the rubber line or
    // band is drawn, because ToCanvas already takes the origin off.
    p.translate(-m_origin.x * m_zoom, -m_origin.y * m_zoom);
    PaintNetwork(*net, p, m_zoom);
    p.restore();
    if (m_mode == kModeWire || m_mode == kModeBand) {
        // Width 0 is a cosmetic pen, one pixel wide at any scale.
        QPen pen(Qt::darkGray, 0, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (m_mode == kModeWire)
            p.drawLine(ToCanvas(m_pinPosition), ToCanvas(m_last));
        else
            p.drawRect(QRect(ToCanvas(m_start), ToCanvas(m_last)).normalized());
    }
}

// Independent of the window's zoom and origin: logical (0, 0) lands on the area's top left corner
// and 800 units span its shorter side, so a 1600 by 1200 area gives a scale of 1.5. The clip is
// set before the translation because the area is in the painter's untranslated coordinates.
void CDaxNetView::OnDraw(QPainter& painter, const QRect& area) {
    CNetwork* net = GetNetwork();
    if (!net) return;
    painter.save();
    painter.setClipRect(area);
    painter.translate(area.topLeft());
    const double scale = std::min(area.width(), area.height()) / 800.0;
    PaintNetwork(*net, painter, scale);
    painter.restore();
}

// The mouse.

void CDaxNetView::LayOut() {
    // Hit tests and the band use the rectangles a drawing leaves; the mouse may come before
    // the window has painted the latest change.
    if (CNetwork* net = GetNetwork())
        for (ZpPassive* part : net->GetAllParts()) part->rect = part->GetSymbolRect();
}

// Chooses the gesture for the coming drag: a pin of an already selected part starts a wire, any
// other press that leaves a current part starts a move, and the rest is a selection band.
// Selection changes come first and the snapshot after them, before anything has moved.
void CDaxNetView::ButtonDown(DrawPoint point, bool shift) {
    CNetwork* net = GetNetwork();
    if (!net) return;
    LayOut();
    int code = 0;
    ZpPassive* hit = net->HitTest(point, &code);
    m_current = hit;
    m_pin = -1;
    // m_pin stays -1 here, so a press on the pin of an unselected part selects it and can move it,
    // but wiring needs a further press.
    if (hit && !hit->IsSelected()) {
        net->SelectPart(hit, !shift);
        Redraw();
    } else if (hit) {
        if (shift) {
            hit->SetSelected(false);
            // The first pin wins when a point is near both.
            Redraw();
        } else if (code & 0x800) {
            m_pin = 0;
        } else if (code & 0x400) {
            m_pin = 1;
        }
    } else if (!shift && net->GetSelectedPart()) {
        net->SelectPart(nullptr, true);
        Redraw();
    }
    // After Shift has deselected the part under the mouse, or was held over empty ground, a part
    // that is still selected becomes the current one and the drag moves the selection.
    if (!hit || !hit->IsSelected()) m_current = net->GetSelectedPart();
    m_saved = net->DuplicateNetwork();
    m_mode = m_pin >= 0 ? kModeWire : (m_current ? kModeMove : kModeBand);
    m_pinPosition = m_current ? m_current->GetPin1Position() : DrawPoint{};
    m_start = m_last = point;
    if (m_mode == kModeWire) {
        // Stays on until the release in ButtonUp turns it off, so the possible target pins are
        // marked during the drag.
        net->SetShowPinCircles(1);
        if (m_pin == 1) m_pinPosition = m_current->GetPin2Position();
        Redraw();
    }
}

void CDaxNetView::MouseMove(DrawPoint point, bool shift) {
    CNetwork* net = GetNetwork();
    LayOut();
    switch (m_mode) {
    case kModeMove:
        // Moves by the step since the last event, so m_last has to follow each time: from 100 to
        // 103 and then 108 the parts move 3 and then 5.
        if (net) net->MoveSelected(point.x - m_last.x, point.y - m_last.y);
        m_last = point;
        ResizeCanvas();
        Redraw();
        break;
    case kModeWire:
    case kModeBand:
        m_last = point;
        Redraw();
        break;
    default: m_last = point; break;
    }
    UpdateCursor(point, shift);
}

void CDaxNetView::ButtonUp(DrawPoint point, bool shift) {
    CNetwork* net = GetNetwork();
    LayOut();
    bool changed = false;
    // The snapshot exists only between a press and its release; a release without one changes
    // nothing.
    if (net && m_saved) {
        switch (m_mode) {
        case kModeMove:
            // Compares the release with the start, not with the farthest point reached: a long
            // drag that returns to within 5 units is undone as a wobble.
            if (Distance2(m_start, point) > kClickRadius2) {
                net->MoveSelected(point.x - m_last.x, point.y - m_last.y);
                changed = true;
            } else {
                // A wobble: every part goes back to where the button found it.
                std::vector<ZpPassive*> now = net->GetAllParts(), then = m_saved->GetAllParts();
                // Parts are paired by index, which relies on the snapshot listing them in the same
                // order as the live network.
                for (size_t i = 0; i < now.size() && i < then.size(); ++i)
                    now[i]->SetPosition(then[i]->GetX(), then[i]->GetY());
            }
            break;
        case kModeWire: {
            net->SetShowPinCircles(0);
            // Released on (or beside) the pin it started from: a click, which changes nothing.
            if (Distance2(m_pinPosition, point) <= kClickRadius2) break;
            int code = 0;
            ZpPassive* target = net->HitTest(point, &code);
            // 0xC00 is 0x800 and 0x400 together, near either pin; a release on the body of a part
            // connects nothing.
            if (target && m_current && (code & 0xC00)) {
                net->ConnectPins(m_current, m_pin, target, (code & 0x800) ? 0 : 1, shift);
                changed = true;
            }
            break;
        }
        // Selecting leaves changed false, so a band is not recorded as an edit.
        case kModeBand: net->SelectInRect(m_start.x, m_start.y, m_last.x, m_last.y); break;
        default: break;
        }
    }
    // Reset before the updates below, so that OnUpdate sees no drag under way and may move the
    // origin again.
    m_mode = kModeNone;
    if (changed) {
        // The drag was made live; one edit from the snapshot records all of it.
        std::unique_ptr<CNetwork> now = net->DuplicateNetwork();
        // The dragged state must be duplicated before this line overwrites it; the operation then
        // starts from the network as it was at the press.
        net->CopyFrom(*m_saved);
        // The pointer belongs to the parts before the copy and must not be used after it.
        m_current = nullptr;
        COperation::Run(std::make_unique<COpEdit>(net, std::move(now)));
    }
    m_saved.reset();
    // Sent after clicks and bands too, where no operation has run but the selection may have
    // changed.
    if (net && m_doc) m_doc->UpdateAllViews(nullptr, net->GetID(), nullptr);
    Redraw();
}

void CDaxNetView::DoubleClick() {
    CNetwork* net = GetNetwork();
    if (!net) return;
    // Works on the selected part rather than on the mouse position; the first press of the double
    // click has already made the selection.
    ZpPassive* part = net->GetSelectedPart();
    if (!part) return;
    if (EditNetworkProperties(*net, part, this) != 1 && m_doc)
        m_doc->UpdateAllViews(nullptr, net->GetID(), nullptr);
}

// Shows what a press would do: a cross over a selected part's pin (wire), the move cursor over its
// body, an arrow elsewhere. During a wire drag only pins change the cursor, and Shift shows the
// link form. The hit test needs LayOut to have run, as MouseMove does.
void CDaxNetView::UpdateCursor(DrawPoint point, bool shift) {
    CNetwork* net = GetNetwork();
    Qt::CursorShape shape = Qt::ArrowCursor;
    int code = 0;
    ZpPassive* hit = net ? net->HitTest(point, &code) : nullptr;
    if (m_mode == kModeWire) {
        if (hit && (code & 0xC00)) shape = shift ? Qt::DragLinkCursor : Qt::CrossCursor;
    } else if (hit && hit->IsSelected()) {
        shape = (code & 0xC00) ? Qt::CrossCursor : Qt::SizeAllCursor;
    }
    m_canvas->setCursor(shape);
}

// Zoom.

void CDaxNetView::ZoomIn() {
    // The limit is tested before the step, so the zoom can end just below 26.
    if (m_zoom < 20.0f) m_zoom *= 1.3f;
    RefreshObject();
}

void CDaxNetView::ZoomOut() {
    // The factor is 1 / 1.3, so one step out cancels one step in.
    if (m_zoom > 0.1f) m_zoom *= 0.7692307692307692f;
    RefreshObject();
}

void CDaxNetView::ZoomToFit() {
    CNetwork* net = GetNetwork();
    if (!net) return;
    const DrawRect b = net->GetBounds(false);
    // An empty or flat network has no scale to fit and would divide by zero below.
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const QSize client = m_scroll->viewport()->size();
    const double s = std::min(double(client.width()) / b.Width(), double(client.height()) / b.Height());
    // A viewport without size gives 0, whose logarithm would lead to a zoom of 0 and a division by
    // it in ToLogical.
    if (!(s > 0)) return;
    // Rounded down, so that the whole network fits below a scale of 1 too.
    const double n = std::floor(std::log(s) / std::log(1.3));
    // A 600 by 400 viewport and 1000 by 500 bounds give s = 0.6; log 0.6 / log 1.3 is about -1.95,
    // rounded down to -2, so the zoom is about 0.59. Rounding to -1 would give 0.77 and overflow
    // the window.
    m_zoom = static_cast<float>(std::pow(1.3, n));
    RefreshObject();
}

// Commands.

void CDaxNetView::Calculate() {
    CNetwork* net = GetNetwork();
    if (!net) return;
    // The chart is looked up by the network's name plus ".chart" and opened only after a completed
    // calculation; when there is no root or no such chart, nothing opens.
    if (net->Calculate() == kCalcDone && net->GetMakeChart()) {
        CFolder* root = net->GetRoot();
        if (CNamed* chart = root ? root->FindByName(net->GetName() + ".chart", true) : nullptr)
            if (m_doc) m_doc->OpenResourceView(chart);
    }
    if (m_doc) m_doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CDaxNetView::Perturb() {
    CNetwork* net = GetNetwork();
    if (!net) return;
    PerturbInfo info;
    std::string component;
    if (!RunPerturbDialog(this, *net, info, component)) return;
    if (PerturbComponent(*net, component, info) == kPerturbNoPart)
        ShowMessage(NetworkMessage(7017, component), UserInterface::kWarning);
}

void CDaxNetView::InsertComponent(int type) {
    CNetwork* net = GetNetwork();
    if (!net) return;
    auto op = std::make_unique<COpInsertComponent>(net, type);
    // Taken before the operation is moved into DoAction, so that the callback can still fill it
    // in. It does not own the operation and is valid only while that lives. The callback returns 0
    // when the dialog is cancelled, leaving the operation without its values.
    COpInsertComponent* raw = op.get();
    DoAction(std::move(op), [this, raw, type]() {
        float value = 0;
        std::string name;
        if (!RunAddComponentDialog(this, type, value, name)) return 0;
        raw->SetComponent(value, name);
        return 1;
    });
}

void CDaxNetView::StockCrossover() {
    CNetwork* net = GetNetwork();
    if (!net) return;
    auto op = std::make_unique<COpInsertCrossover>(net);
    // Same pattern as InsertComponent: the callback reaches the moved operation through this
    // pointer.
    COpInsertCrossover* raw = op.get();
    DoAction(std::move(op), [this, raw]() {
        CrossoverInfo info;
        if (!RunStockCrossoverDialog(this, info)) return 0;
        raw->SetParameters(info);
        return 1;
    });
}

void CDaxNetView::Compensation() {
    CNetwork* net = GetNetwork();
    if (!net) return;
    auto op = std::make_unique<COpAddCompensation>(net);
    COpAddCompensation* raw = op.get();
    // The network is captured as well because the dialog takes it as input.
    DoAction(std::move(op), [this, raw, net]() {
        ZobelInfo info;
        if (!RunCompensationDialog(this, *net, info)) return 0;
        raw->SetParameters(info);
        return 1;
    });
}

// True means the id was dealt with, even when there was no network or selection to act on; only
// unknown ids go to the base class.
bool CDaxNetView::OnCommand(uint32_t id) {
    CNetwork* net = GetNetwork();
    switch (id) {
    case kCmdCalculate: Calculate(); return true;
    case kCmdPerturb: Perturb(); return true;
    case kCmdResistor: InsertComponent(kPartResistor); return true;
    case kCmdCapacitor: InsertComponent(kPartCapacitor); return true;
    case kCmdInductor: InsertComponent(kPartInductor); return true;
    case kCmdStockCrossover: StockCrossover(); return true;
    case kCmdCompensation: Compensation(); return true;
    case kIdZoomIn: ZoomIn(); return true;
    case kIdZoomOut: ZoomOut(); return true;
    case kIdZoomFit: ZoomToFit(); return true;
    case kIdEditCut:
        if (net && net->GetSelectedPart()) net->EditCut();
        return true;
    case kIdEditCopy:
        if (net) net->EditCopy();
        return true;
    case kIdEditPaste:
        if (net) {
            // Cleared first, so that a later move does not drag along parts that were selected
            // before the paste.
            net->SelectPart(nullptr, true);
            net->EditPaste();
        }
        return true;
    case kIdDelete:
        if (net && net->GetSelectedPart()) net->EditDelete();
        return true;
    default: return CDaxlabView::OnCommand(id);
    }
}

bool CDaxNetView::OnUpdateCommand(CmdUI& ui) {
    CNetwork* net = GetNetwork();
    switch (ui.id) {
    case kIdEditCut:
    case kIdEditCopy:
    case kIdDelete: ui.Enable(net && net->GetSelectedPart()); return true;
    case kIdEditPaste: {
        ClipboardStore* clip = GetClipboardStore();
        // Paste needs the network's own clipboard format, not just any content.
        ui.Enable(net && clip && clip->Has(GetNetworkClipFormat()));
        return true;
    }
    case kCmdCalculate:
    case kCmdPerturb:
    case kCmdResistor:
    case kCmdCapacitor:
    case kCmdInductor:
    case kCmdStockCrossover:
    case kCmdCompensation:
    case kIdZoomIn:
    case kIdZoomOut:
    case kIdZoomFit: ui.Enable(net != nullptr); return true;
    default: return CDaxlabView::OnUpdateCommand(ui);
    }
}
