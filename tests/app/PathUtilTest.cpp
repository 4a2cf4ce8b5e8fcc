/*
 * Checks the string functions for paths and URLs: splitting, cutting the scheme, joining, and
 * turning paths into relative or absolute ones. They work on text alone, so the folders named in
 * the tables need not exist. Slash and backslash both count as separators, and drive letters are
 * covered next to rooted paths. Several functions change the path in place, so each row starts
 * from a fresh string. The last test ties two of them together: a path made relative and then
 * absolute must come back unchanged.
 */
#include "PathUtil.h"

#include <gtest/gtest.h>

TEST(PathUtil, SplitPath)
{
    struct Case
    {
        const char *path, *folder, *name;
    };
    const Case cases[] = {
        {"", "", ""},
        {"a/b/c.htm#top", "a/b", "c.htm"},
        {"c:/x/y.htm?q=1#z", "c:/x", "y.htm"},
        {"c:\\x\\y.htm?q=1#z", "c:\\x", "y.htm"},
        {"a/b.htm?x=#1/2", "a", "b.htm"},                // the query goes first, with its "/"
        {"c:\\site/img/a.gif", "c:\\site/img", "a.gif"}, // either separator cuts
        {"name.htm", "", "name.htm"},
        {"/x.htm", "/", "x.htm"}, // the root stays a folder
        {"a/b/", "a/b", ""},
    };
    for (const Case &c : cases) {
        // Both results start as "old", so a row that expects an empty text fails if the function
        // leaves it untouched.
        QString folder = QStringLiteral("old");
        QString name = QStringLiteral("old");
        SplitPath(QString::fromUtf8(c.path), &folder, &name);
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.path;
    }
}

