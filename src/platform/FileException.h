#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class QFileDevice;

// Raised by the platform's file-level code when the operating system refuses a
// file operation. Carries the framework's cause numbers, the file's name and the
// system's own error text, which is what the user is shown.
class FileException : public std::exception
{
public:
    enum Cause {
        None = 0,
        Generic = 1,
        FileNotFound = 2,
        BadPath = 3,
        TooManyOpenFiles = 4,
        AccessDenied = 5,
        InvalidFile = 6,
        RemoveCurrentDir = 7,
        DirectoryFull = 8,
        BadSeek = 9,
        HardIO = 10,
        SharingViolation = 11,
        LockViolation = 12,
        DiskFull = 13,
        EndOfFile = 14,
    };

    FileException(int cause, const QString &fileName, const QString &errorText);

    // From a Qt file's last error (its errorString() is the text).
    static FileException fromDevice(const QFileDevice &file);
    // From a C errno value (strerror is the text).
    static FileException fromErrno(int error, const QString &fileName);

    int cause() const { return m_cause; }
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &errorText() const { return m_errorText; }

    const char *what() const noexcept override;

private:
    int m_cause;
    QString m_fileName;
    QString m_errorText;
    QByteArray m_what;
};
