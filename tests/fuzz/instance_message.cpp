// What another process of the user writes to the running program's
// single-instance socket, arriving in pieces (the first byte sets their
// size): each message is read as it completes, a request's path taken, what
// is longer than a request refused before it is waited for. A path handed
// over by a later start comes through unchanged.

#include "FuzzSupport.h"

#include "InstanceRequest.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0];
    const QByteArray input = Fuzz::bytes(data + 1, size - 1);
    QByteArray arrived;
    QBuffer socket(&arrived);
    socket.open(QIODevice::ReadOnly);
    for (qsizetype at = 0; at < input.size(); at += piece) {
        arrived.append(input.mid(at, piece));
        for (;;) {
            const InstanceRequest::Decoded message = InstanceRequest::decode(&socket);
            if (message.status == InstanceRequest::Decoded::Incomplete)
                break;
            if (message.status == InstanceRequest::Decoded::TooLong)
                return 0; // the connection goes
        }
    }
    // A later start's request of the input as its path.
    const QString path = QString::fromUtf8(input.left(4096));
    QByteArray sent = InstanceRequest::encode(path);
    QBuffer request(&sent);
    request.open(QIODevice::ReadOnly);
    const InstanceRequest::Decoded taken = InstanceRequest::decode(&request);
    if (taken.status != InstanceRequest::Decoded::Open || taken.filePath != path) {
        std::fprintf(stderr, "fuzz: the path \"%s\" did not come through\n", qPrintable(path));
        std::abort();
    }
    return 0;
}
