// The dialogs of the in-place transforms: limit, scale, invert, truncate, smooth and delay.
#pragma once

#include "datasets/DatasetDialogs.h"
#include "datasets/ui/DatasetDialogBase.h"

class QCheckBox;
class QComboBox;

// m_d is a reference, here and in the five dialogs below, so the object it is bound to must
// outlive the dialog.
class CDlgLimit : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgLimit(LimitDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;

private:
    LimitDialog& m_d;
    // The minimum and the maximum are separate choices. Qt makes radio buttons with one parent
    // exclude each other, so each pair needs its own group or parent.
    QRadioButton* m_currentMin;
    QRadioButton* m_limitMin;
    QRadioButton* m_currentMax;
    QRadioButton* m_limitMax;
};

class CDlgScale : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgScale(ScaleDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;

private:
    ScaleDialog& m_d;
    QComboBox* m_method;
    QRadioButton* m_absolute;
    QRadioButton* m_db;
};

class CDlgInvert : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgInvert(InvertDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;

private:
    InvertDialog& m_d;
    // Check boxes and not radio buttons: amplitude and phase can be ticked together, singly or not
    // at all.
    QCheckBox* m_amplitude;
    QCheckBox* m_phase;
};

class CDlgTruncate : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgTruncate(TruncateDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;

private:
    TruncateDialog& m_d;
    // Held by value beside the reference, so a change here does not reach m_d by itself.
    Range m_range;
};

class CDlgSmooth : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgSmooth(SmoothDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;

private:
    SmoothDialog& m_d;
    // Valid indexes are 0 to 8; code that walks the buttons depends on this bound.
    QRadioButton* m_ranges[9];
    QComboBox* m_averaging;
};

class CDlgDelay : public CDatasetDialogBase {
    Q_OBJECT
public:
    CDlgDelay(DelayDialog& d, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Save() override;

private:
    DelayDialog& m_d;
    QCheckBox* m_remove;
};
