/*
 * Gives resource views their shared behaviour: finding the resource, painting, commands, the
 * context menu and printing. The view keeps the document but no resource pointer; GetObject takes
 * the id from the enclosing child frame and asks the document, so callers must be ready for null.
 * Commands arrive through OnCommand, while OnUpdateCommand decides what is enabled, and the two
 * switches have to agree. Screen and printer share OnDraw, which subclasses replace. The font
 * maker is a single setting for all views.
 */
#include "shell/DaxlabView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/UserInterface.h"
#include "platform/qt/QtDrawContext.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "shell/ChildFrame.h"
#include "shell/CommandHooks.h"
#include "shell/MainFrame.h"
#include "shell/MenuBuilder.h"
#include "shell/PropertyEditors.h"
#include "shell/ResourceImport.h"

namespace {
constexpr int kFooterFont = 5;
// A function-local static is built on first use, so the maker can be set at any point during
// startup.
AppFontMaker& FontMaker() {
    static AppFontMaker maker;
    return maker;
}
}  // namespace

void SetAppFontMaker(AppFontMaker maker) { FontMaker() = std::move(maker); }

CDaxlabView::CDaxlabView(CDaxlabDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 120);
}

CDaxlabView::~CDaxlabView() {
    CDaxlabApp* app = GetApp();
    // The application holds a plain pointer to the active view; clearing it here keeps it from
    // outliving the view. Another active view is left alone.
    if (app && app->GetActiveResourceView() == this) app->SetActiveResourceView(nullptr);
}

uint32_t CDaxlabView::GetObjectId() const {
    // Widgets may lie between the view and its frame, so the walk goes up until it meets a
    // CChildFrame. A view outside any frame answers 0.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(w)) return frame->GetObjectId();
    }
    return 0;
}

CNamed* CDaxlabView::GetObject() const { return m_doc ? m_doc->FindObject(GetObjectId()) : nullptr; }

void CDaxlabView::RefreshObject() {
    if (CNamed* r = GetObject()) r->UpdateDocument();
}

// This function owns the operation: each early return destroys it, and only Run takes it over. The
// resource is checked before the query, so nobody is asked for parameters in vain.
int CDaxlabView::DoAction(std::unique_ptr<COperation> op, const std::function<int()>& query) {
    if (!op || !GetObject()) return -1;
    if (query && query() != 1) return -1;
    return COperation::Run(std::move(op));
}

void CDaxlabView::OnUpdate(CDaxlabView*, uint32_t, void*) { update(); }

void CDaxlabView::OnDraw(QPainter& p, const QRect& area) {
    CNamed* r = GetObject();
    if (!r) return;
    QString text = QString::fromStdString(r->GetName()) + "\n" + QString::fromStdString(TypeWord(r->GetType()));
    p.drawText(area, Qt::AlignCenter, text);
}

void CDaxlabView::OnActivateView(bool active) {
    // Losing activation changes nothing: the toolbar and the active view stay until another view
    // takes over or this one is destroyed.
    if (!active) return;
    if (CMainFrame* frame = GetMainFrame()) frame->SetResourceToolbar(this);
    if (CDaxlabApp* app = GetApp()) app->SetActiveResourceView(this);
}

void CDaxlabView::FillReadout(LocationReadout& readout) const { readout = LocationReadout{}; }

void CDaxlabView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    OnDraw(p, rect());
}

void CDaxlabView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) m_buttonDown = e->pos();
    QWidget::mousePressEvent(e);
}

void CDaxlabView::mouseReleaseEvent(QMouseEvent* e) {
    // Stored before the menu opens, so a command chosen from the menu can already read the release
    // point.
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) m_buttonUp = e->pos();
    if (e->button() == Qt::RightButton) ShowContextMenu(e->pos());
    QWidget::mouseReleaseEvent(e);
}

void CDaxlabView::ShowContextMenu(const QPoint& clientPoint) {
    uint32_t id = GetContextMenuId();
    CMainFrame* frame = GetMainFrame();
    if (id == 0 || !frame) return;
    // Chosen commands go through the main frame's routing rather than straight to this view, so
    // other targets can have their turn.
    QMenu* menu = BuildPopupMenu(id, window(), [frame](uint32_t cmd) { frame->RouteCommand(cmd); });
    if (!menu) return;
    // The enabled and checked states must be set before exec, which blocks until the menu closes;
    // that is also why the menu can be deleted right after it.
    frame->UpdateMenuActions(menu);
    menu->exec(mapToGlobal(clientPoint));
    delete menu;
}

