#include "WholeNewFile.h"

#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// A new file is written whole, with the permissions a named file would get and
// nothing else beside it; an existing file is left as it was; a file that
// cannot be made or written whole leaves nothing behind.
TEST(WholeNewFileTest, ANewFileAppearsWholeAndAnExistingOneIsLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    const QByteArray bytes = QByteArray(300000, 'p') + "end";
    QString error;
    ASSERT_EQ(WriteWholeNewFile(path, bytes, &error), WholeNewFile::Written) << error.toStdString();
    EXPECT_EQ(readBytes(path), bytes);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});

    EXPECT_EQ(WriteWholeNewFile(path, "other", &error), WholeNewFile::Exists);
    EXPECT_EQ(readBytes(path), bytes);

    const QString nowhere = dir.filePath(QStringLiteral("no folder/page.htm"));
    EXPECT_EQ(WriteWholeNewFile(nowhere, bytes, &error), WholeNewFile::NotCreated);
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A disk that takes only part of the bytes: the part written goes with
    // the failure.
    const QString cut = dir.filePath(QStringLiteral("cut.htm"));
    {
        const FileSizeLimit disk(4096);
        ASSERT_TRUE(disk.isSet());
        error.clear();
        EXPECT_EQ(WriteWholeNewFile(cut, bytes, &error), WholeNewFile::Failed);
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cut));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});
}
