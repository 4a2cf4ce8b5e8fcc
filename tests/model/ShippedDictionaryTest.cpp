// The dictionary the build ships ("Obj.zun" in the bin folder): it loads as the
// program loads it, Save Options writes it back unchanged, it holds the types
// and attributes that the program uses by number with the kinds it expects,
// and every type passes its own self-check.

#include "AtrTypeLookup.h"
#include "TestClasses.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDescriptor.h"
#include "CDiagObjType.h"
#include "CDiagRelColType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictRelType.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CMatObjType.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "NumberedMessages.h"

#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Gives an empty array when the file cannot be opened, which a caller can't tell from an empty
// file. A comparison of two results therefore needs a check that one of them holds something.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Each test loads its own copy of the shipped file from a temporary folder. The loaded dictionary
// is global to the process, so it exists for dict() and the Find functions only between SetUp and
// TearDown.
class ShippedDictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes are registered and the state and messages of an earlier test are reset
        // before anything is loaded.
        TestClasses::registerAll();
        ModelState::reset();
        ResetMsg();
        ASSERT_TRUE(m_dir.isValid());
        m_shipped = TestPaths::binDir() + QStringLiteral("/Obj.zun");
        ASSERT_TRUE(QFile::exists(m_shipped)) << "the build did not produce Obj.zun";
        // The tests work on a copy, so that saving options writes into the temporary folder and
        // leaves the build's own file as it was.
        ASSERT_TRUE(QFile::copy(m_shipped, DictFile::shippedPath(m_dir.path())));
        ASSERT_TRUE(DictFile::loadAtStartup(m_dir.path()));
    }
    void TearDown() override
    {
        // After a failure the folder stays on disk, so the files written by the test can be looked
        // at.
        if (HasFailure())
            m_dir.setAutoRemove(false);
        // Drops the global dictionary, so that no later test in the process reads this one's types
        // by accident.
        TypeDictionary::setCurrent(nullptr);
    }

    static TypeDictionary &dict() { return TypeDictionary::current(); }

    QTemporaryDir m_dir;
    QString m_shipped;
};

enum class Kind {
    Object,
    Relation,
    Diagram,
    Matrix,
    RectSymbol,
    LineSymbol,
    ColumnSymbol
};

// The casts accept derived classes as well, so this asks what a type can be used as, not its exact
// class. A null type gives false for each kind, because dynamic_cast of null is null.
bool hasKind(const CObjType *type, Kind kind)
{
    switch (kind) {
    case Kind::Object:
        // A CDictVwObjType is refused here even though it may pass the first cast. An id listed as
        // Object must therefore name a plain object type, not a view type.
        return dynamic_cast<const CDictObjType *>(type)
               && !dynamic_cast<const CDictVwObjType *>(type);
    case Kind::Relation:
        return dynamic_cast<const CDictRelType *>(type) != nullptr;
    case Kind::Diagram:
        return dynamic_cast<const CDiagObjType *>(type) != nullptr;
    case Kind::Matrix:
        return dynamic_cast<const CMatObjType *>(type) != nullptr;
    case Kind::RectSymbol:
        return dynamic_cast<const CDiagRelRectType *>(type) != nullptr;
    case Kind::LineSymbol:
        return dynamic_cast<const CDiagRelLineType *>(type) != nullptr;
    case Kind::ColumnSymbol:
        return dynamic_cast<const CDiagRelColType *>(type) != nullptr;
    }
    return false;
}

} // namespace

TEST_F(ShippedDictionaryTest, SaveOptionsWritesTheShippedFileBackUnchanged)
{
    // Loading alone must not count as a change to the options.
    EXPECT_FALSE(ModelState::optionsModified());
    QString error;
    ASSERT_TRUE(DictFile::saveOptions(m_dir.path(), &error)) << error.toStdString();
    const QByteArray shipped = fileBytes(m_shipped);
    // Without this check two unreadable files would both give empty arrays and compare as equal.
    ASSERT_FALSE(shipped.isEmpty());
    // The comparison is byte for byte with the file in the bin folder, so a change in order,
    // defaults or encoding between loading and saving shows up here.
    EXPECT_EQ(fileBytes(DictFile::userPath(m_dir.path())), shipped);
    EXPECT_TRUE(QFile::exists(DictFile::xmlPath(m_dir.path())));
}

