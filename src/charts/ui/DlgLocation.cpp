/*
 * Builds the location bar's grid of an x text and five side-by-side lists, and fills it from a
 * readout object that does the looking up. UpdateLocation passes chart and point to the readout,
 * Exchange copies its text and numbers into the controls, and SizeToRows refits the lists and the
 * bar when the readout asks for it. The show and hide events keep the readout's visible flag in
 * step with the widget.
 */
#include "charts/ui/DlgLocation.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "charts/SubChart.h"
#include "shell/ControlIds.h"

namespace {
// In column order: the names list first, then the four value lists under their titles.
constexpr int kListIds[5] = {2153, 2154, 2155, 2156, 2157};
constexpr int kXTextId = 2091;
}  // namespace

CDlgLocation::CDlgLocation(QWidget* parent) : QWidget(parent) {
    setObjectName("DlgLocation3030");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(4);
    head->addWidget(new QLabel("Dataset  at", this));
    m_x = new QLabel("000000.00", this);
    SetControlId(m_x, kXTextId);
    // Reserves the width of the sample text, so shorter x values do not shift the layout.
    m_x->setMinimumWidth(m_x->fontMetrics().horizontalAdvance("000000.00") + 4);
    head->addWidget(m_x);
    head->addStretch(1);
    grid->addLayout(head, 0, 0);
    const char* titles[4] = {"Amp", "Phase", "Diff 1", "Diff 2"};
    for (int i = 0; i < 4; ++i) {
        auto* t = new QLabel(titles[i], this);
        t->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        grid->addWidget(t, 0, i + 1);
    }
    const int valueWidth = fontMetrics().horizontalAdvance("-0000.00") + 12;
    for (int i = 0; i < 5; ++i) {
        auto* list = new QListWidget(this);
        SetControlId(list, kListIds[i]);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setUniformItemSizes(true);
        // Only the names column may grow, as it alone has column stretch; the value columns stay
        // at one width.
        if (i == 0) list->setMinimumWidth(fontMetrics().horizontalAdvance("Woofer.Frequency Response") + 12);
        else list->setFixedWidth(valueWidth);
        m_lists[static_cast<size_t>(i)] = list;
        grid->addWidget(list, 1, i);
    }
    grid->setColumnStretch(0, 1);
    // Needs m_x and all five lists in place, as the row height comes from m_x.
    SizeToRows(1);
}

void CDlgLocation::UpdateLocation(const CSubChart* chart, const QPoint& point) {
    if (!isVisible() || !chart) return;
    const bool resize = m_readout.UpdateLocation(chart, {point.x(), point.y()});
    Exchange();
    // The rows are already filled here; only the heights still have to follow the new number of
    // names.
    if (resize) SizeToRows(static_cast<int>(m_readout.GetNames().size()));
}

void CDlgLocation::Clear() {
    // No SizeToRows follows, so the lists keep their height while the mouse is off the plot.
    m_readout.Clear();
    Exchange();
}

void CDlgLocation::Exchange() {
    m_x->setText(QString::fromStdString(m_readout.GetXText()));
    const int rowHeight = RowHeight();
    auto fill = [rowHeight](QListWidget* list, const QStringList& rows, Qt::Alignment align) {
        list->clear();
        for (const QString& r : rows) {
            // Constructing the item with the list as parent appends it and gives the list
            // ownership, so clear() deletes it later.
            auto* item = new QListWidgetItem(r, list);
            item->setTextAlignment(align | Qt::AlignVCenter);
            item->setSizeHint(QSize(1, rowHeight));
        }
    };
    QStringList names;
    for (const std::string& n : m_readout.GetNames()) names << QString::fromStdString(n);
    fill(m_lists[0], names, Qt::AlignLeft);
    const std::vector<float>* values[4] = {&m_readout.GetAmplitudes(), &m_readout.GetPhases(),
                                           &m_readout.GetDifferences1(), &m_readout.GetDifferences2()};
    for (int i = 0; i < 4; ++i) {
        QStringList rows;
        for (float v : *values[i]) rows << QString::fromStdString(CLocationReadout::FormatValue(v));
        // List 0 holds the names, hence the shift by one.
        fill(m_lists[static_cast<size_t>(i + 1)], rows, Qt::AlignRight);
    }
}

// Each row is as high as the x text, and the lists draw their rows at that height.
int CDlgLocation::RowHeight() const { return m_x->sizeHint().height(); }

void CDlgLocation::SizeToRows(int rows) {
    m_rows = rows;
    const int rowHeight = RowHeight();
    // With rows 15 pixels high, three rows give 3 * 15 + 6 = 51.
    for (QListWidget* list : m_lists) list->setFixedHeight(rows * rowHeight + 6);
    adjustSize();
    if (QWidget* bar = parentWidget()) {
        // The old minimum would keep the bar from shrinking when there are fewer rows.
        bar->setMinimumHeight(0);
        bar->updateGeometry();
        bar->adjustSize();
    }
}

void CDlgLocation::closeEvent(QCloseEvent* e) {
    // Refusing the event keeps the widget alive; hide() then clears the readout's visible flag
    // through hideEvent.
    e->ignore();
    hide();
}

void CDlgLocation::showEvent(QShowEvent* e) {
    m_readout.SetVisible(true);
    QWidget::showEvent(e);
}

void CDlgLocation::hideEvent(QHideEvent* e) {
    m_readout.SetVisible(false);
    QWidget::hideEvent(e);
}
