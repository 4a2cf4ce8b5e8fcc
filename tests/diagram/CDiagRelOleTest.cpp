// Embedded-object symbols: a project holding one loads, paints a placeholder
// with the object's kind, moves with undo and saves the item back unchanged;
// copies own their item; the kind is read defensively from the item's storage.
#include "CDiagObj.h"
#include "CDiagRelOle.h"

#include "CDiagRelOleType.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "CProjDocItem.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "CompoundFile.h"
#include "CompoundFileWriter.h"
#include "DcRecordingDevice.h"
#include "DrawContext.h"

#include "ArchiveTestUtil.h"
#include "EmbeddedItemProject.h"
#include "ScriptedPrompt.h"
#include "ShippedDictionary.h"

#include <QTemporaryDir>

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {

// SetUp adds the symbol type to the shipped dictionary under this id, and lookups by id return the
// first match, so the value must differ from the ids already in use there.
constexpr int32_t OleTypeId = 9990;
constexpr uint32_t ItemNumber = 3;
// The order is left, top, right, bottom with y growing upwards: x runs from 1000 to 3000 and y
// from 1000 to 2000.
const Rect PlacedRect(1000, 2000, 3000, 1000);

using EmbeddedItemProject::compObjStream;
using EmbeddedItemProject::findOle;

QString itemDump(const QString &projectPath)
{
    return EmbeddedItemProject::itemDump(projectPath, ItemNumber);
}

// Gives each test a temporary directory and the shipped dictionary, extended by one
// embedded-object type that the flow diagram accepts. The tests open their documents as locals, so
// those are gone before the dictionary scope is destroyed.
class CDiagRelOleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        // Reset here and again in TearDown, so model state does not carry over from one test to
        // the next.
        ModelState::reset();
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        std::unique_ptr<TypeDictionary> dict = ShippedDictionary::read(&error);
        ASSERT_NE(dict, nullptr) << error.toStdString();
        // The flow diagram offers an embedded-object symbol type.
        auto oleType = std::make_unique<CDiagRelOleType>();
        oleType->m_id = OleTypeId;
        oleType->m_name = QStringLiteral("Embedded object");
        // The raw pointer is taken before ownership moves into the dictionary's list. It stays
        // valid because the list holds the same heap object.
        m_oleType = oleType.get();
        // The lookup must come before the dictionary is moved into its scope below, after which
        // dict is null.
        m_flowType = FindTypeIn(*dict, 12);
        ASSERT_NE(m_flowType, nullptr);
        dict->ObjTypeList.push_back(std::move(oleType));
        // The cast is unchecked and relies on type 12 being a CDictVwObjType.
        static_cast<CDictVwObjType *>(m_flowType)->m_diagSymbolTypes.push_back(m_oleType);
        m_scope = std::make_unique<TypeDictionaryScope>(std::move(dict));
    }
    void TearDown() override
    {
        // A failed test leaves its project files on disk for inspection. TearDown also runs after
        // a fatal failure in SetUp.
        if (HasFailure())
            m_dir.setAutoRemove(false);
        ModelState::reset();
    }

    // Returns the first type with this id, or null. The dictionary keeps ownership.
    static CObjType *FindTypeIn(TypeDictionary &dict, int32_t id)
    {
        for (const auto &type : dict.ObjTypeList) {
            if (type->m_id == id)
                return type.get();
        }
        return nullptr;
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // A saved project whose flow diagram holds an embedded-object symbol showing
    // item 3, with the item's storage in the file, as the program writes it.
    QString projectWithItem()
    {
        return EmbeddedItemProject::write(m_dir.path(), m_flowType, m_oleType,
                                          QStringLiteral("Flow"), PlacedRect, ItemNumber);
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<TypeDictionaryScope> m_scope;
    // Both type pointers borrow from the dictionary held by m_scope and must not be used once it
    // is gone.
    CObjType *m_flowType = nullptr;
    CDiagRelOleType *m_oleType = nullptr;
};

// Runs one pass at the device's own resolution. The caller should pass a fresh device for each
// pass, since the operations recorded in it accumulate.
void paint(CDiagRelOle &ole, bool shadowPass, DcRecordingDevice &device, Rect *bounds)
{
    DrawContext dc(&device);
    dc.setMapping(DcMapping::model(dc.logPixelsX(), dc.logPixelsY(), 100));
    ole.Draw(dc, shadowPass, bounds);
}

} // namespace

