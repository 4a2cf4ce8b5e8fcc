/*
 * Checks layout templates, which join an element type, a symbol, drawing settings and a list of
 * text lines. A template is read with numbers for its type and symbol; ResolveRefs then finds the
 * symbol and adapts a type number from older files, so its result depends on the file version in
 * force. Templates and drawing techniques point at each other, and deleting either side must undo
 * that link. The highest template id is a count shared by the whole program, so the test that
 * relies on it resets it first.
 */
#include "CLayTempl.h"

#include "CDiagRelLineType.h"
#include "CDiagRelType.h"
#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CLayTemplObj.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "DictVersions.h"
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using LayoutTest::DictFixture;
using LayoutTest::load;
using LayoutTest::store;

// Makes a template whose settings mostly differ from the defaults, so that a lost or skipped field
// shows. It has two text lines, at positions 2 and 5.
static std::unique_ptr<CLayTempl> sampleTempl()
{
    auto t = std::make_unique<CLayTempl>();
    t->m_id = 10042;
    t->m_idDrt = 60;
    t->m_seqNrLt = 2;
    t->setSymbolId(3);
    t->m_name = QStringLiteral("Person box");
    t->m_bin = CLayTempl::FlagUserDefined | CLayTempl::FlagShowInLists | 0x100;
    t->m_brush = {1, 0x00FF00FF, 2};
    t->m_pen = {2, 15, 0, 0x000000FF};
    t->m_shadow = 1;
    t->m_sizeX = 1440;
    t->m_sizeY = 720;
    for (int i = 0; i < 2; ++i) {
        auto obj = std::make_unique<CLayTemplObj>();
        obj->m_seqNrLto = i + 1;
        obj->m_type = CLayTemplObj::SourceOwn;
        obj->m_position = 2 + 3 * i;
        t->addObject(std::move(obj));
    }
    return t;
}

TEST(CLayTemplTest, DefaultsOfANewTemplate)
{
    const CLayTempl t;
    EXPECT_EQ(t.m_bin, 2u);
    // The extra parentheses are needed: without them the macro would take the commas between the
    // braces as separators of its own arguments.
    EXPECT_EQ(t.m_brush, (CLayTempl::Brush{0, 0x0080FFFF, 4}));
    EXPECT_EQ(t.m_pen, (CLayTempl::Pen{0, 1, 0, 0}));
    EXPECT_EQ(t.m_sizeX, 864);
    EXPECT_EQ(t.m_sizeY, 432);
    EXPECT_FALSE(t.hasSymbol());
}

TEST(CLayTemplTest, RecordRoundTripsWithItsLines)
{
    DictFixture fx;
    // Ids seen by earlier tests would otherwise still count and could exceed 10042.
    CLayTempl::resetHighestId();
    auto t = sampleTempl();
    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(t.get()); });
    CLayTempl *read = nullptr;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { read = ar.readObjectAs<CLayTempl>(); }), 0);
    // Reading hands over a bare pointer; from here on the test owns the template.
    std::unique_ptr<CLayTempl> back(read);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsEqual(*t));
    // The id needs its own check because IsEqual does not compare it.
    EXPECT_EQ(back->m_id, 10042);
    EXPECT_EQ(back->symbolId(), 3);
    // Reading alone raises the highest id, so that a new template cannot get a number already used
    // in the file.
    EXPECT_EQ(CLayTempl::highestId(), 10042);
    EXPECT_EQ(CLayTempl::newId(), 10043);
    EXPECT_EQ(store([&](Archive &ar) { ar.writeObject(back.get()); }), bytes);
    // Leaves the shared count as if no template had been read.
    CLayTempl::resetHighestId();
}

// The record of a template as files older than 10100003 hold it.
static QByteArray oldestRecord(int32_t a, int32_t b)
{
    return store([&](Archive &ar) {
        // The record starts with the element type and has no id of its own, which is why the
        // template read from it keeps id 0.
        ar << int32_t(98) << int32_t(4) << int32_t(1234) << int32_t(0) << QStringLiteral("Old one");
        // Four doubles that the checks below do not look at. They still have to be read past, or
        // each field after them would be wrong.
        for (int i = 0; i < 4; ++i)
            ar << 1.5;
        // Two separate numbers that reading joins into m_bin.
        ar << a << b;
        ar << uint32_t(1) << uint32_t(0x00112233) << uint32_t(3);
        ar << uint32_t(0) << int32_t(20) << int32_t(0) << uint32_t(0x00445566);
        ar << int32_t(1) << int32_t(5000) << int32_t(6000); // dropped
        ar.writeCount(0);
    });
}

