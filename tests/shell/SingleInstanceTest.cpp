/*
 * Checks how a later start of the program passes its file to the one already running, over a named
 * local socket. The listening side and its handler live on the test's thread, while the callers
 * that need an answer run in a second thread or process, so each test must keep running events
 * here while it waits. Handlers write into local variables, and the tests compare these with the
 * paths handed over. The cases go from bare SingleInstance objects to two whole applications in
 * one process, and last to the built executable.
 */
#include "SingleInstance.h"

#include "CTreeDocTemplate.h"
#include "CZunApp.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <Document.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {
// A full path puts the socket at a place the test knows, so that a file can be planted there; the
// random part keeps runs in parallel apart.
QString uniqueName()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("kalv-test-") + QUuid::createUuid().toString(QUuid::Id128));
}

// A later start runs in its own thread, as it would in its own process: it
// waits for the answer of the first, whose event loop runs here.
template <class F>
bool inOtherThread(F work)
{
    // -1 means still running, so a refusal (0) ends the wait just as a success (1) does.
    std::atomic<int> result{-1};
    std::thread thread([&] { result = work() ? 1 : 0; });
    const bool done = ShellTest::waitFor([&] { return result >= 0; }, 10000);
    // Joined after a time-out too: destroying a joinable std::thread ends the process, and the
    // thread still writes to this frame's variables. Work that finishes only after the 10 s still
    // counts as failed.
    thread.join();
    return done && result == 1;
}
} // namespace

TEST(SingleInstanceTest, ALaterStartHandsItsFileToTheFirst)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    QStringList received;
    first.setHandler([&](const QString &path) { received.append(path); });
    ASSERT_TRUE(first.listen());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.prj"));
    EXPECT_TRUE(inOtherThread([&] { return SingleInstance(name).handOver(file); }));
    // Waits instead of reading at once, so the test does not depend on whether the handler runs
    // before or after the caller has its answer.
    EXPECT_TRUE(ShellTest::waitFor([&] { return received.size() == 1; }));
    // A start without a file still reaches the handler, as an empty path, and so adds a second
    // entry to the list.
    EXPECT_TRUE(inOtherThread([&] { return SingleInstance(name).handOver(QString()); }));
    EXPECT_TRUE(ShellTest::waitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{file, QString()}));
}

// Any process of the user may write to the socket. A message that says it
// is longer than any request is refused at its length, before its bytes are
// waited for (or held); one that is no request is answered and ignored. The
// next start is served as ever.
TEST(SingleInstanceTest, WhatOtherProcessesWriteToTheSocketOpensNothing)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    QStringList received;
    first.setHandler([&](const QString &path) { received.append(path); });
    ASSERT_TRUE(first.listen());

    // A length of nearly 2 GB, the first bytes of it sent.
    const auto answerTo = [&](const QByteArray &message, bool *closed) {
        QByteArray answer;
        EXPECT_TRUE(inOtherThread([&] {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (!socket.waitForConnected(3000))
                return false;
            socket.write(message);
            socket.waitForBytesWritten(3000);
            // An empty answer stands for silence as well as for a closed connection, so closing is
            // reported apart. The state is looked at first because waitForDisconnected() returns
            // false on a socket that is already unconnected.
            if (socket.waitForReadyRead(3000))
                answer = socket.readAll();
            *closed = socket.state() == QLocalSocket::UnconnectedState
                      || socket.waitForDisconnected(3000);
            return true;
        }));
        return answer;
    };
    bool closed = false;
    // Read as a big-endian number the four bytes are 2147483632, but only 65536 bytes follow. A
    // server that waited for the rest would leave the socket open, and closed would stay false.
    EXPECT_EQ(answerTo(QByteArray("\x7f\xff\xff\xf0", 4) + QByteArray(64 * 1024, 'a'), &closed),
              QByteArray());
    EXPECT_TRUE(closed);
    QByteArray other;
    {
        // QDataStream writes a QString as a 32-bit byte count and then UTF-16: these 16 characters
        // become 4 + 32 bytes. The message is thus well formed in its framing and wrong only in
        // its content.
        QDataStream out(&other, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << QStringLiteral("close\n/tmp/x.prj");
    }
    // The answer is "ok" although nothing is opened, so only the empty list below shows that the
    // message was ignored.
    EXPECT_EQ(answerTo(other, &closed), QByteArray("ok"));
    EXPECT_TRUE(received.isEmpty()) << qPrintable(received.join(u','));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.prj"));
    EXPECT_TRUE(inOtherThread([&] { return SingleInstance(name).handOver(file); }));
    EXPECT_TRUE(ShellTest::waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received, QStringList{file});
}

