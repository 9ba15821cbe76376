#include "platform/EventQueue.h"

#include <chrono>

void ManualEventQueue::Post(std::function<void()> event) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    m_posted.notify_all();
}

size_t ManualEventQueue::Drain() {
    size_t ran = 0;
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_events.empty()) return ran;
            next = std::move(m_events.front());
            m_events.pop_front();
        }
        // Run outside the lock: the event may post more.
        if (next) next();
        ++ran;
    }
}

size_t ManualEventQueue::WaitAndDrain(int timeoutMs) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return !m_events.empty(); });
    }
    return Drain();
}

bool ManualEventQueue::Empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.empty();
}

namespace {
EventQueue* g_queue = nullptr;
}

ManualEventQueue& GetDefaultEventQueue() {
    static ManualEventQueue queue;
    return queue;
}

EventQueue* GetEventQueue() { return g_queue ? g_queue : &GetDefaultEventQueue(); }
void SetEventQueue(EventQueue* queue) { g_queue = queue; }