// Every type id that the program names, with the kind of type it takes it for.
TEST_F(ShippedDictionaryTest, TypesTheProgramNamesExistWithTheirKinds)
{
    const struct
    {
        Kind kind;
        std::vector<int32_t> ids;
    } table[] = {
        {Kind::Object, {1,  2,  3,  4,  9,  10, 20,  30,  31,  32,  33,  34,  35,
                        41, 48, 49, 50, 87, 99, 101, 119, 120, 121, 122, 138, 142}},
        {Kind::Relation, {5, 6, 7, 8, 38, 39, 40, 42, 43, 52, 56, 104, 139}},
        {Kind::Diagram, {11, 12, 13, 21}},
        {Kind::RectSymbol, {14, 15, 22, 24, 25, 37, 44, 71, 72, 88, 89, 90, 91, 100, 124, 131}},
        {Kind::LineSymbol, {17, 18, 23, 28, 29, 45, 73, 74,  75,  76,  77,  78, 79,
                            80, 81, 82, 83, 84, 85, 93, 112, 135, 136, 137, 141}},
        {Kind::ColumnSymbol, {128}},
    };
    for (const auto &row : table) {
        for (const int32_t id : row.ids) {
            const CObjType *type = FindObjTypeById(id);
            // Stops the test on a missing type, since the failure message below reads the type's
            // class name.
            ASSERT_NE(type, nullptr) << "type " << id;
            EXPECT_TRUE(hasKind(type, row.kind))
                << "type " << id << " is a " << type->runtimeClass()->className;
        }
    }
    // Old ids that loading maps to others must stay free.
    EXPECT_EQ(FindObjTypeById(98), nullptr);
    EXPECT_EQ(FindObjTypeById(116), nullptr);
    // At least one matrix type, for the matrix views.
    bool matrix = false;
    // No matrix type is listed by id above, so the whole list is searched and one hit is enough.
    for (const auto &type : dict().ObjTypeList)
        matrix |= hasKind(type.get(), Kind::Matrix);
    EXPECT_TRUE(matrix);
}

TEST_F(ShippedDictionaryTest, TypeCodesAndShortCodesFitTheirReaders)
{
    for (const int32_t id : {34, 41, 48})
        EXPECT_EQ(FindObjTypeById(id)->m_typeCode, 3) << id; // stand for relations
    for (const int32_t id : {9, 10, 49, 50, 138})
        EXPECT_EQ(FindObjTypeById(id)->m_typeCode, 4) << id; // hidden from type lists
    // These rules go by class and not by id, so a type added to the dictionary later is held to
    // them too: 5 for symbol types, 2 for view types.
    for (const auto &type : dict().ObjTypeList) {
        if (dynamic_cast<const CDiagRelType *>(type.get())) {
            EXPECT_EQ(type->m_typeCode, 5) << type->m_id;
        }
        if (dynamic_cast<const CDictVwObjType *>(type.get())) {
            EXPECT_EQ(type->m_typeCode, 2) << type->m_id;
        }
    }
    EXPECT_EQ(FindObjTypeById(119)->m_code, QStringLiteral("ZUN_TEXTS"));
    EXPECT_EQ(FindObjTypeByName(QStringLiteral("act")), FindObjTypeById(2));
    EXPECT_EQ(FindObjTypeByName(QStringLiteral("OUN")), FindObjTypeById(3));
    EXPECT_EQ(FindObjTypeByName(QStringLiteral("INO")), FindObjTypeById(49));
    EXPECT_EQ(FindObjTypeByName(QStringLiteral("FOB")), FindObjTypeById(50));

    // Short codes are keys: no two types share one.
    std::set<QString> codes;
    // Codes are compared in upper case, so two that differ only in case count as a clash. The
    // second member of insert's result is false when the code was already there.
    for (const auto &type : dict().ObjTypeList)
        EXPECT_TRUE(codes.insert(type->m_codeShort.toUpper()).second) << type->m_id;
}

