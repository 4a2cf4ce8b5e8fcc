#include "ObjTestSupport.h"

#include "CUndoInfo.h"
#include "ViewHint.h"
#include "View.h"

#include "CProjLogFile.h"

#include <QTemporaryDir>

#include <limits>
#include <vector>

using namespace ObjTest;

namespace {

class CProjDocTest : public ObjFixture
{
protected:
    void SetUp() override
    {
        ObjFixture::SetUp();
        CProjDoc::setUndoLimit(0);
    }
    void TearDown() override
    {
        CProjDoc::setUndoLimit(0);
        ObjFixture::TearDown();
    }

    void rename(CDictObj *obj, const char *name)
    {
        ASSERT_EQ(obj->SetAtrValue(CObj::SetUndo, &doc, d.name,
                                   Variant::fromString(QString::fromLatin1(name))),
                  1);
    }
    void setText(CObj *obj, const char *text)
    {
        obj->SetAtrValue(CObj::SetUndo, &doc, d.text,
                         Variant::fromString(QString::fromLatin1(text)));
    }
    // Undoes the newest transaction as the failure path of an operation does.
    int undoNewest() { return doc.UndoTrx(doc.GetUndoTrxId(), false); }
};

TEST_F(CProjDocTest, TransactionIdsStartAt101AndRefusalsChangeNothing)
{
    EXPECT_EQ(doc.GetUndoTrxId(), 0);
    const int32_t trx = doc.BeginUndoTrx();
    EXPECT_EQ(trx, 101);
    EXPECT_TRUE(doc.IsUndoTrxOpen());

    // A nested call is refused with 1, and closing with 1 does nothing.
    EXPECT_EQ(doc.BeginUndoTrx(), CProjDoc::TrxAlreadyOpen);
    EXPECT_EQ(doc.EndUndoTrx(CProjDoc::TrxAlreadyOpen), 1);
    EXPECT_TRUE(doc.IsUndoTrxOpen());
    EXPECT_TRUE(doc.undoList().empty());

    EXPECT_EQ(doc.EndUndoTrx(trx), trx);
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    EXPECT_EQ(doc.undoTrxCount(), 1);
    ASSERT_EQ(doc.undoList().size(), 1u);
    EXPECT_TRUE(doc.undoList().back()->isClosingRecord());

    // Undoing the first transaction gives its id back.
    EXPECT_EQ(undoNewest(), 1);
    EXPECT_EQ(doc.undoTrxCount(), 0);
    EXPECT_TRUE(doc.undoList().empty());
    const int32_t again = doc.BeginUndoTrx();
    EXPECT_EQ(again, 101);
    doc.EndUndoTrx(again);

    // A busy document refuses with 2, and 2 closes nothing.
    doc.setBusy(true);
    EXPECT_EQ(doc.BeginUndoTrx(), CProjDoc::TrxBusy);
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    EXPECT_EQ(doc.EndUndoTrx(CProjDoc::TrxBusy), 2);
    EXPECT_FALSE(doc.CanUndo());
    doc.setBusy(false);

    // Without rollback, an id below 101 undoes nothing.
    EXPECT_EQ(doc.UndoTrx(100, false), 0);
    EXPECT_EQ(doc.undoTrxCount(), 1);
}

TEST_F(CProjDocTest, ConsecutiveRenamesOfOneObjectMergeIntoOneTransaction)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A0"));
    CDictObj *b = newObj(d.person, QStringLiteral("B0"));
    const int32_t base = doc.undoTrxCount();

    rename(a, "A1");
    rename(a, "A2");
    rename(a, "A3");
    EXPECT_EQ(doc.undoTrxCount(), base + 1);
    EXPECT_EQ(doc.GetUndoTrxId(), 101 + base);
    // The remaining record leads from the first name to the last.
    const CUndoInfo *change = nullptr;
    for (const auto &rec : doc.undoList()) {
        if (rec->m_trxId == doc.GetUndoTrxId() && rec->m_atrId == d.name->m_id)
            change = rec.get();
    }
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->m_oldValue.stringValue(), QStringLiteral("A0"));
    EXPECT_EQ(change->m_newValue.stringValue(), QStringLiteral("A3"));

    ASSERT_EQ(undoNewest(), 1);
    EXPECT_EQ(a->GetName(), QStringLiteral("A0"));
    EXPECT_EQ(doc.undoTrxCount(), base);

    // Only consecutive edits merge: A, B, A are three transactions.
    rename(a, "A1");
    rename(b, "B1");
    rename(a, "A2");
    EXPECT_EQ(doc.undoTrxCount(), base + 3);
    // Another attribute of the same object does not merge either.
    setText(a, "x");
    EXPECT_EQ(doc.undoTrxCount(), base + 4);
}