bool CDaxlabView::OnCommand(uint32_t id) {
    switch (id) {
        case kIdRename: OnRename(); return true;
        case kIdProperties: OnProperties(); return true;
        case kIdImport: OnImport(); return true;
        case kIdExport: OnExport(); return true;
        case kIdFilePrint: OnFilePrint(); return true;
        case kIdFilePrintPreview: OnFilePrintPreview(); return true;
        case kIdStop:
            // With nothing pending the command counts as unhandled, leaving it to other targets;
            // OnUpdateCommand makes the same test.
            if (!HasPendingMeasurement()) return false;
            StopMeasurement();
            return true;
        default:
            // Ids without a case of their own may still have a registered handler; without one the
            // command is refused.
            if (const ViewCommandHandler* handler = FindViewCommandHandler(id)) {
                (*handler)(*this);
                return true;
            }
            return false;
    }
}

bool CDaxlabView::OnUpdateCommand(CmdUI& ui) {
    switch (ui.id) {
        case kIdRename:
        case kIdProperties:
        case kIdExport:
            ui.Enable(GetObject() != nullptr);
            return true;
        case kIdStop:
            if (!HasPendingMeasurement()) return false;
            ui.Enable(true);
            return true;
        case kIdImport:
        case kIdFilePrint:
        case kIdFilePrintPreview:
            ui.Enable(true);
            return true;
        default:
            if (!FindViewCommandHandler(ui.id)) return false;
            // A registered handler makes the command known here, but it stays disabled while the
            // view has no resource.
            ui.Enable(GetObject() != nullptr);
            return true;
    }
}

void CDaxlabView::OnRename() {
    CNamed* r = GetObject();
    UserInterface* ui = GetUserInterface();
    if (!r || !ui) return;
    std::string name = r->GetName();
    // The prompt starts from the current name and changes it in place. Renaming runs as an
    // operation, and a cancelled prompt creates none.
    if (ui->PromptName(std::string(), name)) COperation::Run(std::make_unique<COpRename>(r, name));
}

void CDaxlabView::OnProperties() {
    CNamed* r = GetObject();
    if (!r) return;
    // Only an answer of 1 notifies the views; the null sender singles out no view as the source,
    // and the id names the changed resource.
    if (EditResourceProperties(*r, this) == 1 && m_doc) m_doc->UpdateAllViews(nullptr, r->GetID(), nullptr);
}

void CDaxlabView::OnImport() {
    if (m_doc) ImportResource(*m_doc);
}

void CDaxlabView::OnExport() {
    if (CNamed* r = GetObject()) ExportResource(*r);
}

std::string CDaxlabView::FooterText() const {
    CNamed* r = GetObject();
    std::string when = FormatLocalTime(GetClock().Now(), "%c");
    // String 13006 receives the project title, the resource's full name and the time, in that
    // order; a missing document or resource leaves its part empty. The temporary strings last
    // until CFormat returns.
    return CFormat(LoadString(13006).c_str(), m_doc ? m_doc->GetTitle().c_str() : "",
                   r ? r->GetFullName().c_str() : "", when.c_str());
}

void CDaxlabView::PrintPage(QPrinter& printer) {
    if (CDaxlabApp* app = GetApp()) app->ResetPrinterFonts();
    QPainter p(&printer);
    // The painter is inactive when the printer could not be started, and then nothing is drawn.
    if (!p.isActive()) return;
    QRect page = p.viewport();
    p.save();
    SelectFooterFont(p, printer);
    // Ampersands show as they are: plain drawText has no mnemonic handling.
    p.drawText(page, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, QString::fromStdString(FooterText()));
    // Measured before restore, while the footer font is still selected. Two line heights are kept
    // free: with a height of 15 the drawing ends 30 units above the page bottom.
    int footer = p.fontMetrics().height() * 2;
    // Gives OnDraw the painter's original font and state back.
    p.restore();
    OnDraw(p, page.adjusted(0, 0, 0, -footer));
}

QFont CDaxlabView::SelectFooterFont(QPainter& painter, const QPaintDevice& device) {
    QtDrawContext dc(painter, QtDrawContext::DescribeDevice(device, true));
    // Two ways lead to the fallback: no maker was registered, or the maker has no font for this
    // device.
    const DrawFont* font = FontMaker() ? FontMaker()(kFooterFont, dc) : nullptr;
    if (font) {
        dc.SetFont(*font);
    } else {
        QFont fallback("Arial");
        fallback.setPointSize(10);
        painter.setFont(fallback);
    }
    return painter.font();
}

void CDaxlabView::OnFilePrint() {
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    // A reference to the main frame's printer, so settings chosen in the dialog are still there
    // for the next print or preview.
    QPrinter& printer = frame->Printer();
    QPrintDialog dlg(&printer, this);
    // The output is always a single page, so the page range is fixed at 1 to 1.
    dlg.setMinMax(1, 1);
    dlg.setFromTo(1, 1);
    if (dlg.exec() == QDialog::Accepted) PrintPage(printer);
}

void CDaxlabView::OnFilePrintPreview() {
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    QPrintPreviewDialog dlg(&frame->Printer(), this);
    // The preview emits this signal whenever it needs the page again, for instance after a change
    // of paper, so PrintPage may run several times before exec returns.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintPage(*printer); });
    dlg.exec();
}
