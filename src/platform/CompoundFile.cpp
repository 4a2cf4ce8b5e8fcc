/*
 * Opens a compound file in steps, from cheap checks on the path to the library's parsing, and
 * turns the first failure into a code and a sentence for the user. For read-write it takes the
 * file lock before it looks at the content, and holds it until close(). On success the root
 * storage carries the parsed file, and isOpen() follows from it. Opening again first closes what
 * was open, so a failed open leaves nothing open.
 */
#include "CompoundFile.h"

#include "FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gsf/gsf.h>

namespace {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

} // namespace

CompoundFile::CompoundFile() = default;

CompoundFile::~CompoundFile()
{
    close();
}

bool CompoundFile::hasSignature(const QString &path)
{
    QFile file(path);
    // A file shorter than eight bytes gives a shorter array, which compares unequal.
    return file.open(QIODevice::ReadOnly) && file.read(8) == QByteArray(kSignature, 8);
}

bool CompoundFile::open(const QString &path, OpenMode mode, QString *errorMessage)
{
    close();
    CompoundStorage::initLibrary();
    m_failure = Failure::None;
    const QString shown = QDir::toNativeSeparators(path);
    // Drops the lock as well, so a failed read-write open does not keep others out.
    auto fail = [&](Failure failure, const QString &text) {
        m_failure = failure;
        m_lock.reset();
        if (errorMessage)
            *errorMessage = text;
        return false;
    };

    const QFileInfo info(path);
    if (!info.exists())
        return fail(Failure::NotFound, QStringLiteral("\"%1\" does not exist.").arg(shown));
    if (!info.isFile())
        return fail(Failure::NotCompoundFile, QStringLiteral("\"%1\" is not a file.").arg(shown));
    if (!info.isReadable())
        return fail(Failure::AccessDenied, QStringLiteral("\"%1\" cannot be read.").arg(shown));

    if (mode == ReadWrite) {
        if (!info.isWritable())
            return fail(Failure::AccessDenied, QStringLiteral("\"%1\" is read-only.").arg(shown));
        m_lock = std::make_unique<FileLock>(path);
        QString lockError;
        if (!m_lock->tryLock(&lockError)) {
            // The lock's failure is read while the arguments are built, before fail() destroys the
            // lock.
            return fail(m_lock->failure() == FileLock::Failure::HeldByOther ? Failure::Locked
                                                                            : Failure::AccessDenied,
                        lockError);
        }
    }

    // What a reader finds wrong, said as a user would say it: the library's
    // own words name its structures.
    if (info.size() == 0)
        return fail(Failure::NotCompoundFile, QStringLiteral("\"%1\" is empty.").arg(shown));
    if (!hasSignature(path)) {
        return fail(Failure::NotCompoundFile,
                    QStringLiteral("\"%1\" is not a project file, or its beginning is damaged.")
                        .arg(shown));
    }

    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!input) {
        const QString reason = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        return fail(Failure::AccessDenied,
                    QStringLiteral("\"%1\" cannot be opened: %2").arg(shown, reason));
    }
    // Read before the input's reference is given up below; the root storage is given it as the
    // size of the whole file.
    const qint64 size = gsf_input_size(input);
    GsfInfile *infile = gsf_infile_msole_new(input, &error);
    g_object_unref(input); // the compound file keeps its own reference
    if (!infile) {
        if (error)
            g_error_free(error);
        return fail(Failure::NotCompoundFile,
                    QStringLiteral("\"%1\" is damaged: the table of its contents cannot be read "
                                   "(the file may have been cut short).")
                        .arg(shown));
    }
    m_root = CompoundStorage(infile, path, size);
    m_path = path;
    m_mode = mode;
    return true;
}

void CompoundFile::close()
{
    // m_failure is left as it was, so the reason for a failed open can still be read after
    // closing.
    m_root = CompoundStorage();
    m_lock.reset();
    m_path.clear();
    m_mode = ReadOnly;
}
