// "Filter the data": type, shape, order, ripple and the two frequencies of the filter
// transform, with a picture of the chosen type's response.
#pragma once

#include <QWidget>

#include "datasets/OpFilter.h"
#include "datasets/ui/DatasetDialogBase.h"

class QComboBox;

// The response of a filter type drawn over a log-frequency axis: the pass band shaded,
// the cut-off frequencies marked.
class CFilterPicture : public QWidget {
    Q_OBJECT
public:
    explicit CFilterPicture(QWidget* parent = nullptr);
    void SetType(int type);
    int Type() const { return m_type; }
    QSize sizeHint() const override { return {180, 80 + fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_type = kLowPass;
};

class CDlgFilter : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgFilter(FilterDialog& d, QWidget* parent = nullptr);
    // A new type or shape: the picture and which fields apply.
    void OnSelChange();

protected:
    void Load() override;
    void Save() override;
    std::string Check() override;

private:
    FilterDialog& m_d;
    QComboBox* m_type;
    QComboBox* m_shape;
    QLineEdit* m_order;
    QLineEdit* m_ripple;
    QLineEdit* m_f1;
    QLineEdit* m_f2;
    CFilterPicture* m_picture;
};
