// The measuring part of a resource view, held by the view as a member (not a base class).
// It owns the view's measurement runner, starts play, record and measurement operations,
// shows their progress with a Stop button in the status bar, stops them on Stop or Escape,
// and gives up, with a message, on a recording that the card never completes.
//
// How a view uses it:
//
//     class CMyView : public CDaxchView {
//         CViewMeasurement m_measure{this};
//         bool HasPendingMeasurement() const override { return m_measure.HasPending(); }
//         void StopMeasurement() override { m_measure.Stop(); }
//         void OnMeasureFreeAir() {
//             m_measure.Start(std::make_unique<COpMsrFreeAir>(driver, m_measure.Window()));
//         }
//     };
//
// Build each operation with Window() as its notify window, so that its completions come
// back here. Start answers the run's result (non-zero: refused with a message, nothing
// pending). The base view's Stop command (Ctrl+Q) reaches StopMeasurement. A stopped or
// failed recording adds nothing to the document: only a processed recording writes.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>

#include "measure/MeasurementRunner.h"
#include "measure/PlayRecordOps.h"

class CDaxlabView;
class QTimer;

class CViewMeasurement : public QObject {
    Q_OBJECT
public:
    explicit CViewMeasurement(CDaxlabView* view);
    ~CViewMeasurement() override;

    // The callback to build operations with.
    SoundCallback Window();
    // Runs the operation as the view's pending one (stopping the one before); answers the
    // run's result.
    int Start(std::unique_ptr<COpPlayRecord> op);
    bool HasPending() const { return m_runner.GetPending() != nullptr; }
    COpPlayRecord* Pending() const { return m_runner.GetPending(); }
    void Stop();
    CMeasurementRunner& Runner() { return m_runner; }

    // Called whenever a completion or Stop has changed what is pending (the view redraws).
    void SetOnChange(std::function<void()> callback) { m_onChange = std::move(callback); }
    // How long past its start a recording may take before it is given up.
    static int OverdueMs(const COpPlayRecord& op);
    QPushButton* StopButton() const { return m_stopButton; }
    QTimer* Watchdog() const { return m_watchdog; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AfterEvent();
    void ShowBusy();
    void HideBusy();
    void Tick();
    void Overdue();
    void Changed();

    CDaxlabView* m_view;
    CMeasurementRunner m_runner;
    std::shared_ptr<CViewMeasurement*> m_self;
    QTimer* m_ticker;    // moves the progress bar
    QTimer* m_watchdog;  // a recording that never completes
    QPointer<QPushButton> m_stopButton;
    bool m_progressShown = false;
    QElapsedTimer m_started;
    int m_expectedMs = 0;
    std::function<void()> m_onChange;
};
