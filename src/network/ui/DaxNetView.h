// The window of a network: its schematic in a scroll area with zoom, edited with the mouse
// (select, move, wire pins, rubber band), and the network's commands.
#pragma once

#include <memory>

#include "platform/DrawContext.h"
#include "shell/DaxlabView.h"

class CNetwork;
class ZpPassive;
class QScrollArea;

class CDaxNetView : public CDaxlabView {
    Q_OBJECT
public:
    enum Mode { kModeNone = 0, kModeMove = 1, kModeWire = 2, kModeBand = 3 };

    explicit CDaxNetView(CDaxlabDoc* doc, QWidget* parent = nullptr);
    ~CDaxNetView() override;

    CNetwork* GetNetwork() const;
    uint32_t GetContextMenuId() const override { return 5020; }
    void OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) override;
    // The printed page: 800 logical units across the area's shorter side.
    void OnDraw(QPainter& painter, const QRect& area) override;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    // The mouse, in logical units.
    void ButtonDown(DrawPoint point, bool shift);
    void MouseMove(DrawPoint point, bool shift);
    void ButtonUp(DrawPoint point, bool shift);
    void DoubleClick();
    // Logical units of a point on the canvas, and back.
    DrawPoint ToLogical(const QPoint& canvas) const;
    QPoint ToCanvas(DrawPoint logical) const;

    float GetZoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();
    Mode GetMode() const { return m_mode; }
    QWidget* Canvas() const { return m_canvas; }
    QScrollArea* ScrollArea() const { return m_scroll; }

    // What the canvas paints: the schematic and the rubber wire or band of a drag.
    void PaintCanvas(QPainter& painter);

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    void Calculate();
    void Perturb();
    void InsertComponent(int type);
    void StockCrossover();
    void Compensation();
    void ResizeCanvas();
    void LayOut();
    void UpdateCursor(DrawPoint point, bool shift);
    void Redraw();

    QScrollArea* m_scroll = nullptr;
    QWidget* m_canvas = nullptr;
    ZpPassive* m_current = nullptr;
    Mode m_mode = kModeNone;
    DrawPoint m_pinPosition;
    DrawPoint m_last;
    DrawPoint m_start;
    int m_pin = -1;
    std::unique_ptr<CNetwork> m_saved;
    float m_zoom = 1.0f;
    // The logical point at the canvas's top-left corner.
    DrawPoint m_origin;
};
