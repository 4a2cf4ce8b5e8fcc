#include "ObjTestSupport.h"

#include "CUndoInfo.h"
#include "UndoTransaction.h"

#include "TestPaths.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <new>

using namespace ObjTest;

namespace {

class UndoTransactionTest : public ObjFixture
{
protected:
    int set(CObj *obj, const Variant &value, const std::function<void()> &store)
    {
        Variant old;
        obj->GetAtrValue(d.text, old);
        return obj->SetWithUndo(CObj::SetUndo, &doc, d.text, old, value, store);
    }
    static Variant text(const char *s) { return Variant::fromString(QString::fromLatin1(s)); }
};

TEST_F(UndoTransactionTest, OneChangeIsOneTransactionThatUndoRestores)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    ASSERT_EQ(a->SetAtrValue(CObj::SetNoUndo, &doc, d.text, text("before")), 1);
    doc.ClearUndo();

    int ran = 0;
    EXPECT_EQ(a->SetAtrValue(CObj::SetUndo, &doc, d.text, text("after")), 1);
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    EXPECT_EQ(doc.undoTrxCount(), 1);
    // The same value again: nothing stored, nothing recorded.
    EXPECT_EQ(set(a, text("after"), [&] { ++ran; }), 0);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(doc.undoTrxCount(), 1);

    ASSERT_TRUE(doc.OnEditUndo());
    EXPECT_EQ(a->GetAtrValueText(d.text->m_id), QStringLiteral("before"));
    EXPECT_EQ(doc.undoTrxCount(), 0);
}

TEST_F(UndoTransactionTest, JoinsTheCallersTransactionAndIsRefusedWhileBusy)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    doc.ClearUndo();
    {
        UndoTransaction outer(&doc);
        ASSERT_TRUE(outer.ownsTrx());
        EXPECT_EQ(a->SetAtrValue(CObj::SetUndo, &doc, d.text, text("one")), 1);
        EXPECT_EQ(a->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(5)), 1);
        EXPECT_TRUE(doc.IsUndoTrxOpen()); // the inner changes closed nothing
    }
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    EXPECT_EQ(doc.undoTrxCount(), 1);

    doc.setBusy(true);
    int ran = 0;
    EXPECT_EQ(set(a, text("two"), [&] { ++ran; }), 0);
    EXPECT_EQ(ran, 0);
    UndoTransaction refused(&doc);
    EXPECT_TRUE(refused.refused());
    EXPECT_FALSE(refused.recording());
    doc.setBusy(false);

    // Without a document it neither refuses nor records.
    UndoTransaction inert(nullptr);
    EXPECT_FALSE(inert.refused());
    EXPECT_FALSE(inert.recording());
}

TEST_F(UndoTransactionTest, OutOfMemoryUndoesItsOwnTransactionOnly)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    doc.ClearUndo();
    const auto failing = [&] {
        a->SetAtrValue(CObj::SetNoUndo, &doc, d.number, Variant::fromLong(9));
        doc.AddUndoRec(a, CUndoInfo::KindChanged, d.number, Variant(), Variant::fromLong(9));
        throw std::bad_alloc();
    };
    EXPECT_EQ(set(a, text("x"), failing), 0);
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    EXPECT_EQ(doc.undoTrxCount(), 0);
    EXPECT_TRUE(doc.undoList().empty());

    // Inside a caller's transaction it is the caller's to undo.
    UndoTransaction outer(&doc);
    EXPECT_THROW(set(a, text("y"), [] { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_TRUE(doc.IsUndoTrxOpen());
}

TEST_F(UndoTransactionTest, RollBackOfItsOwnTransactionClosesIt)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    doc.ClearUndo();
    {
        UndoTransaction trx(&doc, a, d.text);
        EXPECT_EQ(a->SetAtrValue(CObj::SetUndo, &doc, d.text, text("gone")), 1);
        trx.rollBack();
    }
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    EXPECT_TRUE(doc.undoList().empty());
    EXPECT_NE(a->GetAtrValueText(d.text->m_id), QStringLiteral("gone"));
    // The next change opens a transaction of its own again.
    UndoTransaction next(&doc);
    EXPECT_TRUE(next.ownsTrx());
}

} // namespace

namespace {

// Undoing deletions puts each object back where it stood in the project's
// list, so that the project reads and saves as it did before.
TEST_F(UndoTransactionTest, UndoneDeletionsKeepTheObjectOrder)
{
    std::vector<CDictObj *> objects;
    for (const char *name : {"A", "B", "C", "D"})
        objects.push_back(newObj(d.person, QString::fromLatin1(name)));
    doc.ClearUndo();
    const auto order = [this] {
        QStringList names;
        for (const auto &obj : doc.GetObjList())
            names << obj->GetName();
        return names;
    };
    const QStringList before = order();
    {
        UndoTransaction trx(&doc);
        objects[2]->Delete(CObj::DeleteUndo, &doc); // C, then A
        objects[0]->Delete(CObj::DeleteUndo, &doc);
    }
    EXPECT_EQ(order(), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
    ASSERT_TRUE(doc.OnEditUndo());
    EXPECT_EQ(order(), before);
}

} // namespace

// The read-compare-begin-store-record-end sequence of one attribute change is
// written once, in SetWithUndo: no object of the program opens a transaction
// for a change of its own, and only the undo code holds BeginUndoTrx with
// `this`. A new hand-written copy fails here.
TEST(UndoSequenceSourceTest, NoObjectOpensATransactionForItsOwnChangeByHand)
{
    const QString src = TestPaths::sourceDir() + QStringLiteral("/src");
    const QString undoCode = src + QStringLiteral("/model/undo/");
    const QRegularExpression ownChange(QStringLiteral("BeginUndoTrx\\(\\s*this\\s*[,)]"));
    int scanned = 0;
    QStringList offenders;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        ++scanned;
        if (!path.startsWith(undoCode)
            && ownChange.match(QString::fromUtf8(file.readAll())).hasMatch())
            offenders << path.mid(src.size() + 1);
    }
    EXPECT_GT(scanned, 100);
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QLatin1Char(' ')));
}
