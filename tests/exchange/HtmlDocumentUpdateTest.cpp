// Own elements of a page brought up to date from the model: a changed value
// rewrites just its element, an unchanged one stays byte for byte, elements
// that name nothing are left alone, and the page's undo takes it all back.

#include "HtmlDocument.h"
#include "HtmlDocumentUpdate.h"

#include "ShippedProject.h"

namespace {

class HtmlDocumentUpdateTest : public ShippedProject
{
protected:
    static QString text(const HtmlDocument &page) { return QString::fromUtf8(page.toBytes()); }
};

TEST_F(HtmlDocumentUpdateTest, ChangedValuesRewriteTheirElementsOnly)
{
    CDictObj *anna = object(1, QStringLiteral("Anna"), 7);
    keyByText(anna->type(), false);
    // Up to date, though the model's markup writes the quotes as entities.
    CDictObj *bert = object(1, QStringLiteral("Bert \"B\" O'Neil"), 8);
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
        "<html><head><title>t</title></head><body>\n"
        "<!-- kept -->\n"
        "<p><zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"7\" aname=\"a1\">Old "
        "name</zun:atr></p>\n"
        "<p><zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"8\">Bert \"B\" "
        "O'Neil</zun:atr></p>\n"
        "<p><zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"99\">Nobody</zun:atr></p>\n"
        "<p><zun:atr atrtype=\"name\" objtype=\"UHI\" extid_num=\"1\">A relation "
        "type</zun:atr></p>\n"
        "<p><zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"7\">Second of "
        "Anna</zun:atr></p>\n"
        "</body></html>\n");
    ASSERT_NE(page, nullptr);
    const QString before = text(*page);
    const QList<HtmlElement> own = page->tags(QStringLiteral("atr"));
    ASSERT_EQ(own.size(), 5);
    const QString bertBefore = own[1].outerHtml();

    QString error;
    ASSERT_TRUE(UpdateDocumentTags(m_doc.get(), *page, QString(), nullptr, &error))
        << qPrintable(error);
    const QString after = text(*page);
    const QList<HtmlElement> now = page->tags(QStringLiteral("atr"));
    ASSERT_EQ(now.size(), 5);
    EXPECT_EQ(now[0].innerText(), QStringLiteral("Anna"));
    EXPECT_EQ(now[0].attribute(QStringLiteral("aname")), QStringLiteral("a1"));
    EXPECT_EQ(now[4].innerText(), QStringLiteral("Anna")); // both elements of one object
    EXPECT_EQ(now[1].outerHtml(), bertBefore);             // unchanged, byte for byte
    EXPECT_EQ(now[1].node(), own[1].node());               // and not replaced
    EXPECT_EQ(now[2].innerText(), QStringLiteral("Nobody"));
    EXPECT_EQ(now[3].innerText(), QStringLiteral("A relation type"));
    EXPECT_TRUE(after.contains(QStringLiteral("<!-- kept -->")));
    EXPECT_TRUE(after.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC")));
    EXPECT_EQ(page->undoUnitCount(), 1); // the whole update is one step

    // Nothing left to change: a second update touches nothing.
    const int units = page->undoUnitCount();
    ASSERT_TRUE(UpdateDocumentTags(m_doc.get(), *page, QString(), nullptr, &error));
    EXPECT_EQ(page->undoUnitCount(), units);
    EXPECT_EQ(text(*page), after);

    page->undoTo(0);
    EXPECT_EQ(text(*page), before);
    (void)bert;
}

TEST_F(HtmlDocumentUpdateTest, APageWithoutOwnElementsIsUpToDate)
{
    std::unique_ptr<HtmlDocument> page =
        HtmlDocument::fromBytes("<html><body><p>plain</p></body></html>");
    ASSERT_NE(page, nullptr);
    const QByteArray before = page->toBytes();
    QString error;
    EXPECT_TRUE(UpdateDocumentTags(m_doc.get(), *page, QString(), nullptr, &error));
    EXPECT_EQ(page->toBytes(), before);
    EXPECT_EQ(page->undoUnitCount(), 0);
}
} // namespace
