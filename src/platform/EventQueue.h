// Work posted to the main thread. A backend that runs a thread of its own posts its
// completions here; they run later on the main thread, never inside a backend call.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class EventQueue {
public:
    virtual ~EventQueue() = default;
    // May be called from any thread.
    virtual void Post(std::function<void()> event) = 0;
};

// A queue that the owner drains explicitly: the tests, batch work and the toolkit's idle hook.
class ManualEventQueue : public EventQueue {
public:
    void Post(std::function<void()> event) override;
    // Runs the events posted so far (not those they post); answers how many ran.
    size_t Drain();
    // Drains again and again until nothing is left, at most `rounds` times; answers how
    // many ran.
    size_t DrainAll(int rounds = 1000);
    // Waits up to `timeoutMs` for at least one event, then drains; answers how many ran.
    size_t WaitAndDrain(int timeoutMs);
    bool Empty() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_events;
};

// The program's queue; a process-wide manual queue until one is set.
EventQueue* GetEventQueue();
void SetEventQueue(EventQueue* queue);
// The default manual queue (what GetEventQueue answers while none is set).
ManualEventQueue& GetDefaultEventQueue();
