// Whether a path lies in a folder, as the site functions decide it: by whole
// components of canonical paths.
#include <SitePaths.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
TEST(SitePathsTest, AFolderHoldsAPathOnlyByWholeComponents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString site = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/pages")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("site2"))));
    ASSERT_TRUE(QFile::link(site, dir.filePath(QStringLiteral("alias"))));
    struct Case
    {
        const char *path;
        const char *folder;
        bool within;
    };
    const Case cases[] = {
        {"site/pages/x.htm", "site", true},
        {"site", "site", true},
        {"site", "site/", true},
        {"site2/x.htm", "site", false}, // a longer name is another folder
        {"site/../site2/x.htm", "site", false},
        {"site2/../site/x.htm", "site", true},
        {"alias/pages/x.htm", "site", true},  // through a symbolic link
        {"site\\pages\\x.htm", "site", true}, // a path written on Windows
        {"site/pages", "site/pages/x.htm", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PathIsWithin(dir.filePath(QLatin1String(c.path)),
                               dir.filePath(QLatin1String(c.folder))),
                  c.within)
            << c.path << " in " << c.folder;
    EXPECT_FALSE(PathIsWithin(QString(), site));
}

TEST(SitePathsTest, OnlyOneFileOrFolderNameIsPlain)
{
    for (const char *name : {"a.htm", "New folder", ".hidden"})
        EXPECT_TRUE(IsPlainFileName(QLatin1String(name))) << name;
    for (const char *name : {"", ".", "..", "a/b", "a\\b", "../x"})
        EXPECT_FALSE(IsPlainFileName(QLatin1String(name))) << name;
}
} // namespace
