/*
 * Checks the types of a type dictionary: their records in the current and older layouts, the links
 * between them, the lookups, the properties set through attribute ids, and the self-checks. A
 * sample dictionary is either built straight into the current one or written to bytes and read
 * back. Loading takes two steps: Serialize reads ids or list positions, then ResolveRefs turns
 * them into pointers through the current dictionary and enters the type in the lists of the types
 * it refers to. So the types referred to must be in the current dictionary before ResolveRefs
 * runs. Records of older layouts are written by hand and read under a version scope.
 */
#include "CObjType.h"
#include "DictRecordFixture.h"

#include "TypeDictTestSupport.h"

#include "AtrTypeLookup.h"

#include "ArchiveException.h"
#include "ObList.h"
#include "ScriptedPrompt.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace TypeDictTest;

namespace {

// Adds a sample that has gone through a file to the dictionary fixture. Tests that change or build
// types directly call buildSample instead.
class CObjTypeTest : public DictRecordFixture
{
protected:
    // The sample written and read back, as the program would load it.
    Sample loadedSample()
    {
        // This dictionary ends with the function. The pointers handed out belong to the loaded
        // copy, which lives on as the current dictionary, so they hold until that one is replaced
        // or its list changes.
        TypeDictionary built;
        buildSample(built);
        QString error;
        auto loaded = readDictBytes(dictBytes(built), &error);
        // An ASSERT cannot stand here, because it returns without a value and this function
        // returns a Sample.
        EXPECT_TRUE(loaded) << error.toStdString();
        TypeDictionary::setCurrent(std::move(loaded));
        // FindObjTypeById searches the current dictionary, so the loaded one has to be installed
        // before the first lookup.
        auto find = [](int32_t id) { return FindObjTypeById(id); };
        Sample s;
        // A cast gives null when the id is not found or belongs to another class, which tests can
        // assert on. The root and unitOfMeasure members are not set here; tests that need them use
        // buildSample.
        s.person = dynamic_cast<CDictObjType *>(find(1));
        s.unit = dynamic_cast<CDictObjType *>(find(2));
        s.flow = dynamic_cast<CDictObjType *>(find(3));
        s.worksIn = dynamic_cast<CDictRelType *>(find(4));
        s.reportsTo = dynamic_cast<CDictRelType *>(find(5));
        s.chart = dynamic_cast<CDiagObjType *>(find(6));
        s.matrix = dynamic_cast<CMatObjType *>(find(7));
        s.personBox = dynamic_cast<CDiagRelRectType *>(find(8));
        s.unitBox = dynamic_cast<CDiagRelRectType *>(find(9));
        s.worksInLine = dynamic_cast<CDiagRelLineType *>(find(10));
        s.column = dynamic_cast<CDiagRelColType *>(find(11));
        s.view = dynamic_cast<CDictVwObjType *>(find(14));
        s.symbol = dynamic_cast<CDiagRelType *>(find(17));
        return s;
    }
};

TEST_F(CObjTypeTest, EveryTypeClassRoundTripsByteForByte)
{
    // Equal bytes alone would not show a field that is read into the wrong member and written back
    // from there, so the members of both dictionaries are compared as well, type by type in list
    // order.
    TypeDictionary built;
    buildSample(built);
    const QByteArray first = dictBytes(built);
    QString error;
    auto loaded = readDictBytes(first, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(dictBytes(*loaded), first);

    ASSERT_EQ(loaded->ObjTypeList.size(), built.ObjTypeList.size());
    for (size_t i = 0; i < built.ObjTypeList.size(); ++i) {
        // The runtime classes are compared as pointers: a record read back as a base class would
        // fail here even if the common fields agree.
        const CObjType &a = *built.ObjTypeList[i];
        const CObjType &b = *loaded->ObjTypeList[i];
        SCOPED_TRACE(a.runtimeClass()->className);
        EXPECT_EQ(a.runtimeClass(), b.runtimeClass());
        EXPECT_EQ(a.m_id, b.m_id);
        EXPECT_EQ(a.m_bin, b.m_bin);
        EXPECT_EQ(a.m_codeShort, b.m_codeShort);
        EXPECT_EQ(a.m_namePl, b.m_namePl);
        EXPECT_EQ(a.atrTypeDefs().size(), b.atrTypeDefs().size());
    }
}

TEST_F(CObjTypeTest, ResolutionFillsTheListsOfEveryEnd)
{
    // In the sample, worksIn goes from person to unit with flow as its sub type, and reportsTo
    // goes from person to person without one. Each relation must turn up in the list of every end
    // it names, so person has reportsTo in both its outgoing and its incoming list.
    const Sample s = loadedSample();
    ASSERT_TRUE(s.person && s.worksIn && s.worksInLine && s.chart);

    using RelList = std::vector<CDictRelType *>;
    EXPECT_EQ(s.person->m_refRelTypes, (RelList{s.worksIn, s.reportsTo}));
    EXPECT_EQ(s.person->m_isRefRelTypes, (RelList{s.reportsTo}));
    EXPECT_EQ(s.unit->m_isRefRelTypes, (RelList{s.worksIn}));
    EXPECT_EQ(s.flow->m_subRelTypes, (RelList{s.worksIn}));
    EXPECT_TRUE(s.unit->m_refRelTypes.empty());
    EXPECT_TRUE(s.person->m_subRelTypes.empty()); // reportsTo has no DOSub
    EXPECT_EQ(s.worksIn->m_sub, s.flow);

    EXPECT_EQ(s.chart->m_diagSymbolTypes.size(), 6u);
    EXPECT_EQ(s.matrix->m_diagSymbolTypes, (std::vector<CDiagRelType *>{s.column}));
    EXPECT_EQ(s.person->m_symbolTypes, (std::vector<CDiagRelType *>{s.personBox}));
    EXPECT_EQ(s.worksIn->m_symbolTypes, (std::vector<CDiagRelType *>{s.worksInLine}));
    // The index into m_lineTypes is the place the rectangle has in the line type's m_rectTypes.
    // The line starts at personBox, place 0, and ends at unitBox, place 1; its place 2 is empty,
    // so no rectangle lists it there.
    EXPECT_EQ(s.personBox->m_lineTypes[0], (std::vector<CDiagRelLineType *>{s.worksInLine}));
    EXPECT_EQ(s.unitBox->m_lineTypes[1], (std::vector<CDiagRelLineType *>{s.worksInLine}));
    EXPECT_TRUE(s.unitBox->m_lineTypes[2].empty());
    EXPECT_EQ(s.worksInLine->m_rectTypes[2], nullptr);
    EXPECT_EQ(s.chart->m_refType, FindObjTypeById(7));
    EXPECT_EQ(s.person->GetSingleListItem(), s.unit);
    EXPECT_TRUE(s.person->IncludesType(s.unit));
}

TEST_F(CObjTypeTest, Lookups)
{
    const Sample s = loadedSample();
    struct Case
    {
        const char *text;
        int32_t id; // 0: none
    };
    // Short codes match without regard to case, so "Och" finds OCH with id 6. An empty text finds
    // nothing.
    for (const Case &c :
         {Case{"PER", 1}, Case{"per", 1}, Case{"Och", 6}, Case{"", 0}, Case{"XYZ", 0}}) {
        const CObjType *found = FindObjTypeByName(QString::fromLatin1(c.text));
        EXPECT_EQ(found ? found->m_id : 0, c.id) << c.text;
    }
    EXPECT_EQ(FindObjTypeById(0), nullptr);
    EXPECT_EQ(FindObjTypeById(99), nullptr);

    // A first argument of 1 searches the relations that start at the type, 0 those that end there.
    // Hence unit finds worksIn towards person with 0 and nothing with 1. With no other type given,
    // the id in the last argument decides.
    EXPECT_EQ(s.person->FindRelType(1, s.unit, 0), s.worksIn);
    EXPECT_EQ(s.person->FindRelType(1, s.person, 0), s.reportsTo);
    EXPECT_EQ(s.person->FindRelType(1, nullptr, 5), s.reportsTo);
    EXPECT_EQ(s.unit->FindRelType(0, s.person, 0), s.worksIn);
    EXPECT_EQ(s.unit->FindRelType(1, s.person, 0), nullptr);

    EXPECT_EQ(s.chart->FindSubType(1), s.personBox);
    EXPECT_EQ(s.chart->FindSubType(0), nullptr);
    // Both the diagram type and the model type must fit: personBox belongs to the chart, so asking
    // for the matrix gives null although the box stands in the list passed in.
    EXPECT_EQ(FindDiagRelType(s.person->m_symbolTypes, s.chart, s.person), s.personBox);
    EXPECT_EQ(FindDiagRelType(s.person->m_symbolTypes, s.matrix, s.person), nullptr);

    // What the number selects depends on the class. For a relation 1 joins the names of both ends
    // around its own and 2 gives the code, while for the chart 2 gives the name. A symbol type has
    // no name for 1.
    EXPECT_EQ(s.worksIn->GetTypeName(1), QStringLiteral("Name PER works in Name ORG"));
    EXPECT_EQ(s.worksIn->GetTypeName(2), QStringLiteral("CODE_WIN"));
    EXPECT_EQ(s.person->GetTypeName(1), QStringLiteral("Name PER"));
    EXPECT_EQ(s.person->GetTypeName(0), QStringLiteral("CODE_PER"));
    EXPECT_EQ(s.chart->GetTypeName(2), QStringLiteral("Name OCH"));
    EXPECT_EQ(s.symbol->GetTypeName(1), QString());
}

// The lookup by id is hashed; whatever is done to the list, it answers as
// a walk of the list would: the first type with the id, or none.
TEST_F(CObjTypeTest, LookupByIdFollowsEveryChangeToTheList)
{
    const Sample s = loadedSample();
    auto &types = dict().ObjTypeList;
    // Sets nothing but the id, which is all the lookup needs.
    const auto typeWithId = [](int32_t id) {
        auto type = std::make_unique<CDictObjType>();
        type->m_id = id;
        return type;
    };
    ASSERT_EQ(FindObjTypeById(1), s.person);

    types.push_back(typeWithId(99)); // added
    EXPECT_EQ(FindObjTypeById(99), types.back().get());
    // The unit with id 2 stands earlier in the list and must keep answering; a hash that lets the
    // last entry win would return the new type.
    types.push_back(typeWithId(2)); // a second of an id
    EXPECT_EQ(FindObjTypeById(2), s.unit);

    // The id is a plain member, so this write tells the dictionary nothing. The lookup has to
    // notice by itself that its entry for 1 no longer fits and that 98 now exists.
    s.person->m_id = 98; // renumbered in place
    EXPECT_EQ(FindObjTypeById(1), nullptr);
    EXPECT_EQ(FindObjTypeById(98), s.person);

    // Searched by address, because two types have id 2 at this point.
    const auto unitAt =
        std::find_if(types.begin(), types.end(), [&](const auto &t) { return t.get() == s.unit; });
    ASSERT_NE(unitAt, types.end());
    types.erase(unitAt); // removed: the later one of its id answers
    EXPECT_EQ(FindObjTypeById(2), types.back().get());
    // Length and id stay the same and just the object differs, so a lookup that watches the list's
    // size or ids alone would hand out the destroyed type.
    types.back() = typeWithId(2); // replaced in place
    EXPECT_EQ(FindObjTypeById(2), types.back().get());

    // From here on none of the sample's pointers into this list may be used, as their types are
    // gone.
    types.clear();
    types.push_back(typeWithId(1)); // emptied and filled again
    EXPECT_EQ(FindObjTypeById(1), types.back().get());
    EXPECT_EQ(FindObjTypeById(98), nullptr);
}

TEST_F(CObjTypeTest, AttributeTypeCodeIsTheBuiltInEntry)
{
    // Built straight into the current dictionary, because the lookups below read from there.
    Sample s = buildSample(dict());
    // Id 1040 is taken by the built-in entry. Even a type that lists an attribute of its own with
    // that id gets the built-in one, as does a lookup without a type.
    CAtrType *own = addAtr(dict(), 1040, QStringLiteral("OWN"), CAtrType::DtString);
    s.person->appendAtrType(own);
    CAtrType *builtIn = ModelState::typeCodeAtr();
    EXPECT_EQ(FindAtrTypeById(1040, s.person), builtIn);
    EXPECT_EQ(FindAtrTypeById(1040, nullptr), builtIn);
    EXPECT_EQ(builtIn->m_code, QStringLiteral("TYPE"));
    EXPECT_EQ(builtIn->m_rowHead, QStringLiteral("Type"));
    EXPECT_EQ(builtIn->m_dataType, CAtrType::DtString);
    EXPECT_EQ(builtIn->m_length, 3);
    EXPECT_EQ(builtIn->m_lovType, CAtrType::LovNone);
    EXPECT_EQ(builtIn->m_bin, 0x80u + 16u);
    EXPECT_EQ(ModelState::typeAtr()->m_id, 29);
}

TEST_F(CObjTypeTest, SuperTypeEntriesThatNameNoTypeStayEmptyAndNeverMatch)
{
    CDictObjType *a = addType<CDictObjType>(dict(), 1, QStringLiteral("AAA"));
    CObjType type;
    type.m_id = 2;
    // An entry without a type keeps its place through writing, reading and resolving. Dropping it
    // would change the count in the record, and the comparison of bytes at the end would fail.
    type.m_superTypes = {nullptr};
    const QByteArray bytes = store([&](Archive &ar) { type.Serialize(ar); });
    CObjType loaded;
    ASSERT_TRUE(load(bytes, [&](Archive &ar) { loaded.Serialize(ar); }));
    ASSERT_TRUE(loaded.ResolveRefs());
    EXPECT_EQ(loaded.m_superTypes, (std::vector<CObjType *>{nullptr}));
    // The list does contain a null pointer, so a bare comparison of pointers would say yes here.
    // An empty entry must match neither null nor a real type.
    EXPECT_FALSE(loaded.IncludesType(nullptr));
    EXPECT_FALSE(loaded.IncludesType(a));
    EXPECT_EQ(loaded.GetSingleListItem(), nullptr);
    EXPECT_EQ(store([&](Archive &ar) { loaded.Serialize(ar); }), bytes);
}

// The head of a CObjType record, common to every layout.
void writeHead(Archive &ar, int32_t id)
{
    // The 2 near the end is the number of regular slots that the older-record test expects back in
    // m_regularSlots.
    ar << id << int32_t(1) << QStringLiteral("CODE") << QStringLiteral("COD")
       << QStringLiteral("Name") << QStringLiteral("Names") << int32_t(2) << int32_t(0);
}

TEST_F(CObjTypeTest, OlderObjectTypeRecords)
{
    // Gives the super type id 7 something to resolve to.
    addType<CObjType>(dict(), 7, QStringLiteral("SEV"));
    struct Case
    {
        uint32_t version;
        int32_t storedSuper;
        uint32_t bin;
        // Entries in m_superTypes once the references are resolved. A single stored id of 0 adds
        // no entry.
        size_t supers;
    };
    const Case cases[] = {
        {10000000, 0, 0x02 | 0x20, 0}, // flags from two words, three strings dropped
        {10001001, 0, 0x02 | 0x20, 0}, // no strings
        {10100003, 0, 0x1234, 0},      // flag word; a single super id, 0 adds none
        {20000000, 7, 0x1234, 1},      // a single super id 7
        {20100000, 7, 0x1234, 1},      // a counted list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const QByteArray bytes = store([&](Archive &ar) {
            writeHead(ar, 30);
            // From 10100003 on the flag word is stored directly. Below 20100000 one super type id
            // follows the two numbers, and from 20100000 on a count and that many ids, so 20000000
            // reads 7 where 20100000 reads 1 and then 7.
            if (c.version >= 10100003) {
                ar << uint32_t(0x1234) << int32_t(9) << int32_t(4);
                if (c.version < 20100000)
                    ar << c.storedSuper;
                else
                    ar << uint32_t(1) << c.storedSuper;
                ar << uint32_t(0); // definitions
            }
            ar.writeCount(0); // attribute list
            ar << int32_t(3); // descriptor number
            // Records before 10100003 end in two words from which the flags are put together: 5
            // and 0 give 0x22. Before 10001001 three strings follow, which are read past and not
            // kept.
            if (c.version < 10100003) {
                ar << uint32_t(5) << uint32_t(0);
                if (c.version < 10001001)
                    ar << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c");
            }
        });
        // Serialize picks the layout by this version, so the scope must be in place before the
        // load. The bytes above are written by hand and do not depend on it.
        DictFileVersionScope version(c.version);
        CDictObjType type;
        ASSERT_TRUE(load(bytes, [&](Archive &ar) { type.Serialize(ar); }));
        ASSERT_TRUE(type.ResolveRefs());
        EXPECT_EQ(type.m_bin, c.bin);
        EXPECT_EQ(type.m_descriptorNr, 3);
        EXPECT_EQ(type.m_regularSlots, 2);
        ASSERT_EQ(type.m_superTypes.size(), c.supers);
        if (c.supers) {
            EXPECT_EQ(type.m_superTypes[0], FindObjTypeById(7));
        }
    }
}

