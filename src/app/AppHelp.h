#pragma once

#include <cstdint>

// The program's help, reached from every layer: dialogs ask for the page of
// their template id, the main window for its contents. The request goes to
// the installed help service (HelpService.h); without one it does nothing.
namespace AppHelp {
// The framework's help commands as the callers pass them.
enum Command : unsigned {
    Context = 1,
    Quit = 2,
    Index = 3,
    HelpOnHelp = 4,
    Finder = 11
};

// The bases of the framework's help contexts: a message box asks for its help
// id above PromptBase, a dialog may ask for its template id above DialogBase,
// both with the command Context.
constexpr uint32_t DialogBase = 0x20000;
constexpr uint32_t PromptBase = 0x30000;

void WinHelp(uint32_t data, unsigned command);
} // namespace AppHelp
