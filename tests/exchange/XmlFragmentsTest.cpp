// Every fragment the HTML text layer writes as XML is well-formed, checked by
// xmllint, with names and values that try to break it.

#include "AtrMarkup.h"
#include "HtmlText.h"
#include "ImageMap.h"
#include "RefElement.h"

#include "ShippedProject.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Collects the XML made for attribute tags, reference elements and an image map in one string and
// lets xmllint judge it. The producers get the same hostile text as names, codes and values, so
// one missing escape makes the whole document fail. expectWellFormed wraps the pieces, runs the
// tool and shows its errors together with the text.
class XmlFragmentsTest : public ShippedProject
{
protected:
    // Runs xmllint over the fragments inside one root element.
    void expectWellFormed(const QString &fragments)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("fragments.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The wrapper supplies what loose fragments lack: a single root, a binding for the zun
        // prefix and an encoding that matches the toUtf8 below.
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<root xmlns:zun=\"urn:x-kalvenorium\">\n");
        file.write(fragments.toUtf8());
        file.write("</root>\n");
        // Closed before xmllint starts, so that buffered text has reached the file.
        file.close();
        QProcess lint;
        lint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
        ASSERT_TRUE(lint.waitForFinished(20000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString() << "\n"
                                      << fragments.toStdString();
    }

    // The character \x01 is forbidden in XML 1.0 even as a reference, so escaping alone does not
    // make this text fit.
    const QString m_hostile = QStringLiteral("R&D \"q\" 'a' <b> \u00e9\u20ac \x01 \\\\x ]]>");
};

TEST_F(XmlFragmentsTest, HostileNamesStayWellFormed)
{
    CObjType *posType = type(1);
    posType->m_codeShort = m_hostile; // even a damaged dictionary's code
    CDictObj *pos = object(1, m_hostile, 7, m_hostile);
    CDictObj *act = object(2, m_hostile, 8);
    CDictObj *doc = object(101, m_hostile, 9);
    set(doc, 1053, m_hostile);
    set(doc, 1054, m_hostile);
    CDictRelType *flowType = dynamic_cast<CDictRelType *>(type(56));
    flowType->m_code = m_hostile;
    flowType->m_relName = m_hostile;
    CDictRel *flow = relation(56, act, object(2, QStringLiteral("b"), 10));
    set(flow, 1046, m_hostile);
    CDictRel *documentation = relation(104, act, doc);
    // A relation attribute whose name is no XML name, and one named like a
    // fixed attribute.
    flowType->findAtr(1046)->m_rowHead = m_hostile;
    // A tag may not hold the same attribute twice, so a name that ends up equal to the fixed one
    // would break it.
    flowType->findAtr(61)->m_rowHead = QStringLiteral("REL");

    QString xml;
    for (bool byText : {false, true}) {
        keyByText(posType, byText);
        xml += MakeAtrStartTag(pos, posType, m_hostile, XmlAttr("href", m_hostile), true)
               + HtmlEscape(m_hostile) + MakeAtrEndTag() + QLatin1Char('\n');
    }
    AttrList list;
    SetListAttr(list, m_hostile, HtmlEscape(m_hostile), 0, 0, false, false);
    // This tag is made without an object and filled in for pos afterwards, as happens to a tag
    // that already stands in a page.
    QString page = QStringLiteral("<p>")
                   + MakeAtrStartTag(nullptr, posType, m_hostile, XmlAttr("aname", m_hostile), true)
                   + QStringLiteral("x") + MakeAtrEndTag() + QStringLiteral("</p>\n");
    ASSERT_TRUE(FillAtrTags(pos, page, list, true, nullptr, false));
    xml += page;
    xml += RefElementText(m_doc.get(), true, pos, flow);
    xml += RefElementText(m_doc.get(), false, act, flow);
    xml += RefElementText(m_doc.get(), true, doc, documentation);
    xml += WriteImageMap(true, m_hostile, {m_hostile}, {XmlAttr("dg_left", m_hostile)},
                         {XmlAttr("dg_objtype", m_hostile)}, {}, false, m_hostile);
    expectWellFormed(xml);
}

} // namespace
