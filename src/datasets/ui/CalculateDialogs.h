// The dialogs of the combine command and of the result transforms: impedance, FFT,
// frequency response, group delay, inverse FFT and splice.
#pragma once

#include "datasets/DatasetDialogs.h"
#include "datasets/ui/DatasetDialogBase.h"

// Declares one dialog class for each calculation, all driven by CDatasetDialogBase through Load,
// Save and Check. Each holds a reference to a record owned by the caller, so that record must
// outlive the dialog. The control pointers are not owned through these members: the widgets belong
// to their Qt parents and go when the dialog does.
class QCheckBox;
class QComboBox;

class CDlgCombine : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgCombine(CombineDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;
    std::string Check() override;

private:
    CombineDialog& m_d;
    QComboBox* m_operator;
};

// Overrides Check alone, because its single choice is written to the record by the chooser.
class CDlgImpedanceCalc : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgImpedanceCalc(ImpedanceDialog& d, QWidget* parent = nullptr);

protected:
    std::string Check() override;

private:
    ImpedanceDialog& m_d;
};

class CDlgFft : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgFft(FftDialog& d, QWidget* parent = nullptr);
    // The "Number of points" of the range as it stands in the controls.
    void UpdatePoints();

protected:
    void Load() override;
    void Save() override;
    std::string Check() override;

private:
    FftDialog& m_d;
    QComboBox* m_window;
    QLabel* m_points;
    // Holds plain pointers to the range controls and is filled by AddRange in the constructor;
    // Mode and SetMode must not be used before that.
    Range m_range;
};

class CDlgFreqResponse : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgFreqResponse(FrequencyDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;
    std::string Check() override;

private:
    FrequencyDialog& m_d;
    QComboBox* m_window;
    QComboBox* m_calibration;
    QCheckBox* m_useReference;
    Range m_range;
};

class CDlgGroupDelay : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgGroupDelay(GroupDelayDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;
    std::string Check() override;

private:
    GroupDelayDialog& m_d;
    Range m_range;
};

// Has two independent choices, the frequency range and the source of the sampling rate.
class CDlgIfft : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgIfft(InverseFftDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;
    std::string Check() override;

private:
    InverseFftDialog& m_d;
    Range m_range;
    QRadioButton* m_useInput;
    QRadioButton* m_useValue;
    QComboBox* m_rate;
};

class CDlgSplice : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgSplice(SpliceDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;
    std::string Check() override;

private:
    SpliceDialog& m_d;
    // Indexed by the freqChoice of the record.
    QRadioButton* m_choice[3];
    QCheckBox* m_highFromB;
    QCheckBox* m_useBResolution;
};
