#pragma once

#include "HelpService.h"

#include <QList>

#include <cstdint>
#include <functional>

// The help service for tests: keeps every help request. Installs itself
// while it lives (and puts back what was installed before).
class RecordedHelp : public HelpService
{
public:
    RecordedHelp() : m_previous(HelpService::installed()) { HelpService::install(this); }
    ~RecordedHelp() override { HelpService::install(m_previous); }
    RecordedHelp(const RecordedHelp &) = delete;
    RecordedHelp &operator=(const RecordedHelp &) = delete;

    struct Call
    {
        uint32_t data;
        unsigned command;
        bool operator==(const Call &) const = default;
    };
    QList<Call> calls;
    // Also run at each request, to see the state it is made in.
    std::function<void(uint32_t data, unsigned command)> observe;

    void WinHelp(uint32_t data, unsigned command) override
    {
        calls.append({data, command});
        if (observe)
            observe(data, command);
    }

private:
    HelpService *m_previous;
};
