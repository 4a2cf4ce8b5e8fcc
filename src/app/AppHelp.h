#pragma once

#include <cstdint>
#include <functional>

// The program's help, reached from every layer: dialogs ask for the page of
// their template id, the main window for its contents. The application
// installs the handler at start-up; without one, help requests do nothing.
namespace AppHelp {
// The framework's help commands as the callers pass them.
enum Command : unsigned { Context = 1, Quit = 2, Index = 3, HelpOnHelp = 4, Finder = 11 };

using Handler = std::function<void(uint32_t data, unsigned command)>;
void setHandler(Handler handler);
void WinHelp(uint32_t data, unsigned command);
} // namespace AppHelp