TEST_F(CObjTypeTest, DefinitionsOfUnlistedAttributesAreDroppedFromOlderFiles)
{
    CAtrType *listed = addAtr(dict(), 1001, QStringLiteral("A"), CAtrType::DtString);
    CAtrType *unlisted = addAtr(dict(), 1002, QStringLiteral("B"), CAtrType::DtString);
    CObjType type;
    // Both attributes get a default below but only this one joins the type's attribute list, which
    // is the difference the older versions act on.
    type.appendAtrType(listed);
    setDefault(&type, listed, Variant::fromString(QStringLiteral("x")), 1);
    setDefault(&type, unlisted, Variant::fromString(QStringLiteral("y")), 1);
    // The attributes go first, because the definitions in the type's record refer to them and need
    // them in the dictionary when they are read.
    const QByteArray bytes = store([&](Archive &ar) {
        ObList::write(ar, dict().AtrTypeList);
        type.Serialize(ar);
    });
    // The same bytes are read under two neighbouring versions: up to 30300001 the definition for
    // 1002 is dropped, from 30300002 on both stay.
    for (const auto &[version, kept] : {std::pair{30300001u, 1u}, std::pair{30300002u, 2u}}) {
        // Starts each pass with an empty dictionary, so the definitions attach to the attributes
        // just read. It is declared before the loaded type and therefore outlives it.
        TypeDictionaryScope scope(std::make_unique<TypeDictionary>());
        DictFileVersionScope scopedVersion(version);
        CObjType loaded;
        ASSERT_TRUE(load(bytes, [&](Archive &ar) {
            ObList::read(ar, TypeDictionary::current().AtrTypeList);
            loaded.Serialize(ar);
        }));
        EXPECT_EQ(loaded.atrTypeDefs().size(), kept) << version;
        EXPECT_EQ(loaded.atrTypeDefs()[0]->m_attr->m_id, 1001);
    }
}