TEST(PathUtil, CutUrlScheme)
{
    struct Case
    {
        const char *in, *scheme, *rest;
    };
    // A scheme needs two separators after its colon, so "mailto:" and the drive "c:" are not cut.
    // It comes back in lower case. A third slash goes when a drive letter follows, but stays as
    // the root in "/home/u/y.htm".
    const Case cases[] = {
        {"FILE:///c:/x/y.htm", "file", "c:/x/y.htm"},
        {"file:///home/u/y.htm", "file", "/home/u/y.htm"},
        {"http://host/p.htm", "http", "host/p.htm"},
        {"file:\\\\\\c:\\x", "file", "c:\\x"},
        {"res:\\\\x.htm", "res", "x.htm"},
        {"c:/x/y.htm", "", "c:/x/y.htm"},
        {"mailto:x@y", "", "mailto:x@y"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        QString path = QString::fromUtf8(c.in);
        EXPECT_EQ(CutUrlScheme(&path), QString::fromUtf8(c.scheme)) << c.in;
        EXPECT_EQ(path, QString::fromUtf8(c.rest)) << c.in;
    }
}

TEST(PathUtil, StrStartsWith)
{
    // An empty start matches a text that has characters, but not an empty text.
    EXPECT_FALSE(StrStartsWith(QString(), QString(), true));
    EXPECT_TRUE(StrStartsWith(QStringLiteral("abc"), QString(), true));
    EXPECT_FALSE(StrStartsWith(QStringLiteral("ab"), QStringLiteral("abc"), false));
    // The last argument makes the comparison case-sensitive: "ABC" starts with "ab" only when it
    // is false.
    EXPECT_TRUE(StrStartsWith(QStringLiteral("ABC"), QStringLiteral("ab"), false));
    EXPECT_FALSE(StrStartsWith(QStringLiteral("ABC"), QStringLiteral("ab"), true));
}

TEST(PathUtil, JoinPath)
{
    struct Case
    {
        const char *first, *second, *sep, *joined;
    };
    // Separators at the seam are dropped from both sides and one is put back, so "/a/" and "/b"
    // give "/a/b". With either side empty none is added. A trailing backslash is dropped even when
    // the separator is "/", and a separator may be longer than one character, as in ", ".
    const Case cases[] = {
        {"", "", "/", ""},          {"c:\\a\\", "\\b", "\\", "c:\\a\\b"},
        {"/a/", "/b", "/", "/a/b"}, {"a", "", "/", "a"},
        {"", "/b", "/", "b"},       {"/", "b", "/", "/b"}, // the root is not a separator to drop
        {"/", "", "/", "/"},        {"c:\\a\\", "b", "/", "c:\\a/b"},
        {"x, ", "y", ", ", "x, y"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JoinPath(QString::fromUtf8(c.first), QString::fromUtf8(c.second),
                           QString::fromUtf8(c.sep)),
                  QString::fromUtf8(c.joined))
            << c.first << " + " << c.second;
    }
}

TEST(PathUtil, MakeRelativePath)
{
    struct Case
    {
        const char *path, *base;
        bool ok;
        const char *result;
    };
    // Folders shared with the base are dropped, and each base folder left over becomes "..". For
    // "/site/img/p.gif" from "/site/pages/sub" the shared part is "/site"; "pages" and "sub"
    // remain, giving "../../img/p.gif". Folder names compare without regard to case. With nothing
    // in common, such as two different drives, the result is false and the path stays as it was;
    // an empty base also leaves it alone but counts as success.
    const Case cases[] = {
        {"/site/a/b.htm", "/site", true, "a/b.htm"},
        {"/site/a/b.htm", "/SITE/", true, "a/b.htm"},
        {"/site/img/p.gif", "/site/pages", true, "../img/p.gif"},
        {"/site/img/p.gif", "/site/pages/sub", true, "../../img/p.gif"},
        {"c:\\site\\img\\p.gif#top", "c:\\site\\pages", true, "../img/p.gif#top"},
        {"c:/x/y.htm", "c:/z", true, "../x/y.htm"},
        {"/siteX/a.htm", "/site", true, "../siteX/a.htm"}, // whole folders only
        {"/home/a/x.htm", "/usr/b", true, "../../home/a/x.htm"},
        {"file:///site/a/b.htm", "/site", true, "a/b.htm"},
        {"/site", "/site", true, ""},
        {"c:/x/y.htm", "d:/z", false, "c:/x/y.htm"},
        {"rel/x.htm", "other", false, "rel/x.htm"},
        {"/a/b.htm", "", true, "/a/b.htm"},
    };
    for (const Case &c : cases) {
        QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(MakeRelativePath(&path, QString::fromUtf8(c.base)), c.ok) << c.path;
        EXPECT_EQ(path, QString::fromUtf8(c.result)) << c.path << " from " << c.base;
    }
}

TEST(PathUtil, MakeAbsolutePath)
{
    struct Case
    {
        const char *path, *base;
        bool file;
        const char *result;
    };
    // In the third row "." is dropped and the two ".." remove "pages" and "site", leaving
    // "/x.htm"; dots after "#" belong to the anchor and stay. A leading slash does not make a path
    // absolute here: "/x.htm" is placed under the base. Only a path with a scheme is left alone.
    const Case cases[] = {
        {"a/b.htm", "/site/pages", false, "/site/pages/a/b.htm"},
        {"../img/p.gif", "/site/pages/", false, "/site/img/p.gif"},
        {"./../../x.htm#a/../b", "/site/pages", false, "/x.htm#a/../b"},
        {"/x.htm", "/site", false, "/site/x.htm"},
        {"..\\img\\p.gif", "c:\\site\\pages", true, "file://c:/site/img/p.gif"},
        {"p.gif", "/site/", true, "file:///site/p.gif"},
        {"../../../x", "/a", false, "/x"}, // no climbing above the root
        {"http://host/x.htm", "/site", true, "http://host/x.htm"},
    };
    for (const Case &c : cases) {
        QString path = QString::fromUtf8(c.path);
        MakeAbsolutePath(&path, QString::fromUtf8(c.base), c.file);
        EXPECT_EQ(path, QString::fromUtf8(c.result)) << c.path << " in " << c.base;
    }
}

TEST(PathUtil, RelativeAndAbsoluteRoundTrip)
{
    const QString base = QStringLiteral("/site/pages/sub");
    // Covers files below the base, beside it and outside it. "/other/x.htm" shares only the root,
    // so it needs three ".." to leave "/site/pages/sub" and three steps back up to return.
    const char *paths[] = {"/site/pages/sub/a.htm", "/site/pages/sub/deep/er/b.htm#anchor",
                           "/site/img/p.gif", "/site/pages/c.htm#top", "/other/x.htm"};
    for (const char *p : paths) {
        QString path = QString::fromUtf8(p);
        ASSERT_TRUE(MakeRelativePath(&path, base)) << p;
        // Makes sure the first step really gave a relative path, so that the way back has
        // something to resolve.
        EXPECT_FALSE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
        MakeAbsolutePath(&path, base, false);
        EXPECT_EQ(path, QString::fromUtf8(p));
    }
}
