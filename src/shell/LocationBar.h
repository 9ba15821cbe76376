// The docking bar that hosts the mouse-location readout; it docks at the top or the bottom.
#pragma once

#include <QDockWidget>

class CLocationBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CLocationBar(QWidget* parent = nullptr);
    // The hosted window (borrowed by the bar's layout); the bar sizes itself around it.
    void SetChild(QWidget* child);
    QWidget* Child() const { return widget(); }
    void OnUpdateCmdUI();
};
