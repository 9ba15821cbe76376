/*
 * Counts nested progress levels and forwards only the outermost to the sink. The functions share
 * one global state: begin and end move the depth, and position calls act only while it is 1, so an
 * inner calculation cannot disturb the outer bar. Each begin needs its end, or the depth never
 * returns to 0 and later bars do not appear.
 */
#include "core/Progress.h"

#include <algorithm>

#include "platform/Progress.h"
#include "resources/Strings.h"

namespace {

constexpr int kMaxRange = 65535;
constexpr int kStep = 10;

struct ProgressState {
    int depth = 0;
    bool shown = false;  // the outermost level reached a sink
    int range = 0;
    int position = 0;
};

ProgressState g_progress;

}  // namespace

void BeginProgress(uint32_t messageId, int range) {
    if (++g_progress.depth != 1) return;
    g_progress.range = std::clamp(range, 0, kMaxRange);
    g_progress.position = 0;
    ProgressSink* sink = GetProgressSink();
    // Remembered so that a sink appearing midway gets no Set or End without its Begin.
    g_progress.shown = sink != nullptr;
    if (sink) sink->Begin(LoadString(messageId), g_progress.range);
}

int SetProgress(int position) {
    ProgressSink* sink = GetProgressSink();
    if (g_progress.depth != 1 || !g_progress.shown || !sink) return 0;
    const int previous = g_progress.position;
    g_progress.position = std::clamp(position, 0, g_progress.range);
    sink->Set(g_progress.position);
    return previous;
}

void StepProgress() {
    ProgressSink* sink = GetProgressSink();
    if (g_progress.depth != 1 || !g_progress.shown || !sink) return;
    int next = g_progress.position + kStep;
    // With range 100, position 95 steps to 105 and wraps to 5. The clamp below matters for short
    // ranges: with range 3, 10 wraps only to 7.
    if (next > g_progress.range) next -= g_progress.range;
    g_progress.position = std::clamp(next, 0, g_progress.range);
    sink->Set(g_progress.position);
}

void EndProgress() {
    if (g_progress.depth == 0) return;
    if (--g_progress.depth != 0) return;
    if (g_progress.shown) {
        if (ProgressSink* sink = GetProgressSink()) sink->End();
    }
    g_progress.shown = false;
}

int GetProgressDepth() { return g_progress.depth; }
