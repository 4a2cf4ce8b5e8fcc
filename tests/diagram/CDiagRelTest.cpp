// Diagram symbols: records, links after loading and after restoring, older
// records, and deletion with undo.
#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagRelSim.h"

#include "CDictObj.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "CSymRect.h"
#include "ModelState.h"
#include "ProjectLoadContext.h"

#include "Archive.h"

#include <QBuffer>

#include <cstring>
#include <functional>
#include <memory>

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {

// With body false each object goes through writeObject, which puts its class in front, so a reader
// can create it. With body true only SerializeBody runs: the bytes name no class, and the reader
// must make objects of the right classes itself and read them in the same order.
QByteArray storeObjects(const std::vector<CObj *> &objects, bool body = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    for (CObj *obj : objects) {
        if (body)
            obj->SerializeBody(ar);
        else
            ar.writeObject(obj);
    }
    // Whatever the archive still holds must reach the buffer before the bytes are returned.
    ar.flush();
    return bytes;
}

// Reads objects written by storeObjects into the document (in order) and links
// them as a project load does.
std::vector<CObj *> loadObjects(const QByteArray &bytes, CProjDoc &doc)
{
    // QBuffer needs a non-const array to work on, so the caller's bytes are copied.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    std::vector<CObj *> read;
    {
        // The scope covers both reading and linking. Linking is a loop of its own that starts only
        // when every object is in the document, so an object may refer to one that comes later in
        // the bytes.
        ProjectLoadScope scope(&doc);
        while (ar.remaining() > 0) {
            bool isNew = false;
            auto *obj = static_cast<CObj *>(ar.readObject(CObj::staticClass(), &isNew));
            read.push_back(obj);
            doc.AddObj(obj);
        }
        for (CObj *obj : read)
            obj->LinkAfterLoad(&doc);
    }
    return read;
}

template <class T>
T *make(CProjDoc &doc, int32_t id)
{
    // The document's object list owns the new object; the returned pointer is only for the test's
    // use while the object exists.
    auto *obj = new T;
    obj->setId(id);
    doc.AddObj(obj);
    return obj;
}

// Two objects on a diagram, joined by a line.
struct Fixture
{
    // Owns the objects that the pointers below refer to.
    CProjDoc doc;
    CDictObj *a = nullptr;
    CDictObj *b = nullptr;
    CDiagObj *diagram = nullptr;
    CDiagRelRect *ra = nullptr;
    CDiagRelRect *rb = nullptr;
    CDiagRelLine *line = nullptr;

    Fixture()
    {
        a = make<CDictObj>(doc, 1);
        b = make<CDictObj>(doc, 2);
        diagram = make<CDiagObj>(doc, 3);
        diagram->SetSize(Size(8000, 6000));
        diagram->setRoot(a);
        // The two boxes leave a gap from x 100 to x 300 at height 0, which is exactly where the
        // line's two points are laid further down.
        ra = symbol<CDiagRelRect>(4, a, Rect(-100, 50, 100, -50));
        rb = symbol<CDiagRelRect>(5, b, Rect(300, 50, 500, -50));
        rb->m_fillColour = 0x123456;
        rb->setBrush(rb->brushStyle(), 2);
        line = symbol<CDiagRelLine>(6, nullptr, Rect(100, 0, 300, 0));
        line->polyline().AddPoint(Point(100, 0), false);
        line->polyline().AddPoint(Point(300, 0), false);
        line->polyline().setKind(12);
        // Only label 0 is set; label 1 stays empty so that the round trip can check both a present
        // and an absent label.
        line->setLabel(0, Rect(120, 40, 200, 10));
        // End 1 is the line's source and end 2 its target. The tests look for the line in ra's
        // outgoing list and in rb's incoming list.
        line->setEnd(1, ra);
        line->setEnd(2, rb);
        ra->setShadow(1);
        ra->setLogPen(LogPen{0, 5, 0, 0xFF});
    }
    template <class T>
    T *symbol(int32_t id, CDict *element, const Rect &rect)
    {
        // Diagram, element and rectangle are filled in before AddToDoc, so the symbol is complete
        // when it enters the document.
        auto *s = new T;
        s->setId(id);
        s->m_pDiagram = diagram;
        s->SetShownElement(element);
        s->m_rect = rect;
        s->AddToDoc(&doc);
        return s;
    }
    // The tests pick loaded objects by their place in this list, for example read[2] for the
    // diagram and read[4] for rb, and cast them without a check. A change of order here must be
    // followed there.
    std::vector<CObj *> objects() const { return {a, b, diagram, ra, rb, line}; }
};

// The classes must be registered before an archive can create objects from the names in its
// records. The project version in ModelState is shared by the whole program and changes how
// records are read, so it is reset on both sides of each test.
class DiagramRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
    }
    void TearDown() override { ModelState::reset(); }
};

} // namespace

