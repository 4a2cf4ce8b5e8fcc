#include "GeneratedFile.h"

#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A page written for the first time, then again over itself: each time the
// folder holds the page alone, with the last bytes written. A page that
// cannot be written says why and leaves nothing.
TEST(GeneratedFileTest, PagesAreWrittenAndReplacedWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("obj1.htm"));
    QString error;
    for (const QByteArray &bytes :
         {QByteArray("<html>first</html>"), QByteArray("second"), QByteArray()}) {
        ASSERT_TRUE(WriteGeneratedFile(path, bytes, &error)) << error.toStdString();
        EXPECT_EQ(readBytes(path), bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("obj1.htm")});
    }
    error.clear();
    EXPECT_FALSE(WriteGeneratedFile(dir.filePath(QStringLiteral("gone/obj2.htm")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("obj1.htm")});
}

// A disk that takes only part of a page: a new page leaves nothing behind, a
// page written again stays as it was; either failure says it came after the
// file was opened, and a folder that is not there says it did not.
TEST(GeneratedFileTest, APageTheDiskTakesInPartLeavesNoPartOfItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = dir.filePath(QStringLiteral("kept.htm"));
    QString error;
    ASSERT_TRUE(WriteGeneratedFile(kept, "<html>as it was</html>", &error)) << error.toStdString();
    const QByteArray large = QByteArray(100000, 'p');
    const QString added = dir.filePath(QStringLiteral("added.htm"));
    for (const QString &path : {added, kept}) {
        SCOPED_TRACE(path.toStdString());
        bool opened = false;
        error.clear();
        {
            const FileSizeLimit disk(4096);
            ASSERT_TRUE(disk.isSet());
            EXPECT_FALSE(WriteGeneratedFile(path, large, &error, &opened));
        }
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(opened);
    }
    EXPECT_EQ(readBytes(kept), QByteArray("<html>as it was</html>"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.htm")});
    bool opened = true;
    EXPECT_FALSE(
        WriteGeneratedFile(dir.filePath(QStringLiteral("gone/obj.htm")), "x", &error, &opened));
    EXPECT_FALSE(opened);
}
