/*
 * Keeps two plain flags for the whole process, both false at start; a value lasts until it is
 * overwritten.
 */
#include "CommandState.h"

namespace {
bool g_handled = false;
bool g_enabled = false;
} // namespace

bool CommandState::handled()
{
    return g_handled;
}

void CommandState::setHandled(bool handled)
{
    g_handled = handled;
}

bool CommandState::enabled()
{
    return g_enabled;
}

void CommandState::setEnabled(bool enabled)
{
    g_enabled = enabled;
}