// Goes the way of a project save and load: full records are written, read into a second document
// and linked there. Links are checked from both ends, such as symbol to element and element to
// symbol, because a link restored on one side only would still look right from the other.
TEST_F(DiagramRecords, SymbolsRoundTripAndRelinkAfterLoad)
{
    Fixture f;
    ASSERT_EQ(f.diagram->m_elements,
              (std::vector<CObj *>{f.line, f.ra, f.rb})); // lines enter at the bottom
    const QByteArray bytes = storeObjects(f.objects());

    CProjDoc doc;
    const std::vector<CObj *> read = loadObjects(bytes, doc);
    ASSERT_EQ(read.size(), 6u);
    auto *a = static_cast<CDictObj *>(read[0]);
    auto *diagram = static_cast<CDiagObj *>(read[2]);
    auto *ra = static_cast<CDiagRelRect *>(read[3]);
    auto *rb = static_cast<CDiagRelRect *>(read[4]);
    auto *line = static_cast<CDiagRelLine *>(read[5]);
    ASSERT_TRUE(line->isKindOf(CDiagRelLine::staticClass()));

    // The line comes last in the bytes but must stand first here, as it did in the first document.
    EXPECT_EQ(diagram->m_elements, (std::vector<CObj *>{line, ra, rb}));
    EXPECT_EQ(diagram->root(), a);
    EXPECT_EQ(a->rootedViews(), std::vector<CObj *>{diagram});
    // A quarter of the size lies left of and above the origin: width 8000 gives -2000 to 6000,
    // height 6000 gives 1500 down to -4500.
    EXPECT_EQ(diagram->extent(), Rect(-2000, 1500, 6000, -4500));
    EXPECT_EQ(ra->GetShownElement(), a);
    EXPECT_EQ(a->m_symbols, std::vector<CObj *>{ra});
    EXPECT_EQ(ra->m_rect, Rect(-100, 50, 100, -50));
    EXPECT_EQ(ra->shadow(), 1u);
    EXPECT_EQ(ra->logPen(), (LogPen{0, 5, 0, 0xFF}));
    EXPECT_EQ(rb->m_fillColour, 0x123456u);
    EXPECT_EQ(rb->brushHatch(), 2);
    EXPECT_EQ(line->source(), ra);
    EXPECT_EQ(line->target(), rb);
    EXPECT_EQ(ra->m_outgoing, std::vector<CDiagRelLine *>{line});
    EXPECT_EQ(rb->m_incoming, std::vector<CDiagRelLine *>{line});
    EXPECT_TRUE(line->polyline().IsEqual(f.line->polyline()));
    EXPECT_EQ(line->label(0), f.line->label(0));
    EXPECT_FALSE(line->label(1).has_value());

    // Saving the loaded project again gives the same bytes.
    EXPECT_EQ(storeObjects(read), bytes);
}