TEST_F(CObjTypeTest, OlderRelationTypesReferToPositionsAndCarryDroppedFields)
{
    addType<CDictObjType>(dict(), 11, QStringLiteral("AAA")); // position 0
    addType<CDictObjType>(dict(), 12, QStringLiteral("BBB")); // position 1
    auto record = [](int32_t subPosition) {
        return store([subPosition](Archive &ar) {
            writeHead(ar, 40);
            ar.writeCount(0);
            // Three list positions: 1 is the type with id 12, 0 the one with id 11, and -1 as the
            // third stands for no sub type. Read as ids, 1 and 0 would find neither.
            ar << int32_t(1) << int32_t(0) << subPosition;
            ar << QStringLiteral("rel") << QStringLiteral("second");
            // Four role numbers that are kept, followed by six strings that are not. If one string
            // too few were skipped, the flag words after them would be read from text.
            ar << int32_t(1) << int32_t(2) << int32_t(3) << int32_t(4);
            for (int i = 0; i < 6; ++i)
                ar << QStringLiteral("dropped");
            // The two old flag words, 1 and 1, become 0x02 and 0x08.
            ar << uint32_t(1) << uint32_t(1);
        });
    };
    DictFileVersionScope version(10000000);
    CDictRelType rel;
    ASSERT_TRUE(load(record(-1), [&](Archive &ar) { rel.Serialize(ar); }));
    ASSERT_TRUE(rel.ResolveRefs());
    EXPECT_EQ(rel.m_ref, FindObjTypeById(12));
    EXPECT_EQ(rel.m_isRef, FindObjTypeById(11));
    EXPECT_EQ(rel.m_sub, nullptr);
    EXPECT_EQ(rel.m_bin, 0x02u | 0x08u);
    EXPECT_EQ(rel.m_name2, QStringLiteral("second"));
    EXPECT_EQ(rel.m_roles[3], 4);

    // Position 2 is one past the end of the two types. The load itself succeeds, since positions
    // are first looked up in ResolveRefs, which then fails and names the position.
    CDictRelType bad;
    ASSERT_TRUE(load(record(2), [&](Archive &ar) { bad.Serialize(ar); }));
    QString error;
    EXPECT_FALSE(bad.ResolveRefs(&error));
    EXPECT_TRUE(error.contains(QLatin1String("position 2"))) << error.toStdString();
}

