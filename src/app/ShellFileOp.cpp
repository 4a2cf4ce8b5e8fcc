/*
 * Carries out one file operation over a list of sources and stops at the first failure, with
 * nothing rolled back. ShellFileOp handles Delete and Rename itself; for Move and Copy it makes
 * the destination folder and hands each source to transfer. That settles the target name, asking
 * the user if need be, and then renames or copies. copyTree and removeTree do the recursive work,
 * also for a move that a plain rename cannot do.
 */
#include "ShellFileOp.h"

#include "PathUtil.h"

#include <Prompt.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Answers false in every case, so a caller can report and leave in one return statement.
static bool fail(QString *errorMessage, const QString &text)
{
    if (errorMessage)
        *errorMessage = text;
    return false;
}

static bool copyTree(const QString &source, const QString &target, QString *errorMessage)
{
    const QFileInfo info(source);
    // Links are not walked into: one that points to a parent folder would make the recursion
    // endless.
    if (info.isSymLink() || !info.isDir()) {
        if (!QFile::copy(source, target))
            return fail(errorMessage,
                        QStringLiteral("Cannot copy '%1' to '%2'!").arg(source, target));
        return true;
    }
    if (!QDir().mkpath(target))
        return fail(errorMessage, QStringLiteral("Cannot create folder '%1'!").arg(target));
    const QDir dir(source);
    // Hidden and system entries must be listed too: a move by copying removes the source
    // afterwards, and whatever was skipped here would be lost.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!copyTree(dir.filePath(entry), JoinPath(target, entry), errorMessage))
            return false;
    }
    return true;
}

static bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link; the folder it points to keeps its contents.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// "name (copy).ext", then "name (copy 2).ext" and on, until a free name is found.
static QString freeCopyName(const QString &folder, const QString &name)
{
    const QFileInfo info(JoinPath(folder, name));
    const bool isDir = info.isDir();
    // Folders have no extension, and a dot at position 0 starts none: ".profile" becomes ".profile
    // (copy)", while "a.tar.gz" becomes "a.tar (copy).gz".
    const qsizetype dot = isDir ? -1 : name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = n == 1
                                      ? QStringLiteral("%1 (copy)%2").arg(base, ext)
                                      : QStringLiteral("%1 (copy %2)%3").arg(base).arg(n).arg(ext);
        const QString path = JoinPath(folder, candidate);
        // exists() follows links and is false for a dangling one, yet its name is taken.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

static bool transfer(FileOp op, const QString &source, const QString &destination,
                     bool renameOnCollision, QString *errorMessage)
{
    const QFileInfo info(source);
    if (!info.exists() && !info.isSymLink())
        return fail(errorMessage, QStringLiteral("'%1' does not exist!").arg(source));
    const QString name = info.fileName();
    QString target = JoinPath(destination, name);
    // Must come before the collision test: a source moved onto itself would otherwise be offered
    // for replacement, and removeTree would delete it.
    if (QDir::cleanPath(info.absoluteFilePath())
        == QDir::cleanPath(QFileInfo(target).absoluteFilePath())) {
        if (op == FileOp::Move)
            return true; // already there
        target = freeCopyName(destination, name);
    } else if (QFileInfo::exists(target)) {
        if (renameOnCollision) {
            target = freeCopyName(destination, name);
        } else {
            const int answer = Prompt::current().messageBox(
                QStringLiteral("'%1' already exists. Replace it?").arg(target),
                MsgBox::YesNo | MsgBox::IconQuestion, 0);
            // Declining counts as success, so the loop in ShellFileOp goes on to the next source;
            // this source stays where it is.
            if (answer != MsgBox::IdYes)
                return true;
            // The old target goes first because QFile::copy and QFile::rename do not overwrite,
            // and a folder would be merged instead of replaced.
            if (!removeTree(target))
                return fail(errorMessage, QStringLiteral("Cannot replace '%1'!").arg(target));
        }
    }
    if (op == FileOp::Copy)
        return copyTree(source, target, errorMessage);
    if (QFile::rename(source, target))
        return true;
    // Another file system: copy, then remove the source.
    if (!copyTree(source, target, errorMessage))
        return false;
    // Reached only after the whole tree was copied; a failed copy leaves the source in place.
    if (!removeTree(source))
        return fail(errorMessage, QStringLiteral("Cannot remove '%1'!").arg(source));
    return true;
}

bool ShellFileOp(FileOp op, const QStringList &sources, const QString &destination,
                 QString *errorMessage)
{
    if (sources.isEmpty())
        return true;
    switch (op) {
    case FileOp::Delete:
        for (const QString &source : sources) {
            if (!QFile::moveToTrash(source))
                return fail(errorMessage,
                            QStringLiteral("Cannot move '%1' to the trash!").arg(source));
        }
        return true;
    case FileOp::Rename:
        if (QFileInfo::exists(destination))
            return fail(errorMessage, QStringLiteral("'%1' already exists!").arg(destination));
        if (!QFile::rename(sources.first(), destination))
            return fail(
                errorMessage,
                QStringLiteral("Cannot rename '%1' to '%2'!").arg(sources.first(), destination));
        return true;
    case FileOp::Move:
    case FileOp::Copy: {
        if (!QFileInfo(destination).isDir() && !QDir().mkpath(destination))
            return fail(errorMessage,
                        QStringLiteral("Cannot create folder '%1'!").arg(destination));
        QString firstFolder;
        SplitPath(sources.first(), &firstFolder, nullptr);
        // Settled once, by the first source, for the whole list: copying "/a/x" and "/b/y" into
        // "/a" gives "y (copy)" without a question if "/a/y" exists.
        const bool renameOnCollision =
            op == FileOp::Copy
            && QDir::cleanPath(QFileInfo(firstFolder).absoluteFilePath())
                   == QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
        for (const QString &source : sources) {
            if (!transfer(op, source, destination, renameOnCollision, errorMessage))
                return false;
        }
        return true;
    }
    }
    return fail(errorMessage, QStringLiteral("Unknown file operation!"));
}
