/*
 * Holds both ends of the exchange between two starts of the program. A start calls handOver first;
 * only if nobody answers does it call listen and become the instance that serves others. The
 * sender writes one encoded request and waits for a reply, while the listener decodes it, answers
 * and then calls the handler.
 */
#include "SingleInstance.h"

#include <InstanceRequest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// Both are in milliseconds. TransferMs applies twice in handOver, to the writing and to the reply,
// so a start can wait up to about 1000 + 3000 + 3000 = 7000 ms before it gives up.
constexpr int ConnectMs = 1000;
constexpr int TransferMs = 3000;
} // namespace

QString SingleInstance::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("kalvenorium.instance"));
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName)
{}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QString &filePath)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    // The first instance may run in another current folder, where a relative path would name a
    // different file.
    const QString path = filePath.isEmpty() ? QString() : QFileInfo(filePath).absoluteFilePath();
    socket.write(InstanceRequest::encode(path));
    if (!socket.waitForBytesWritten(TransferMs))
        return false;
    // The first instance answers once it has the request, so that this start
    // ends only when the request is safe.
    if (!socket.waitForReadyRead(TransferMs))
        return false;
    socket.readAll();
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    // The server is created once; later calls only report its state and do not try again after a
    // failure.
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    // Must be set before listen() to take effect; it limits access to the socket to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_server->listen(m_serverName))
        return true;
    // A socket left by a program that ended without cleaning up: nobody
    // answered on it (handOver came first), so it may go.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_serverName);
        if (m_server->listen(m_serverName))
            return true;
    }
    return false;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::onNewConnection()
{
    // Several connections may be waiting by the time the signal is handled, so all are taken.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A request may arrive in pieces, so decoding is tried at each arrival until it is
        // complete.
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            const InstanceRequest::Decoded request = InstanceRequest::decode(socket);
            if (request.status == InstanceRequest::Decoded::Incomplete)
                return; // wait for the rest
            if (request.status == InstanceRequest::Decoded::TooLong) {
                // No reply is sent, so the sender's handOver returns false.
                socket->abort();
                return;
            }
            // The reply goes out before the handler runs: opening a file could outlast the
            // sender's 3000 ms wait, and the sender would then take the request as refused.
            socket->write("ok");
            socket->flush();
            if (request.status == InstanceRequest::Decoded::Open && m_handler)
                m_handler(request.filePath);
        });
    }
}