TEST_F(CObjTypeTest, SymbolAndDiagramTypesBefore30100000DropTheirOldFields)
{
    CDiagObjType *chart = addType<CDiagObjType>(dict(), 6, QStringLiteral("OCH"));
    CDiagRelRectType *box = addType<CDiagRelRectType>(dict(), 8, QStringLiteral("BOX"));
    // The part before the fields of the symbol or diagram itself: flags 2, two numbers, then zero
    // super types, zero definitions and no attributes.
    auto objHead = [](Archive &ar, int32_t id) {
        writeHead(ar, id);
        ar << uint32_t(2) << int32_t(0) << int32_t(1) << uint32_t(0) << uint32_t(0);
        ar.writeCount(0);
    };
    DictFileVersionScope version(30000000);

    const QByteArray line = store([&](Archive &ar) {
        objHead(ar, 20);
        ar << int32_t(6) << int32_t(0) << uint32_t(99) << int32_t(4); // ID_1, ID_2, dropped, N1
        // Three rectangle ids, where 0 leaves the middle place empty, then a dropped word and two
        // numbers. The 99 is there to show up in a member if the reader fails to skip it.
        ar << int32_t(8) << int32_t(0) << int32_t(8) << uint32_t(99) << int32_t(5) << int32_t(6);
    });
    CDiagRelLineType lineType;
    ASSERT_TRUE(load(line, [&](Archive &ar) { lineType.Serialize(ar); }));
    ASSERT_TRUE(lineType.ResolveRefs());
    EXPECT_EQ(lineType.m_kind, 4);
    EXPECT_EQ(lineType.m_diagType, chart);
    EXPECT_EQ(lineType.m_rectTypes[0], box);
    EXPECT_EQ(lineType.m_rectTypes[2], box);
    EXPECT_EQ(lineType.m_n3, 6);
    // The line type was never added to the dictionary, yet resolving enters it in the list of the
    // box, at index 2 for its third rectangle.
    EXPECT_EQ(box->m_lineTypes[2], (std::vector<CDiagRelLineType *>{&lineType}));

    const QByteArray rect = store([&](Archive &ar) {
        objHead(ar, 21);
        ar << int32_t(6) << int32_t(0) << uint32_t(99) << int32_t(2) << uint32_t(99);
    });
    CDiagRelRectType rectType;
    ASSERT_TRUE(load(rect, [&](Archive &ar) { rectType.Serialize(ar); }));
    // The kind lies between two dropped words, so reading 99 here would mean that the first was
    // not skipped. No references are looked at, hence no ResolveRefs.
    EXPECT_EQ(rectType.m_kind, 2);

    const QByteArray diagram = store([&](Archive &ar) {
        objHead(ar, 22);
        ar << int32_t(0) << int32_t(2);            // descriptor, generation kind
        // Raw bytes without a length before them: exactly twenty have to be skipped, or the type
        // reference 8 after them is read from the wrong place.
        ar.writeBytes("0123456789abcdefWXYZ", 20); // dropped
        ar << int32_t(8);                          // type reference
    });
    CDiagObjType diagType;
    ASSERT_TRUE(load(diagram, [&](Archive &ar) { diagType.Serialize(ar); }));
    ASSERT_TRUE(diagType.ResolveRefs());
    EXPECT_EQ(diagType.m_genKind, 2);
    EXPECT_TRUE(diagType.IsGenKind1Or2());
    EXPECT_EQ(diagType.m_refType, box);
}