TEST_F(ShippedDictionaryTest, RelationTypesJoinTheTypesTheProgramExpects)
{
    // From is m_ref, to is m_isRef and via is m_sub, the intermediate-object type; 0 means that
    // there is none. The row {52, 49, 2, 48} reads: relation type 52 runs from type 49 to type 2
    // through type 48.
    const struct
    {
        int32_t id, from, to, via;
    } table[] = {
        {5, 3, 3, 0},   {7, 2, 2, 0},    {8, 4, 1, 0},     {38, 32, 33, 0},     {39, 34, 35, 0},
        {40, 2, 33, 0}, {52, 49, 2, 48}, {56, 50, 50, 34}, {139, 138, 138, 41}, {42, 138, 138, 34},
    };
    for (const auto &row : table) {
        const auto *rel = dynamic_cast<const CDictRelType *>(FindObjTypeById(row.id));
        ASSERT_NE(rel, nullptr) << row.id;
        // A missing end is read as 0, so it fails against the expected id instead of crashing on a
        // null pointer.
        EXPECT_EQ(rel->m_ref ? rel->m_ref->m_id : 0, row.from) << row.id;
        EXPECT_EQ(rel->m_isRef ? rel->m_isRef->m_id : 0, row.to) << row.id;
        EXPECT_EQ(rel->m_sub ? rel->m_sub->m_id : 0, row.via) << row.id;
    }
    // The generic ends stand for the types the checks name.
    for (const int32_t id : {1, 3})
        EXPECT_TRUE(FindObjTypeById(id)->IncludesType(FindObjTypeById(49))) << id;
    // Type 50 is both ends of relation type 56 in the table above, and type 49 is the from end of
    // 52. The types listed here have to include them for those relations to apply to them.
    for (const int32_t id : {2, 20, 30, 31, 99})
        EXPECT_TRUE(FindObjTypeById(id)->IncludesType(FindObjTypeById(50))) << id;
    // An intermediate-object type counts as its relation type.
    EXPECT_EQ(FindObjTypeById(34)->GetSingleListItem(), FindObjTypeById(56));
    // This is the via column read backwards: 48 leads to 52 and 41 to 139. Type 34 is the via of
    // both 56 and 42, and there the answer has to be 56.
    EXPECT_EQ(FindObjTypeById(48)->GetSingleListItem(), FindObjTypeById(52));
    EXPECT_EQ(FindObjTypeById(41)->GetSingleListItem(), FindObjTypeById(139));
}

// Checks the link from symbol type to diagram type, then for four symbol types the dictionary type
// that they draw.
TEST_F(ShippedDictionaryTest, SymbolTypesBelongToTheirDiagramTypes)
{
    const struct
    {
        int32_t diagram;
        std::vector<int32_t> symbols;
    } table[] = {
        {11, {91, 14, 15, 17, 112, 18}},
        {21, {89, 22, 23}},
        {12, {88, 24, 25, 71, 100, 72, 37, 29, 74, 28, 73, 80,
              79, 81, 82, 75, 76,  77, 78, 83, 84, 85, 93}},
        {13, {90, 44, 131, 45, 135, 136, 137, 141}},
    };
    for (const auto &row : table) {
        for (const int32_t id : row.symbols) {
            const auto *sym = dynamic_cast<const CDiagRelType *>(FindObjTypeById(id));
            // The dynamic_cast gives null both for a missing id and for a type that is no symbol
            // type, so either one ends the test here.
            ASSERT_NE(sym, nullptr) << id;
            ASSERT_NE(sym->m_diagType, nullptr) << id;
            EXPECT_EQ(sym->m_diagType->m_id, row.diagram) << id;
        }
    }
    // The org chart's two line types draw the relations of commands 33196 and 33195.
    EXPECT_EQ(static_cast<const CDiagRelType *>(FindObjTypeById(17))->m_dictType,
              FindObjTypeById(5));
    // The unchecked casts in these last comparisons rely on the loop above: 17, 112, 24 and 71 are
    // all in its table, so each has already been found and proved to be a CDiagRelType.
    EXPECT_EQ(static_cast<const CDiagRelType *>(FindObjTypeById(112))->m_dictType,
              FindObjTypeById(6));
    // Two of the box symbols are checked in the same way: 24 draws objects of type 2, and 71 those
    // of type 31.
    EXPECT_EQ(static_cast<const CDiagRelType *>(FindObjTypeById(24))->m_dictType,
              FindObjTypeById(2));
    EXPECT_EQ(static_cast<const CDiagRelType *>(FindObjTypeById(71))->m_dictType,
              FindObjTypeById(31));
}

