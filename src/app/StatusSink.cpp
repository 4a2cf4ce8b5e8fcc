/*
 * Holds the one installed sink, null until install is called.
 */
#include "StatusSink.h"

namespace {
StatusSink *g_sink = nullptr;
}

StatusSink *StatusSink::current()
{
    return g_sink;
}

void StatusSink::install(StatusSink *sink)
{
    g_sink = sink;
}
