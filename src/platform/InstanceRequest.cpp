#include "InstanceRequest.h"

#include <QDataStream>
#include <QIODevice>

namespace {
const QString RequestPrefix = QStringLiteral("open\n");
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;
} // namespace

namespace InstanceRequest {

QByteArray encode(const QString &filePath)
{
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << (RequestPrefix + filePath);
    return block;
}

Decoded decode(QIODevice *device)
{
    // The string's length comes first: a message longer than any request is
    // refused before its bytes are waited for (the stream would hold them
    // all, up to 4 GB, while a peer sends them).
    const QByteArray head = device->peek(4);
    if (head.size() < 4)
        return {};
    const quint32 length = quint32(uint8_t(head[0])) << 24 | quint32(uint8_t(head[1])) << 16
                           | quint32(uint8_t(head[2])) << 8 | quint32(uint8_t(head[3]));
    if (length != 0xFFFFFFFFu && length > quint32(MaxBytes - 4))
        return {Decoded::TooLong, QString()};
    QDataStream in(device);
    in.setVersion(StreamVersion);
    in.startTransaction();
    QString message;
    in >> message;
    if (!in.commitTransaction()) {
        // Past the end: the rest is still to come. Else the bytes cannot be
        // a string (an odd length), and they are taken as such.
        return in.status() == QDataStream::ReadPastEnd ? Decoded{}
                                                       : Decoded{Decoded::NotRequest, QString()};
    }
    if (!message.startsWith(RequestPrefix))
        return {Decoded::NotRequest, QString()};
    return {Decoded::Open, message.mid(RequestPrefix.size())};
}

} // namespace InstanceRequest
