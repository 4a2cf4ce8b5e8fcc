#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// A size line of the process's /proc status ("VmRSS:", "VmSize:") in bytes,
// -1 where the system does not say.
inline qint64 processStatusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong()
                   * 1024;
    }
    return -1;
}

// The process's resident memory in bytes (VmRSS).
inline qint64 residentBytes()
{
    return processStatusBytes("VmRSS:");
}

// What the process has mapped, resident or not, in bytes (VmSize).
inline qint64 mappedBytes()
{
    return processStatusBytes("VmSize:");
}
