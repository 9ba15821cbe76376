#include "measure/MeasurementRunner.h"

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "measure/Generator.h"
#include "measure/MMInputWave.h"
#include "platform/EventQueue.h"
#include "platform/UserInterface.h"

CMeasurementRunner::CMeasurementRunner(CDaxlabDoc* document)
    : m_document(document), m_self(std::make_shared<CMeasurementRunner*>(this)) {}

CMeasurementRunner::~CMeasurementRunner() {
    Stop();
    *m_self = nullptr;
}

SoundCallback CMeasurementRunner::Window() {
    std::weak_ptr<CMeasurementRunner*> weak = m_self;
    return [weak](const SoundEvent& event) {
        auto self = weak.lock();
        if (self && *self) (*self)->OnSoundEvent(event);
    };
}

int CMeasurementRunner::Start(std::unique_ptr<COpPlayRecord> op) {
    if (!op) return 1;
    Stop();
    COpPlayRecord* raw = op.get();
    m_pending = raw;
    if (m_document) {
        // Save, Undo and Redo stop the pending measurement before they touch the undo list.
        std::weak_ptr<CMeasurementRunner*> weak = m_self;
        m_document->SetPendingWorkStopper([weak] {
            auto self = weak.lock();
            if (self && *self) (*self)->Stop();
        });
    }
    int r = COperation::Run(std::move(op));
    if (r != 0) {
        // The failed operation is gone with Run; nothing may keep pointing at it.
        m_pending = nullptr;
        if (CDaxlabApp* app = GetApp()) app->SetAppBusyFlag(0);
        Forget();
        return r;
    }
    // A play keeps going until stopped; a recording that did not start has ended.
    if (m_pending && m_pending->Settings.recording == 0 && !(GetApp() && GetApp()->GetAppBusyFlag())) Forget();
    return r;
}

void CMeasurementRunner::Stop() {
    if (!m_pending) return;
    COpPlayRecord* op = m_pending;
    m_pending = nullptr;
    op->Stop();
    Forget();
}

void CMeasurementRunner::Forget() {
    m_pending = nullptr;
    if (m_document) m_document->SetPendingWorkStopper(nullptr);
}

void CMeasurementRunner::OnSoundEvent(const SoundEvent& event) {
    // The output running out changes nothing.
    if (event.direction != SoundDirection::kInput || !m_pending) return;
    COpPlayRecord* op = m_pending;
    // A recording that stopped short (the device failed after it started) holds silence
    // where the response should be: it is a failed read, never measured.
    CGenerator* g = op->GetGenerator();
    CMMInputWave* record = g ? g->GetRecordWave() : nullptr;
    if (record && event.bytesRecorded < record->Buffer().size() * sizeof(int16_t)) {
        op->Stop();
        Forget();
        if (CDaxlabApp* app = GetApp()) app->SetAppBusyFlag(0);
        ShowMessage(SoundErrorText(SoundError::kInputRead), UserInterface::kWarning);
        return;
    }
    op->OnRecordingDone();
    // Another pass (continuous or stepped) keeps the operation pending and busy.
    if (m_pending == op && op->Settings.recording == 1) return;
    Forget();
    if (CDaxlabApp* app = GetApp()) app->SetAppBusyFlag(0);
}

bool CMeasurementRunner::RunUntilIdle(int idleMs) {
    ManualEventQueue& queue = GetDefaultEventQueue();
    for (;;) {
        size_t ran = idleMs > 0 ? queue.WaitAndDrain(idleMs) : queue.Drain();
        if (!m_pending) return true;
        if (ran == 0) return false;
    }
}