TEST(SingleInstanceTest, RelativeFilesAreMadeAbsoluteByTheLaterStart)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    QString received;
    first.setHandler([&](const QString &path) { received = path; });
    ASSERT_TRUE(first.listen());
    // The thread shares this process's current folder, so the expected path can be worked out
    // here. The file need not exist.
    EXPECT_TRUE(
        inOtherThread([&] { return SingleInstance(name).handOver(QStringLiteral("sub/p.prj")); }));
    EXPECT_TRUE(ShellTest::waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QDir::current().absoluteFilePath(QStringLiteral("sub/p.prj")));
}

TEST(SingleInstanceTest, WithoutAFirstInstanceTheStartGoesOn)
{
    const QString name = uniqueName();
    QElapsedTimer timer;
    timer.start();
    // Called on this thread, as there is no server here whose events would have to run.
    EXPECT_FALSE(SingleInstance(name).handOver(QStringLiteral("/x/p.prj")));
    EXPECT_LT(timer.elapsed(), 3000);

    // A socket file left behind by a program that crashed is taken over.
    ASSERT_TRUE(ShellTest::touch(name));
    // Binding a Unix socket to a path that exists fails, so listen() succeeds only if it deals
    // with the leftover file first.
    SingleInstance first(name);
    EXPECT_TRUE(first.listen());
    EXPECT_TRUE(first.isListening());
}

TEST(SingleInstanceTest, ASecondApplicationEndsAtOnceAndTheFirstOpensItsFile)
{
    ShellTest::clearSettings();
    ScriptedPrompt prompt;
    const QString name = uniqueName();
    CZunApp first;
    first.setInstanceServerName(name);
    ASSERT_TRUE(first.InitInstance({QStringLiteral("kalvenorium")}));

    QTemporaryDir dir;
    {
        ShellTest::ScopedRunner runner(ShellTest::acceptingNewSite());
        ASSERT_NE(first.NewProject(dir.path(), QStringLiteral("p")), nullptr);
    }
    // Closed again so that a document count of 1 further down can only come from the hand-over;
    // p.prj stays on disk.
    first.docManager().CloseAllDocuments();
    ASSERT_TRUE(first.mainTemplate()->documents().isEmpty());
    const QString project = dir.filePath(QStringLiteral("p.prj"));

    bool handedOver = false;
    // A false result alone could also mean a start that failed for another reason; handedOver
    // tells the two apart.
    EXPECT_FALSE(inOtherThread([&] {
        CZunApp second;
        second.setInstanceServerName(name);
        const bool started = second.InitInstance({QStringLiteral("kalvenorium"), project});
        handedOver = second.handedOver();
        second.ExitInstance();
        return started;
    }));
    EXPECT_TRUE(handedOver);
    // The first instance opens the project the later start was given.
    EXPECT_TRUE(ShellTest::waitFor([&] { return first.mainTemplate()->documents().size() == 1; }));
    ASSERT_EQ(first.mainTemplate()->documents().size(), 1);
    EXPECT_TRUE(
        DocManager::samePath(first.mainTemplate()->documents().first()->GetPathName(), project));
    EXPECT_TRUE(prompt.boxes.isEmpty());
    first.ExitInstance();
    ShellTest::clearSettings();
}

TEST(SingleInstanceTest, TheProgramItselfHandsOverAndEnds)
{
    const QString program = TestPaths::binDir() + QStringLiteral("/kalvenorium");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built";
    // The executable works out its server name itself, so the test has to listen under the default
    // one.
    const QString name = SingleInstance::defaultServerName();
    SingleInstance first(name);
    QString received;
    first.setHandler([&](const QString &path) { received = path; });
    ASSERT_TRUE(first.listen());

    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("q.prj"));
    QProcess process;
    process.setProgram(program);
    process.setArguments({project});
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment()); // same runtime folder
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // Runs events while polling: a blocking waitForFinished() would keep this thread from
    // answering the process.
    EXPECT_TRUE(ShellTest::waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(received, project);
}
