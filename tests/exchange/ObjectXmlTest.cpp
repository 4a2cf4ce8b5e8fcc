// One object as an XML element and as the fields of a page template, and the
// links and page paths between objects.

#include "ObjectLink.h"
#include "ObjectXml.h"

#include "ShippedProject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

// Checks what WriteObjectXml gives for one object, as an XML element or as a list of named fields,
// and the links and page paths by which objects point at one another. PrintTo lets the test
// library show a QString as readable text; it stands outside the unnamed namespace because it is
// looked up by its argument's type. The fixture builds on a shipped project and wraps the call
// once per mode. Page names run through the tests: the type code plus a five-digit number, or plus
// the text key when the type is keyed by text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The helpers fill the same argument structure in two ways: xml with xmlOut for the element, or
// fields for the list. Those that return a value use EXPECT, since a failing ASSERT returns
// without one and compiles only in a void function.
class ObjectXmlTest : public ShippedProject
{
protected:
    // The fields of a type without an object: name to caption.
    static std::map<QString, QString> fieldsOfType(int32_t typeId)
    {
        AttrList list;
        ObjectXmlArgs args;
        // Neither doc nor obj is set: a type alone is enough to get the names and captions of its
        // fields, with the values left empty.
        args.type = FindObjTypeById(typeId);
        args.fields = &list;
        EXPECT_EQ(WriteObjectXml(args), 1);
        std::map<QString, QString> fields;
        for (const AttrListEntry &entry : list) {
            EXPECT_TRUE(entry.value.isEmpty()) << entry.name.toStdString();
            // If a name came twice, the later caption would replace the earlier one.
            fields[entry.name] = entry.caption;
        }
        return fields;
    }
    QString xmlOf(const CDictObj *obj)
    {
        QString xml;
        ObjectXmlArgs args;
        args.doc = m_doc.get();
        args.obj = obj;
        args.type = obj->type();
        args.xml = true;
        args.xmlOut = &xml;
        EXPECT_EQ(WriteObjectXml(args), 1);
        return xml;
    }
    AttrList fieldsOf(const CDictObj *obj, const CDictObj *site = nullptr)
    {
        AttrList list;
        ObjectXmlArgs args;
        args.doc = m_doc.get();
        args.obj = obj;
        args.type = obj->type();
        args.fields = &list;
        // The site may be null. The description fields then stay empty, which
        // RolesAndDescriptionPages checks.
        args.site = site;
        EXPECT_EQ(WriteObjectXml(args), 1);
        return list;
    }
    static QString value(const AttrList &list, const char *name)
    {
        const AttrListEntry *entry = FindListAttr(list, QLatin1String(name));
        // "<absent>" lets a test tell a missing field from one that is there with an empty value.
        return entry ? entry->value : QStringLiteral("<absent>");
    }
    // A failing ASSERT in here ends only this helper; the calling test goes on.
    static void expectWellFormed(const QString &xml)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("type.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The added root is needed because the text may hold several elements side by side, and an
        // XML document has just one at its top. The declared encoding has to agree with toUtf8().
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n" + xml.toUtf8()
                   + "</root>\n");
        file.close();
        QProcess lint;
        lint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
        // Also false when the program could not be started, so the test needs xmllint at this very
        // path.
        ASSERT_TRUE(lint.waitForFinished(20000));
        EXPECT_EQ(lint.exitCode(), 0)
            << lint.readAllStandardError().toStdString() << xml.toStdString();
    }
};

