// The base of every view that shows one resource in a child window. It never holds the
// resource: it asks its child frame for the id and looks the resource up on every use.
#pragma once

#include <QFont>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

#include "shell/CommandTarget.h"

class CDaxlabDoc;
class CNamed;
class COperation;
class DrawContext;
class QPaintDevice;
class QPainter;
class QPrinter;
struct DrawFont;
struct LocationReadout;

// Application font `index` made for a device, or none. The fonts live with the charts, above
// the shell, so the program's composition root supplies the maker.
using AppFontMaker = std::function<const DrawFont*(int index, DrawContext& dc)>;
void SetAppFontMaker(AppFontMaker maker);

class CDaxlabView : public QWidget, public CCommandTarget {
    Q_OBJECT
public:
    explicit CDaxlabView(CDaxlabDoc* doc, QWidget* parent = nullptr);
    ~CDaxlabView() override;

    CDaxlabDoc* GetDocument() const { return m_doc; }
    uint32_t GetObjectId() const;
    CNamed* GetObject() const;
    void RefreshObject();
    // Asks an operation for its parameters (`query` answers 1 to go on) and runs it.
    // Answers the run's result, or -1 when the operation was discarded before running.
    int DoAction(std::unique_ptr<COperation> op, const std::function<int()>& query = {});

    virtual uint32_t GetContextMenuId() const { return 5022; }
    // A measurement started from this view and still waiting for the sound card. The views
    // that measure keep a runner of the measurement code and answer through these.
    virtual bool HasPendingMeasurement() const { return false; }
    virtual void StopMeasurement() {}
    void ShowContextMenu(const QPoint& clientPoint);

    // The document's notification: resource `id` changed (0 everything).
    virtual void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint);
    // Draws the resource into `area`; the base shows its name and type.
    virtual void OnDraw(QPainter& painter, const QRect& area);
    virtual void OnActivateView(bool active);
    // The status bar's readout of what lies under the mouse in this view; the base view has
    // nothing to read and clears it.
    virtual void FillReadout(LocationReadout& readout) const;

    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    // Printing: one page, the view's drawing and the footer line.
    std::string FooterText() const;
    // Selects the footer's font, application font 5 made for the printing device, into the
    // painter and answers it.
    static QFont SelectFooterFont(QPainter& painter, const QPaintDevice& device);
    void PrintPage(QPrinter& printer);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnRename();
    void OnProperties();
    void OnImport();
    void OnExport();

    QPoint ButtonDownPoint() const { return m_buttonDown; }
    QPoint ButtonUpPoint() const { return m_buttonUp; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    CDaxlabDoc* m_doc;
    QPoint m_buttonDown;
    QPoint m_buttonUp;
};