TEST_F(CDiagRelOleTest, ProjectLoadsPaintsPlaceholderMovesWithUndoAndSavesItsItemBack)
{
    const QString original = projectWithItem();
    const QString originalItem = itemDump(original);
    // Guards the comparison after saving: without it, two empty dumps would count as an unchanged
    // item.
    ASSERT_TRUE(originalItem.contains(QStringLiteral("|[Inner:"))) << originalItem.toStdString();

    CProjDoc doc;
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(original, &error)) << error.toStdString();
    CDiagRelOle *ole = findOle(doc);
    ASSERT_NE(ole, nullptr);
    ASSERT_NE(ole->item(), nullptr);
    // The kind is checked first because the static_cast on the next line does no check of its own.
    ASSERT_TRUE(ole->item()->isKindOf(CProjDocItem::staticClass()));
    EXPECT_EQ(static_cast<CProjDocItem *>(ole->item())->m_number, ItemNumber);
    EXPECT_EQ(ole->type(), m_oleType);
    ASSERT_NE(ole->m_pDiagram, nullptr);
    EXPECT_EQ(ole->m_pDiagram->m_elements, std::vector<CObj *>{ole});
    const QString onDiagram =
        QStringLiteral("OLE-object on diagram '%1'").arg(ole->m_pDiagram->GetDisplayName(0));
    EXPECT_EQ(ole->GetDisplayName(0), onDiagram);
    // Form 2 wraps the form 0 name in quotes behind the type's name.
    EXPECT_EQ(ole->GetDisplayName(2), QStringLiteral("Embedded object '%1'").arg(onDiagram));

    // The placeholder: the rectangle and the kind of object, alike in both passes.
    for (const bool shadowPass : {true, false}) {
        DcRecordingDevice device;
        Rect bounds;
        paint(*ole, shadowPass, device, &bounds);
        EXPECT_EQ(device.count(DcOp::Kind::Rectangle), 1);
        EXPECT_EQ(device.texts(), QStringList{QStringLiteral("Kalv Sketch")});
        // The bounds equal the symbol's rectangle even in the shadow pass, so no shadow offset is
        // added.
        EXPECT_EQ(bounds, PlacedRect);
    }

    // Moved by an undoable change of its rectangle, and back by undo.
    const Rect moved(1500, 2600, 3500, 1600);
    // The target is 500 to the right and 600 up, with the size kept at 2000 by 1000.
    ASSERT_EQ(ole->MoveTo(&doc, moved, nullptr), 1);
    EXPECT_EQ(ole->m_rect, moved);
    ASSERT_TRUE(doc.OnEditUndo());
    EXPECT_EQ(ole->m_rect, PlacedRect);
    // Moved once more so that the saved rectangle differs from the one in the original file.
    // Otherwise the check after reopening could not tell a saved move from a lost one.
    ASSERT_EQ(ole->MoveTo(&doc, moved, nullptr), 1);

    ASSERT_TRUE(doc.OnSaveDocument(path("saved.prj"), &error)) << error.toStdString();
    EXPECT_EQ(itemDump(path("saved.prj")), originalItem);

    CProjDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path("saved.prj"), &error)) << error.toStdString();
    CDiagRelOle *back = findOle(reopened);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_rect, moved);
    ASSERT_NE(back->item(), nullptr);
    EXPECT_EQ(static_cast<CProjDocItem *>(back->item())->m_number, ItemNumber);
    // Exactly one item, so saving and reopening neither drops nor doubles it.
    ASSERT_EQ(reopened.embeddedItems().size(), 1u);
    EXPECT_EQ(reopened.embeddedItems()[0].number, ItemNumber);
}

TEST_F(CDiagRelOleTest, CopyOwnsItsItemAndDeletionWithUndoKeepsIt)
{
    CProjDoc doc;
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(projectWithItem(), &error)) << error.toStdString();
    CDiagRelOle *ole = findOle(doc);
    ASSERT_NE(ole, nullptr);
    // Kept apart because the symbol is later deleted for good, and the diagram's list is still
    // checked after that.
    CDictVwObj *diagram = ole->m_pDiagram;

    // A deletion that undo reverses keeps the item.
    int32_t trx = doc.BeginUndoTrx();
    // The transaction around the deletion makes it a single step for OnEditUndo. The symbol object
    // stays alive meanwhile, which is why its item can be read before the undo.
    ole->Delete(CObj::DeleteUndo, &doc);
    doc.EndUndoTrx(trx);
    EXPECT_TRUE(diagram->m_elements.empty());
    ASSERT_NE(ole->item(), nullptr);
    ASSERT_TRUE(doc.OnEditUndo());
    // The same pointer is back in the list: undo restores the symbol itself and builds no new one.
    EXPECT_EQ(diagram->m_elements, std::vector<CObj *>{ole});
    ASSERT_NE(ole->item(), nullptr);

    trx = doc.BeginUndoTrx();
    auto *copy = static_cast<CDiagRelOle *>(ole->CopyTo(&doc, nullptr));
    doc.EndUndoTrx(trx);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isKindOf(CDiagRelOle::staticClass()));
    EXPECT_NE(copy->id(), ole->id());
    EXPECT_EQ(copy->m_rect, ole->m_rect);
    EXPECT_EQ(copy->m_pDiagram, nullptr);
    EXPECT_EQ(copy->type(), m_oleType);
    ASSERT_NE(copy->item(), nullptr);
    // A separate item object with the same number. If the two symbols shared one, deleting the
    // original could take the copy's item with it.
    EXPECT_NE(copy->item(), ole->item());
    EXPECT_EQ(static_cast<CProjDocItem *>(copy->item())->m_number, ItemNumber);

    // The original goes for good; the copy still paints its own item.
    ole->Delete(CObj::DeleteDetach, &doc);
    EXPECT_TRUE(diagram->m_elements.empty());
    DcRecordingDevice device;
    Rect bounds;
    paint(*copy, false, device, &bounds);
    // A symbol without an item draws nothing, so one text shows that the copy's item outlived the
    // original.
    EXPECT_EQ(device.texts().size(), 1);
}

