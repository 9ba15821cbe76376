// The docking bar that hosts the mouse-location readout; it docks at the top or the bottom.
#pragma once

#include <QDockWidget>
#include <functional>

class CLocationBar : public QDockWidget {
    Q_OBJECT
public:
    // The readout window the bar hosts belongs to the charts' window layer, which registers
    // its maker at start-up; each bar made afterwards hosts one.
    using ChildMaker = std::function<QWidget*(CLocationBar* bar)>;
    static void SetChildMaker(ChildMaker maker);

    explicit CLocationBar(QWidget* parent = nullptr);
    // The hosted window (borrowed by the bar's layout); the bar sizes itself around it.
    void SetChild(QWidget* child);
    QWidget* Child() const { return widget(); }
    void OnUpdateCmdUI();
};
