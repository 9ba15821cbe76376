// Progress of long calculations. Levels nest: only the outermost one reaches the progress sink
// (the main frame's status bar), so a calculation that calls another shows one bar.
#pragma once

#include <cstdint>

// Starts a level with the message of string `messageId` and a range of 0 .. range
// (the bar's range is 16-bit: 0 to 65535).
void BeginProgress(uint32_t messageId, int range);
// Sets the position at the outermost level; answers the previous position, or 0 when
// nothing was forwarded.
int SetProgress(int position);
// Advances the position by the bar's step of 10 (starting over past the end).
void StepProgress();
// Ends one level; an unbalanced call is ignored.
void EndProgress();
// The current nesting depth (0 when idle).
int GetProgressDepth();

// Matches one BeginProgress with its EndProgress on every path out of a scope.
class CProgressGuard {
public:
    CProgressGuard(uint32_t messageId, int range) { BeginProgress(messageId, range); }
    ~CProgressGuard() { EndProgress(); }
    CProgressGuard(const CProgressGuard&) = delete;
    CProgressGuard& operator=(const CProgressGuard&) = delete;
};