TEST(CLayTemplTest, OlderRecordsAndTheirFixUp)
{
    struct Case
    {
        int32_t a, b;
        uint32_t bin;
    };
    // The first number sets bit 1 and the second bit 2, whatever their value as long as it is not
    // zero: 5 and 0 give 1, 0 and -1 give 2, and both together give 3.
    for (const Case &c : {Case{0, 0, 0u}, Case{5, 0, 1u}, Case{0, -1, 2u}, Case{1, 1, 3u}}) {
        DictFixture fx(DictVersions::Flags - 1);
        CLayTempl t;
        EXPECT_EQ(load(oldestRecord(c.a, c.b), [&](Archive &ar) { t.Serialize(ar); }), 0);
        EXPECT_EQ(t.m_id, 0);
        EXPECT_EQ(t.m_idDrt, 98);
        EXPECT_EQ(t.m_seqNrLt, 4);
        EXPECT_EQ(t.m_name, QStringLiteral("Old one"));
        EXPECT_EQ(t.m_bin, c.bin);
        EXPECT_EQ(t.m_brush, (CLayTempl::Brush{1, 0x00112233, 3}));
        EXPECT_EQ(t.m_pen, (CLayTempl::Pen{0, 20, 0, 0x00445566}));
        EXPECT_EQ(t.m_shadow, 0);
        // The defaults of a new template, not the 5000 by 6000 held in the record.
        EXPECT_EQ(t.m_sizeX, 864);
        EXPECT_EQ(t.m_sizeY, 432);
    }

    // Older than 30100000: the current record but for the dropped shadow and size.
    const uint32_t version = DictVersions::DrawTechs - 1;
    auto t = sampleTempl();
    QByteArray bytes;
    {
        // Written under the current version in a scope of its own, so that this fixture is gone
        // before the one with the older version is made.
        DictFixture fx;
        bytes = store([&](Archive &ar) { t->Serialize(ar); });
    }
    DictFixture fx(version);
    CLayTempl back;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { back.Serialize(ar); }), 0);
    EXPECT_EQ(back.m_id, 10042);
    // The record does hold shadow 1 and size 1440 by 720. They are read and thrown away, and the
    // two lines that follow still arrive complete.
    EXPECT_EQ(back.m_shadow, 0);
    EXPECT_EQ(back.m_sizeX, 864);
    EXPECT_EQ(back.m_sizeY, 432);
    EXPECT_EQ(back.m_objects.size(), 2u);

    // Element type 98 of such a file becomes 124 when no type 98 exists; the
    // symbol defaults to 1 and is a line symbol for a line relation type.
    auto line = std::make_unique<CDiagRelLineType>();
    line->m_id = 124;
    fx.add(std::move(line), fx.dict().ObjTypeList);
    auto symRect = std::make_unique<CSymRect>();
    symRect->m_id = 1;
    fx.add(std::move(symRect), fx.dict().SymRectList);
    auto symLine = std::make_unique<CSymLine>();
    // The same id as the rectangle symbol above, so only the kind of element type can decide which
    // of the two is taken.
    symLine->m_id = 1;
    CSymLine *lineSym = fx.add(std::move(symLine), fx.dict().SymLineList);
    CLayTempl old;
    old.m_idDrt = 98;
    // Both fallbacks work together: 98 first becomes 124, and as 124 is a line type, symbol 1 is
    // then looked up among the lines.
    old.ResolveRefs();
    EXPECT_EQ(old.m_idDrt, 124);
    EXPECT_EQ(old.symLine(), lineSym);
    EXPECT_EQ(old.symRect(), nullptr);

    // A current file keeps 98, and an element type that is not a line type
    // takes a rectangle symbol.
    DictFileVersionScope current(ModelState::ProgramVersion);
    CLayTempl kept;
    kept.m_idDrt = 98;
    kept.ResolveRefs();
    EXPECT_EQ(kept.m_idDrt, 98);
    // No type 98 exists here either, and a type that is not found is treated like one that is not
    // a line type.
    EXPECT_EQ(kept.symRect(), fx.dict().SymRectList[0].get());
    CLayTempl unknownSymbol;
    unknownSymbol.setSymbolId(77);
    unknownSymbol.ResolveRefs();
    // A symbol number that finds nothing is dropped; only a missing number falls back to 1.
    EXPECT_FALSE(unknownSymbol.hasSymbol());
}