// The fourth case shows the plain rule: z-orders 5, 1, 4, 0, 3, 2 put file position 3 (z 0) first,
// then 1, 5, 4, 2 and 0. The fifth shows ties: the two symbols with -1 stand at positions 2 and 4
// and come out as 4, 2, and those with 0 follow as 3, 1, 0.
TEST_F(DiagramRecords, LinkingPutsSymbolsInZOrderWhateverOrderTheFileHasThem)
{
    // Each case: the z-order of each symbol in the order the file holds
    // them, and the order the diagram's list must end in (by position in
    // the file). Symbols of one z-order, as older files have them, end in
    // the reverse of the file's order.
    struct Case
    {
        std::vector<int32_t> zInFile;
        std::vector<size_t> expected;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{3, 2, 1, 0}, {3, 2, 1, 0}},
        {{4, 5, 6, 0, 1, 2}, {3, 4, 5, 0, 1, 2}}, // lines at the bottom, after the boxes
        {{5, 1, 4, 0, 3, 2}, {3, 1, 5, 4, 2, 0}},
        {{0, 0, -1, 0, -1}, {4, 2, 3, 1, 0}},
        {{2, 7, 2, 7, 1}, {4, 2, 0, 3, 1}},
    };
    for (const Case &c : cases) {
        CProjDoc doc;
        auto *diagram = make<CDiagObj>(doc, 1);
        std::vector<CObj *> symbols;
        for (size_t i = 0; i < c.zInFile.size(); ++i) {
            // Rectangles at even positions and lines at odd ones, so that the order is seen to
            // follow the z-order and not the class. One branch is cast because both must give the
            // same pointer type.
            CDiagRel *s = i % 2 ? static_cast<CDiagRel *>(new CDiagRelLine) : new CDiagRelRect;
            s->setId(int32_t(10 + i));
            s->m_pDiagram = diagram;
            s->m_nZOrder = c.zInFile[i];
            // Plain AddObj, as loadObjects uses it: the symbol is in the document, but its place
            // in the diagram's list is left to LinkAfterLoad.
            doc.AddObj(s);
            symbols.push_back(s);
        }
        for (CObj *s : symbols)
            s->LinkAfterLoad(&doc);
        // A second link of one finds it in place.
        symbols[c.zInFile.size() / 2]->LinkAfterLoad(&doc);
        std::vector<CObj *> expected;
        for (size_t at : c.expected)
            expected.push_back(symbols[at]);
        EXPECT_EQ(diagram->m_elements, expected) << ::testing::PrintToString(c.zInFile);
    }
}

// The same links as in the round trip, but by the other way: bodies without a class, read into
// objects made by hand and tied in again with RelinkOnRestore.
TEST_F(DiagramRecords, CompactRecordsRelinkOnRestore)
{
    Fixture f;
    // Taken while both symbols are still linked, so the bodies hold their diagram, element and
    // ends.
    const QByteArray body = storeObjects({f.rb, f.line}, true);
    // Take both out of the diagram, then bring back copies read from the bodies.
    f.line->Delete(CObj::DeleteDetach, &f.doc);
    f.rb->Delete(CObj::DeleteDetach, &f.doc);
    ASSERT_EQ(f.diagram->m_elements, std::vector<CObj *>{f.ra});
    ASSERT_TRUE(f.ra->m_outgoing.empty());

    QByteArray copy = body;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    // The bodies name no class, so the objects are created here, in the order in which they were
    // written: the rectangle, then the line.
    auto *rb = new CDiagRelRect;
    rb->SerializeBody(ar);
    auto *line = new CDiagRelLine;
    line->SerializeBody(ar);
    // Both are in the document before either is relinked, so the line can find the new rectangle
    // as its target. The old rb must not turn up again in any link.
    f.doc.AddObj(rb);
    f.doc.AddObj(line);
    rb->RelinkOnRestore(&f.doc);
    line->RelinkOnRestore(&f.doc);

    // The restored symbols return to their old places around ra, which stayed in the diagram: the
    // line below it, rb above it.
    EXPECT_EQ(f.diagram->m_elements, (std::vector<CObj *>{line, f.ra, rb}));
    EXPECT_EQ(rb->GetShownElement(), f.b);
    EXPECT_EQ(f.b->m_symbols, std::vector<CObj *>{rb});
    EXPECT_EQ(rb->m_fillColour, 0x123456u);
    EXPECT_EQ(line->source(), f.ra);
    EXPECT_EQ(line->target(), rb);
    EXPECT_EQ(f.ra->m_outgoing, std::vector<CDiagRelLine *>{line});
    EXPECT_EQ(rb->m_incoming, std::vector<CDiagRelLine *>{line});
}