TEST_F(CDiagRelOleTest, PlaceholderNeedsAnItemAndPointsHitEdgesIncluded)
{
    CDiagRelOle ole;
    ole.m_rect = PlacedRect;
    DcRecordingDevice device;
    Rect bounds;
    paint(ole, false, device, &bounds);
    EXPECT_TRUE(device.ops().empty());
    EXPECT_TRUE(bounds.isNull());
    // With neither type nor diagram set, form 2 gives the bare name without a type in front.
    EXPECT_EQ(ole.GetDisplayName(2), QStringLiteral("OLE-object on diagram '<no diagram>'"));

    // An item whose kind is unknown shows its storage's name.
    ole.setItem(new CProjDocItem(7, 1), true);
    DcRecordingDevice named;
    Rect namedBounds;
    paint(ole, false, named, &namedBounds);
    EXPECT_EQ(named.texts(), QStringList{QStringLiteral("Embedding 7")});
    EXPECT_EQ(namedBounds, PlacedRect);

    // The hits are two opposite corners and the centre. The misses lie one unit beyond each side:
    // x 999 and 3001, y 2001 and 999.
    const struct
    {
        Point p;
        int hit;
    } cases[] = {
        {Point(1000, 1000), 1}, {Point(3000, 2000), 1}, {Point(2000, 1500), 1},
        {Point(999, 1500), 0},  {Point(3001, 1500), 0}, {Point(2000, 2001), 0},
        {Point(2000, 999), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ole.ContainsPoint(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(CDiagRelOleTest, KindOfObjectIsReadOnlyFromAWellFormedStream)
{
    const QByteArray good = compObjStream("Chart \x80");
    const auto withLength = [&](uint32_t length) {
        QByteArray s = good;
        // Overwrites the four-byte text length at offset 28, leaving the rest intact. Going
        // through Archive gives it the archive's byte order.
        s.replace(28, 4, ArchiveTestUtil::store([&](Archive &ar) { ar << length; }));
        return s;
    };
    const QByteArray tooLong = withLength(5000);
    const QByteArray zero = withLength(0);
    const struct
    {
        // The name labels a failure and also serves as the file name, so it must be unique. The
        // header-only stream stops at byte 30, halfway through the length field at 28 to 31.
        const char *name;
        QByteArray stream;
        QString expected;
    } cases[] = {
        {"good", good, QStringLiteral("Chart \u20AC")},
        {"length past the end", tooLong, QString()},
        {"zero length", zero, QString()},
        {"header only", good.left(30), QString()},
        {"empty", QByteArray(), QString()},
    };
    for (const auto &c : cases) {
        const QString file = path(c.name);
        {
            // The inner block destroys the writer before the file is opened for reading.
            CompoundFileWriter writer(file);
            ASSERT_TRUE(writer.open());
            // The lookup below uses this same storage name. An empty case gets an unrelated stream
            // instead, so it tests a storage without CompObj. That name is split into two literals
            // because C would otherwise be read as another hex digit of \x01.
            writer.beginStorage(QStringLiteral("Embedding 1"));
            if (!c.stream.isEmpty())
                writer.writeStream(QStringLiteral("\x01"
                                                  "CompObj"),
                                   c.stream);
            else
                writer.writeStream(QStringLiteral("CONTENTS"), QByteArray("x"));
            writer.endStorage();
            ASSERT_TRUE(writer.commit());
        }
        CompoundFile opened;
        ASSERT_TRUE(opened.open(file, CompoundFile::ReadOnly));
        // Malformed or absent data must give an empty string, which is the case where the
        // placeholder falls back to the storage's name.
        EXPECT_EQ(
            CDiagRelOle::StorageUserType(opened.root().storage(QStringLiteral("Embedding 1"))),
            c.expected)
            << c.name;
    }
}
