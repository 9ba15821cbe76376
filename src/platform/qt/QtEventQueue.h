// The event queue on the Qt event loop: posted work runs later on the main thread, from any
// posting thread, never inside the backend call that posted it.
#pragma once

#include "platform/EventQueue.h"

class QtEventQueue : public EventQueue {
public:
    void Post(std::function<void()> event) override;
};
