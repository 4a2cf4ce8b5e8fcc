/*
 * Checks one text line of a layout template: where its text is placed in a symbol, how it is
 * stored and compared, and what it shows. A line names its source by a kind and up to two relation
 * steps, each with four conditions, and these references stay bare numbers until ResolveRefs looks
 * them up in the dictionary. GetRefObj then follows the steps to an object type, and
 * GetDisplayName builds on that result. Records of older files hold some fields in another form
 * and are written by hand here.
 */
#include "CLayTemplObj.h"

#include "CAtrType.h"
#include "CDescriptor.h"
#include "CDiagRelType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CLayTempl.h"
#include "DictVersions.h"
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using LayoutTest::DictFixture;
using LayoutTest::load;
using LayoutTest::store;

TEST(CLayTemplObjTest, PlaceTextByPosition)
{
    // Symbol 1000 wide and 500 high, y up; text 200 wide and 100 high.
    const Rect symbol(0, 500, 1000, 0);
    // Starts away from the origin, so that the expected places show the old position has no
    // influence.
    const Rect text(7, 33, 207, -67);
    struct Case
    {
        int position;
        int x;
        int y;
        int align;
    };
    // Positions 1 to 9 run row by row from the top left. Across, the text stands 2 from the left
    // edge, in the middle at (1000 - 200) / 2 = 400, or 2 from the right edge at 1000 - 200 - 2 =
    // 798. Downwards its top is at 500, at 500 - (500 - 100) / 2 = 300, or at 100, where its
    // bottom touches the symbol's. Any other position moves it to the origin with alignment 0.
    const Case cases[] = {
        {1, 2, 500, 0},   {2, 400, 500, 1}, {3, 798, 500, 2}, {4, 2, 300, 0},
        {5, 400, 300, 1}, {6, 798, 300, 2}, {7, 2, 100, 0},   {8, 400, 100, 1},
        {9, 798, 100, 2}, {0, 0, 0, 0},     {10, 0, 0, 0},    {-3, 0, 0, 0},
    };
    CLayTemplObj obj;
    obj.m_type = CLayTemplObj::SourceOwn;
    for (const Case &c : cases) {
        obj.m_position = c.position;
        // PlaceText moves the rectangle it is given, so each case needs its own copy.
        Rect t = text;
        EXPECT_EQ(obj.PlaceText(t, symbol), c.align) << c.position;
        EXPECT_EQ(t, Rect(c.x, c.y, c.x + 200, c.y - 100)) << c.position;
    }
}

TEST(CLayTemplObjTest, PlaceTextHalvesTowardZeroAndSkipsUnplacedSources)
{
    CLayTemplObj obj;
    obj.m_type = CLayTemplObj::SourceTwoSteps;
    obj.m_position = 5;
    // Odd differences, and a text larger than its symbol: halves truncate
    // toward zero ((5 - 10) / 2 is -2, not -3).
    Rect t(0, 0, 10, -10);
    EXPECT_EQ(obj.PlaceText(t, Rect(100, 50, 105, 45)), 1);
    // Left is 100 + (-2) = 98. With y pointing up the offset is subtracted, so the top is 50 -
    // (-2) = 52, and the text sticks out on all sides.
    EXPECT_EQ(t, Rect(98, 52, 108, 42));
    t = Rect(0, 0, 4, -3);
    obj.PlaceText(t, Rect(0, 0, 11, -8));
    // (11 - 4) / 2 gives 3 to the right and (8 - 3) / 2 gives 2 downwards.
    EXPECT_EQ(t, Rect(3, -2, 7, -5));

    // Sources from 10 up (the intermediate object, 12, among them) are not placed.
    obj.m_position = 9;
    for (int source : {10, 12, 99}) {
        obj.m_type = source;
        t = Rect(1, 2, 3, 4);
        EXPECT_EQ(obj.PlaceText(t, Rect(0, 500, 1000, 0)), 0);
        EXPECT_EQ(t, Rect(1, 2, 3, 4)) << source;
    }
}

