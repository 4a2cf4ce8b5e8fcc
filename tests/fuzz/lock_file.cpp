// A project's lock file as another process (or a crash) left it: read when
// the project is opened, taken over when stale, and the lock files other
// processes were still writing beside it judged and removed when dead.

#include "FuzzSupport.h"

#include "FileLock.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString folder = Fuzz::scratchDir() + QStringLiteral("/lock");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/p.prj");
    if (!Fuzz::writeFile(target, QByteArray("project"))
        || !Fuzz::writeFile(FileLock::lockFilePath(target), bytes)
        // One being written by a process that ended (no process has id 1 of
        // ours), under the name the lock's own writer gives it.
        || !Fuzz::writeFile(folder + QStringLiteral("/.q.prj.lock.1.new"), bytes))
        return 0;
    FileLock::isHeld(target);
    FileLock lock(target);
    QString error;
    if (lock.tryLock(&error))
        FileLock::takeDeadHolderSince(target);
    lock.unlock();
    return 0;
}
