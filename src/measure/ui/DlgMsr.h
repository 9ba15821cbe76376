// The settings dialogs of the distortion and intermodulation measurements, kept between uses
// in their records, and the display of a passive component's value.
#pragma once

#include <QDialog>

#include "measure/DistortionOps.h"
#include "shell/FloatField.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CDlgMsrDistortion : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMsrDistortion(QWidget* parent = nullptr);
    void LoadFrom(const MsrDistortionInfo& info);
    void SaveTo(MsrDistortionInfo& info) const;
    // Refuses a point count outside 1 to 1000 and a run that does not rise; warns when the
    // loudest step would need more than the card's full volume.
    void accept() override;

    int m_logRange = 1;
    int m_style = 0;
    int m_points = 5;
    float m_frequency = 0, m_startFrequency = 0, m_endFrequency = 0;
    float m_power = 0, m_startPower = 0, m_endPower = 0, m_volumePerWatt = 0;

private:
    void ToControls();
    bool FromControls();
    CFloatFieldGroup m_fields;
    QCheckBox* m_log;
    QRadioButton* m_styles[3];
    QLineEdit* m_pointsEdit;
};

class CDlgMsrIntermod : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMsrIntermod(QWidget* parent = nullptr);
    void LoadFrom(const MsrIntermodInfo& info);
    void SaveTo(MsrIntermodInfo& info) const;
    // Refuses a first tone at or above the second.
    void accept() override;

    float m_frequency1 = 0, m_frequency2 = 0, m_volume = 0;

private:
    CFloatFieldGroup m_fields;
};

class CDlgMsrPassive : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMsrPassive(QWidget* parent = nullptr);
    void Show(const PassiveResult& result);

    QString m_resistance, m_value, m_type;

private:
    QLabel* m_resistanceLabel;
    QLabel* m_resistanceText;
    QLabel* m_valueText;
    QLabel* m_typeText;
    QLabel* m_note;
};

// Shows a passive measurement's result later, after the card's completion has returned: the
// passive dialog, or a message when no value resulted.
void PostPassiveResult(const PassiveResult& result);
// Makes PostPassiveResult the passive measurement's viewer.
void InstallPassiveResultDialog();