// Every attribute id the program names, with its data type where it relies on
// it (0: any); references carry data type 7.
TEST_F(ShippedDictionaryTest, AttributesTheProgramNamesExist)
{
    const struct
    {
        int32_t id;
        int32_t dataType;
    } table[] = {
        {29, 7},   {34, 0},   {35, 0},   {36, 0},   {37, 0},   {38, 0},   {39, 0},   {40, 0},
        {41, 0},   {42, 0},   {43, 0},   {44, 0},   {45, 3},   {46, 3},   {47, 0},   {48, 3},
        {49, 3},   {50, 0},   {51, 3},   {52, 3},   {53, 0},   {54, 0},   {55, 0},   {56, 5},
        {57, 5},   {61, 1},   {62, 3},   {63, 1},   {77, 0},   {79, 0},   {86, 7},   {87, 7},
        {88, 7},   {89, 7},   {90, 7},   {91, 7},   {92, 0},   {93, 0},   {94, 0},   {95, 0},
        {96, 7},   {98, 7},   {107, 0},  {108, 1},  {109, 0},  {110, 0},  {111, 0},  {112, 7},
        {113, 0},  {114, 0},  {115, 7},  {116, 0},  {117, 0},  {118, 1},  {119, 1},  {120, 1},
        {121, 0},  {122, 0},  {123, 1},  {1010, 0}, {1011, 0}, {1012, 0}, {1013, 0}, {1014, 1},
        {1015, 0}, {1016, 0}, {1018, 0}, {1040, 1}, {1042, 0}, {1045, 1}, {1046, 1}, {1049, 0},
        {1050, 0}, {1053, 1}, {1054, 1}, {1055, 1}, {1056, 3}, {1069, 1}, {1070, 0}, {1077, 0},
        {1078, 0}, {1079, 0}, {1080, 1}, {1081, 0}, {1088, 3}, {1089, 3}, {1090, 3}, {1091, 3},
        {1092, 3}, {1093, 1}, {1094, 1}, {1095, 7}, {1096, 7}, {1097, 7}, {1098, 7}, {1099, 0},
        {1100, 7}, {1101, 0}, {1102, 0}, {1106, 1}, {1107, 0}, {1108, 1}, {1109, 1}, {1110, 1},
        {1111, 0}, {1112, 0}, {1113, 1}, {1114, 1}, {1115, 1}, {1116, 1}, {1117, 1}, {1118, 1},
        {1119, 1}, {1120, 0}, {1121, 0}, {1122, 3}, {1123, 0},
    };
    // The set serves twice: insert reports an id that occurs a second time, and the range check
    // further down looks ids up in it.
    std::set<int32_t> ids;
    for (const auto &atr : dict().AtrTypeList)
        EXPECT_TRUE(ids.insert(atr->m_id).second) << "attribute " << atr->m_id << " twice";
    for (const auto &row : table) {
        const CAtrType *atr = nullptr;
        for (const auto &a : dict().AtrTypeList) {
            // The search runs on after a hit, so with a repeated id the last one would be taken.
            // The check above has already reported such a repeat.
            if (a->m_id == row.id)
                atr = a.get();
        }
        ASSERT_NE(atr, nullptr) << "attribute " << row.id;
        // For a row such as {34, 0} only the existence of the attribute is checked, while {29, 7}
        // also demands data type 7.
        if (row.dataType != 0) {
            EXPECT_EQ(atr->m_dataType, row.dataType) << "attribute " << row.id;
        }
    }
    // Both ends count, so this asks for 23 attributes in a row without a gap. Their data types are
    // not checked.
    for (int32_t id = 1124; id <= 1146; ++id)
        EXPECT_TRUE(ids.count(id)) << "attribute " << id;
    // Every list kind is a real one, so no attribute stores a stray value list.
    for (const auto &atr : dict().AtrTypeList)
        EXPECT_TRUE(atr->m_lovType >= 1 && atr->m_lovType <= 7) << atr->m_id;
    // All these ids are in the table above, where a missing one ends the test, so the result is
    // used here without a null check.
    for (const int32_t id : {40, 41, 42, 43, 44, 48, 49, 54, 77, 79, 1010, 1011, 1012, 1013})
        EXPECT_TRUE(FindAtrTypeById(id, nullptr)->isTypeProperty()) << id;
}

