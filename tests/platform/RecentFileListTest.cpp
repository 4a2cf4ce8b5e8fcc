/*
 * Drives a three-entry list through adding, removing, saving and reading back through a second
 * list that shares its settings section, then checks menu captions.
 */
#include "RecentFileList.h"

#include <gtest/gtest.h>

namespace {

TEST(RecentFileListTest, NewestFirstWithoutDoublesAndKeptInTheSettings)
{
    RecentFileList list(3, "Recent Test");
    for (const char *path : {"/p/a.prj", "/p/b.prj", "/p/c.prj", "/p/./a.prj", "/p/d.prj"})
        list.add(QString::fromLatin1(path));
    // The list goes c, b, a; then "/p/./a.prj" is recognised as a.prj and moves to the front;
    // d.prj pushes out b.prj.
    EXPECT_EQ(list.files(), QStringList({"/p/d.prj", "/p/a.prj", "/p/c.prj"}));
    list.add("/p/A.prj"); // another file on Linux
    EXPECT_EQ(list.files(), QStringList({"/p/A.prj", "/p/d.prj", "/p/a.prj"}));
    EXPECT_EQ(list.menuText(0), "&1 /p/A.prj");

    list.writeList();
    RecentFileList read(3, "Recent Test");
    read.readList();
    EXPECT_EQ(read.files(), list.files());

    // A shorter list leaves no stale entries behind.
    read.remove(0);
    // Index 5 is past the end and changes nothing.
    read.remove(5);
    read.writeList();
    list.readList();
    EXPECT_EQ(list.files(), QStringList({"/p/d.prj", "/p/a.prj"}));
}

TEST(RecentFileListTest, MenuTextDoublesAmpersands)
{
    RecentFileList list;
    list.add("/p/R&D.prj");
    EXPECT_EQ(list.menuText(0), "&1 /p/R&&D.prj");
    EXPECT_TRUE(list.menuText(1).isEmpty());
}

} // namespace