// The symbols keep their pen, shadow flag, brush and template key in fields
// sized for the values a project holds, and an own shape beside them;
// whatever does not fit must still come back exactly, through both records
// and a copy.
TEST_F(DiagramRecords, ValuesBeyondTheCompactFieldsComeBackExactly)
{
    struct Case
    {
        const char *name;
        LogPen pen;
        uint32_t shadow;
        int32_t brushStyle;
        int32_t brushHatch;
        int32_t templType;
        int32_t templNr;
        int32_t shapeId; // of a shape no dictionary has; 0 for none
    };
    // The two "packed" rows sit on the limits, such as pen widths 32767 and -32768 and template
    // numbers (1 << 29) - 1 and -(1 << 29). The later rows step over one or more of them: pen
    // style 256 after 255, width 40000, template number 1 << 29. Shadow 0x10001 is chosen so that
    // cutting it to 8 or 16 bits would give 1, the usual value, and the loss would show only in an
    // exact comparison.
    const Case cases[] = {
        {"usual", LogPen{0, 5, 0, 0xFF}, 1, 0, 2, 141, 3, 0},
        {"largest packed", LogPen{255, 32767, 0, 0xFFFFFFFF}, 255, 255, 255, INT32_MAX,
         (1 << 29) - 1, INT32_MAX},
        {"smallest packed", LogPen{0, -32768, 0, 0}, 0, 0, 0, INT32_MIN, -(1 << 29), INT32_MIN},
        {"pen style", LogPen{256, 5, 0, 0x123456}, 1, 0, 4, 141, 1 << 29, 0},
        {"pen width y", LogPen{0, 5, 7, 0x123456}, 1, 0, 4, -5, -(1 << 29) - 1, -7},
        {"pen width x", LogPen{0, 40000, 0, 0x123456}, 1, 0, 4, 141, INT32_MAX, 0},
        {"negative width", LogPen{0, -40000, 0, 0x123456}, 1, 0, 4, 141, INT32_MIN, 0},
        {"shadow", LogPen{0, 1, 0, 0}, 0x10001, 0, 4, 0, 1, 0},
        {"brush style", LogPen{0, 1, 0, 0}, 0, -1, 4, 7, 0, 1},
        {"brush hatch", LogPen{0, 1, 0, 0}, 0, 0, 1000, 7, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        CLayTempl unknown; // a template no dictionary has: only its key is kept
        unknown.m_idDrt = c.templType;
        unknown.m_seqNrLt = c.templNr;
        f.rb->setLayTempl(&unknown);
        f.rb->setLogPen(c.pen);
        f.rb->setShadow(c.shadow);
        f.rb->setBrush(c.brushStyle, c.brushHatch);
        CSymRect ghostShape;
        ghostShape.m_id = c.shapeId;
        if (c.shapeId != 0)
            f.rb->setShape(&ghostShape);
        // The template key is not among these checks. It is covered by the comparisons of bytes
        // below, since a changed key would change the record written again.
        const auto expectValues = [&c](const CDiagRelRect *r) {
            EXPECT_EQ(r->logPen(), c.pen);
            EXPECT_EQ(r->shadow(), c.shadow);
            EXPECT_EQ(r->brushStyle(), c.brushStyle);
            EXPECT_EQ(r->brushHatch(), c.brushHatch);
            EXPECT_EQ(r->shapeId(), c.shapeId);
        };

        // The compact record, as undo keeps it: read back, written again.
        const QByteArray body = storeObjects({f.rb}, true);
        {
            QByteArray copy = body;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            Archive ar(&buffer, Archive::Load);
            // Never added to a document or relinked, so there is no template to point to; its key
            // must still be written again unchanged.
            CDiagRelRect restored;
            restored.SerializeBody(ar);
            expectValues(&restored);
            EXPECT_EQ(restored.layTempl(), nullptr);
            EXPECT_EQ(storeObjects({&restored}, true), body);
        }

        // The project record.
        const QByteArray bytes = storeObjects(f.objects());
        {
            CProjDoc doc;
            const std::vector<CObj *> read = loadObjects(bytes, doc);
            ASSERT_EQ(read.size(), 6u);
            expectValues(static_cast<CDiagRelRect *>(read[4]));
            EXPECT_EQ(storeObjects(read), bytes);
        }

        // A copy (which takes no shadow), and the symbol once its values are
        // usual again.
        std::unique_ptr<CDiagRel> copy(f.rb->CopySymbol(nullptr, nullptr, f.diagram));
        const auto *copied = static_cast<CDiagRelRect *>(copy.get());
        EXPECT_EQ(copied->logPen(), c.pen);
        EXPECT_EQ(copied->brushStyle(), c.brushStyle);
        EXPECT_EQ(copied->brushHatch(), c.brushHatch);
        EXPECT_EQ(copied->shapeId(), c.shapeId);
        // Going back to usual values must leave nothing of the large ones behind in the symbol.
        // The copy is checked again afterwards, because values kept outside the compact fields
        // must not be shared between the two.
        f.rb->setLogPen(LogPen{0, 2, 0, 0x10});
        f.rb->setShadow(1);
        f.rb->setBrush(1, 2);
        f.rb->setShape(nullptr);
        EXPECT_EQ(f.rb->shapeId(), 0);
        EXPECT_EQ(copied->shapeId(), c.shapeId);
        EXPECT_EQ(f.rb->logPen(), (LogPen{0, 2, 0, 0x10}));
        EXPECT_EQ(f.rb->shadow(), 1u);
        EXPECT_EQ(f.rb->brushStyle(), 1);
        EXPECT_EQ(f.rb->brushHatch(), 2);
        EXPECT_EQ(copied->logPen(), c.pen);
        EXPECT_EQ(copied->brushHatch(), c.brushHatch);
    }
}

namespace {

// A symbol record as a project of `version` holds it: class tag, the object
// root, the symbol base, then `tail` (the class's own part).
QByteArray olderSymbolRecord(const char *className, uint16_t schema, uint32_t version,
                             const std::function<void(Archive &)> &tail)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    // Written field by field, since writeObject would produce the present layout. The class tag is
    // 0xFFFF, the schema, the length of the name and then the name without a closing zero.
    ar << uint16_t(0xFFFF) << schema << uint16_t(strlen(className));
    ar.writeBytes(className, qint64(strlen(className)));
    ar << int32_t(77) << uint32_t(0);               // id, status
    ar << uint32_t(0) << 0.0 << uint32_t(0) << 0.0; // created, updated
    ar << int32_t(0);                               // type id
    // Version 30100000 adds fields in two places: this word in the object root and the pen values
    // after the z-order. The z-order itself comes in with 20000001.
    if (version >= 30100000)
        ar << uint32_t(0);                          // flags word
    ar << uint32_t(1) << uint16_t(0) << int32_t(0); // shadow, no diagram, no element
    ar << int32_t(0) << int32_t(0);                 // no template
    // Left, top, right and bottom, read back as Rect(10, 20, 30, -40).
    ar << int32_t(10) << int32_t(20) << int32_t(30) << int32_t(-40);
    if (version >= 20000001)
        ar << int32_t(7); // z-order
    if (version >= 30100000)
        ar << uint32_t(0) << int32_t(9) << int32_t(0) << uint32_t(0xFF) << int32_t(0);
    tail(ar);
    ar.flush();
    return bytes;
}

} // namespace

