// The GENERATOR stamp of edited pages, and style sheets and scripts pointed
// at their files again when these moved inside the site.

#include "HtmlDocument.h"
#include "HtmlGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs UpdateGenerator over small pages parsed in memory and reads the resulting attributes back
// from the same document. The stamp cases pass empty folders and no site, so they compare nothing
// but meta contents, which the helper here gathers from every meta element whatever its name. The
// relinking cases need a real folder tree on disk, since the outcome depends on which files exist,
// and they compare the page's references with and without a site. RelinkFile is then called
// directly on single references, which it rewrites in place.
QStringList generators(const HtmlDocument &doc)
{
    QStringList out;
    for (const HtmlElement &meta : doc.tags(QStringLiteral("meta")))
        out << meta.attribute(QStringLiteral("content"));
    return out;
}

TEST(HtmlGeneratorTest, StampsOwnAndEditorGeneratorsOnly)
{
    const struct
    {
        const char *metas;
        QStringList after;
    } cases[] = {
        {"<meta name=\"GENERATOR\" content=\"MSHTML 11.00.9600\">", {"Kalvenorium v3.5.0.0"}},
        {"<meta name=\"generator\" content=\"kalvenorium v3.4.0.0\">", {"Kalvenorium v3.5.0.0"}},
        {"<meta name=\"Generator\" content=\"OtherTool 2.0\">", {"OtherTool 2.0"}},
        // Another tool's first: the program's second one is updated.
        {"<meta name=\"GENERATOR\" content=\"OtherTool\"><meta name=\"GENERATOR\" content=\"MSHTML "
         "6\">",
         {"OtherTool", "Kalvenorium v3.5.0.0"}},
        // Only the first of the program's own is stamped.
        {"<meta name=\"GENERATOR\" content=\"MSHTML 6\"><meta name=\"GENERATOR\" content=\"MSHTML "
         "7\">",
         {"Kalvenorium v3.5.0.0", "MSHTML 7"}},
        {"<meta name=\"author\" content=\"MSHTML\">", {"MSHTML"}},
    };
    for (const auto &c : cases) {
        std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
            QByteArray("<html><head>") + c.metas + "</head><body></body></html>");
        ASSERT_NE(doc, nullptr);
        UpdateGenerator(*doc, QString(), QString(), false);
        EXPECT_EQ(generators(*doc), c.after) << c.metas;
    }
}

TEST(HtmlGeneratorTest, MovedStyleSheetsAndScriptsAreFoundAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    for (const char *folder : {"pages", "styles", "old/styles", "js files"})
        ASSERT_TRUE(QDir(root).mkpath(QLatin1String(folder)));
    for (const char *file :
         {"styles/site.css", "old/styles/site.css", "pages/here.css", "js files/app.js"}) {
        // Opening for writing creates an empty file, and the destructor closes it at the end of
        // the pass. Contents play no part in the expected results.
        QFile f(QDir(root).filePath(QLatin1String(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray page = "<html><head>"
                            "<link rel=\"stylesheet\" href=\"css/site.css\">"
                            "<link rel=\"STYLESHEET\" href=\"here.css\">"
                            "<link rel=\"icon\" href=\"site.css\">"
                            "<script src=\"http://example.com/app.js\"></script>"
                            "<script src=\"lib/app.js\"></script>"
                            "<script src=\"lib/gone.js\"></script>"
                            "</head><body></body></html>";
    const QString docDir = QDir(root).filePath(QStringLiteral("pages"));

    for (bool hasSite : {false, true}) {
        // Parsed afresh for each pass, because the update edits the document it is given.
        std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(page);
        ASSERT_NE(doc, nullptr);
        UpdateGenerator(*doc, root, docDir, hasSite);
        QStringList refs;
        for (const HtmlElement &link : doc->tags(QStringLiteral("link")))
            refs << link.attribute(QStringLiteral("href"));
        for (const HtmlElement &script : doc->tags(QStringLiteral("script")))
            refs << script.attribute(QStringLiteral("src"));
        // With a site, css/site.css is missing beside the page but exists in two folders, and
        // styles wins over old/styles. The blank in "js files" comes out as %20. The icon link,
        // the web address, here.css next to the page and the nowhere existing gone.js stay as
        // written.
        const QStringList expected =
            hasSite
                ? QStringList{"../styles/site.css",
                              "here.css",
                              "site.css",
                              "http://example.com/app.js",
                              "../js%20files/app.js",
                              "lib/gone.js"}
                : QStringList{"css/site.css", "here.css",   "site.css", "http://example.com/app.js",
                              "lib/app.js",   "lib/gone.js"};
        EXPECT_EQ(refs, expected) << hasSite;
    }

    QString ref;
    // An empty reference is refused.
    EXPECT_FALSE(RelinkFile(root, docDir, ref));
    ref = QStringLiteral("file:///nowhere/site.css");
    // A full file address that leads nowhere is still found again by its file name.
    EXPECT_TRUE(RelinkFile(root, docDir, ref));
    EXPECT_EQ(ref, QStringLiteral("../styles/site.css"));
}

} // namespace
