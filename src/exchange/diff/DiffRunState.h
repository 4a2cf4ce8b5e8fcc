#pragma once

#include <array>

// What the difference view remembers between execution runs: which kinds
// of action have been carried out, and the errors of the last run (any
// keeps every execute command disabled until the differences are rebuilt).
struct DiffRunState
{
    enum Kind : int {
        AddObjects = 0,
        AddViews,
        ModifyAttributes,
        ModifyRelations,
        ModifyLayout,
        SelectDelete,
        KindCount
    };
    // The commands that execute the entries, all or of one kind.
    enum Command : int {
        CmdAll = 33367,
        CmdAddObjects = 33368,
        CmdModifyAttributes = 33369,
        CmdModifyRelations = 33370,
        CmdModifyLayout = 33371,
        CmdSelectDelete = 33372,
        CmdAddViews = 33375,
    };

    std::array<bool, KindCount> done{};
    int errors = 0;
    bool running = false;

    void reset() { *this = DiffRunState(); }
    // The kind a command executes, -1 for All or another id.
    static int KindOf(int command);
    static int CommandOf(int kind);
    // The action bits of the entries a kind executes.
    static int ActionBitsOf(int kind);
};
