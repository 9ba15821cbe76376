// The network design dialogs: stock crossover, impedance compensation, perturbation, add
// component, and the reactance and tuned-circuit calculators. Each remembers its last
// choices in its settings record.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "network/ComponentTools.h"
#include "network/Compensation.h"
#include "network/Perturb.h"
#include "network/StockCrossover.h"
#include "shell/FloatField.h"

class CNetwork;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Each runs its dialog modally; true on OK, with the choices in the arguments.
bool RunStockCrossoverDialog(QWidget* parent, CrossoverInfo& info);
bool RunCompensationDialog(QWidget* parent, CNetwork& network, ZobelInfo& info);
bool RunPerturbDialog(QWidget* parent, CNetwork& network, PerturbInfo& info, std::string& component);
bool RunAddComponentDialog(QWidget* parent, int type, float& value, std::string& name);
// The calculators as commands of every resource view.
void RegisterCalculatorCommands();

class CDlgStockCrossover : public QDialog {
    Q_OBJECT
public:
    explicit CDlgStockCrossover(QWidget* parent = nullptr);
    // Reads the controls; false (with the reason shown) when they give no crossover.
    bool ReadControls();
    void accept() override;
    CrossoverInfo info;

private:
    void FillAlignments();
    void UpdateOk();
    QComboBox* m_order;
    QComboBox* m_type;
    QComboBox* m_alignment;
    QDialogButtonBox* m_buttons;
    CFloatField m_frequency;
    CFloatField m_resistance;
};

class CDlgAddCompensation : public QDialog {
    Q_OBJECT
public:
    CDlgAddCompensation(CNetwork& network, QWidget* parent = nullptr);
    bool ReadControls();
    void accept() override;
    ZobelInfo info;

private:
    QRadioButton* m_current;
    QRadioButton* m_driver;
    QComboBox* m_drivers;
    QComboBox* m_type;
    CFloatField m_frequency;
};

class CDlgPerturb : public QDialog {
    Q_OBJECT
public:
    CDlgPerturb(CNetwork& network, QWidget* parent = nullptr);
    bool ReadControls();
    void accept() override;
    PerturbInfo info;
    std::string component;

private:
    void ShowSteps();
    QComboBox* m_component;
    QLineEdit* m_points;
    QCheckBox* m_log;
    QLabel* m_steps;
    CFloatFieldGroup m_fields;
};

class CDlgAddComponent : public QDialog {
    Q_OBJECT
public:
    CDlgAddComponent(int type, QWidget* parent = nullptr);
    bool ReadControls();
    void accept() override;
    int type;
    float value = 0.0f;
    std::string name;

private:
    QLineEdit* m_name;
    CFloatField m_value;
};

class CDlgCalcPassive : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCalcPassive(QWidget* parent = nullptr);
    void accept() override;
    CalcPassiveInfo info;

private:
    void Recalculate();
    QRadioButton* m_capacitor;
    QRadioButton* m_inductor;
    QLabel* m_unit;
    QLabel* m_texts[4];  // real, imaginary, amplitude, phase
    CFloatFieldGroup m_fields;
};

class CDlgCalcTuned : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCalcTuned(QWidget* parent = nullptr);
    void accept() override;
    CalcTunedInfo info;

private:
    void Recalculate();
    QRadioButton* m_series;
    QRadioButton* m_parallel;
    QLabel* m_frequency;
    QLabel* m_q;
    CFloatFieldGroup m_fields;
};
