/*
 * Exercises helpers that create folder chains, read and write integers as little-endian bytes, and
 * format packed version numbers. The folder checks work on a real temporary directory, while the
 * integer checks use in-memory buffers, so each byte can be compared.
 */
#include "FileUtil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

TEST(FileUtil, MakeDirsCreatesEveryMissingFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();

    // The result is 0 or an errno value. The closing slash matters: it makes c a folder to create
    // rather than a file name.
    EXPECT_EQ(MakeDirs(root + QStringLiteral("/a/b/c/")), 0);
    EXPECT_TRUE(QDir(root + QStringLiteral("/a/b/c")).exists());

    // The part after the last "/" is a file name and is not created.
    EXPECT_EQ(MakeDirs(root + QStringLiteral("/x/y/file.txt")), 0);
    EXPECT_TRUE(QDir(root + QStringLiteral("/x/y")).exists());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/x/y/file.txt")));

    // Existing folders are fine; a file in the way is the system's error.
    EXPECT_EQ(MakeDirs(root + QStringLiteral("/a/b/c/")), 0);
    QFile blocker(root + QStringLiteral("/f"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Here f is a plain file, so z cannot be created below it.
    EXPECT_EQ(MakeDirs(root + QStringLiteral("/f/z/")), ENOTDIR);

    // Without a slash the whole text is a file name, and there is nothing to create.
    EXPECT_EQ(MakeDirs(QStringLiteral("nofolder")), 0);
}

TEST(FileUtil, ReadFileInt)
{
    struct Case
    {
        QByteArray bytes;
        int n;
        int32_t value;
    };
    const Case cases[] = {
        {QByteArray("\x01\x00\x00\x00", 4), 4, 1},
        {QByteArray("\x78\x56\x34\x12", 4), 4, 0x12345678},
        {QByteArray("\xFF\xFF\xFF\xFF", 4), 4, -1},
        {QByteArray("\x34\x12\x99\x99", 4), 2, 0x1234},
        {QByteArray("\x01\x02", 2), 4, 0x0201}, // what could be read
        {QByteArray(), 4, 0},
    };
    for (const Case &c : cases) {
        QByteArray data = c.bytes;
        QBuffer buffer(&data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // The first byte is the lowest: 34 12 read with n = 2 gives 0x1234 and ignores the 99s.
        // Four FF bytes fill the sign bit too and give -1.
        EXPECT_EQ(ReadFileInt(&buffer, c.n), c.value) << c.bytes.toHex().constData();
    }
}

TEST(FileUtil, WriteFileIntWritesLittleEndian)
{
    QByteArray data;
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    ASSERT_TRUE(WriteFileInt(&buffer, 0x12345678u));
    EXPECT_EQ(data, QByteArray("\x78\x56\x34\x12", 4));
    // The write left the position at 4, the end of the data; without the seek the read would find
    // nothing.
    buffer.seek(0);
    EXPECT_EQ(ReadFileInt(&buffer, 4), 0x12345678);

    QBuffer readOnly(&data);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(WriteFileInt(&readOnly, 1));
}

TEST(FileUtil, VersionToString)
{
    // The digits are split from the right as three, two, two and the rest: 30512345 is 3, 05, 12
    // and 345, shown without leading zeros.
    EXPECT_EQ(VersionToString(30400001), QStringLiteral("3.4.0.1"));
    EXPECT_EQ(VersionToString(30500000), QStringLiteral("3.5.0.0"));
    EXPECT_EQ(VersionToString(30512345), QStringLiteral("3.5.12.345"));
    EXPECT_EQ(VersionToString(123456789), QStringLiteral("12.34.56.789"));
}