TEST_F(DiagramRecords, OlderSymbolRecordsAtTheThresholds)
{
    struct Case
    {
        uint32_t version;
        int32_t lineZ;
        int32_t penWidth;
    };
    // The versions stand on both sides of each threshold. At 20000000 the record has no z-order
    // and a line gets -1, which puts it below the others; at 20000001 the stored 7 is read. The
    // pen width is 0 up to 30000000 and the stored 9 from 30100000 on.
    const Case cases[] = {
        {10100001, -1, 0}, {20000000, -1, 0}, {20000001, 7, 0},
        {30000000, 7, 0},  {30100000, 7, 9},  {ModelState::ProgramVersion, 7, 9},
    };
    for (const Case &c : cases) {
        // The line's own part is twelve zero bytes, which leaves it without points.
        const QByteArray bytes = olderSymbolRecord("CDiagRelLine", 1, c.version, [](Archive &ar) {
            ar << uint16_t(0) << uint32_t(0) << uint16_t(0) << uint16_t(0) << uint16_t(0);
        });
        // The reader goes by this version to decide which fields to expect, so it must be set
        // before readObjectAs and match the one the record was built for.
        ModelState::setProjectVersion(c.version);
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        Archive ar(&buffer, Archive::Load);
        std::unique_ptr<CDiagRelLine> line(ar.readObjectAs<CDiagRelLine>());
        // Nothing may be left over: a reader that skipped a field of this version, such as the
        // four bytes of the z-order, would leave bytes behind.
        EXPECT_EQ(ar.remaining(), 0) << c.version;
        // Put back before the ASSERT below, which may leave the test early.
        ModelState::setProjectVersion(ModelState::ProgramVersion);
        ASSERT_TRUE(line) << c.version;
        EXPECT_EQ(line->m_nZOrder, c.lineZ) << c.version;
        EXPECT_EQ(line->logPen().widthX, c.penWidth) << c.version;
        EXPECT_EQ(line->m_rect, Rect(10, 20, 30, -40)) << c.version;
        EXPECT_EQ(line->shadow(), 1u);
        EXPECT_EQ(line->polyline().count(), 0);
    }

    // A rectangle of schema 1 has nothing after the base: the fill defaults.
    const QByteArray rect = olderSymbolRecord("CDiagRelRect", 1, 20000000, [](Archive &) {});
    ModelState::setProjectVersion(20000000);
    QByteArray copy = rect;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    std::unique_ptr<CDiagRelRect> r(ar.readObjectAs<CDiagRelRect>());
    ModelState::setProjectVersion(ModelState::ProgramVersion);
    ASSERT_TRUE(r);
    EXPECT_EQ(ar.remaining(), 0);
    EXPECT_EQ(r->m_nZOrder, 0); // only lines go below
    EXPECT_EQ(r->m_fillColour, 0x80FFFFu);
    EXPECT_EQ(r->brushHatch(), 4);
}