// Makes a line with both steps filled and with values of several kinds, for the tests of the
// record and of equality.
static std::unique_ptr<CLayTemplObj> sampleObj()
{
    auto obj = std::make_unique<CLayTemplObj>();
    obj->m_seqNrLto = 2003;
    obj->m_type = CLayTemplObj::SourceTwoSteps;
    for (int s = 0; s < 2; ++s) {
        CLayTemplObj::Step &step = obj->m_steps[size_t(s)];
        step.relType.setId(300 + s);
        // The ends run opposite ways in the two steps, 1 to 2 and then 2 to 1, so swapped steps or
        // swapped ends would be noticed.
        step.relStart = 1 + s;
        step.relEnd = 2 - s;
        // Attribute numbers become 1, 2, 0, 4 in the first step and 11, 12, 0, 14 in the second.
        // Condition 2 stays without attribute and value, so an empty one lies between filled ones.
        for (int c = 0; c < 4; ++c)
            step.conds[size_t(c)].attr.setId(c == 2 ? 0 : 10 * s + c + 1);
        step.conds[0].value = Variant::fromLong(-5);
        step.conds[1].value = Variant::fromString(QStringLiteral("Bürger & zoon"));
        step.conds[3].value = Variant::fromBool(true);
    }
    obj->m_bin = CLayTemplObj::FlagShowObjects | CLayTemplObj::FlagItalic | 0x400;
    obj->m_idAttr.setId(77);
    obj->m_idDesr.setId(5);
    obj->m_position = 8;
    obj->m_txtFont.height = 12;
    obj->m_txtFont.charSet = 238;
    obj->m_txtFont.face[20] = 'x'; // bytes after the name's end are kept
    obj->m_crTxt = 0x00123456;
    return obj;
}

TEST(CLayTemplObjTest, RecordRoundTripsExactly)
{
    DictFixture fx;
    auto obj = sampleObj();
    const QByteArray bytes = store([&](Archive &ar) { obj->Serialize(ar); });
    CLayTemplObj back;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { back.Serialize(ar); }), 0);
    EXPECT_TRUE(back.IsEqual(*obj));
    // Checked separately because IsEqual leaves the number out.
    EXPECT_EQ(back.m_seqNrLto, 2003);
    EXPECT_EQ(back.m_txtFont.charSet, 238);
    EXPECT_EQ(back.m_txtFont.faceName(), QStringLiteral("Arial"));
    // Catches what the comparisons above cannot, such as a value that reads as equal but is
    // written differently.
    EXPECT_EQ(store([&](Archive &ar) { back.Serialize(ar); }), bytes);
}

TEST(CLayTemplObjTest, OldRecordWidensWordsAndBuildsFlags)
{
    // One version before the flags were joined in a single word, which makes Serialize read the
    // older form.
    DictFixture fx(DictVersions::Flags - 1);
    auto descA = std::make_unique<CDescriptor>();
    descA->m_id = 40;
    auto descB = std::make_unique<CDescriptor>();
    descB->m_id = 41;
    fx.add(std::move(descA), fx.dict().DescriptorList);
    CDescriptor *second = fx.add(std::move(descB), fx.dict().DescriptorList);

    // Writes the fields in the order of the old record. Relation starts and ends are 16-bit words,
    // three separate numbers stand where m_bin is now, and the descriptor is named by its position
    // in the list instead of its id.
    auto oldRecord = [](int32_t descPosition, int32_t f1, int32_t f2, int32_t f3) {
        return store([&](Archive &ar) {
            ar << int32_t(2) << uint16_t(2) << uint16_t(1);
            for (int c = 0; c < 4; ++c)
                ar << int32_t(0) << Variant();
            ar << int32_t(0) << f1 << uint16_t(0xFFFF) << uint16_t(3);
            for (int c = 0; c < 4; ++c)
                ar << int32_t(0) << Variant();
            ar << int32_t(0) << f2 << f3 << int32_t(0) << descPosition << int32_t(5) << int32_t(17);
            CLayTemplObj::TextFont().write(ar);
            ar << uint32_t(0xFF);
        });
    };
    struct Case
    {
        int32_t position;
        int32_t f1, f2, f3;
        uint32_t bin;
        CDescriptor *desc;
    };
    // The three numbers become bits 1, 2 and 4, and any value other than zero sets its bit, so 7
    // and -1 count like 1. List positions start at 0; a negative one, or one past the end, gives
    // no descriptor.
    const Case cases[] = {
        {1, 1, 0, 0, 1, second},
        {-1, 0, 7, 0, 2, nullptr},
        {0, 0, 0, -1, 4, fx.dict().DescriptorList[0].get()},
        {2, 1, 1, 1, 7, nullptr}, // beyond the list's end
    };
    for (const Case &c : cases) {
        CLayTemplObj obj;
        EXPECT_EQ(
            load(oldRecord(c.position, c.f1, c.f2, c.f3), [&](Archive &ar) { obj.Serialize(ar); }),
            0);
        EXPECT_EQ(obj.m_steps[0].relStart, 2);
        // The word must be widened without sign: 0xFFFF becomes 65535 and not -1.
        EXPECT_EQ(obj.m_steps[1].relStart, 0xFFFF);
        EXPECT_EQ(obj.m_steps[1].relEnd, 3);
        EXPECT_EQ(obj.m_position, 5);
        EXPECT_EQ(obj.m_seqNrLto, 17);
        EXPECT_EQ(obj.m_crTxt, 0xFFu);
        EXPECT_EQ(obj.m_bin, c.bin);
        // The descriptor is compared only after this call, which turns the stored place into a
        // pointer.
        obj.ResolveRefs();
        EXPECT_EQ(obj.m_idDesr.get(), c.desc) << c.position;
    }
}

