/*
 * Checks where a file chooser opens for a reference field, which file filter it offers for a kind
 * of field, and how the folder of the last choice is kept. The start folder is worked out from the
 * field's text, the page's folder and the remembered folder, so a table of these covers it.
 * Remembering needs no object: what is stored under a project and a kind of field is asked for
 * again with the same two keys.
 */
#include <HtmlBrowseFile.h>

#include <gtest/gtest.h>

TEST(HtmlBrowseFileTest, TheChooserOpensWhereTheReferencePointsOrWhereTheLastChoiceWas)
{
    // An empty field and the word UNDEFINED both count as no reference; only then does the
    // remembered folder matter, or the page's folder if that is empty too. Otherwise the file name
    // is cut off and the rest resolved: ../img%20old/x.gif from /s/pages gives "/s/img old", with
    // the escape decoded.
    const struct
    {
        const char *field;
        const char *remembered;
        const char *expected;
    } cases[] = {
        {"", "", "/s/pages"},
        {"UNDEFINED", "/s/pics", "/s/pics"},
        {"x.gif", "/s/pics", "/s/pages"},
        {"img/x.gif", "/s/pics", "/s/pages/img"},
        {"../img%20old/x.gif", "", "/s/img old"},
        {"file:///tmp/some%20dir/x.gif", "", "/tmp/some dir"},
        {"/abs/dir/x.gif", "", "/abs/dir"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlBrowseFile::StartFolder(QString::fromLatin1(c.field),
                                              QStringLiteral("/s/pages"),
                                              QString::fromLatin1(c.remembered)),
                  QString::fromLatin1(c.expected))
            << c.field;

    EXPECT_TRUE(HtmlBrowseFile::Filter(HtmlBrowseFile::PictureField).startsWith("GIF and JPEG"));
    EXPECT_TRUE(HtmlBrowseFile::Filter(HtmlBrowseFile::LinkField).startsWith("HTML files"));
    EXPECT_EQ(HtmlBrowseFile::Filter(0), QStringLiteral("All files (*)"));

    // Pictures and the rest are remembered apart, per project.
    HtmlBrowseFile::Remember(QStringLiteral("/p/a.prj"), HtmlBrowseFile::PictureField,
                             QStringLiteral("/s/pics"));
    EXPECT_EQ(HtmlBrowseFile::Remembered(QStringLiteral("/p/a.prj"), HtmlBrowseFile::PictureField),
              QStringLiteral("/s/pics"));
    EXPECT_TRUE(HtmlBrowseFile::Remembered(QStringLiteral("/p/a.prj"), HtmlBrowseFile::LinkField)
                    .isEmpty());
    EXPECT_TRUE(HtmlBrowseFile::Remembered(QStringLiteral("/p/b.prj"), HtmlBrowseFile::PictureField)
                    .isEmpty());
}