// An attribute that exists in the dictionary is of no use to a type that doesn't list it, so each
// pair of type and attribute is checked with findAtr.
TEST_F(ShippedDictionaryTest, AttributesStandOnTheTypesThatUseThem)
{
    const struct
    {
        int32_t type;
        std::vector<int32_t> atrs;
    } table[] = {
        {1, {1056, 1121, 1144}},
        {2, {1102, 1131, 1132, 1137, 1138, 1139, 1140, 1141, 1142, 1143, 1145}},
        {3, {1081, 1101}},
        {4, {1077, 1078, 1079, 1122, 1123}},
        {9, {1014, 1080, 1015, 1016, 1070, 1111, 1112, 1118, 1119, 1120}},
        {10, {1010, 1011, 1012, 1013, 1107, 1108, 1109, 1110, 1113, 1114, 1115, 1116, 1117}},
        {20, {1135, 1136}},
        {30, {1133}},
        {33, {1049, 1050}},
        {34, {1124, 1125, 1126, 1127, 1128, 1129, 1130, 1146}},
        {48, {1042}},
        {56, {1046}},
        {39, {1069}},
        {87, {1045}},
        {101, {1053, 1054, 1055}},
        {142, {1106}},
        {12, {37, 51, 52, 86, 112}},
        {24, {45, 46, 48, 49, 96}},
        {93, {87, 88, 92, 96}},
    };
    for (const auto &row : table) {
        const CObjType *type = FindObjTypeById(row.type);
        ASSERT_NE(type, nullptr) << row.type;
        for (const int32_t id : row.atrs)
            EXPECT_NE(type->findAtr(id), nullptr) << "type " << row.type << " attribute " << id;
    }
    // Slot n of an object is the n-th slot attribute of its type's list.
    for (const auto &type : dict().ObjTypeList) {
        // Only MetaSlot attributes move the counter on; others in the list are passed over. A list
        // of slot, non-slot, slot must therefore carry the indexes 0 and 1. A gap or a swap would
        // make values be read from the wrong slot.
        int32_t slot = 0;
        for (const CAtrType *atr : type->m_atrTypes) {
            if (atr->m_metaType == CAtrType::MetaSlot) {
                EXPECT_EQ(atr->m_slotIndex, slot++) << type->m_id << " " << atr->m_id;
            }
        }
        // After the loop the counter holds the number of slot attributes, which the regular and
        // user slots together must equal.
        EXPECT_EQ(type->m_regularSlots + type->m_userSlots, slot) << type->m_id;
    }
    // The storage-kind-2 attribute is the flag word.
    EXPECT_EQ(FindTypeAttrOfRole2(FindObjTypeById(142))->m_id, 1018);
}

