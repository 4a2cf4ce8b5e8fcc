#pragma once

// The process-wide command flags. A command handler finds "handled" set when
// it starts and clears it when it refuses, having changed nothing: the command
// then goes on to the next target of the chain. An update handler leaves its verdict
// in "enabled". Together they let a caller start a command by its id and learn
// whether it was allowed and whether it ran.
class CommandState
{
public:
    static bool handled();
    static void setHandled(bool handled);

    static bool enabled();
    static void setEnabled(bool enabled);
};
