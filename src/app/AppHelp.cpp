#include "AppHelp.h"

namespace {
AppHelp::Handler &handler()
{
    static AppHelp::Handler h;
    return h;
}
} // namespace

void AppHelp::setHandler(Handler h)
{
    handler() = std::move(h);
}

void AppHelp::WinHelp(uint32_t data, unsigned command)
{
    if (handler())
        handler()(data, command);
}
