/*
 * Holds the process-wide progress sink pointer, null until one is set.
 */
#include "platform/Progress.h"

namespace {
ProgressSink* g_sink = nullptr;
}

ProgressSink* GetProgressSink() { return g_sink; }
void SetProgressSink(ProgressSink* sink) { g_sink = sink; }
