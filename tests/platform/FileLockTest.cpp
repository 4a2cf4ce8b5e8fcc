#include "CompoundFile.h"
#include "CompoundFileWriter.h"
#include "FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The other running instance: this test program started once more with
// KALV_LOCK_HELPER set to "hold:<path>" (lock, report, wait for stdin to close,
// release) or "die:<path>" (lock, report, exit without releasing, as a crash
// would). It acts before main(), so no test runs in it.
const bool g_helperRan = [] {
    const QByteArray request = qgetenv("KALV_LOCK_HELPER");
    if (request.isEmpty())
        return false;
    const bool die = request.startsWith("die:");
    const QString path = QString::fromLocal8Bit(request.mid(request.indexOf(':') + 1));
    auto *lock = new FileLock(path); // released explicitly below, or never
    std::fputs(lock->tryLock() ? "locked\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (die)
        ::_exit(0);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    delete lock;
    ::_exit(0);
}();

class FileLockTest : public ::testing::Test
{
protected:
    void TearDown() override { m_dir.setAutoRemove(!HasFailure()); }

    // Starts the helper instance and waits until it reports.
    QByteArray startHelper(QProcess &helper, const char *mode, const QString &path)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALV_LOCK_HELPER"),
                   QString::fromLatin1(mode) + QLatin1Char(':') + path);
        helper.setProcessEnvironment(env);
        helper.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!helper.waitForStarted(60000))
            return {};
        while (!helper.canReadLine() && helper.waitForReadyRead(60000)) {
        }
        return helper.readLine().trimmed();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileLockTest, LockHeldByAnotherProcessIsSeen)
{
    ASSERT_FALSE(g_helperRan);
    const QString project = path(QStringLiteral("Project.prj"));
    {
        CompoundFileWriter writer(project);
        ASSERT_TRUE(writer.open());
        writer.writeStream(QStringLiteral("Contents"), "x");
        ASSERT_TRUE(writer.commit());
    }

    QProcess helper;
    ASSERT_EQ(startHelper(helper, "hold", project), QByteArray("locked"));

    FileLock mine(project);
    QString error;
    EXPECT_TRUE(FileLock::isHeld(project));
    EXPECT_FALSE(mine.tryLock(&error));
    EXPECT_EQ(mine.failure(), FileLock::Failure::HeldByOther);
    EXPECT_TRUE(error.contains(QString::number(helper.processId()))) << error.toStdString();

    // The project opens read-only only.
    CompoundFile compound;
    EXPECT_FALSE(compound.open(project, CompoundFile::ReadWrite));
    EXPECT_EQ(compound.failure(), CompoundFile::Failure::Locked);
    EXPECT_TRUE(compound.open(project, CompoundFile::ReadOnly));

    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_FALSE(FileLock::isHeld(project));
    EXPECT_TRUE(mine.tryLock(&error)) << error.toStdString();
    EXPECT_TRUE(compound.open(project, CompoundFile::ReadOnly));

    // And the other way round: while we hold it, the other instance is refused.
    QProcess second;
    EXPECT_EQ(startHelper(second, "hold", project), QByteArray("refused"));
    second.closeWriteChannel();
    second.waitForFinished(10000);

    mine.unlock();
    EXPECT_FALSE(QFile::exists(FileLock::lockFilePath(project)));
}

TEST_F(FileLockTest, StaleLockOfDeadProcessIsTakenOver)
{
    const QString project = path(QStringLiteral("Project.prj"));
    QProcess helper;
    ASSERT_EQ(startHelper(helper, "die", project), QByteArray("locked"));
    ASSERT_TRUE(helper.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(FileLock::lockFilePath(project)));

    FileLock mine(project);
    QString error;
    EXPECT_TRUE(mine.tryLock(&error)) << error.toStdString();
    EXPECT_TRUE(mine.isLocked());
    // The lock file is made whole under its name, with nothing left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral(".Project.prj.lock")});
    QFile lockFile(FileLock::lockFilePath(project));
    ASSERT_TRUE(lockFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lockFile.readAll().startsWith(QByteArray::number(qint64(::getpid())) + '\n'));
}

TEST_F(FileLockTest, SecondLockInOneProcessIsRefused)
{
    const QString project = path(QStringLiteral("Project.prj"));
    FileLock first(project);
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.tryLock()); // taking it again is harmless

    FileLock second(project);
    EXPECT_FALSE(second.tryLock());
    EXPECT_EQ(second.failure(), FileLock::Failure::HeldByOther);

    first.unlock();
    EXPECT_TRUE(second.tryLock());

    FileLock nowhere(path(QStringLiteral("missing/Project.prj")));
    EXPECT_FALSE(nowhere.tryLock());
    EXPECT_EQ(nowhere.failure(), FileLock::Failure::CannotCreate);
}