// Count and rectangle are set to values other than the defaults, so that a default after loading
// proves they were not stored. The record is the class tag alone: three words of two bytes and the
// 11 letters of the name, 17 bytes in all.
TEST_F(DiagramRecords, SimpleSymbolsStoreOnlyTheirClass)
{
    CDiagRelSim sim;
    sim.m_count = 5;
    sim.m_rect = Rect(1, 2, 3, 4);
    const QByteArray bytes = storeObjects({&sim});
    EXPECT_EQ(bytes.size(), 2 + 2 + 2 + int(strlen("CDiagRelSim")));
    CProjDoc doc;
    const std::vector<CObj *> read = loadObjects(bytes, doc);
    ASSERT_EQ(read.size(), 1u);
    auto *back = static_cast<CDiagRelSim *>(read[0]);
    EXPECT_EQ(back->m_count, 0);
    EXPECT_EQ(back->m_rect, Rect());
}

// Deleting ra removes its line as well, inside one transaction, so a single undo must bring back
// both.
TEST_F(DiagramRecords, DeleteWithUndoAndUndoRestoresTheLinks)
{
    Fixture f;
    const int32_t trx = f.doc.BeginUndoTrx();
    ASSERT_GE(trx, int32_t(CProjDoc::FirstTrxId));
    f.ra->Delete(CObj::DeleteUndo, &f.doc); // takes its line along
    // The transaction is closed before OnEditUndo, so that the undo finds a finished step.
    f.doc.EndUndoTrx(trx);
    EXPECT_EQ(f.diagram->m_elements, std::vector<CObj *>{f.rb});
    EXPECT_FALSE(f.doc.ContainsObj(f.line));
    EXPECT_TRUE(f.a->m_symbols.empty());
    EXPECT_TRUE(f.rb->m_incoming.empty());
    EXPECT_FALSE(f.doc.ContainsObj(f.ra));

    // The checks that follow use the pointers from before the deletion, so the undo must bring
    // back the same objects and not copies of them.
    ASSERT_TRUE(f.doc.OnEditUndo());
    EXPECT_TRUE(f.doc.ContainsObj(f.ra));
    EXPECT_TRUE(f.doc.ContainsObj(f.line));
    EXPECT_EQ(f.diagram->m_elements, (std::vector<CObj *>{f.line, f.ra, f.rb}));
    EXPECT_EQ(f.a->m_symbols, std::vector<CObj *>{f.ra});
    EXPECT_EQ(f.ra->m_outgoing, std::vector<CDiagRelLine *>{f.line});
    EXPECT_EQ(f.rb->m_incoming, std::vector<CDiagRelLine *>{f.line});
}