TEST(CLayTemplObjTest, ResolveRefsDisplayNameAndTypeOfShownObjects)
{
    DictFixture fx;
    TypeDictionary &d = fx.dict();
    auto makeObjType = [&](int32_t id, const char *name) {
        auto *t = TypeDictTest::addBareType<CDictObjType>(d, id);
        t->m_name = QString::fromLatin1(name);
        return t;
    };
    CDictObjType *person = makeObjType(1, "Person");
    CDictObjType *unit = makeObjType(2, "Unit");
    CDictObjType *role = makeObjType(3, "Role");
    auto *worksIn = TypeDictTest::addBareType<CDictRelType>(d, 50);
    // Three different types at the three places, so the result of GetRefObj tells which one was
    // taken.
    worksIn->m_ref = person;
    worksIn->m_isRef = unit;
    worksIn->m_sub = role;
    // The template below names diagram type 60, which stands for person. Sources 1 and 12 get
    // their object type this way, without using a step.
    TypeDictTest::addBareType<CDiagRelType>(d, 60)->m_dictType = person;
    CAtrType *name = TypeDictTest::addBareAtr(d, 500);
    name->m_rowHead = QStringLiteral("Name");
    auto desc = std::make_unique<CDescriptor>();
    desc->m_id = 9;
    desc->m_name = QStringLiteral("Short text");
    fx.add(std::move(desc), d.DescriptorList);

    CLayTempl templ;
    templ.m_idDrt = 60;
    CLayTemplObj obj;
    obj.m_seqNrLto = 3;
    obj.m_steps[0].relType.setId(50);
    obj.m_steps[0].conds[CLayTemplObj::DCOREF].attr.setId(500);
    obj.m_steps[1].relType.setId(999); // names nothing
    obj.m_steps[1].conds[CLayTemplObj::DCR].attr.setId(501);
    obj.m_idDesr.setId(9);
    obj.ResolveRefs();
    EXPECT_EQ(obj.m_steps[0].relType.get(), worksIn);
    EXPECT_EQ(obj.m_steps[0].conds[CLayTemplObj::DCOREF].attr.get(), name);
    EXPECT_FALSE(obj.m_steps[1].relType);
    // A number that finds nothing is reset to 0 and not kept for a later attempt.
    EXPECT_EQ(obj.m_steps[1].relType.id(), 0);
    EXPECT_FALSE(obj.m_steps[1].conds[CLayTemplObj::DCR].attr);

    struct Case
    {
        int32_t type;
        int32_t relEnd1;
        const CObjType *refObj;
        const char *display;
    };
    // Source 2 ends at the first step's relation type, where end 1 gives m_ref, 2 gives m_isRef
    // and 7 gives m_sub. Source 3 goes on to the second step, whose type was not found, so the
    // name has no part in brackets.
    const Case cases[] = {
        {1, 0, person, "3 Short text (Person)"},
        {12, 0, person, "3 Short text (Person)"},
        {2, 1, person, "3 Short text (Person)"},
        {2, 2, unit, "3 Short text (Unit)"},
        {2, 7, role, "3 Short text (Role)"},
        {3, 1, nullptr, "3 Short text"}, // step 2 names no relation type
        {0, 1, nullptr, "3 Short text"},
    };
    for (const Case &c : cases) {
        obj.m_type = c.type;
        obj.m_steps[0].relEnd = c.relEnd1;
        EXPECT_EQ(obj.GetRefObj(templ), c.refObj) << c.type << " " << c.relEnd1;
        EXPECT_EQ(obj.GetDisplayName(templ), QString::fromUtf8(c.display));
    }
    obj.m_type = 0;
    // The descriptor is still set as well, so this shows that the attribute's heading goes before
    // it.
    obj.m_idAttr.set(name);
    EXPECT_EQ(obj.GetDisplayName(templ), QStringLiteral("3 Name"));
    obj.m_idAttr.clear();
    obj.m_idDesr.clear();
    EXPECT_EQ(obj.GetDisplayName(templ), QStringLiteral("3 Empty"));
}

