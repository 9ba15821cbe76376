// Wall-clock time for resource time stamps and printed dates.
#pragma once

#include <cstdint>
#include <string>

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 UTC.
    virtual int64_t Now() = 0;
};

class SystemClock : public Clock {
public:
    int64_t Now() override;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(int64_t t = 0) : time(t) {}
    int64_t Now() override { return time; }
    int64_t time;
};

// The clock used by the whole program (the system clock unless one is set).
Clock& GetClock();
void SetClock(Clock* clock);

// strftime in local time, with the C locale's names.
std::string FormatLocalTime(int64_t t, const char* format);
