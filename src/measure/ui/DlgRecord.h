// The play options and record dialogs: they edit the "RecordingInfo" record, reading the
// stored record when they open and writing back only the fields they show.
#pragma once

#include <QDialog>

#include "core/SettingsRecords.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// A time field of 0.01 s spin steps that never goes below 0, and a volume field the spin
// moves by whole percent.
class CTimeField {
public:
    CTimeField(QLineEdit* edit, int spinId, QWidget* dialog);
    void Show(float seconds);
    // The text's value, or the last one shown when the text is no number.
    float Read();
    void Spin(int steps);
    QLineEdit* Edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
    float m_value = 0;
};

class CVolumeField {
public:
    CVolumeField(QLineEdit* edit, int spinId, QWidget* dialog);
    void Show(float percent);
    float Read();

private:
    QLineEdit* m_edit;
    float m_value = 0;
};

class CDlgPlayOptions : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPlayOptions(QWidget* parent = nullptr);
    ~CDlgPlayOptions() override;
    void LoadFrom(const RecordingInfo& info);
    // Replaces what the dialog edits; playing always plays the output.
    void SaveTo(RecordingInfo& info) const;
    // The stored record into the dialog, and the dialog into the stored record.
    void Load();
    void Save() const;
    void accept() override;

    float m_playTime = 0;
    float m_volume = 0;
    int m_channels = -1;

private:
    void FromControls();
    CVolumeField* m_volumeField;
    CTimeField* m_timeField;
    QComboBox* m_channelCombo;
};

class CDlgRecord : public QDialog {
    Q_OBJECT
public:
    explicit CDlgRecord(QWidget* parent = nullptr);
    ~CDlgRecord() override;
    void LoadFrom(const RecordingInfo& info);
    void SaveTo(RecordingInfo& info) const;
    void Load();
    void Save() const;
    // Refuses an impedance recording whose data and calibration share one input.
    void accept() override;

    int m_referenceChannel = -1;
    int m_dataChannel = -1;
    float m_volume = 0;
    int m_noOutput = 0;
    float m_playTime = 0;
    float m_recordTime = 0;
    int m_outputChannels = -1;
    int m_dataType = 0;

private:
    void FromControls();
    QCheckBox* m_noOutputBox;
    CVolumeField* m_volumeField;
    QComboBox* m_channelCombo;
    QComboBox* m_calibrationCombo;
    QComboBox* m_dataCombo;
    QRadioButton* m_types[3];
    CTimeField* m_playField;
    CTimeField* m_recordField;
};
