#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;
class QIODevice;

// Reading a user's file whole, with a bound: a file that never ends (a
// device, a pipe, a file still growing) or one larger than what its reader
// can hold is refused once it passes the limit, instead of filling memory.
// The file is read a piece at a time, and `stop` (when given) is asked
// between the pieces.
enum class BoundedRead {
    Whole,
    Unreadable, // the device failed; its error text says why
    TooLarge,   // more than the limit: nothing is kept
    Stopped,    // `stop` answered true: nothing is kept
};

BoundedRead ReadBounded(QIODevice &device, qint64 limit, QByteArray *bytes,
                        const std::function<bool()> &stop = {});

// Opens `file` (its name set) for reading as QFile::open does, except that a
// named pipe nobody writes to does not hold the open: it reads as empty, or
// is refused by a reader that takes only files it can see the end of.
bool OpenForReading(QFile &file);

// Opens and reads the file at `path`. Anything but Whole leaves a reason in
// *error: the system's text, or "it is larger than N MB." naming the limit.
BoundedRead ReadFileBounded(const QString &path, qint64 limit, QByteArray *bytes,
                            QString *error = nullptr);

// A limit in bytes as the user reads it: "8 MB", "512 KB".
QString ByteLimitText(qint64 limit);
