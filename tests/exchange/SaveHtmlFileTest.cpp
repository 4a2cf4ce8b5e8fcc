// Writing an edited page back over its file: no backup is left, a failed write
// leaves the old file whole, and a missing file is refused with its path.

#include "SaveHtmlFile.h"

#include "FailingDisk.h"
#include "HtmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SaveHtmlFileTest, SavesInPlaceAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("site.v2")));
    const QString page = dir.filePath(QStringLiteral("site.v2/page.htm"));
    const QString other = dir.filePath(QStringLiteral("site.v2/page.bck"));
    write(page, "old");
    write(other, "someone else's");

    QString error;
    ASSERT_TRUE(SaveHtmlFile(page, "new \xc3\xa9", &error)) << error.toStdString();
    EXPECT_EQ(read(page), QByteArray("new \xc3\xa9"));
    EXPECT_EQ(read(other), QByteArray("someone else's")); // an unrelated file is not touched
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("site.v2"))).entryList(QDir::Files).size(), 2);

    // A write that fails on the way leaves the old text.
    {
        FailingDisk disk(QStringLiteral("disk full"));
        EXPECT_FALSE(SaveHtmlFile(page, "newer", &error));
    }
    EXPECT_TRUE(error.contains(QStringLiteral("disk full")));
    EXPECT_TRUE(error.endsWith(QStringLiteral(" (%1)").arg(page)));
    EXPECT_EQ(read(page), QByteArray("new \xc3\xa9"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("site.v2"))).entryList(QDir::Files).size(), 2);

    // A file that is not there, and a name without extension (the folder's
    // dot does not count).
    const QString missing = dir.filePath(QStringLiteral("site.v2/none.htm"));
    EXPECT_FALSE(SaveHtmlFile(missing, "x", &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral(" (%1)").arg(missing))) << error.toStdString();
    EXPECT_GT(error.size(), missing.size() + 3); // the system's text comes first
    EXPECT_EQ(read(missing), QByteArray("(missing)"));
    const QString bare = dir.filePath(QStringLiteral("site.v2/README"));
    write(bare, "r");
    EXPECT_FALSE(SaveHtmlFile(bare, "x", &error));
    EXPECT_EQ(error, QStringLiteral("Save Failed! - 1"));
    EXPECT_EQ(read(bare), QByteArray("r"));
}

} // namespace

// A page written back from its tree: unchanged, its bytes stay as they were
// (tags in capitals, CR LF line ends); changed, every line ends as most of
// the file's lines did.
TEST(SaveHtmlFileTest, APageKeepsItsBytesUnchangedAndItsLineEndsChanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *what;
        QByteArray original;
        QByteArray lineEnd;
    } cases[] = {
        {"CR LF", "<HTML>\r\n<BODY>\r\n<P ID=\"a\">One</P>\r\n<P>Two</P>\r\n</BODY>\r\n</HTML>\r\n",
         "\r\n"},
        {"LF", "<HTML>\n<BODY>\n<P ID=\"a\">One</P>\n<P>Two</P>\n</BODY>\n</HTML>\n", "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        write(path, c.original);
        std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(c.original);
        ASSERT_NE(page, nullptr);
        QString error;
        ASSERT_TRUE(SaveHtmlPage(path, *page, &error)) << error.toStdString();
        EXPECT_EQ(read(path), c.original);

        page->tags(QStringLiteral("p"))
            .first()
            .setAttribute(QStringLiteral("class"), QStringLiteral("x"));
        ASSERT_TRUE(SaveHtmlPage(path, *page, &error)) << error.toStdString();
        const QByteArray saved = read(path);
        EXPECT_TRUE(saved.contains("class=\"x\"")) << saved.toStdString();
        QByteArray rest = saved;
        rest.replace(c.lineEnd, "");
        EXPECT_FALSE(rest.contains('\n')) << saved.toStdString();
        EXPECT_FALSE(rest.contains('\r')) << saved.toStdString();
        EXPECT_GE(saved.count(c.lineEnd), 5) << saved.toStdString();
    }
}