TEST_F(ObjectXmlTest, FieldListsOfTypesWithoutAnObject)
{
    const std::map<QString, QString> activity = fieldsOfType(2);
    const std::map<QString, QString> expected = {{"objextid", "External ID"},
                                                 {"descname", "Name (descriptor)"},
                                                 {"desc_ld", "Long description"},
                                                 {"desc_in", "Instruction"},
                                                 {"desc_rm", "Remarks"},
                                                 {"desc_dn", "Documents"},
                                                 {"actroleinv", "Involved Roles"},
                                                 {"objroots", "Is root of Diagram"},
                                                 {"objdiagrams", "Placed on Diagrams"}};
    for (const auto &[name, caption] : expected) {
        // Fatal, because at() below throws on a name that is not in the map.
        ASSERT_TRUE(activity.count(name)) << name.toStdString();
        EXPECT_EQ(activity.at(name), caption) << name.toStdString();
    }
    // Every shown attribute by its code; none hidden or of the reference kind.
    for (const CAtrType *atr : type(2)->m_atrTypes) {
        const bool shown = !(atr->m_bin & 256) && atr->m_dataType != 7;
        // Works in both directions: a shown attribute that is missing fails, and so does a hidden
        // one that is listed. Field names are the attribute codes in lower case, so the code is
        // lowered before the lookup.
        EXPECT_EQ(activity.count(atr->m_code.toLower()) == 1, shown) << atr->m_code.toStdString();
    }
    // Relation fields of both directions, roles left out; no picture fields.
    EXPECT_TRUE(activity.count("flow_act_actref") && activity.count("flow_act_actisref"));
    EXPECT_FALSE(activity.count("dg_image") || activity.count("diaroot")
                 || activity.count("srcobj"));

    // A flow has two ends, so its type offers source and target fields, and the role and root
    // fields of an activity are left out.
    const std::map<QString, QString> flow = fieldsOfType(34);
    EXPECT_EQ(flow.at("srcobj"), "Source Object");
    EXPECT_EQ(flow.at("trgobj"), "Target Object");
    EXPECT_FALSE(flow.count("actroleinv") || flow.count("objroots"));

    const std::map<QString, QString> diagram = fieldsOfType(12);
    EXPECT_EQ(diagram.at("diaroot"), "Root Object");
    EXPECT_EQ(diagram.at("dg_image"), "Graphic Image");
    // A matrix has a picture but no root object, so the two fields of a diagram do not come as a
    // pair.
    const std::map<QString, QString> matrix = fieldsOfType(150);
    EXPECT_EQ(matrix.at("dg_image"), "Graphic Image");
    EXPECT_FALSE(matrix.count("diaroot"));
}

TEST_F(ObjectXmlTest, HostileNamesAreEscapedInTheElement)
{
    // Holds the five characters that XML has escapes for, a letter outside ASCII, and control
    // character 1. XML 1.0 does not allow that last one even as a reference, so the xmllint run
    // fails if it reaches the output.
    const QString hostile = QStringLiteral("R&D <b> \"q\" 'a' \u00e9\x01");
    CDictObj *unit = object(3, hostile, 3);
    CDictObj *position = object(1, hostile, 1);
    CDictObj *activity = object(2, hostile, 2);
    relation(52, position, activity); // a role: participation
    relation(56, activity, object(2, QStringLiteral("next"), 4));
    set(activity, 61, hostile);

    QString xml;
    for (const CDictObj *obj : {unit, position, activity})
        xml += xmlOf(obj);
    EXPECT_TRUE(xml.contains(QStringLiteral("  <descname>R&amp;D &lt;b&gt;")));
    EXPECT_TRUE(xml.contains(QStringLiteral(" ref_objtype=\"POS\"")));
    // The unit is written first, so its element must open the joined text.
    EXPECT_TRUE(xml.startsWith(QStringLiteral(" <oun>\n")));
    EXPECT_TRUE(xml.contains(QStringLiteral("  <objextid>ACT00002</objextid>\n")));
    expectWellFormed(xml);
}

TEST_F(ObjectXmlTest, PageNamesAndLinksStayInsideTheSite)
{
    CObjType *actType = type(2);
    keyByText(actType, true);
    CDictObj *evil =
        object(2, QStringLiteral("Evil & co"), 5, QStringLiteral("../../etc/pass wd#1"));
    CDictObj *site = object(142, QStringLiteral("Site"), 1);
    set(site, 1106, QStringLiteral("/srv/site"));

    // Slashes in the key must not turn into folder levels: the page has to lie directly in
    // html_gen below the site's folder, with the suffix LD added to its name as "_LD".
    const QString path = MakeHtmlFilePath(nullptr, evil, site, QStringLiteral("LD"));
    EXPECT_EQ(QFileInfo(path).path(), QStringLiteral("/srv/site/html_gen"));
    EXPECT_FALSE(QFileInfo(path).fileName().contains(QLatin1Char('/')));
    EXPECT_TRUE(path.endsWith(QStringLiteral("_LD.htm")));
    keyByText(actType, false);
    // With the text key switched off the number 5 names the page, and with no site only the bare
    // file name comes back. The switch is on the type, so it is set again for the link check
    // below.
    EXPECT_EQ(MakeHtmlFilePath(nullptr, evil, nullptr), QStringLiteral("ACT00005.htm"));
    keyByText(actType, true);

    // The link names the page by an URL that holds no quote, blank or "#".
    const QString link = MakeObjectLink(m_doc.get(), evil, nullptr, nullptr, QStringLiteral("1"));
    // Two changes show in the address. Each slash of "../../etc/pass wd#1" has become an
    // underscore, and then the blank is written as %20 and the "#" as %23, which would otherwise
    // start a fragment.
    EXPECT_TRUE(link.startsWith(QStringLiteral("<a href=\"ACT.._.._etc_pass%20wd%231.htm\">")))
        << link.toStdString();
    EXPECT_TRUE(link.contains(QStringLiteral("Evil &amp; co</A>"))) << link.toStdString();
}

