/*
 * Maps archive failure causes to user texts and keeps the chosen text as UTF-8 from construction
 * on, so that reporting an error later needs no conversion.
 */
#include "ArchiveException.h"

ArchiveException::ArchiveException(int cause, const QString &fileName)
    : m_cause(cause), m_fileName(fileName), m_what(causeText(cause).toUtf8())
{}

QString ArchiveException::causeText(int cause)
{
    switch (cause) {
    case ReadOnly:
        return QStringLiteral("Tried to write into an archive opened for loading!");
    case EndOfFile:
        return QStringLiteral("Reached end of file while reading an object!");
    case WriteOnly:
        return QStringLiteral("Tried to read from an archive opened for storing!");
    case BadIndex:
        return QStringLiteral("Invalid file format!");
    case BadClass:
        return QStringLiteral("Tried to read an object into an object of the wrong type!");
    case BadSchema:
        return QStringLiteral("Tried to read an object with a different version of the class!");
    // Causes 0 and 1 land here, as does a number outside the enum, so the text is never empty.
    default:
        return QStringLiteral("Unexpected file format.");
    }
}

const char *ArchiveException::what() const noexcept
{
    // The pointer is into m_what and lasts only as long as this exception object.
    return m_what.constData();
}
