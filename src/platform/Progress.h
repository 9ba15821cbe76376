// Progress of long work. Model code reports through the four progress helpers of the core
// (which count nesting); the sink shows the outermost level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // A new outermost level: its message and range (0 .. range).
    virtual void Begin(const std::string& message, int range) = 0;
    virtual void Set(int position) = 0;
    virtual void End() = 0;
};

ProgressSink* GetProgressSink();
void SetProgressSink(ProgressSink* sink);

// Records what it is told, for tests.
class RecordingProgressSink : public ProgressSink {
public:
    struct Event {
        char kind;  // 'B', 'S', 'E'
        std::string message;
        int value;
    };
    void Begin(const std::string& message, int range) override { events.push_back({'B', message, range}); }
    void Set(int position) override { events.push_back({'S', {}, position}); }
    void End() override { events.push_back({'E', {}, 0}); }
    std::vector<Event> events;
};
