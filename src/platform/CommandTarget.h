#pragma once

#include <functional>
#include <vector>

class CmdUI;

// An object that handles commands by id: a view, a document, a frame, the main
// window or the application. Handlers are registered in the constructor; a
// later registration for the same id wins, so a derived class overrides its
// base by registering again.
class CommandTarget
{
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CmdUI &ui)>;

    virtual ~CommandTarget();

    void onCommand(int id, Handler handler);
    void onCommandRange(int first, int last, RangeHandler handler);
    void onUpdate(int id, UpdateHandler handler);
    void onUpdateRange(int first, int last, UpdateHandler handler);
    // A command with its update handler that apply one test: the command
    // does nothing (and reports itself disabled) when the test fails.
    void onGuardedCommand(int id, std::function<bool()> test, Handler run);

    bool hasCommandHandler(int id) const;
    bool hasUpdateHandler(int id) const;

    // Runs this target's handler of the command. False when it has none; else
    // the process-wide handled flag is set before the handler runs (which may
    // clear it) and the answer is true. Virtual so that a target can pass
    // commands on to an object it contains.
    virtual bool dispatchCommand(int id);
    // Runs this target's update handler; false when it has none or it called
    // continueRouting().
    virtual bool dispatchUpdate(CmdUI &ui);

private:
    struct CommandEntry
    {
        int first;
        int last;
        RangeHandler handler;
    };
    struct UpdateEntry
    {
        int first;
        int last;
        UpdateHandler handler;
    };
    const CommandEntry *findCommand(int id) const;
    const UpdateEntry *findUpdate(int id) const;

    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};