// A project whose object list names a diagram and the line's rectangles only
// after a symbol record has met them: the reader places each in the list once.
TEST_F(DiagramRecords, ProjectWhoseSymbolRecordIsTheFirstPlaceAnObjectAppears)
{
    Fixture f;
    // RemoveObj hands the object back without destroying it, and AddObj puts it at the end.
    // Starting from a, b, diagram, ra, rb, line, the three rounds move ra, then rb, then the
    // diagram behind the line.
    for (CObj *obj :
         {static_cast<CObj *>(f.ra), static_cast<CObj *>(f.rb), static_cast<CObj *>(f.diagram)}) {
        ASSERT_EQ(f.doc.RemoveObj(obj), obj);
        f.doc.AddObj(obj); // order: a, b, line, ra, rb, diagram
    }
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(f.doc.StoreContents(&bytes, &error)) << error.toStdString();

    CProjDoc doc;
    ASSERT_TRUE(doc.LoadContents(bytes, QStringLiteral("order.prj"), &error))
        << error.toStdString();
    // Six and not more: an object first met inside the line's record must not be listed a second
    // time when its own place in the list comes. The positions used below also show that it stands
    // at that place and not where it was first met.
    ASSERT_EQ(doc.GetObjList().size(), 6u);
    std::vector<CObj *> listed;
    for (const auto &obj : doc.GetObjList())
        listed.push_back(obj.get());
    auto *line = static_cast<CDiagRelLine *>(listed[2]);
    ASSERT_TRUE(line->isKindOf(CDiagRelLine::staticClass()));
    EXPECT_EQ(line->source(), listed[3]);
    EXPECT_EQ(line->target(), listed[4]);
    EXPECT_EQ(static_cast<CDiagRelRect *>(listed[3])->m_pDiagram, listed[5]);
    EXPECT_EQ(static_cast<CDiagObj *>(listed[5])->m_elements,
              (std::vector<CObj *>{listed[2], listed[3], listed[4]}));

    QByteArray again;
    ASSERT_TRUE(doc.StoreContents(&again, &error)) << error.toStdString();
    // Equal bytes show that the unusual order of the list survives a load and a second save.
    EXPECT_EQ(again, bytes);
}