TEST_F(CProjDocTest, RollbackStopsAtTheNewestMarkerAndKeepsTheTransactionOpen)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    setText(a, "start");
    const int32_t base = doc.undoTrxCount();

    const int32_t trx = doc.BeginUndoTrx();
    setText(a, "one");
    EXPECT_EQ(doc.AddUndoMarker(), 1);
    setText(a, "two");
    EXPECT_EQ(doc.AddUndoMarker(), 2);
    setText(a, "three");

    ASSERT_EQ(doc.UndoTrx(trx, true), 1);
    EXPECT_EQ(a->GetAtrValueText(d.text->m_id), QStringLiteral("two"));
    EXPECT_TRUE(doc.IsUndoTrxOpen());
    EXPECT_EQ(doc.GetUndoTrxId(), trx);

    // The next rollback stops at the marker before.
    setText(a, "again");
    ASSERT_EQ(doc.UndoTrx(trx, true), 1);
    EXPECT_EQ(a->GetAtrValueText(d.text->m_id), QStringLiteral("one"));

    doc.EndUndoTrx(trx);
    EXPECT_EQ(doc.undoTrxCount(), base + 1);
    // Undoing the whole transaction passes its markers.
    ASSERT_EQ(undoNewest(), 1);
    EXPECT_EQ(a->GetAtrValueText(d.text->m_id), QStringLiteral("start"));
    EXPECT_EQ(doc.undoTrxCount(), base);
}

TEST_F(CProjDocTest, UndoOfCreateAndChangeRestoresNewestFirstAndRemovesTheObject)
{
    int32_t id = 0;
    inTrx([&] {
        CDictObj *obj = new CDictObj(&doc, d.person, QStringLiteral("P"));
        id = obj->id();
        setText(obj, "text");
        rename(obj, "Q");
    });
    ASSERT_NE(id, 0);
    ASSERT_NE(doc.FindObjInListById(id), nullptr);
    // The creation record names the object by its id, given after it was recorded.
    const CUndoInfo *created = nullptr;
    for (const auto &rec : doc.undoList()) {
        if (rec->m_kind == CUndoInfo::KindCreated)
            created = rec.get();
    }
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->objectId(), id);

    const size_t objects = doc.GetObjList().size();
    ASSERT_EQ(undoNewest(), 1);
    EXPECT_EQ(doc.FindObjInListById(id), nullptr);
    EXPECT_EQ(doc.GetObjList().size(), objects - 1);
    EXPECT_TRUE(doc.undoList().empty());
}

TEST_F(CProjDocTest, DeletedObjectsLiveInTheirRecordsUntilTheUndoLimitReleasesThem)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *b = newObj(d.activity, QStringLiteral("B"));
    CDictRel *rel = newRel(d.sub, a, b);
    const int32_t relId = rel->id();

    inTrx([&] { a->Delete(CObj::DeleteUndo, &doc, true); });
    EXPECT_EQ(doc.FindObjInListById(relId), nullptr);
    bool kept = false;
    for (const auto &rec : doc.undoList())
        kept = kept || (rec->m_kind == CUndoInfo::KindDeleted && rec->ownedObject() == rel);
    EXPECT_TRUE(kept);

    // With a limit of one transaction, the next one releases the deletion:
    // its objects are destroyed (the address sanitizer sees any leak).
    CProjDoc::setUndoLimit(1);
    setText(b, "after");
    EXPECT_EQ(doc.undoTrxCount(), 1);
    for (const auto &rec : doc.undoList())
        EXPECT_NE(rec->m_kind, CUndoInfo::KindDeleted);
    EXPECT_TRUE(b->m_incoming.empty());
}

