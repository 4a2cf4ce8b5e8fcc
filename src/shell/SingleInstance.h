#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One running program per user: the first start listens on a local socket;
// a later start hands its file argument (or nothing) to the first one over
// that socket and ends. The first instance then brings its window to the
// front and opens the file, as a double-click on a project would.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The socket of this user's program: in the runtime folder, so that every
    // user (and every test process, with its own runtime folder) has its own.
    static QString defaultServerName();

    explicit SingleInstance(const QString &serverName = defaultServerName(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the request to a running instance: true when one took it (this
    // start then ends). filePath is made absolute against the current folder;
    // empty asks only for the window to come to the front.
    bool handOver(const QString &filePath);
    // Starts listening for later starts. False when the socket cannot be set up
    // (the program then runs without the single-instance check).
    bool listen();
    bool isListening() const;

    // What the first instance does with a request: the absolute file path, or
    // empty for none.
    using Handler = std::function<void(const QString &filePath)>;
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QString &serverName() const { return m_serverName; }

private:
    void onNewConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr; // owned: child
    Handler m_handler;
};
