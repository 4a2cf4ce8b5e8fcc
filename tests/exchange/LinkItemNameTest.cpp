// Link item names found again in a project, and the description captions.

#include "LinkItemName.h"
#include "SiteItem.h"

#include "CDictVwObj.h"

#include "ShippedProject.h"

namespace {

// Checks how a link item name is turned back into objects of a project, and how such a name is
// built. ParseLinkItemName takes a bare id for a diagram, a D name with an id after its L, or a
// V01H name that gives a site first and then a file or an object. It returns 115 or 142 when it
// finds the target and 0 when not. SiteItemName writes the V01H form and ParseSiteItem reads it
// back, which must also work for keys that contain the name's own delimiters.
class LinkItemNameTest : public ShippedProject
{};

TEST_F(LinkItemNameTest, EveryResultAndMessage)
{
    CDictObj *activity = object(2, QStringLiteral("Order"), 5);
    auto *diagram = new CDictVwObj(m_doc.get(), type(12), QStringLiteral("Orders"));
    CDictObj *site = object(142, QStringLiteral("Web"), 3, QStringLiteral("web<1>"));
    CDictObj *pos = object(1, QStringLiteral("Anna"), 12, QStringLiteral("A-12"));
    const QString act = QString::number(activity->id());
    const QString dia = QString::number(diagram->id());
    // The key is read only up to the first closing bracket, as "web<1", and no site has that key,
    // so the row that uses this part expects "Site not found!".
    const QString sitePart = QStringLiteral("V01HSN3SS<web<1>>");
    // The site key may not hold ">": it ends at the first one.
    site->setKey(QStringLiteral("web1"));
    // Number and key must both fit: the row with SN4 in place of SN3 finds no site although the
    // key web1 is right.
    const QString goodSite = QStringLiteral("V01HSN3SS<web1>");

    // The site is handed out as soon as it is found, so rows that fail later still expect it. A
    // name that breaks off or goes on with an unknown part, such as "XX", gives 0 with an empty
    // message, so failure shows in the result and not in the message.
    const struct
    {
        QString name;
        int result;
        const char *message;
        CObj *object;
        CDictObj *site;
        const char *text;
        const char *file;
    } cases[] = {
        {QString(), 0, "Link not found - Empty object name/id!", nullptr, nullptr, "", ""},
        {dia, 115, "", diagram, nullptr, "", ""},
        {act, 0, "Diagram not Found!", nullptr, nullptr, "", ""},
        {QStringLiteral("0"), 0, "Diagram not Found!", nullptr, nullptr, "", ""},
        {QStringLiteral("x"), 0, "Diagram not Found!", nullptr, nullptr, "", ""},
        {QStringLiteral("Dany textL") + act, 115, "", activity, nullptr, "", ""},
        {QStringLiteral("DnoId"), 0, "Link not found - no identification present!", nullptr,
         nullptr, "", ""},
        {QStringLiteral("DL999999"), 0, "ObjectIdentification not Found!", nullptr, nullptr, "",
         ""},
        {goodSite + QStringLiteral("Fsub/page one.htm"), 142, "", nullptr, site, "",
         "sub/page one.htm"},
        {goodSite + QStringLiteral("F"), 0, "HTML-File not found!", nullptr, site, "", ""},
        {sitePart + QStringLiteral("Fa.htm"), 0, "Site not found!", nullptr, nullptr, "", ""},
        {QStringLiteral("V01HSN4SS<web1>Fa.htm"), 0, "Site not found!", nullptr, nullptr, "", ""},
        {goodSite + QStringLiteral("DTposT<_LD>DN12DS<A-12>"), 142, "", pos, site, "_LD", ""},
        {goodSite + QStringLiteral("DTPOST<>DN12DS<A-13>"), 0, "Object not found!", nullptr, site,
         "", ""},
        {goodSite + QStringLiteral("DTPOST<>DN13DS<A-12>"), 0, "Object not found!", nullptr, site,
         "", ""},
        {goodSite + QStringLiteral("DTPOST<>DN12"), 0, "", nullptr, site, "", ""},
        {goodSite + QStringLiteral("DTPOST<>DN12DS<A-12"), 0, "", nullptr, site, "", ""},
        {goodSite + QStringLiteral("XX"), 0, "", nullptr, site, "", ""},
        {QStringLiteral("V01HSN3<web1>"), 0, "", nullptr, nullptr, "", ""},
        {QStringLiteral("V01HSN3SSweb1"), 0, "", nullptr, nullptr, "", ""},
    };
    for (const auto &c : cases) {
        QString message;
        // The out values start fresh for each row, so nothing left from the row before can pass
        // for a result.
        CDictObj *foundSite = nullptr;
        CObj *found = nullptr;
        QString text;
        QString file;
        EXPECT_EQ(
            ParseLinkItemName(m_doc.get(), c.name, &message, &foundSite, &found, &text, &file),
            c.result)
            << c.name.toStdString();
        EXPECT_EQ(message, QLatin1String(c.message)) << c.name.toStdString();
        EXPECT_EQ(found, c.object) << c.name.toStdString();
        EXPECT_EQ(foundSite, c.site) << c.name.toStdString();
        EXPECT_EQ(text, QLatin1String(c.text)) << c.name.toStdString();
        EXPECT_EQ(file, QLatin1String(c.file)) << c.name.toStdString();
    }
    // Out pointers may be left out.
    EXPECT_EQ(ParseLinkItemName(m_doc.get(), dia, nullptr, nullptr, nullptr, nullptr, nullptr),
              115);
}

// Names built for a site's pages find the same page again, whatever the keys
// hold.
TEST_F(LinkItemNameTest, SiteItemNamesRoundTripWithAnyKey)
{
    CDictObj *site = object(142, QStringLiteral("Intranet"), 3, QStringLiteral("Intranet"));
    CDictObj *sales = object(2, QStringLiteral("Sales"), 12, QStringLiteral("Sales"));
    // Type code, number and key go between fixed letters: ACT, 12 and Sales give
    // DTACTT<>DN12DS<Sales>. An empty suffix still leaves its pair of brackets.
    EXPECT_EQ(SiteItemName({site, sales, QString(), QString()}),
              QStringLiteral("V01HSN3SS<Intranet>DTACTT<>DN12DS<Sales>"));
    EXPECT_EQ(SiteItemName({site, nullptr, QString(), QStringLiteral("index.htm")}),
              QStringLiteral("V01HSN3SS<Intranet>Findex.htm"));

    // Both keys hold a raw closing bracket and text that looks like a percent escape. The name
    // must keep the two apart, or the key read back would differ and the lookup would fail.
    site->setKey(QStringLiteral("in>tra%3Enet"));
    sales->setKey(QStringLiteral("a>b>%25"));
    const SiteItem items[] = {{site, sales, QStringLiteral("DN"), QString()},
                              {site, sales, QString(), QString()},
                              {site, nullptr, QString(), QStringLiteral("a>b.htm")}};
    for (const SiteItem &item : items) {
        const QString name = SiteItemName(item);
        SiteItem found;
        QString message;
        // Fatal, since comparing the fields of an item that was not found would tell nothing.
        ASSERT_TRUE(ParseSiteItem(m_doc.get(), name, &found, &message))
            << name.toStdString() << " " << message.toStdString();
        EXPECT_EQ(found.site, item.site);
        EXPECT_EQ(found.obj, item.obj);
        EXPECT_EQ(found.suffix, item.suffix);
        EXPECT_EQ(found.fileName, item.fileName);
    }
    // A key changed since the link was made no longer finds the page.
    const QString name = SiteItemName(items[0]);
    // The object's number is still 12, yet the lookup fails: the key held in the name must match
    // the object's present key as well.
    sales->setKey(QStringLiteral("other"));
    SiteItem found;
    QString message;
    EXPECT_FALSE(ParseSiteItem(m_doc.get(), name, &found, &message));
    EXPECT_EQ(message, QStringLiteral("Object not found!"));
}

TEST_F(LinkItemNameTest, DescriptionCaptions)
{
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(LoadDescriptionNames(),
              (QStringList{"Long description", "Instruction", "Remarks", "Documents"}));
}

} // namespace
