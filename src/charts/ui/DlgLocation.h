// The mouse-location readout in the main frame's location bar: the x under the mouse and,
// for every line of the chart, the dataset's name, its amplitude and phase there and the
// amplitude's differences to the two markers. The lists grow and shrink to the lines.
#pragma once

#include <QWidget>
#include <array>

#include "charts/LocationReadout.h"

class CLocationBar;
class CSubChart;
class QLabel;
class QListWidget;

class CDlgLocation : public QWidget {
    Q_OBJECT
public:
    explicit CDlgLocation(QWidget* parent = nullptr);

    // Shows what lies under `point` of `chart`; a hidden readout is not updated.
    void UpdateLocation(const CSubChart* chart, const QPoint& point);
    // Empties the values (the mouse left the plot or there is nothing under it).
    void Clear();
    CLocationReadout& Readout() { return m_readout; }

    QLabel* XText() const { return m_x; }
    // The names list (0) and the amplitude, phase and two difference lists (1 to 4).
    QListWidget* List(int i) const { return m_lists[static_cast<size_t>(i)]; }
    int RowCount() const { return m_rows; }

protected:
    // Closing only hides the readout.
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Shows the readout's lists in the controls.
    void Exchange();
    // Every list as high as `rows` rows; the bar lays itself out again.
    void SizeToRows(int rows);
    int RowHeight() const;

    CLocationReadout m_readout;
    QLabel* m_x;
    std::array<QListWidget*, 5> m_lists{};
    int m_rows = 1;
};
