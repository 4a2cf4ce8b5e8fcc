#include "GeneratedFile.h"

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