TEST(CLayTemplTest, LookupsAnswerNoneForZero)
{
    DictFixture fx;
    // This template would match a search for zeros, so the lookups must refuse 0 before they
    // compare anything, because 0 means no reference.
    auto zero = std::make_unique<CLayTempl>(); // id 0, type 0, number 0
    fx.add(std::move(zero), fx.dict().LayTemplList);
    auto t = sampleTempl();
    CLayTempl *sample = fx.add(std::move(t), fx.dict().LayTemplList);
    EXPECT_EQ(FindLayTemplById(0), nullptr);
    EXPECT_EQ(FindLayTemplByTypeAndNr(0, 0), nullptr);
    EXPECT_EQ(FindLayTemplById(10042), sample);
    EXPECT_EQ(FindLayTemplByTypeAndNr(60, 2), sample);
    EXPECT_EQ(FindLayTemplByTypeAndNr(60, 3), nullptr);

    CLayTempl fresh;
    // Same rule as for text lines: one above the highest number given, and at least 2001.
    EXPECT_EQ(fresh.AssignNewNr({}), 2001);
    EXPECT_EQ(fresh.AssignNewNr({1, 2500}), 2501);
    EXPECT_EQ(fresh.m_seqNrLt, 2501);
}

TEST(CLayTemplTest, CopyAndEquality)
{
    DictFixture fx;
    CDrawTech techA;
    CDrawTech techB;
    auto t = sampleTempl();
    // Set by hand, without entries in the techniques, because only the copying and comparing of
    // this list matters here.
    t->m_drawTechs = {&techA, &techB};

    // Without its lines the copy is not equal, since the lines are part of the comparison.
    auto shallow = t->CopyTo(false);
    EXPECT_TRUE(shallow->m_objects.empty());
    EXPECT_FALSE(shallow->IsEqual(*t));
    auto deep = t->CopyTo(true);
    // A deep copy has line objects of its own, so changing them leaves the original alone.
    EXPECT_NE(deep->m_objects[0].get(), t->m_objects[0].get());
    EXPECT_TRUE(deep->IsEqual(*t));
    EXPECT_EQ(deep->m_id, t->m_id);
    deep->m_id = 1; // not compared
    EXPECT_TRUE(deep->IsEqual(*t));
    // Deep copying over a template replaces its lines.
    t->CopyTo(*shallow, true);
    EXPECT_EQ(shallow->m_objects.size(), 2u);

    // Each change alone must make the templates unequal. Lines are compared by their contents, so
    // a new position in one is enough, and the list of techniques counts both by its length and by
    // its members.
    const std::function<void(CLayTempl &)> changes[] = {
        [](CLayTempl &x) { x.m_idDrt = 61; },
        [](CLayTempl &x) { x.m_seqNrLt = 9; },
        [](CLayTempl &x) { x.setSymbolId(0); },
        [](CLayTempl &x) { x.m_bin = 2; },
        [](CLayTempl &x) { x.m_name = QStringLiteral("person box"); },
        [](CLayTempl &x) { x.m_pen.widthY = 1; },
        [](CLayTempl &x) { x.m_brush.hatch = 0; },
        [](CLayTempl &x) { x.m_shadow = 0; },
        [](CLayTempl &x) { x.m_sizeY = 1; },
        [](CLayTempl &x) { x.m_objects[1]->m_position = 1; },
        [](CLayTempl &x) { x.m_objects.pop_back(); },
        [](CLayTempl &x) { x.m_drawTechs.pop_back(); },
        [](CLayTempl &x) { x.m_drawTechs.back() = nullptr; },
    };
    int i = 0;
    for (const auto &change : changes) {
        // Must be a deep copy, since two of the changes reach into the text lines.
        auto other = t->CopyTo(true);
        change(*other);
        EXPECT_FALSE(other->IsEqual(*t)) << "change " << i;
        ++i;
    }
}

