/*
 * Runs one view's play or record operation and shows it in the main window with a progress bar, a
 * Stop button and a time limit for recordings. Start hands the operation to the runner; sound
 * events then arrive through the callback from Window, and AfterEvent decides from what is still
 * pending whether the display goes on or ends. The Stop button, the Escape key and the time limit
 * all meet in Stop. Start, Stop and AfterEvent report to the change handler as their last step.
 */
#include "measure/ui/ViewMeasurement.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/DaxlabDoc.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"
#include "shell/DaxlabView.h"
#include "shell/MainFrame.h"

namespace {
constexpr uint32_t kStrRecordingBusy = 6580;
constexpr uint32_t kStrPlayingBusy = 6581;
constexpr uint32_t kStrOverdue = 6582;
constexpr uint32_t kStrStopButton = 6583;
constexpr uint32_t kStrStopTip = 6584;

// Zero, negative and non-finite times give 0. The cap of 1e9 keeps the cast in range and leaves
// room for OverdueMs, whose largest result, 2000005000, still fits an int.
int Millis(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return static_cast<int>(std::min(seconds * 1000.0, 1e9));
}
}  // namespace

CViewMeasurement::CViewMeasurement(CDaxlabView* view)
    : QObject(view),
      m_view(view),
      m_runner(view ? view->GetDocument() : nullptr),
      m_self(std::make_shared<CViewMeasurement*>(this)),
      m_ticker(new QTimer(this)),
      m_watchdog(new QTimer(this)) {
    m_ticker->setInterval(100);
    connect(m_ticker, &QTimer::timeout, this, &CViewMeasurement::Tick);
    m_watchdog->setSingleShot(true);
    m_watchdog->setObjectName("measurementWatchdog");
    connect(m_watchdog, &QTimer::timeout, this, &CViewMeasurement::Overdue);
    if (view) view->installEventFilter(this);
}

// The shared pointer is cleared before the runner stops, so an event that arrives during or after
// the stop finds no object to call.
CViewMeasurement::~CViewMeasurement() {
    *m_self = nullptr;
    m_runner.Stop();
    HideBusy();
}

SoundCallback CViewMeasurement::Window() {
    SoundCallback inner = m_runner.Window();
    std::weak_ptr<CViewMeasurement*> weak = m_self;
    // The object may be destroyed while `inner` runs. The locked pointer keeps the shared cell
    // alive, and its content is tested again afterwards.
    return [inner, weak](const SoundEvent& event) {
        auto self = weak.lock();
        // The processing of a full buffer shows its own progress.
        if (self && *self && event.direction == SoundDirection::kInput) (*self)->HideBusy();
        inner(event);
        if (self && *self) (*self)->AfterEvent();
    };
}

// A 10 s recording may take 25 s, and a very short one still gets about 5 s.
int CViewMeasurement::OverdueMs(const COpPlayRecord& op) {
    // Generous: a real card starts late and a busy desktop delivers late.
    return Millis(op.Settings.recordSeconds) * 2 + 5000;
}

int CViewMeasurement::Start(std::unique_ptr<COpPlayRecord> op) {
    if (!op) return 1;
    // Ends an earlier display first; otherwise ShowBusy would keep its old text, which it sets
    // only when no progress is shown.
    HideBusy();
    int r = m_runner.Start(std::move(op));
    if (r == 0 && HasPending()) ShowBusy();
    Changed();
    return r;
}

void CViewMeasurement::Stop() {
    m_runner.Stop();
    HideBusy();
    Changed();
}

void CViewMeasurement::AfterEvent() {
    COpPlayRecord* op = m_runner.GetPending();
    if (op && op->Settings.recording == 1)
        ShowBusy();  // the next pass of a continuous or stepped recording
    else
        HideBusy();  // done, or a play whose output ran out (it stays stoppable)
    Changed();
}

void CViewMeasurement::Changed() {
    if (m_onChange) m_onChange();
}

void CViewMeasurement::ShowBusy() {
    COpPlayRecord* op = m_runner.GetPending();
    if (!op) return;
    const bool recording = op->Settings.recording == 1;
    m_expectedMs = recording ? Millis(op->Settings.recordSeconds) : op->Settings.loopPlay ? 0 : Millis(op->Settings.playSeconds);
    // Restarted for each pass of a recording, as is the watchdog, so progress and time limit count
    // from the current pass.
    m_started.start();
    if (recording)
        m_watchdog->start(OverdueMs(*op));
    else
        m_watchdog->stop();
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    // Later passes skip this block, so each BeginProgress is matched by one EndProgress in
    // HideBusy.
    if (!m_progressShown) {
        frame->BeginProgress(LoadString(recording ? kStrRecordingBusy : kStrPlayingBusy), 100);
        m_progressShown = true;
        if (!m_stopButton) {
            m_stopButton = new QPushButton(QString::fromStdString(LoadString(kStrStopButton)));
            m_stopButton->setObjectName("measurementStop");
            m_stopButton->setToolTip(QString::fromStdString(LoadString(kStrStopTip)));
            m_stopButton->setStatusTip(m_stopButton->toolTip());
            // A click must not take the focus from the view, whose key presses eventFilter watches
            // for Escape.
            m_stopButton->setFocusPolicy(Qt::NoFocus);
            connect(m_stopButton, &QPushButton::clicked, this, &CViewMeasurement::Stop);
            frame->statusBar()->addPermanentWidget(m_stopButton);
        }
        m_stopButton->show();
    }
    // A loop play has no end to show.
    if (QProgressBar* bar = frame->ProgressControl()) {
        if (m_expectedMs > 0)
            bar->setRange(0, 100);
        else
            bar->setRange(0, 0);
        bar->setValue(0);
    }
    m_ticker->start();
}

// May be called when nothing is shown: the timers stop and the rest is skipped.
void CViewMeasurement::HideBusy() {
    m_ticker->stop();
    m_watchdog->stop();
    if (!m_progressShown) return;
    m_progressShown = false;
    if (CMainFrame* frame = GetMainFrame()) {
        // A loop play sets the range to 0 to 0; the frame's bar is put back to percent for its
        // next user.
        if (QProgressBar* bar = frame->ProgressControl()) bar->setRange(0, 100);
        frame->EndProgress();
    }
    if (m_stopButton) m_stopButton->hide();
}

void CViewMeasurement::Tick() {
    if (!m_progressShown || m_expectedMs <= 0) return;
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    const qint64 elapsed = m_started.elapsed();
    // After 2500 of 10000 ms this gives 25; a late run stays at 100.
    frame->SetProgress(static_cast<int>(std::min<qint64>(100, elapsed * 100 / m_expectedMs)));
}

void CViewMeasurement::Overdue() {
    if (!HasPending()) return;
    // The run and its display end before the message appears.
    Stop();
    ShowMessage(LoadString(kStrOverdue), UserInterface::kWarning);
}

bool CViewMeasurement::eventFilter(QObject* watched, QEvent* event) {
    // Escape is taken only while an operation is pending; otherwise the view receives it as usual.
    if (watched == m_view && event->type() == QEvent::KeyPress && HasPending()) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Stop();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
