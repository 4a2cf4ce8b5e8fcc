// Writing an edited page back over its file: no backup is left, a failed write
// leaves the old file whole, and a missing file is refused with its path.

#include "SaveHtmlFile.h"

#include "FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SaveHtmlFileTest, SavesInPlaceAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("site.v2")));
    const QString page = dir.filePath(QStringLiteral("site.v2/page.htm"));
    const QString other = dir.filePath(QStringLiteral("site.v2/page.bck"));
    write(page, "old");
    write(other, "someone else's");

    QString error;
    ASSERT_TRUE(SaveHtmlFile(page, "new \xc3\xa9", &error)) << error.toStdString();
    EXPECT_EQ(read(page), QByteArray("new \xc3\xa9"));
    EXPECT_EQ(read(other), QByteArray("someone else's")); // an unrelated file is not touched
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("site.v2"))).entryList(QDir::Files).size(), 2);

    // A write that fails on the way leaves the old text.
    {
        FailingDisk disk(QStringLiteral("disk full"));
        EXPECT_FALSE(SaveHtmlFile(page, "newer", &error));
    }
    EXPECT_TRUE(error.contains(QStringLiteral("disk full")));
    EXPECT_TRUE(error.endsWith(QStringLiteral(" (%1)").arg(page)));
    EXPECT_EQ(read(page), QByteArray("new \xc3\xa9"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("site.v2"))).entryList(QDir::Files).size(), 2);

    // A file that is not there, and a name without extension (the folder's
    // dot does not count).
    const QString missing = dir.filePath(QStringLiteral("site.v2/none.htm"));
    EXPECT_FALSE(SaveHtmlFile(missing, "x", &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral(" (%1)").arg(missing))) << error.toStdString();
    EXPECT_GT(error.size(), missing.size() + 3); // the system's text comes first
    EXPECT_EQ(read(missing), QByteArray("(missing)"));
    const QString bare = dir.filePath(QStringLiteral("site.v2/README"));
    write(bare, "r");
    EXPECT_FALSE(SaveHtmlFile(bare, "x", &error));
    EXPECT_EQ(error, QStringLiteral("Save Failed! - 1"));
    EXPECT_EQ(read(bare), QByteArray("r"));
}

} // namespace
