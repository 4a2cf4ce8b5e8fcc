#pragma once

#include "SaveFile.h"

#include <QString>

// A disk on which every save fails at its commit with the reason given, while
// this lives (tests run as root, where permissions stop nothing).
class FailingDisk : public CommitFault
{
public:
    explicit FailingDisk(const QString &reason)
        : m_reason(reason), m_previous(CommitFault::installed())
    {
        CommitFault::install(this);
    }
    ~FailingDisk() override { CommitFault::install(m_previous); }
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;

    QString commitFault(const QString &) override { return m_reason; }

private:
    QString m_reason;
    CommitFault *m_previous;
};
