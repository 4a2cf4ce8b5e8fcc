/*
 * Copies, moves, renames and deletes real files inside a fresh QTemporaryDir and checks the
 * outcome by reading the disk again. Each test has its own folder, and later steps rest on the
 * state that earlier ones left there, so their order matters. Questions to the user go to a
 * ScriptedPrompt, which supplies the answers and records the boxes shown.
 */
#include "ShellFileOp.h"

#include "ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// ASSERT_TRUE returns only from this helper, so a failed open marks the test as failed but the
// caller runs on. The QFile closes on return, which hands over the bytes before the next operation
// reads them.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which would give
    // empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(ShellFileOpTest, CopiesFoldersWholeAndRenamesInTheirOwnFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString site = dir.filePath(QStringLiteral("site"));
    writeFile(site + QStringLiteral("/html_gen/a.htm"), "a");
    writeFile(site + QStringLiteral("/img_gen/b.gif"), "b");

    // Into another folder: the same name.
    const QString target = dir.filePath(QStringLiteral("copies"));
    ASSERT_TRUE(ShellFileOp(FileOp::Copy, {site}, target));
    EXPECT_EQ(readFile(target + QStringLiteral("/site/html_gen/a.htm")), "a");
    EXPECT_EQ(readFile(target + QStringLiteral("/site/img_gen/b.gif")), "b");

    // Into its own folder: a new name each time, nothing overwritten.
    ASSERT_TRUE(ShellFileOp(FileOp::Copy, {site}, dir.path()));
    // The name "site (copy)" was taken by the call before, so this one has to go on to "site (copy
    // 2)".
    ASSERT_TRUE(ShellFileOp(FileOp::Copy, {site}, dir.path()));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("site (copy)/html_gen/a.htm"))), "a");
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("site (copy 2)/img_gen/b.gif"))), "b");

    const QString file = dir.filePath(QStringLiteral("p.prj"));
    writeFile(file, "p");
    // For a file the addition goes before the suffix, so the copy still ends in .prj.
    ASSERT_TRUE(ShellFileOp(FileOp::Copy, {file}, dir.path()));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("p (copy).prj"))), "p");
}

TEST(ShellFileOpTest, ReplacesAnExistingTargetOnlyWhenTheUserAgrees)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("a/x.txt"));
    const QString target = dir.filePath(QStringLiteral("b/x.txt"));
    writeFile(source, "new");
    writeFile(target, "old");

    ScriptedPrompt prompt;
    // The answers are used in order: No for the first copy, Yes for the second. A refusal is not
    // an error, so the first call returns true with the old text still in place.
    prompt.boxAnswers = {MsgBox::IdNo, MsgBox::IdYes};
    ASSERT_TRUE(ShellFileOp(FileOp::Copy, {source}, dir.filePath(QStringLiteral("b"))));
    EXPECT_EQ(readFile(target), "old");
    ASSERT_TRUE(ShellFileOp(FileOp::Copy, {source}, dir.filePath(QStringLiteral("b"))));
    EXPECT_EQ(readFile(target), "new");
    ASSERT_EQ(prompt.boxes.size(), 2);
    EXPECT_TRUE(prompt.boxes.at(0).text.contains(target));
}

TEST(ShellFileOpTest, MovesRenamesAndDeletesToTheTrash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    writeFile(a, "a");
    ASSERT_TRUE(ShellFileOp(FileOp::Move, {a}, dir.filePath(QStringLiteral("sub"))));
    EXPECT_FALSE(QFileInfo::exists(a));
    const QString moved = dir.filePath(QStringLiteral("sub/a.txt"));
    EXPECT_EQ(readFile(moved), "a");

    const QString renamed = dir.filePath(QStringLiteral("sub/b.txt"));
    ASSERT_TRUE(ShellFileOp(FileOp::Rename, {moved}, renamed));
    EXPECT_EQ(readFile(renamed), "a");
    // The rename freed this path. Filling it again gives the next call a valid source, so its
    // failure comes from the existing target.
    writeFile(moved, "c");
    QString error;
    EXPECT_FALSE(ShellFileOp(FileOp::Rename, {moved}, renamed, &error)); // never over a file
    EXPECT_EQ(readFile(renamed), "a");
    EXPECT_FALSE(error.isEmpty());

    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash/files");
    // The listing below needs this folder. Its pattern b*.txt leaves room for a name that was
    // changed to avoid one already in the trash.
    ASSERT_TRUE(QDir().mkpath(trash));
    ASSERT_TRUE(ShellFileOp(FileOp::Delete, {renamed, moved}, QString(), &error))
        << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(moved));
    // It can be undone: the file lies in the trash.
    EXPECT_FALSE(QDir(trash).entryList({QStringLiteral("b*.txt")}, QDir::Files).isEmpty());

    EXPECT_FALSE(
        ShellFileOp(FileOp::Move, {dir.filePath(QStringLiteral("none"))}, dir.path(), &error));
}
