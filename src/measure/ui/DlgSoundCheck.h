// The sound-card check: how far the card suits the program, with browsers of the input and
// output devices' capabilities. Nothing is played or recorded.
#pragma once

#include <QDialog>

#include "measure/SoundCheck.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class SoundDevice;

class CDlgCheckSoundCard : public QDialog {
    Q_OBJECT
public:
    // Runs the checks on `device` at once.
    CDlgCheckSoundCard(SoundDevice& device, QWidget* parent = nullptr);
    const SoundCheckResult& Result() const { return m_result; }

private:
    SoundDevice& m_device;
    SoundCheckResult m_result;
};

// One direction's device browser; Prev and Next step over the devices.
class CDlgSoundInfo : public QDialog {
    Q_OBJECT
public:
    CDlgSoundInfo(SoundDevice& device, bool output, QWidget* parent = nullptr);
    // Shows device `i`; ignored outside 0 to count - 1.
    void ShowDevice(int i);
    int CurrentDevice() const { return m_current; }

private:
    SoundDevice& m_device;
    bool m_output;
    int m_count = 0;
    int m_current = -1;
    QLabel* m_fields[6] = {};
    QListWidget* m_formats = nullptr;
    QListWidget* m_special = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
};

class CDlgSoundInInfo : public CDlgSoundInfo {
    Q_OBJECT
public:
    explicit CDlgSoundInInfo(SoundDevice& device, QWidget* parent = nullptr) : CDlgSoundInfo(device, false, parent) {}
};

class CDlgSoundOutInfo : public CDlgSoundInfo {
    Q_OBJECT
public:
    explicit CDlgSoundOutInfo(SoundDevice& device, QWidget* parent = nullptr) : CDlgSoundInfo(device, true, parent) {}
};

// The Check Sound Card command: refuses while the card plays or records (the check would
// open and close the very devices in use), else shows the check.
void CheckSoundCard(QWidget* parent);