TEST(CLayTemplObjTest, EqualityIgnoresOnlyTheNumber)
{
    DictFixture fx;
    const auto base = sampleObj();
    auto copy = base->CopyTo();
    copy->m_seqNrLto = 1;
    EXPECT_TRUE(copy->IsEqual(*base));

    // Each change touches one field and must be enough to make the lines unequal. Letter case in
    // the font name counts, and so does the kind of a value: -5 as a short differs from -5 as a
    // long.
    const std::function<void(CLayTemplObj &)> changes[] = {
        [](CLayTemplObj &o) { o.m_bin ^= CLayTemplObj::FlagUnderline; },
        [](CLayTemplObj &o) { o.m_crTxt = 1; },
        [](CLayTemplObj &o) { o.m_txtFont.setFaceName(QStringLiteral("arial")); },
        [](CLayTemplObj &o) { o.m_txtFont.weight = 400; },
        [](CLayTemplObj &o) { o.m_txtFont.italic = 1; },
        [](CLayTemplObj &o) { o.m_position = 1; },
        [](CLayTemplObj &o) { o.m_steps[1].relEnd = 9; },
        [](CLayTemplObj &o) { o.m_steps[0].relStart = 9; },
        [](CLayTemplObj &o) { o.m_type = 1; },
        [](CLayTemplObj &o) { o.m_steps[0].conds[2].attr.setId(4); },
        [](CLayTemplObj &o) { o.m_steps[1].relType.clear(); },
        [](CLayTemplObj &o) { o.m_idDesr.clear(); },
        [](CLayTemplObj &o) { o.m_steps[1].conds[0].value = Variant::fromShort(-5); },
    };
    int i = 0;
    for (const auto &change : changes) {
        // A fresh copy each time, otherwise an earlier change would hide one that is not noticed.
        auto other = base->CopyTo();
        change(*other);
        EXPECT_FALSE(other->IsEqual(*base)) << "change " << i;
        ++i;
    }
}

TEST(CLayTemplObjTest, FontHelpers)
{
    CLayTemplObj obj;
    EXPECT_EQ(obj.m_txtFont.faceName(), QStringLiteral("Arial"));
    EXPECT_EQ(obj.m_txtFont.weight, 700);
    obj.m_txtFont.setFaceName(QStringLiteral("A face name much longer than thirty-one bytes"));
    // The array has room for 31 bytes and the closing zero at index 31, so longer names are cut.
    EXPECT_EQ(obj.m_txtFont.faceName().size(), 31);
    EXPECT_EQ(obj.m_txtFont.face[31], '\0');

    obj.m_txtFont.height = 9;
    // The drawing font is a copy with the height times -10; the stored height stays as it was.
    EXPECT_EQ(obj.drawingFont().height, -90);
    EXPECT_EQ(obj.m_txtFont.height, 9);
    obj.m_txtFont.height = INT32_MIN;
    // INT32_MIN times -10 does not fit in 32 bits, so the result stops at the largest value.
    EXPECT_EQ(obj.drawingFont().height, INT32_MAX);

    obj.m_bin = CLayTemplObj::FlagStrikeOut | CLayTemplObj::FlagItalic;
    // Takes the style from m_bin in both directions: set flags give 1 and missing ones give 0.
    obj.mirrorStyleIntoFont();
    EXPECT_EQ(obj.m_txtFont.italic, 1);
    EXPECT_EQ(obj.m_txtFont.underline, 0);
    EXPECT_EQ(obj.m_txtFont.strikeOut, 1);

    // The new number is one above the highest in use, counting from at least 2000: an empty list
    // gives 2001, and 2500 gives 2501. It is stored in the object and also returned.
    EXPECT_EQ(obj.AssignNewId({}), 2001);
    EXPECT_EQ(obj.AssignNewId({1, 2500}), 2501);
    EXPECT_EQ(obj.m_seqNrLto, 2501);
}