TEST_F(CObjTypeTest, TruncatedRecordsRaiseArchiveExceptions)
{
    TypeDictionary built;
    buildSample(built);
    const QByteArray bytes = dictBytes(built);
    // The cuts fall near the start, in the middle and one byte before the end. Even that last one
    // must throw instead of returning a dictionary with an incomplete tail.
    for (const int cut : {5, 40, int(bytes.size() / 2), int(bytes.size()) - 1}) {
        QString error;
        EXPECT_THROW(readDictBytes(bytes.left(cut), &error), ArchiveException) << cut;
    }
}

TEST_F(CObjTypeTest, IncompleteTypesAreNotStored)
{
    TypeDictionary built;
    Sample s = buildSample(built);
    QString error;
    EXPECT_TRUE(DictFile::checkStorable(built, &error));
    s.worksIn->m_isRef = nullptr;
    EXPECT_FALSE(DictFile::checkStorable(built, &error));
    EXPECT_TRUE(error.contains(QLatin1String("DOIsRef"))) << error.toStdString();
    // Put back before the next link is broken, so that the second refusal can come from the column
    // symbol alone.
    s.worksIn->m_isRef = s.unit;
    s.column->m_diagType = nullptr;
    EXPECT_FALSE(DictFile::checkStorable(built, &error));
    EXPECT_TRUE(error.contains(QLatin1String("SCO"))) << error.toStdString();
}

