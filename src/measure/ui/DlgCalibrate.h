// The Calibration dialog: the project's three correction references (channel difference,
// microphone response, amplifier reference response), each chosen by Browse, measured by
// Test or cleared by None. OK sets them on the project.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

class CDaxlabDoc;
class CDaxlabView;
class CMeasurementRunner;
class COpPlayRecord;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgCalibrate : public QDialog {
    Q_OBJECT
public:
    enum Reference { kChannelDifference, kMicrophone, kAmplifier, kReferenceCount };

    CDlgCalibrate(CDaxlabDoc* doc, CDaxlabView* view, QWidget* parent = nullptr);
    ~CDlgCalibrate() override;

    // The ids and names the dialog holds (0 and empty: none).
    uint32_t Ids[kReferenceCount] = {};
    std::string Names[kReferenceCount];

    // Shows the names of the ids: the full name, "???" for an id whose dataset is gone.
    void ShowFields();
    void Browse(int which);
    void None(int which);
    void Test(int which);
    // Sets the document's references from the dialog (OK).
    void Apply();

    void accept() override;
    void reject() override;

private:
    void PollMicrophone();

    CDaxlabDoc* m_doc;
    QPointer<CDaxlabView> m_view;
    QLineEdit* m_edits[kReferenceCount] = {};
    QPushButton* m_buttons[kReferenceCount][3] = {};
    QLabel* m_status = nullptr;
    QPushButton* m_ok = nullptr;
    std::unique_ptr<CMeasurementRunner> m_runner;
    COpPlayRecord* m_microphoneOp = nullptr;  // on the document's undo list while it measures
    QTimer m_timer;
};

// The Calibrate command of a resource view: the dialog on the view's project.
void RunCalibrateDialog(CDaxlabView& view);
