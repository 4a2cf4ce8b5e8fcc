/*
 * Checks that relations, the objects at their ends, their intermediate objects and their symbols
 * stay linked in both directions through creation, deletion, undo and loading. A relation points
 * to its ends, and each end lists it as outgoing or incoming, so the tests look at both sides
 * after every change. Deletion with undo keeps objects alive in the undo list until it is undone
 * or cleared; deletion without undo destroys them. The last tests load hand-built and compact
 * records and look at what a new relation sets up.
 */
#include "ObjTestSupport.h"

#include "ChangePropagation.h"

#include "Variant.h"

using namespace ObjTest;

namespace {

// A symbol as the diagram layer makes one, reduced to its links: it shows an
// element, leaves the element's list when deleted and comes back on undo.
class TestSymbol : public CObj
{
public:
    // The id is assigned before the symbol enters the document. m_element is not set here: the
    // link arrives through SetShownElement when AddDiagRel joins the two.
    TestSymbol(CProjDoc *doc, CDict *element) : CObj(doc, nullptr)
    {
        m_id = doc->NewObjId();
        doc->AddObj(this);
        element->AddDiagRel(doc, this);
    }
    CDict *GetShownElement() const override { return m_element; }
    void SetShownElement(CDict *element) override { m_element = element; }
    void Delete(int mode, CProjDoc *doc, bool cascade) override
    {
        // The element is remembered first, because RemoveDiagRel may clear the link through
        // SetShownElement. In undo mode the link is put back, since AddToDoc needs it to find the
        // list to rejoin.
        CDict *element = m_element;
        if (element)
            element->RemoveDiagRel(this);
        if (mode == DeleteUndo)
            m_element = element; // kept for undo
        CObj::Delete(mode, doc, cascade);
    }
    void AddToDoc(CProjDoc *doc) override
    {
        // A symbol that comes back rejoins its element's list here. The holds test keeps it from
        // being listed twice, and a symbol without an element is only added to the document.
        CObj::AddToDoc(doc);
        if (m_element && !holds(m_element->m_symbols, static_cast<CObj *>(this)))
            m_element->m_symbols.push_back(this);
    }

private:
    CDict *m_element = nullptr;
};

class CDictRelTest : public ObjFixture
{};

// The relations are sub from A to B and out from D to A, the latter with an intermediate object.
// Deleting A takes both relations, that object and the two symbols, six objects with A itself,
// while B and D stay and only lose their list entries.
TEST_F(CDictRelTest, DeleteWithUndoCascadesAndOneUndoRestoresEverything)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *b = newObj(d.activity, QStringLiteral("B"));
    CDictObj *dec = newObj(d.decision, QStringLiteral("D"));
    CDictRel *sub = newRel(d.sub, a, b);
    CDictRel *out = newRel(d.outcome, dec, a);
    CDictObj *flow = out->m_intermediate;
    ASSERT_NE(flow, nullptr);
    TestSymbol *symA = nullptr;
    TestSymbol *symSub = nullptr;
    // The symbols are made in a transaction of their own, so the single undo below takes back the
    // deletion and not their creation.
    inTrx([&] {
        symA = new TestSymbol(&doc, a);
        symSub = new TestSymbol(&doc, sub);
    });

    const int32_t trx = doc.BeginUndoTrx();
    a->Delete(CObj::DeleteUndo, &doc, true);
    doc.EndUndoTrx(trx);

    for (const CObj *gone : {static_cast<const CObj *>(a), static_cast<const CObj *>(sub),
                             static_cast<const CObj *>(out), static_cast<const CObj *>(flow),
                             static_cast<const CObj *>(symA), static_cast<const CObj *>(symSub)})
        EXPECT_FALSE(inDoc(gone));
    EXPECT_TRUE(b->m_incoming.empty());
    EXPECT_TRUE(dec->m_outgoing.empty());
    EXPECT_TRUE(a->m_symbols.empty());
    // The relations keep their ends for undo.
    EXPECT_EQ(sub->m_source, a);
    EXPECT_EQ(out->m_target, a);

