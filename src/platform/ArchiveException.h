#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised by Archive when a stream cannot be read or written as asked. The cause
// numbers are the framework's, so the texts shown for them keep their meaning.
class ArchiveException : public std::exception
{
public:
    enum Cause {
        None = 0,
        Generic = 1,
        ReadOnly = 2, // written into an archive opened for loading
        EndOfFile = 3,
        WriteOnly = 4, // read from an archive opened for storing
        BadIndex = 5,  // bad tag or reference: "Invalid file format!"
        BadClass = 6,
        BadSchema = 7,
    };

    explicit ArchiveException(int cause = Generic, const QString &fileName = QString());

    int cause() const { return m_cause; }
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // The text of this exception's cause (see causeText).
    QString text() const { return causeText(m_cause); }
    // The user's text for a cause: the framework's for causes 2 to 7, a generic
    // text for any other.
    static QString causeText(int cause);

    const char *what() const noexcept override;

private:
    int m_cause;
    QString m_fileName;
    QByteArray m_what;
};