// --- type properties (attribute ids), defaults in the user's unit, self-checks ---

TEST_F(CObjTypeTest, FlagPropertiesByClass)
{
    Sample s = buildSample(dict());
    struct Case
    {
        CObjType *type;
        int32_t atrId;
        uint32_t flag; // 0: the class ignores the id
    };
    // The same id can be known to one class and ignored by another: 77 sets 0x20 on person and
    // does nothing on the relation worksIn.
    const Case cases[] = {
        {s.symbol, 43, 0x400},    {s.symbol, 44, 0x800},
        {s.personBox, 43, 0x400}, {s.worksInLine, 44, 0x800},
        {s.person, 77, 0x20},     {s.person, 79, 0x40},
        {s.chart, 40, 0x80},      {s.chart, 41, 0x100},
        {s.chart, 42, 0x200},     {s.chart, 79, 0x40},
        {s.matrix, 77, 0x20},     {s.worksIn, 77, 0},
        {s.root, 43, 0},          {s.person, 40, 0},
        {s.symbol, 77, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.type->m_codeShort).arg(c.atrId).toStdString());
        // SetPropValue goes by the attribute's id, so a bare attribute that belongs to no
        // dictionary is enough.
        CAtrType atr;
        atr.m_id = c.atrId;
        const uint32_t before = c.type->m_bin;
        EXPECT_EQ(c.type->SetPropValue(&atr, Variant::fromLong(1), 1), c.flag != 0);
        // For an ignored id the flag is 0, so this and the check after clearing both demand that
        // m_bin stays exactly as it was.
        EXPECT_EQ(c.type->m_bin, before | c.flag);
        c.type->SetPropValue(&atr, Variant::fromLong(0), 1);
        EXPECT_EQ(c.type->m_bin, before & ~c.flag);
    }

    // Clearing 77 of a diagram type: TestFlag20OrNot40 then follows 0x40 alone.
    CAtrType p77, p79;
    p77.m_id = 77;
    p79.m_id = 79;
    // The test is true when 0x20 is set or 0x40 is not. The loop left 0x40 of the chart cleared,
    // so with 0x20 gone it is still true, until setting 79 turns it false.
    s.chart->SetPropValue(&p77, Variant::fromLong(0), 0);
    EXPECT_TRUE(s.chart->TestFlag20OrNot40());
    s.chart->SetPropValue(&p79, Variant::fromLong(1), 0);
    EXPECT_FALSE(s.chart->TestFlag20OrNot40());

    CAtrType p54;
    p54.m_id = 54;
    // The number arrives as text and is converted to 12.
    EXPECT_TRUE(s.chart->SetPropValue(&p54, Variant::fromString(QStringLiteral("12")), 1));
    EXPECT_EQ(s.chart->m_number, 12);
}

