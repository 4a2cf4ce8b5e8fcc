#include "WholeNewFile.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// A new file appears whole, with the permissions a named file would get and
// nothing else beside it; an existing file is left as it was; a file that
// cannot be made leaves nothing behind.
TEST(WholeNewFileTest, ANewFileAppearsWholeAndAnExistingOneIsLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    const QByteArray bytes = QByteArray(300000, 'p') + "end";
    QString error;
    const WholeNewFile result = WriteWholeNewFile(path, bytes, &error);
    if (result == WholeNewFile::Unsupported)
        GTEST_SKIP() << "the file system here makes no files without a name";
    ASSERT_EQ(result, WholeNewFile::Written) << error.toStdString();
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
    EXPECT_NE(WriteWholeNewFile(nowhere, bytes, &error), WholeNewFile::Written);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});
}
