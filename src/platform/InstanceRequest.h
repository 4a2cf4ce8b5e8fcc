#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// What a later start of the program hands the running one over the
// single-instance socket: one Qt data stream string, "open", a line break
// and the file's absolute path (no path: only bring the window to the
// front). Any process of the user may write to that socket, so what comes
// is read as data from outside: a path is all a request can hold.
namespace InstanceRequest {

// The most bytes a request takes on the socket: a path of the longest kind
// Linux allows (4096 bytes, UTF-16 here) and the length before it, with room.
constexpr qint64 MaxBytes = 4 + 2 * 8192;

QByteArray encode(const QString &filePath);

struct Decoded
{
    enum Status {
        Incomplete, // more is to come: read again when it has
        Open,       // a request: filePath is the file, or empty
        NotRequest, // a whole message, but not a request
        TooLong     // more than a request can be: the connection goes
    };
    Status status = Incomplete;
    QString filePath;
};

// Reads one message from what the device holds; the device is left where it
// was while the message is incomplete.
Decoded decode(QIODevice *device);

} // namespace InstanceRequest