TEST_F(ObjectXmlTest, FlowLinksCarryTheirFlowObject)
{
    CDictObj *a = object(2, QStringLiteral("Order"), 5);
    CDictObj *b = object(2, QStringLiteral("Deliver"), 6);
    CDictRel *flow = relation(56, a, b);
    // The flow's own object hangs on the relation as its intermediate; the check is fatal because
    // the next line writes through the pointer.
    ASSERT_NE(flow->m_intermediate, nullptr);
    // A fixed number makes the flow's page name predictable: 7 gives FLW00007.htm.
    flow->m_intermediate->m_number = 7;
    const QString link = MakeObjectLink(m_doc.get(), b, flow, nullptr, QStringLiteral("1"));
    EXPECT_EQ(link.toStdString(),
              "<a href=\"ACT00006.htm\">Deliver</A> (<a href=\"FLW00007.htm\">Flow7</a>)");

    const AttrList fields = fieldsOf(a);
    // Read from the source object, the field must hold the same text as the direct call: the link
    // to the target, then the flow's link in parentheses.
    EXPECT_EQ(value(fields, "flowref"), link);
    // This field is only the opening tag for the object's own page, with no text and no closing
    // tag.
    EXPECT_EQ(value(fields, "href1"), QStringLiteral("<a href=\"ACT00005.htm\">"));
}

TEST_F(ObjectXmlTest, RolesAndDescriptionPages)
{
    CDictObj *activity = object(2, QStringLiteral("Sell"), 2);
    CDictObj *seller = object(1, QStringLiteral("Seller"), 1);
    CDictObj *clerk = object(1, QStringLiteral("Clerk"), 3);
    relation(52, seller, activity);
    relation(52, clerk, activity);
    const QString roles = value(fieldsOf(activity), "actroleinv");
    // One separator stands for two entries, so both positions are listed.
    EXPECT_EQ(roles.count(QStringLiteral(", ")), 1) << roles.toStdString();
    // The position related first comes first, and the blank after its link separates it from what
    // follows.
    EXPECT_TRUE(roles.startsWith(QStringLiteral("<a href=\"POS00001.htm\">Seller</A> ")))
        << roles.toStdString();
    // A role relation without its intermediate object (a damaged or older
    // project) still lists the position, with no role text.
    CDictRel *bare = relation(52, object(1, QStringLiteral("Helper"), 4), activity);
    bare->m_intermediate = nullptr;
    const QString withBare = value(fieldsOf(activity), "actroleinv");
    // Two separators now: the third position is listed although its relation has lost the object
    // that would give the role.
    EXPECT_EQ(withBare.count(QStringLiteral(", ")), 2) << withBare.toStdString();
    EXPECT_TRUE(withBare.contains(QStringLiteral("\">Helper</A>"))) << withBare.toStdString();

    QTemporaryDir dir;
    CDictObj *site = object(142, QStringLiteral("Site"), 1);
    set(site, 1106, dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("html_gen")));
    // The site and its html_gen folder exist but the page does not, so the field is present with
    // an empty value.
    EXPECT_EQ(value(fieldsOf(activity, site), "desc_ld"), QString());
    // An empty file is enough: that ACT00002_LD.htm exists turns the field into a link, whatever
    // the page holds.
    QFile page(dir.filePath(QStringLiteral("html_gen/ACT00002_LD.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    EXPECT_EQ(
        value(fieldsOf(activity, site), "desc_ld"),
        QStringLiteral("<A href=\"javascript:top.showDesc(self.document,'ACT00002_LD.htm');\">"
                       "Long description</A>"));
    // The page is still there, but without a site there is no folder to look in, so the field is
    // empty again.
    EXPECT_EQ(value(fieldsOf(activity), "desc_ld"), QString());
}

} // namespace
