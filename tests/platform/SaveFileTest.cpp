/*
 * Checks that a save goes to the target only on commit, so the old file survives anything short of
 * it. The fixture puts a file with known contents into a temporary folder before each test. The
 * tests then open a SaveFile on it, write, and either commit or end in some other way. Afterwards
 * they compare the target's contents and the folder's listing.
 */
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // A failed test leaves its folder on disk, so that the files can be looked at.
    void TearDown() override { m_dir.setAutoRemove(!HasFailure()); }

    QString target() const { return m_dir.filePath(QStringLiteral("User.dic")); }
    QStringList filesInFolder() const
    {
        // Hidden files are listed too, so a leftover temporary file with a dot name would show up.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SaveFileTest, CommitReplacesTheTargetAndKeepsItsPermissions)
{
    // Set to something particular before the save, so the check at the end can tell kept
    // permissions from default ones.
    ASSERT_TRUE(
        QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    SaveFile file(target());
    QString error;
    ASSERT_TRUE(file.open(&error)) << error.toStdString();
    EXPECT_TRUE(file.write("new "));
    EXPECT_EQ(file.device()->write("contents"), 8); // as an Archive would write
    // Until the commit, the old file is what others see.
    EXPECT_EQ(readFile(target()), QByteArray("old contents"));

    ASSERT_TRUE(file.commit(&error)) << error.toStdString();
    EXPECT_EQ(readFile(target()), QByteArray("new contents"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("User.dic")});
    // QFile::permissions also reports the current user's own rights as separate flags; the mask
    // leaves just the owner, group and other bits to compare.
    const QFile::Permissions unixBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target()) & unixBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// Every way a save can end short of its commit leaves the old file as it was and
// no temporary file behind.
TEST_F(SaveFileTest, UnfinishedOrFailedSavesLeaveTheOldFile)
{
    {
        // Neither committed nor rolled back: leaving the scope has to discard what was written.
        SaveFile abandoned(target());
        ASSERT_TRUE(abandoned.open());
        abandoned.write("half");
    }
    {
        SaveFile rolledBack(target());
        ASSERT_TRUE(rolledBack.open());
        rolledBack.write("half");
        rolledBack.rollback();
        EXPECT_FALSE(rolledBack.commit());
    }
    {
        SaveFile failed(target());
        ASSERT_TRUE(failed.open());
        failed.write("half");
        failed.setError(QStringLiteral("the picture could not be encoded"));
        // Once an error is set, writes are refused and the commit fails with that same message.
        EXPECT_FALSE(failed.write("more"));
        QString error;
        EXPECT_FALSE(failed.commit(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("could not be encoded"))) << error.toStdString();
    }
    EXPECT_EQ(readFile(target()), QByteArray("old contents"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("User.dic")});
}

TEST_F(SaveFileTest, UnwritableTargetsFailWithAMessage)
{
    // Two targets that cannot be opened: one in a folder that does not exist, and one that is
    // itself a folder.
    for (const QString &bad : {m_dir.filePath(QStringLiteral("missing/User.dic")), m_dir.path()}) {
        SaveFile file(bad);
        QString error;
        EXPECT_FALSE(file.open(&error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(file.write("x"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.handle(), -1);
    }
}