TEST_F(CObjTypeTest, LengthPropertiesOfRectangleSymbols)
{
    Sample s = buildSample(dict()); // the chart's unit (37) is 1, centimetre
    CAtrType width, height;
    width.m_id = 48;
    height.m_id = 49;
    // With 1 as last argument the value is in the unit of the symbol's diagram type and is
    // converted at 720 to the inch: 2.5 cm is 708.66, stored as 709. With 0, as for the height,
    // 500 is stored as it is.
    EXPECT_TRUE(s.personBox->SetPropValue(&width, Variant::fromDouble(2.5), 1));
    EXPECT_EQ(s.personBox->m_defaultWidth, int32_t(2.5 * 720 / 2.54 + 0.5)); // 709
    EXPECT_TRUE(s.personBox->SetPropValue(&height, Variant::fromLong(500), 0));
    EXPECT_EQ(s.personBox->m_defaultHeight, 500);
    s.personBox->m_diagType = nullptr; // no diagram type, no unit: unchanged
    // Without a unit nothing is scaled, but the value is still rounded: 2.5 becomes 3 and replaces
    // the 709.
    s.personBox->SetPropValue(&width, Variant::fromDouble(2.5), 1);
    EXPECT_EQ(s.personBox->m_defaultWidth, 3);
}

