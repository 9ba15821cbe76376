// Asks for the frequency range of a driver estimate: the whole free-air curve, the impedance
// chart's markers or a typed range; OK writes "DriverEstimateInfo".
#pragma once

#include <QDialog>
#include <functional>

#include "shell/FloatField.h"

class COpEstimateDriver;
class QLabel;
class QRadioButton;

class CDlgEstimateDriver : public QDialog {
    Q_OBJECT
public:
    explicit CDlgEstimateDriver(QWidget* parent = nullptr);
    // The marker positions shown beside "Use Markers" (set before the dialog shows).
    void SetMarkers(float marker1, float marker2);
    void accept() override;

    float RangeFrom = 20.0f;
    float RangeTo = 1000.0f;
    float Marker1 = 0.0f;
    float Marker2 = 0.0f;
    int RangeMode = 0;

private:
    void ShowValues();

    CFloatFieldGroup m_fields;
    QRadioButton* m_modes[3];
    QLabel* m_marker1;
    QLabel* m_marker2;
};

// The estimate's parameter step: the dialog, with the impedance chart's markers, then the
// operation's range from what it wrote. Answers 1 to run the estimate.
std::function<int()> EstimateRangeQuery(COpEstimateDriver& op, QWidget* parent);