// Counts what the document tells its views.
class CountingView : public View
{
public:
    int all = 0;
    int trxEnds = 0;
    void OnUpdate(View *, int hint, SerialObject *) override
    {
        if (hint == HintAll)
            ++all;
        else if (hint == HintTrxEnd)
            ++trxEnds;
    }
};

TEST_F(CProjDocTest, TheUsersUndoRefreshesEveryViewOnce)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    setText(a, "changed");
    CountingView view;
    doc.AddView(&view);
    EXPECT_TRUE(doc.OnEditUndo());
    EXPECT_EQ(a->GetAtrValueText(d.text->m_id), QString());
    EXPECT_EQ(view.all, 1);
    EXPECT_EQ(view.trxEnds, 1);
    EXPECT_TRUE(doc.OnEditUndo());
    EXPECT_FALSE(doc.ContainsObj(a));
    EXPECT_EQ(view.all, 2);
    doc.RemoveView(&view);
}

TEST_F(CProjDocTest, ProjectAttributesAndTheLastChangeDateAreUndone)
{
    CAtrType *projName =
        builtInAtr(m_scope.dictionary(), CProjDoc::AtrName, "PROJNAME", CAtrType::DtString);
    doc.OnNewDocument();
    EXPECT_FALSE(doc.IsChangedSinceSave());
    const OleDate saved = doc.documentDate();

    EXPECT_EQ(
        doc.SetAtrValue(CObj::SetUndo, &doc, projName, Variant::fromString(QStringLiteral("Plan"))),
        1);
    EXPECT_EQ(doc.projectName(), QStringLiteral("Plan"));
    EXPECT_TRUE(doc.documentDate() == doc.GetTrxTime());
    // Equal values change nothing.
    EXPECT_EQ(
        doc.SetAtrValue(CObj::SetUndo, &doc, projName, Variant::fromString(QStringLiteral("Plan"))),
        0);
    EXPECT_EQ(doc.undoTrxCount(), 1);

    ASSERT_EQ(undoNewest(), 1);
    EXPECT_EQ(doc.projectName(), QString());
    EXPECT_TRUE(doc.documentDate() == saved);
    EXPECT_FALSE(doc.IsChangedSinceSave());
}

TEST_F(CProjDocTest, EachTransactionIsJournalledWhenItCloses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CProjLogFile journal;
    ASSERT_TRUE(journal.CreateLog(dir.filePath(QStringLiteral("p.log"))));
    doc.SetJournal(&journal);
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    EXPECT_EQ(journal.transactionCount(), 1u);

    rename(a, "B");
    EXPECT_EQ(journal.transactionCount(), 2u);
    EXPECT_EQ(doc.undoList().back()->m_journalled, 2); // its place in the journal, from 1

    // A merged rename reaches the journal as a transaction of its own;
    // replaying both ends with the same name.
    rename(a, "C");
    EXPECT_EQ(journal.transactionCount(), 3u);
    EXPECT_EQ(doc.undoTrxCount(), 2);

    // Beginning the next transaction writes nothing twice.
    setText(a, "t");
    EXPECT_EQ(journal.transactionCount(), 4u);

    // Undoing the merged rename takes both of its journal entries out, so a
    // replay does not bring the undone name back.
    ASSERT_EQ(undoNewest(), 1);
    EXPECT_EQ(journal.transactionCount(), 3u);
    ASSERT_EQ(undoNewest(), 1);
    EXPECT_EQ(a->GetName(), QStringLiteral("A"));
    EXPECT_EQ(journal.transactionCount(), 1u);
    doc.SetJournal(nullptr);
}