TEST(CLayTemplTest, ChecksOfTemplates)
{
    DictFixture fx;
    auto add = [&](int32_t id, int32_t drt, int32_t nr, const char *name) {
        auto t = std::make_unique<CLayTempl>();
        t->m_id = id;
        t->m_idDrt = drt;
        t->m_seqNrLt = nr;
        t->m_name = QString::fromLatin1(name);
        return fx.add(std::move(t), fx.dict().LayTemplList);
    };
    CLayTempl *first = add(10001, 60, 1, "Box");
    add(10002, 61, 1, "Box"); // another element type
    add(10001, 60, 1, "Box"); // same in every way but its place
    CLayTempl *last = add(10003, 60, 2, "Box");
    // Besides its own pairs, the call reports those of the later templates. The first against the
    // third agrees in number, name and id, in that order of messages, and against the fourth only
    // in name. The second has another element type and matches nothing. The last line, with seqnr
    // 2, comes from the third against the fourth.
    EXPECT_EQ(first->CheckAgainstLater(),
              QStringList({QStringLiteral("LT 'Box', seqnr 1, has same sequencenr as 'Box'!"),
                           QStringLiteral("LT 'Box', seqnr 1, has same name as 'Box'!"),
                           QStringLiteral("LT 'Box', id 10001, heeft same id as 'Box'!"),
                           QStringLiteral("LT 'Box', seqnr 2, has same name as 'Box'!")}));
    EXPECT_TRUE(last->CheckAgainstLater().isEmpty());
    // Each pair once: the first's findings against the third are not repeated.
    EXPECT_EQ(fx.dict().LayTemplList[2]->CheckAgainstLater(),
              QStringList({QStringLiteral("LT 'Box', seqnr 2, has same name as 'Box'!")}));

    // Against an element: its type (or that type's single super type) and its shape.
    auto sub = std::make_unique<CDiagRelType>();
    sub->m_id = 70;
    CDiagRelType *plain = fx.add(std::move(sub), fx.dict().ObjTypeList);
    auto super = std::make_unique<CDiagRelType>();
    super->m_id = 60;
    CDiagRelType *parent = fx.add(std::move(super), fx.dict().ObjTypeList);
    auto child = std::make_unique<CDiagRelType>();
    child->m_id = 71;
    child->m_superTypes = {parent};
    CDiagRelType *derived = fx.add(std::move(child), fx.dict().ObjTypeList);
    CSymRect rect;
    rect.m_id = 4;
    first->setSymbol(&rect);
    using Shape = CLayTempl::ElementShape;
    EXPECT_TRUE(first->CheckForElement(parent, Shape::Rect).isEmpty());
    // Type 71 is not 60 itself but has it as its single super type, and an OLE element accepts a
    // rectangle symbol.
    EXPECT_TRUE(first->CheckForElement(derived, Shape::Ole).isEmpty());
    // Type 70 has no super type and a line element needs a line symbol, so both checks report, the
    // type first.
    EXPECT_EQ(first->CheckForElement(plain, Shape::Line),
              QStringList({QStringLiteral("LT: 10001; IdDRT is 60, should be 70!"),
                           QStringLiteral("LT: 10001; Error Symbol!")}));
    CSymLine lineSym;
    first->setSymbol(&lineSym);
    EXPECT_TRUE(first->CheckForElement(parent, Shape::Line).isEmpty());
    // The type fits, so the one message is about the line symbol.
    EXPECT_EQ(first->CheckForElement(parent, Shape::Rect).size(), 1);
    first->setSymbolId(0);
    EXPECT_TRUE(first->CheckForElement(parent, Shape::Other).isEmpty());
}

TEST(CLayTemplTest, DeletingTheTemplatesLeavesNoTechniquePointingAtThem)
{
    DictFixture fx;
    CLayTempl *t = fx.add(sampleTempl(), fx.dict().LayTemplList);
    auto tech = std::make_unique<CDrawTech>();
    auto entry = std::make_unique<CDrawTechLT>();
    entry->m_templ.set(t);
    CDrawTech *technique = fx.add(std::move(tech), fx.dict().DrawTechList);
    technique->addEntry(std::move(entry));
    // Adding the entry also listed the technique in the template, which is the link the deletion
    // has to undo.
    ASSERT_EQ(t->m_drawTechs, std::vector<CDrawTech *>{technique});

    DeleteLayTemplList();
    EXPECT_TRUE(fx.dict().LayTemplList.empty());
    // The entry loses its pointer to the deleted template but keeps the number, so it still tells
    // which template it meant.
    EXPECT_EQ(technique->m_entries[0]->m_templ.get(), nullptr);
    EXPECT_EQ(technique->m_entries[0]->m_templ.id(), 10042);
}
