#pragma once

#include <InstalledService.h>

#include <cstdint>

// The program's help pages, asked from every layer (AppHelp::WinHelp): the
// shell implements it and installs it at start-up; without one a help
// request does nothing.
class HelpService : public InstalledService<HelpService>
{
public:
    virtual ~HelpService() = default;
    // Shows the help page of a request (AppHelp::Command and its data).
    virtual void WinHelp(uint32_t data, unsigned command) = 0;
};