TEST_F(CProjDocTest, ObjectListOwnsAndFindsItsObjectsById)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    CDictObj *b = newObj(d.person, QStringLiteral("B"));
    EXPECT_EQ(doc.FindObjInListById(a->id()), a);
    EXPECT_EQ(doc.FindObjInListById(0), nullptr);
    EXPECT_GE(doc.highestObjId(), b->id());
    const int32_t next = doc.NewObjId();
    EXPECT_EQ(next, doc.highestObjId());
    EXPECT_GT(next, b->id());

    // Taken out, the object belongs to the caller and is no longer found.
    CObj *taken = doc.RemoveObj(a);
    ASSERT_EQ(taken, a);
    EXPECT_EQ(doc.FindObjInListById(a->id()), nullptr);
    EXPECT_EQ(doc.RemoveObj(a), nullptr);
    doc.AddObj(taken);
    EXPECT_EQ(doc.FindObjInListById(a->id()), a);

    // Counters follow the highest number of a dictionary-object type only.
    EXPECT_EQ(doc.GetTypeCounter(d.person, false), b->m_number);
    doc.RaiseTypeCounter(d.person, 1, false);
    EXPECT_EQ(doc.GetTypeCounter(d.person, false), b->m_number);
    doc.RaiseTypeCounter(d.person, 40, false);
    doc.RecountTypeCounters(d.person);
    EXPECT_EQ(doc.GetTypeCounter(d.person, false), b->m_number);
    EXPECT_EQ(doc.GetTypeCounter(d.sub, true), 0);
}

// Ids from a file are not always the program's sequence: far beyond the
// number of objects, negative, or changed after the object was listed. Each is
// still found, the first object keeps a duplicated id, and taking an object
// out forgets only its own entry.
TEST_F(CProjDocTest, ObjectsAreFoundByAnyIdTheyCarry)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    CDictObj *b = newObj(d.person, QStringLiteral("B"));
    CDictObj *c = newObj(d.person, QStringLiteral("C"));
    ASSERT_EQ(doc.FindObjInListById(a->id()), a); // the index is built
    struct Case
    {
        CDictObj *obj;
        int32_t id;
    };
    for (const Case &k : {Case{a, 0x7FFFFFFF}, Case{b, -5}, Case{c, 3000000}}) {
        doc.RemoveObj(k.obj);
        k.obj->setId(k.id);
        doc.AddObj(k.obj);
        EXPECT_EQ(doc.FindObjInListById(k.id), k.obj) << k.id;
    }
    // Changed while listed: the old id finds nothing, the new one the object.
    c->setId(12);
    EXPECT_EQ(doc.FindObjInListById(3000000), nullptr);
    EXPECT_EQ(doc.FindObjInListById(12), c);

    CDictObj *twin = newObj(d.person, QStringLiteral("Twin"));
    doc.RemoveObj(twin);
    twin->setId(12);
    doc.AddObj(twin);
    EXPECT_EQ(doc.FindObjInListById(12), c);
    doc.RemoveObj(twin);
    EXPECT_EQ(doc.FindObjInListById(12), c);
    doc.AddObj(twin);
    for (const Case &k : {Case{a, 0x7FFFFFFF}, Case{b, -5}}) {
        doc.RemoveObj(k.obj);
        EXPECT_EQ(doc.FindObjInListById(k.id), nullptr) << k.id;
        doc.AddObj(k.obj);
    }
}

TEST_F(CProjDocTest, PastTheHighestPossibleIdNewObjectsTakeTheFreeIdsBelowIt)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    CDictObj *b = newObj(d.person, QStringLiteral("B"));
    CDictObj *top = newObj(d.person, QStringLiteral("Top"));
    // A file may hold the highest id there is.
    doc.RemoveObj(top);
    top->setId(std::numeric_limits<int32_t>::max());
    doc.AddObj(top);
    const int32_t taken = std::max(a->id(), b->id());
    doc.RemoveObj(b);
    b->setId(taken + 2); // leaves taken + 1 free below it
    doc.AddObj(b);

    std::vector<int32_t> lowestFree;
    for (int32_t id = 1; lowestFree.size() < 3; ++id)
        if (!doc.FindObjInListById(id))
            lowestFree.push_back(id);
    ASSERT_LT(lowestFree.front(), b->id()) << "a gap below a listed object";

    std::vector<int32_t> given;
    for (int i = 0; i < 3; ++i) {
        CDictObj *made = newObj(d.person, QStringLiteral("New %1").arg(i));
        EXPECT_EQ(doc.FindObjInListById(made->id()), made) << made->id();
        given.push_back(made->id());
    }
    EXPECT_EQ(given, lowestFree);
    EXPECT_EQ(doc.highestObjId(), std::numeric_limits<int32_t>::max());
}

} // namespace
