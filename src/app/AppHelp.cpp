/*
 * Looks up the installed help service afresh on every request.
 */
#include "AppHelp.h"

#include "HelpService.h"

void AppHelp::WinHelp(uint32_t data, unsigned command)
{
    if (HelpService *help = HelpService::installed())
        help->WinHelp(data, command);
}
