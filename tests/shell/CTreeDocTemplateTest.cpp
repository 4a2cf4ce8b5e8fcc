/*
 * Checks that the tree template claims a path by its .prj ending in either letter case, using
 * factories that return null.
 */
#include "CTreeDocTemplate.h"

#include <Document.h>

#include <gtest/gtest.h>

TEST(CTreeDocTemplateTest, OffersItselfOnlyForProjectFiles)
{
    CTreeDocTemplate tree([] { return std::unique_ptr<Document>(); }, [] { return nullptr; },
                          [] { return nullptr; });
    Document *match = nullptr;
    EXPECT_EQ(tree.MatchDocType(QStringLiteral("/x/a.prj"), &match), DocTemplate::yesAttemptNative);
    EXPECT_EQ(tree.MatchDocType(QStringLiteral("/x/a.PRJ"), &match), DocTemplate::yesAttemptNative);
    EXPECT_EQ(tree.MatchDocType(QStringLiteral("/x/a.htm"), &match), DocTemplate::noAttempt);
    // The .prj belongs to the folder here; the file itself has no extension, so the path is not
    // claimed.
    EXPECT_EQ(tree.MatchDocType(QStringLiteral("/x.prj/a"), &match), DocTemplate::noAttempt);
    EXPECT_EQ(tree.GetDocString(DocTemplate::FilterExt), QStringLiteral(".prj"));
    EXPECT_EQ(tree.resourceId(), 123);
}