TEST_F(CObjTypeTest, DefaultsInTheUserUnit)
{
    Sample s = buildSample(dict());
    CAtrType *cx = addAtr(dict(), 51, QStringLiteral("CX"), CAtrType::DtNumber);
    CAtrType *symbolWidth = addAtr(dict(), 45, QStringLiteral("W"), CAtrType::DtNumber);
    CAtrType *when = addAtr(dict(), 56, QStringLiteral("WHEN"), CAtrType::DtDateTime);
    s.chart->appendAtrType(cx);
    // The sample gives the chart centimetre as a default of kind 1. Because this one of kind 2
    // wins, 720 reads as 1.0 below; in centimetres it would be 2.54.
    setDefault(s.chart, s.unitOfMeasure, Variant::fromLong(2), 2); // inch wins over kind 1
    setDefault(s.chart, cx, Variant::fromLong(720), 1);
    setDefault(s.personBox, symbolWidth, Variant::fromLong(1440), 1);

    Variant value;
    // Goes in as 0, which leaves the kind open, and comes back as the kind of the default that was
    // found.
    int32_t kind = 0;
    EXPECT_TRUE(GetAtrDefaultForType(s.chart, cx, value, &kind));
    EXPECT_EQ(value.type(), VT_R4);
    EXPECT_FLOAT_EQ(value.floatValue(), 1.0f);
    EXPECT_EQ(kind, 1);
    kind = 0;
    EXPECT_TRUE(GetAtrDefaultForType(s.personBox, symbolWidth, value, &kind)); // the chart's unit
    EXPECT_FLOAT_EQ(value.floatValue(), 2.0f);

    // The way back: 2.0 inches are stored as the whole number 1440. GetObjTypeAtrDefault then
    // shows the stored value without conversion.
    EXPECT_EQ(SetAtrDefaultForType(s.chart, cx, Variant::fromDouble(2.0), 1), 1);
    kind = 1;
    ASSERT_TRUE(GetObjTypeAtrDefault(s.chart, cx, value, kind));
    EXPECT_EQ(value.type(), VT_I4);
    EXPECT_EQ(value.longValue(), 1440);

    // Takes the message box in place of a user, so the refusal of a date default can be checked by
    // its text.
    ScriptedPrompt prompt;
    EXPECT_EQ(SetAtrDefaultForType(s.chart, when, Variant::fromDate(1.0), 1), 0);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Type wordt niet met default ontdersteund!"));
    kind = 0;
    // Nothing was stored for the date, so the lookup fails. It must also empty the value, which
    // still holds 1440 from the lookup before.
    EXPECT_FALSE(GetAtrDefaultForType(s.chart, when, value, &kind));
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(CObjTypeTest, SelfChecks)
{
    const Sample s = loadedSample();
    QStringList lines;
    // The sink appends, so the lines are cleared before each further check.
    const CheckLineSink sink = [&lines](const QString &line) { lines << line; };

    // Each class of the hierarchy writes its own line, the base first, so the list shows that
    // every level ran. A default CheckTally means no errors.
    EXPECT_EQ(s.chart->CheckConsistency(sink), CheckTally());
    EXPECT_EQ(lines,
              (QStringList{"Checking CDictType Name OCH", "Checking CDictObjType Name OCH",
                           "Checking CDictVwObjType Name OCH", "Checking CDiagObjType Name OCH"}));
    lines.clear();
    s.worksInLine->CheckConsistency(sink);
    EXPECT_EQ(lines, (QStringList{"Checking CDiagRelType Name SWL",
                                  "Checking CDiagRelLineType Name SWL"}));

    lines.clear();
    EXPECT_EQ(s.reportsTo->CheckConsistency(sink), CheckTally());
    EXPECT_EQ(lines,
              (QStringList{"Checking CDictType Name REP", "Checking DcRT reports to-, id=5"}));

    // A relation type missing from its ends' lists is reported once per end.
    lines.clear();
    // Two of the three lists that should name worksIn are emptied. The unit's list of incoming
    // relations still has it, so two errors are counted and no line speaks of the third end.
    s.person->m_refRelTypes.clear();
    s.flow->m_subRelTypes.clear();
    const CheckTally counts = s.worksIn->CheckConsistency(sink);
    EXPECT_EQ(counts.modelErrors, 2);
    EXPECT_EQ(lines,
              (QStringList{"Checking CDictType Name WIN", "Checking DcRT works in-employs, id=4",
                           "Fout in DORef", "Fout in DOSub"}));
}

} // namespace
