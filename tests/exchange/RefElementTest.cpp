// The reference elements of an object's XML document, one per relation.

#include "RefElement.h"

#include "ShippedProject.h"

#include <QTextStream>

#include <algorithm>

namespace {

// Checks the one-line XML element that describes a relation from one object's side: a ref or isref
// tag, the other object's identity, then the relation's attributes. The tests build objects and a
// relation in the shipped project, set attribute values by number and compare the text that
// WriteRefElement streams or RefElementText returns. dropFlowObject cuts a flow off from its
// intermediate object, so that one relation can be rendered with and without its flw_ attributes.
class RefElementTest : public ShippedProject
{
protected:
    // A flow that has lost its flow object (as a damaged project may hold).
    static void dropFlowObject(CDictRel *flow)
    {
        CDictObj *carrier = flow->m_intermediate;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(carrier, nullptr);
        auto &carried = carrier->m_carried;
        // The link is held on both sides, so the flow leaves the carrier's list before it forgets
        // the carrier; cutting one side would leave the two disagreeing.
        carried.erase(std::remove(carried.begin(), carried.end(), flow), carried.end());
        flow->m_intermediate = nullptr;
    }
};

TEST_F(RefElementTest, DocumentReferenceTakesTheRelationsBookmark)
{
    CDictRelType *documentation = dynamic_cast<CDictRelType *>(type(104));
    CAtrType *bookmarkAtr = type(101)->findAtr(1055);
    ASSERT_NE(bookmarkAtr, nullptr);
    // A relation type that carries a bookmark of its own.
    documentation->appendAtrType(bookmarkAtr);
    // The regular slots must reach past the bookmark's slot index: index 5 needs a count of at
    // least 6. The maximum keeps a count that is already larger.
    documentation->m_regularSlots =
        std::max(documentation->m_regularSlots, bookmarkAtr->m_slotIndex + 1);

    CDictObj *activity = object(2, QStringLiteral("Order"), 5);
    CDictObj *doc = object(101, QStringLiteral("Manual \"v2\""), 9);
    set(doc, 1053, QStringLiteral("\\\\server\\share"));
    set(doc, 1054, QStringLiteral("a&b.doc"));
    CDictRel *rel = relation(104, activity, doc);
    set(rel, 1055, QStringLiteral("chapter<2>"));

    QString text;
    QTextStream out(&text);
    WriteRefElement(m_doc.get(), out, true, doc, rel);
    out.flush();
    // Backslashes are doubled in the element: the location set as two and one comes out with four
    // and two.
    EXPECT_EQ(text,
              QStringLiteral(
                  "   <ref rel=\"documentation\" reldesc=\"is described in\" "
                  "ref_objtype=\"DOC\" ref_extid_num=\"9\" ref_name=\"Manual &quot;v2&quot;\" "
                  "ref_doc_location=\"\\\\\\\\server\\\\share\" "
                  "ref_doc_filename=\"a&amp;b.doc\" ref_doc_bookmark=\"chapter&lt;2&gt;\" />\n"))
        << text.toStdString();

    // The document's own bookmark comes first; incoming, the reverse description.
    set(doc, 1055, QStringLiteral("top"));
    EXPECT_TRUE(
        RefElementText(m_doc.get(), false, activity, rel)
            .startsWith(QStringLiteral("   <isref rel=\"documentation\" reldesc=\"describes\" "
                                       "ref_objtype=\"ACT\" ref_extid_num=\"5\"")));
    // The relation still holds its own bookmark, so finding "top" proves which of the two wins.
    EXPECT_TRUE(RefElementText(m_doc.get(), true, doc, rel)
                    .contains(QStringLiteral(" ref_doc_bookmark=\"top\" />\n")));
    // Nothing without the other object.
    EXPECT_TRUE(RefElementText(m_doc.get(), true, nullptr, rel).isEmpty());
}

TEST_F(RefElementTest, FlowsWithAndWithoutTheirFlowObject)
{
    CDictObj *a = object(2, QStringLiteral("Order"), 5);
    CDictObj *b = object(2, QStringLiteral("Deliver"), 6);
    CDictRel *flow = relation(56, a, b);
    // Building the relation supplied this object. Its number 44 tells it from the ends, 5 and 6.
    ASSERT_NE(flow->m_intermediate, nullptr);
    flow->m_intermediate->m_number = 44;
    set(flow, 1046, QStringLiteral("yes & no"));

    const QString with = RefElementText(m_doc.get(), true, b, flow);
    EXPECT_TRUE(with.startsWith(QStringLiteral(
        "   <ref rel=\"flow\" reldesc=\"flows to\" ref_objtype=\"ACT\" ref_extid_num=\"6\" "
        "ref_name=\"Deliver\"")))
        << with.toStdString();
    EXPECT_TRUE(with.contains(QStringLiteral(" outcome=\"yes &amp; no\"")));
    EXPECT_TRUE(with.endsWith(QStringLiteral(" flw_objtype=\"%1\" flw_extid_num=\"44\" />\n")
                                  .arg(flow->m_intermediate->type()->m_codeShort)))
        << with.toStdString();
    // The built-in values and the ends are not repeated.
    for (const char *name : {" status=", " created=", " modified=", " source=", " target="})
        EXPECT_FALSE(with.contains(QLatin1String(name))) << name;

    dropFlowObject(flow);
    const QString without = RefElementText(m_doc.get(), false, a, flow);
    EXPECT_FALSE(without.contains(QStringLiteral("flw_"))) << without.toStdString();
    EXPECT_TRUE(without.endsWith(QStringLiteral(" outcome=\"yes &amp; no\" />\n")))
        << without.toStdString();
}

TEST(XmlNameTest, NamesBecomeXmlNames)
{
    const struct
    {
        // UTF-8 bytes: the pair C3 A9 decodes to one letter, which the name keeps.
        const char *in;
        const char *out;
    } cases[] = {
        {"outcome", "outcome"},      {"short description", "short_description"},
        {"2nd value", "_2nd_value"}, {"", "_"},
        {"a<b>&\"c", "a_b___c"},     {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"-x.y", "_-x.y"},
    };
    // Each character a name cannot hold becomes one underscore, while a bad first character stays
    // behind an added one: -x.y gives _-x.y.
    for (const auto &c : cases)
        EXPECT_EQ(XmlNameOf(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