    ASSERT_EQ(doc.UndoTrx(doc.GetUndoTrxId(), false), 1);
    for (const CObj *back : {static_cast<const CObj *>(a), static_cast<const CObj *>(sub),
                             static_cast<const CObj *>(out), static_cast<const CObj *>(flow),
                             static_cast<const CObj *>(symA), static_cast<const CObj *>(symSub)})
        EXPECT_TRUE(inDoc(back));
    // Comparing whole lists also shows that undo put each link back once and not twice.
    EXPECT_EQ(a->m_outgoing, std::vector<CDictRel *>{sub});
    EXPECT_EQ(a->m_incoming, std::vector<CDictRel *>{out});
    EXPECT_EQ(b->m_incoming, std::vector<CDictRel *>{sub});
    EXPECT_EQ(dec->m_outgoing, std::vector<CDictRel *>{out});
    EXPECT_EQ(flow->m_carried, std::vector<CDictRel *>{out});
    EXPECT_EQ(a->m_symbols, std::vector<CObj *>{symA});
    EXPECT_EQ(sub->m_symbols, std::vector<CObj *>{symSub});
}

// Clearing the undo list (as every save does) destroys what its deletions
// hold, each object once, and nothing the deletions left in the project: a
// relation deleted alone leaves its intermediate object; one deleted with its
// end took the intermediate along into a record of its own.
TEST_F(CDictRelTest, ClearingTheUndoListDestroysOnlyWhatTheDeletionsTook)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *dec = newObj(d.decision, QStringLiteral("D"));
    CDictRel *alone = newRel(d.outcome, dec, a);
    CDictObj *kept = alone->m_intermediate;
    ASSERT_NE(kept, nullptr);
    inTrx([&] { alone->Delete(CObj::DeleteUndo, &doc); });
    ASSERT_TRUE(inDoc(kept));
    doc.ClearUndo();
    EXPECT_TRUE(inDoc(kept));
    EXPECT_EQ(kept->type(), d.flow);

    CDictRel *withEnd = newRel(d.outcome, dec, a);
    inTrx([&] { a->Delete(CObj::DeleteUndo, &doc, true); });
    // The deleted relation can still be read here because the undo list holds it. After the next
    // ClearUndo withEnd must not be used, so the checks at the end look only at objects that
    // stayed.
    EXPECT_FALSE(inDoc(withEnd->m_intermediate));
    doc.ClearUndo();
    doc.DeletePendingObjects();
    EXPECT_TRUE(inDoc(dec));
    EXPECT_TRUE(inDoc(kept));
}

TEST_F(CDictRelTest, DeleteWithoutUndoDetachesAndDestroys)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *b = newObj(d.activity, QStringLiteral("B"));
    CDictObj *dec = newObj(d.decision, QStringLiteral("D"));
    newRel(d.sub, a, b);
    CDictRel *out = newRel(d.outcome, dec, b);
    // Only the id is kept, because the object is destroyed below and its pointer would dangle.
    const int32_t flowId = out->m_intermediate->m_id;

    // Mode 3: the object goes, and its relations with their intermediate
    // objects (cascade) are destroyed with it.
    inTrx([&] { b->Delete(CObj::DeleteDetach, &doc, false); });
    EXPECT_TRUE(a->m_outgoing.empty());
    EXPECT_TRUE(dec->m_outgoing.empty());
    EXPECT_EQ(doc.FindObjInListById(flowId), nullptr);
    for (const auto &obj : doc.GetObjList())
        EXPECT_FALSE(obj->isKindOf(CDictRel::staticClass()));
}

// End 1 is the target. The change moves the relation from B's incoming list to C's, and the target
// attribute then answers C's id. No transaction is opened here, yet one undo takes the change
// back, so ChangeEnd leaves an undo step of its own.
TEST_F(CDictRelTest, ChangingAnEndMovesTheRelationAndUndoMovesItBack)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *b = newObj(d.activity, QStringLiteral("B"));
    CDictObj *c = newObj(d.activity, QStringLiteral("C"));
    CDictRel *rel = newRel(d.sub, a, b);

    EXPECT_EQ(rel->ChangeEnd(&doc, 1, c, nullptr), 1);
    EXPECT_EQ(rel->m_target, c);
    EXPECT_TRUE(b->m_incoming.empty());
    EXPECT_EQ(c->m_incoming, std::vector<CDictRel *>{rel});
    Variant value;
    ASSERT_TRUE(rel->GetAtrValue(d.target, value));
    EXPECT_EQ(value.longValue(), c->m_id);

    doc.UndoTrx(doc.GetUndoTrxId(), false);
    EXPECT_EQ(rel->m_target, b);
    EXPECT_EQ(b->m_incoming, std::vector<CDictRel *>{rel});
    EXPECT_TRUE(c->m_incoming.empty());

    // An id that names no object of the project is refused.
    EXPECT_EQ(rel->SetAtrValue(CObj::SetUndo, &doc, d.target, Variant::fromLong(99999)), 0);
    // The intermediate object is not changed this way.
    EXPECT_EQ(rel->SetAtrValue(CObj::SetUndo, &doc, d.intermediate, Variant::fromLong(a->m_id)), 0);
}

