// What drives a started measurement on the model side: it keeps the pending operation,
// hands it the input device's buffer-full completion (from the main-thread event queue) and
// the Stop command, and makes sure nothing is left pending or busy. The resource views use
// one each; tests drive it directly.
#pragma once

#include <memory>

#include "measure/PlayRecordOps.h"

class CDaxlabDoc;

class CMeasurementRunner {
public:
    explicit CMeasurementRunner(CDaxlabDoc* document);
    // A view that closes stops what it started.
    ~CMeasurementRunner();
    CMeasurementRunner(const CMeasurementRunner&) = delete;
    CMeasurementRunner& operator=(const CMeasurementRunner&) = delete;

    // The callback the operations give the sound devices.
    SoundCallback Window();
    // Runs the operation (recorded for undo when it starts) and keeps it as the pending
    // one; answers the run's result.
    int Start(std::unique_ptr<COpPlayRecord> op);
    // Stops the pending operation and forgets it.
    void Stop();
    COpPlayRecord* GetPending() const { return m_pending; }

    // Delivers main-thread events (the default queue) until nothing is pending, or until
    // no event has come for `idleMs`; answers whether the pending operation finished.
    bool RunUntilIdle(int idleMs = 0);

private:
    void OnSoundEvent(const SoundEvent& event);
    void Forget();

    CDaxlabDoc* m_document;
    COpPlayRecord* m_pending = nullptr;  // owned by the document's undo list
    std::shared_ptr<CMeasurementRunner*> m_self;
};
