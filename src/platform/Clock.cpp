/*
 * Answers the time from a replaceable clock, falling back to the system one while none is set, and
 * formats times as local text.
 */
#include "platform/Clock.h"

#include <ctime>

namespace {
SystemClock g_system;
Clock* g_clock = nullptr;
}  // namespace

int64_t SystemClock::Now() { return static_cast<int64_t>(std::time(nullptr)); }

Clock& GetClock() { return g_clock ? *g_clock : g_system; }
void SetClock(Clock* clock) { g_clock = clock; }

std::string FormatLocalTime(int64_t t, const char* format) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return std::string();
    char buf[256];
    // A result too long for buf makes strftime answer 0, giving an empty string.
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}