TEST_F(CDictRelTest, CompactRecordKeepsIdsUntilRelinked)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *b = newObj(d.activity, QStringLiteral("B"));
    CDictRel *rel = newRel(d.sub, a, b);
    const QByteArray bytes = store([&](Archive &ar) { rel->SerializeBody(ar); });

    // A compact record brings ids only, so the ends are null until RelinkOnRestore looks them up
    // in the document. That call also enters the copy in the lists of its ends, next to rel, and
    // it has to leave them again before the test ends.
    auto *copy = new CDictRel;
    EXPECT_TRUE(load(bytes, [&](Archive &ar) { copy->SerializeBody(ar); }));
    EXPECT_EQ(copy->m_source, nullptr);
    copy->RelinkOnRestore(&doc);
    EXPECT_EQ(copy->m_source, a);
    EXPECT_EQ(copy->m_target, b);
    EXPECT_TRUE(holds(a->m_outgoing, static_cast<const CDictRel *>(copy)));
    EXPECT_EQ(copy->typeId(), 7);
    copy->Delete(CObj::DeleteDetach, nullptr); // leaves the lists again
    EXPECT_EQ(a->m_outgoing, std::vector<CDictRel *>{rel});
}

TEST_F(CDictRelTest, OlderSchemasOfTheProjectRecord)
{
    // The record with its class tag, as an object list holds it; no ends.
    const auto record = [&](uint16_t schema) {
        return store([&](Archive &ar) {
            // The tag for a class not seen before in the archive: the marker 0xFFFF, the schema,
            // the length of the name and its 8 characters without a terminator.
            ar << uint16_t(0xFFFF) << schema << uint16_t(8);
            ar.writeBytes("CDictRel", 8);
            ar << int32_t(40) << uint32_t(0) << OleDate() << OleDate() << int32_t(7) << uint32_t(0);
            ar << uint16_t(0) << uint16_t(0) << uint16_t(0);
            // Schema 0 has just the three texts, schema 1 has them and the values, schema 2 just
            // the values. With no stored value, schema 0 has to fall back on the type's default,
            // which is why one is set before the loop.
            if (schema <= 1)
                ar << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c");
            if (schema >= 1)
                ar << uint16_t(1) << QStringLiteral("stored");
        });
    };
    Variant def = Variant::fromString(QStringLiteral("default"));
    setDefault(d.sub, d.text, def, 1);
    for (uint16_t schema : {0, 1, 2}) {
        SCOPED_TRACE(schema);
        CObj *read = nullptr;
        EXPECT_TRUE(load(record(schema), [&](Archive &ar) {
            read = static_cast<CObj *>(ar.readObject(CDictRel::staticClass()));
        }));
        std::unique_ptr<CObj> owner(read);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetAtrValueText(2001),
                  schema == 0 ? QStringLiteral("default") : QStringLiteral("stored"));
    }
}

TEST_F(CDictRelTest, NewRelationGetsItsIntermediateObjectAndStampsItsEnds)
{
    CDictObj *dec = newObj(d.decision, QStringLiteral("D"));
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictRel *rel = nullptr;
    const int32_t trx = doc.BeginUndoTrx();
    rel = new CDictRel(&doc, d.outcome, nullptr, dec, a);
    // Read while the transaction is still open, as this is the time the relation's ends are
    // stamped with.
    const OleDate trxTime = doc.GetTrxTime();
    doc.EndUndoTrx(trx);
    ASSERT_NE(rel->m_intermediate, nullptr);
    EXPECT_EQ(rel->m_intermediate->type(), d.flow);
    EXPECT_TRUE(inDoc(rel->m_intermediate));
    EXPECT_EQ(a->GetModifiedDate(), trxTime);
    EXPECT_EQ(rel->GetDisplayName(1), QStringLiteral("D to OUT A"));
}

} // namespace
