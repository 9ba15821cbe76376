/*
 * Collects work from any thread and runs it on whichever thread drains the queue. The mutex guards
 * the list of events but is not held while they run, so an event may itself post. Post also wakes
 * a thread blocked in WaitAndDrain.
 */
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
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_events);
    }
    // Run outside the lock; what they post waits for the next drain, so that work which
    // keeps posting (a continuous recording) still lets the caller return.
    for (auto& event : batch)
        if (event) event();
    return batch.size();
}

size_t ManualEventQueue::DrainAll(int rounds) {
    size_t total = 0;
    // The limit on rounds ends the loop even when events keep posting more.
    for (int i = 0; i < rounds; ++i) {
        size_t ran = Drain();
        if (ran == 0) break;
        total += ran;
    }
    return total;
}

size_t ManualEventQueue::WaitAndDrain(int timeoutMs) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping, so an event posted earlier is not missed. The
        // lock must be gone before Drain, which takes the same mutex.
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
