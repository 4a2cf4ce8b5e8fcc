/*
 * Checks where the program looks for its files: the home folder derived from the module path, the
 * folder for each numbered kind, and the search for a file within one kind. The folders are held
 * in static state that the setters fill, so tests that set them end with reset() to keep the
 * values from reaching later tests. Most paths are plain text, but tests that depend on the disk
 * use a temporary folder.
 */
#include "ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramFoldersTest, HomeFolderDropsOneKnownLastFolder)
{
    // The file name goes first, then at most one known build folder. "/opt/App/bin/debug/..."
    // loses "debug" and keeps "bin", while "/bin/..." is left with the root.
    const struct
    {
        const char *module;
        const char *home;
    } cases[] = {
        {"/opt/Prog/bin/kalvenorium", "/opt/Prog"},
        {"/opt/Prog/kalvenorium", "/opt/Prog"},
        {"/opt/App/Release/kalvenorium", "/opt/App"},       // any case, the rest keeps its case
        {"/opt/App/bin/debug/kalvenorium", "/opt/App/bin"}, // only one is dropped
        {"/opt/cabin/kalvenorium", "/opt/cabin"},           // "bin" must be a whole folder
        {"/bin/kalvenorium", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(ProgramFolders::homeFromModule(QLatin1String(c.module)), QLatin1String(c.home));
    }
}

TEST(ProgramFoldersTest, FolderKindsJoinWithSlash)
{
    // The trailing slash must not be doubled in the joined paths below.
    ProgramFolders::setHome(QStringLiteral("/opt/k/"));
    ProgramFolders::setDictionary(QStringLiteral("/d"));
    ProgramFolders::setTemplates(QStringLiteral("/t"));
    ProgramFolders::setProjects(QStringLiteral("/p"));
    EXPECT_EQ(ProgramFolders::folder(1), QStringLiteral("/opt/k/bin"));
    EXPECT_EQ(ProgramFolders::folder(2), QStringLiteral("/opt/k/htmlhelp"));
    EXPECT_EQ(ProgramFolders::folder(3), QStringLiteral("/t"));
    // Scratch files and logs belong to the user, never to the shared home.
    EXPECT_EQ(ProgramFolders::folder(6),
              QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                  + QStringLiteral("/temp"));
    // Kind 8 is a language folder below the templates: "en" by default and for 1, "nl" for 2.
    EXPECT_EQ(ProgramFolders::folder(8), QStringLiteral("/t/en"));
    EXPECT_EQ(ProgramFolders::folder(8, 1), QStringLiteral("/t/en"));
    EXPECT_EQ(ProgramFolders::folder(8, 2), QStringLiteral("/t/nl"));
    EXPECT_EQ(ProgramFolders::folder(9), QStringLiteral("/d"));
    // Kinds 5 and 7 have no folder, which is an empty text even with every setter used.
    EXPECT_EQ(ProgramFolders::folder(5), QString());
    EXPECT_EQ(ProgramFolders::folder(7), QString());
    // The data files lie in a home the user may write (the build tree's).
    QTemporaryDir writable;
    ASSERT_TRUE(writable.isValid());
    ProgramFolders::setHome(writable.path() + QLatin1Char('/'));
    EXPECT_EQ(ProgramFolders::folder(4), writable.path() + QStringLiteral("/datafile"));
    ProgramFolders::reset();
}

TEST(ProgramFoldersTest, FindFileInFolderStaysInsideTheFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("bin")));
    // An empty file will do, since the search asks only whether it exists.
    QFile inside(home.filePath(QStringLiteral("bin/DictMsg.en")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    // This file does exist, so the later refusal of "../secret" must come from the ".." and not
    // from a missing file.
    QFile outside(home.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ProgramFolders::setHome(home.path());

    QString path;
    EXPECT_TRUE(FindFileInFolder(1, QStringLiteral("DictMsg.en"), &path));
    EXPECT_EQ(path, home.path() + QStringLiteral("/bin/DictMsg.en"));
    EXPECT_FALSE(FindFileInFolder(1, QStringLiteral("help.zun"), &path));
    // The path is filled in on a miss too, so the caller can tell where the file was expected.
    EXPECT_EQ(path, home.path() + QStringLiteral("/bin/help.zun"));
    EXPECT_FALSE(FindFileInFolder(1, QStringLiteral("../secret"), &path));
    EXPECT_FALSE(FindFileInFolder(7, QStringLiteral("DictMsg.en"), &path)); // no such kind
    ProgramFolders::reset();
}