TEST_F(ShippedDictionaryTest, NumberingDescriptorsAndDefaultsOfTheSettings)
{
    // Each pair gives a descriptor id and the object type it must belong to. Types 2 and 3 have
    // several descriptors each.
    const struct
    {
        int32_t id, type;
    } numbering[] = {{5, 3}, {8, 3}, {6, 2}, {7, 2}, {9, 2}};
    for (const auto &row : numbering) {
        const CDescriptor *desc = FindDescriptorById(row.id);
        ASSERT_NE(desc, nullptr) << row.id;
        EXPECT_EQ(desc->objTypeId(), row.type) << row.id;
        // The descriptor must also have at least one unit.
        ASSERT_FALSE(desc->units().empty()) << row.id;
    }
    // Diagram types name an existing drawing technique as their default.
    for (const int32_t id : {11, 12, 13, 21}) {
        // The cast is unchecked. That these four ids are diagram types is tested in
        // TypesTheProgramNamesExistWithTheirKinds.
        const auto *diag = static_cast<const CDiagObjType *>(FindObjTypeById(id));
        // Attribute 112 is a reference, and a null result means that it names no technique that
        // can be found.
        EXPECT_NE(diag->GetPropObject(112), nullptr) << id;
    }
    ASSERT_NE(FindDrawTechById(1), nullptr);
    Variant value;
    int32_t defType = 0;
    // The default has to be found before it is read; otherwise the comparison below would only see
    // an untouched Variant.
    ASSERT_TRUE(
        GetObjTypeAtrDefault(FindObjTypeById(10), FindAtrTypeById(1013, nullptr), value, defType));
    EXPECT_EQ(value.longValue(), 1); // warnings shown as message boxes unless switched off
}

// Each symbol type has a default template under every technique, drawn with a
// symbol of the right kind, and no two templates clash.
TEST_F(ShippedDictionaryTest, EverySymbolTypeHasADefaultTemplate)
{
    for (const auto &type : dict().ObjTypeList) {
        const auto *sym = dynamic_cast<const CDiagRelType *>(type.get());
        // Types that are not symbol types have no template and are skipped.
        if (!sym)
            continue;
        // Whatever is not a line type is held to a rectangle, both for the symbol of its template
        // and for the shape passed to the element check.
        const bool line = dynamic_cast<const CDiagRelLineType *>(sym) != nullptr;
        for (const auto &tech : dict().DrawTechList) {
            const CLayTempl *templ = tech->DefaultTemplateFor(sym);
            ASSERT_NE(templ, nullptr) << "symbol type " << sym->m_id << " technique " << tech->m_id;
            // The template found must belong to this very symbol type; one that belongs to another
            // type would not do.
            EXPECT_EQ(templ->m_idDrt, sym->m_id);
            EXPECT_EQ(line ? templ->symLine() != nullptr : templ->symRect() != nullptr, true)
                << "template " << templ->m_id;
            const auto shape = line ? CLayTempl::ElementShape::Line : CLayTempl::ElementShape::Rect;
            // The check answers with a text, and an empty one means that it found nothing to
            // object to.
            EXPECT_TRUE(templ->CheckForElement(sym, shape).isEmpty()) << "template " << templ->m_id;
        }
    }
    // This goes over the whole list and not only the defaults found above, so clashes between
    // other templates are caught too.
    for (const auto &templ : dict().LayTemplList)
        EXPECT_TRUE(templ->CheckAgainstLater().isEmpty()) << "template " << templ->m_id;
}

TEST_F(ShippedDictionaryTest, EveryTypePassesItsSelfCheck)
{
    // Counts the lines the self-checks write over all types. If the checks did nothing, every
    // tally would be zero and the test would pass without having tested anything.
    int lines = 0;
    for (const auto &type : dict().ObjTypeList) {
        QStringList written;
        // The callback gathers the lines of one type only, so a failure message shows that type's
        // own lines, joined with a bar.
        const CheckTally tally =
            type->CheckConsistency([&written](const QString &line) { written.append(line); });
        EXPECT_EQ(tally.modelErrors, 0)
            << type->m_id << ": " << written.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(tally.modelWarnings, 0) << type->m_id;
        EXPECT_EQ(tally.simulationErrors, 0) << type->m_id;
        EXPECT_EQ(tally.simulationWarnings, 0) << type->m_id;
        QString error;
        // Storing has its own check besides the tally, and its reason comes back through the error
        // text.
        EXPECT_TRUE(type->CanStore(&error)) << error.toStdString();
        lines += int(written.size());
    }
    EXPECT_GT(lines, 0); // the checks did run
}
