/*
 * Checks attribute types and their value lists: archiving in the current and the older record
 * form, input and code checks, comparison, copying, deletion and lookup. A value belongs either to
 * the dictionary's global list or to one attribute type, while other attribute types may point to
 * the same object. Much of the code therefore follows who owns a value after a load, a copy or a
 * delete. The round trip writes the global values before the attributes and reads them in the same
 * order, so that shared pointers come back as shared pointers.
 */
#include "CAtrType.h"

#include "AttrArchiveUtil.h"
#include "CAtrTypeVal.h"
#include "CObjType.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "NumberedMessages.h"

#include "ScriptedPrompt.h"
#include "ArchiveException.h"
#include "Variant.h"

#include <QLocale>

#include "StringTable.h"

#include "DictRecordFixture.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

using namespace AttrArchiveUtil;

namespace {

// Adds helpers that build global values and attributes in the current dictionary. The pointers
// they return are borrowed; the dictionary's lists own the objects.
class CAtrTypeTest : public DictRecordFixture
{
protected:
    void SetUp() override
    {
        DictRecordFixture::SetUp();
        // Clears a message number left by an earlier test, since the code checks compare the
        // pending number.
        ResetMsg();
    }

    CAtrTypeVal *addGlobalValue(int32_t num, uint32_t textId = 0, uint32_t descId = 0)
    {
        auto value = std::make_unique<CAtrTypeVal>();
        value->m_idDom = 7;
        value->m_numValInt = num;
        value->m_strIdValInt = textId;
        value->m_strIdDescExt = descId;
        dict().AtrTypeValList.push_back(std::move(value));
        return dict().AtrTypeValList.back().get();
    }
    // Gives the attribute a text type of length 10 and no value list; a list appears once a value
    // is appended.
    CAtrType *addAtr(int32_t id, int32_t lovType)
    {
        CAtrType *atr = TypeDictTest::addBareAtr(dict(), id, QStringLiteral("ATR_%1").arg(id));
        atr->m_lovType = lovType;
        atr->m_dataType = CAtrType::DtString;
        atr->m_length = 10;
        return atr;
    }
    // Writes the dictionary's value and attribute lists as the dictionary file
    // does, and reads them back into a fresh dictionary that becomes current.
    static QByteArray storeLists()
    {
        return store([](Archive &ar) {
            // Values go first, so that an attribute written later refers back to an object the
            // archive already holds instead of carrying a second copy.
            ar.writeCount(uint32_t(dict().AtrTypeValList.size()));
            for (const auto &v : dict().AtrTypeValList)
                ar.writeObject(v.get());
            ar.writeCount(uint32_t(dict().AtrTypeList.size()));
            for (const auto &a : dict().AtrTypeList)
                ar.writeObject(a.get());
        });
    }
    static void loadLists(const QByteArray &bytes)
    {
        // The new dictionary must be current before reading starts, because the lambda fills
        // whatever `dict()` returns. Pointers into the previous dictionary should not be used
        // after this.
        TypeDictionary::setCurrent(std::make_unique<TypeDictionary>());
        EXPECT_TRUE(load(bytes, [](Archive &ar) {
            const uint32_t values = ar.readCount();
            for (uint32_t i = 0; i < values; ++i)
                dict().AtrTypeValList.emplace_back(ar.readObjectAs<CAtrTypeVal>());
            const uint32_t atrs = ar.readCount();
            for (uint32_t i = 0; i < atrs; ++i)
                dict().AtrTypeList.emplace_back(ar.readObjectAs<CAtrType>());
        }));
    }

    ScriptedPrompt m_prompt;
};

TEST_F(CAtrTypeTest, RoundTripKeepsSharedAndOwnValuesAndIsByteExact)
{
    CAtrTypeVal *shared1 = addGlobalValue(1, 501);
    CAtrTypeVal *shared2 = addGlobalValue(2, 502);
    CAtrType *list = addAtr(100, CAtrType::LovValueTexts);
    list->m_codeTrg = QStringLiteral("TRG");
    list->m_seqNr = 40;
    list->m_prec = 2;
    // Sets the nine lowest bits: the eight that older files kept in separate words, and 0x100.
    list->m_bin = 0x1FF;
    list->m_colHead = QStringLiteral("Short");
    list->m_rowHead = QStringLiteral("Naam é");
    list->m_prompt = QStringLiteral("Long name \u20ac"); // Windows-1252 holds the euro sign
    list->m_metaType = CAtrType::MetaSlot;
    list->m_slotIndex = 4;
    list->appendValue(shared1);
    list->appendValue(shared2);
    auto own = std::make_unique<CAtrTypeVal>();
    own->m_numValInt = 3;
    // This value is not in the global list. `list` owns it, so it is stored along with the
    // attribute that is written first.
    list->appendOwnedValue(std::move(own));
    CAtrType *other = addAtr(101, CAtrType::LovNumbers);
    other->appendValue(shared2);
    other->appendValue(list->values()[2]); // shares the value that `list` owns
    addAtr(102, CAtrType::LovNone);

    // A detached copy, since `list` belongs to the dictionary that `loadLists` replaces. It is
    // what the loaded attribute is compared with.
    std::unique_ptr<CAtrType> original(list->CopyTo(nullptr));
    const QByteArray bytes = storeLists();
    loadLists(bytes);

    ASSERT_EQ(dict().AtrTypeList.size(), 3u);
    const CAtrType *read = dict().AtrTypeList[0].get();
    EXPECT_TRUE(read->IsEqual(*original));
    ASSERT_EQ(read->values().size(), 3u);
    // The values of the global list are the same objects, not copies.
    EXPECT_EQ(read->values()[0], dict().AtrTypeValList[0].get());
    EXPECT_EQ(read->values()[1], dict().AtrTypeValList[1].get());
    EXPECT_FALSE(read->ownsValue(read->values()[0]));
    // The value was in no global list, so the first attribute read with it becomes its owner. The
    // second attribute, 101, gets the same pointer without ownership, as before storing.
    EXPECT_TRUE(read->ownsValue(read->values()[2]));
    const CAtrType *readOther = dict().AtrTypeList[1].get();
    EXPECT_EQ(readOther->values()[1], read->values()[2]);
    EXPECT_FALSE(readOther->ownsValue(read->values()[2]));
    EXPECT_FALSE(dict().AtrTypeList[2]->hasValueList());
    EXPECT_EQ(ModelState::highestAtrId(), 102);

    // Writing the loaded dictionary again must give the same bytes, which also covers sharing: a
    // value duplicated on load would make the record longer.
    EXPECT_EQ(storeLists(), bytes);
}

// Whether a list is stored depends on the list kind, not on whether one exists in memory. The
// attribute has one value in each case, but kinds 1, 6 and 7 drop it, while 2, 5 and 0 bring it
// back.
TEST_F(CAtrTypeTest, ListKindsWithoutStoredValuesLoadWithoutList)
{
    struct Case
    {
        int32_t lovType;
        bool listAfterLoad;
    };
    const Case cases[] = {{1, false}, {6, false}, {7, false}, {2, true}, {5, true}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lovType);
        CAtrType atr;
        atr.m_lovType = c.lovType;
        atr.appendOwnedValue(std::make_unique<CAtrTypeVal>());
        const QByteArray bytes = store([&](Archive &ar) { atr.Serialize(ar); });
        CAtrType read;
        EXPECT_TRUE(load(bytes, [&](Archive &ar) { read.Serialize(ar); }));
        EXPECT_EQ(read.hasValueList(), c.listAfterLoad);
        EXPECT_EQ(read.values().size(), c.listAfterLoad ? 1u : 0u);
    }
}

// The record of files older than 10100003, with the flags in separate words.
static QByteArray oldAtrRecord(const uint32_t f[8], const QString &propertyMarker, int32_t lovType,
                               bool withValue)
{
    // Builds the record word by word, so the order here must match what the reader expects for old
    // files. The eight entries of `f` are spread over three places: two after the number fields,
    // four after the property marker and two after the slot.
    return store([&](Archive &ar) {
        ar << QStringLiteral("OLD_CODE") << int32_t(55) << int32_t(12) << int32_t(3) << int32_t(8)
           << int32_t(1);
        ar << f[0] << f[1];
        ar << QStringLiteral("col") << QStringLiteral("row") << QStringLiteral("prompt");
        ar << uint32_t(99);
        ar << QStringLiteral("x") << QStringLiteral("y");
        ar << uint32_t(1) << uint32_t(2) << uint32_t(3);
        ar << propertyMarker << QStringLiteral("z");
        ar << f[2] << f[3] << f[4] << f[5];
        ar << int32_t(4) /* ID_DOM: position of the type */ << int32_t(3) /* METATYPE */
           << int32_t(6) /* slot */;
        ar << f[6] << f[7];
        ar << lovType;
        // The count is present just for kinds that store their list; writing it for another kind
        // would leave four extra bytes in the record.
        if (CAtrType::persistsValueList(lovType)) {
            ar << uint32_t(withValue ? 1 : 0);
            if (withValue) {
                // Values are read as archive objects, so the fields need a class tag in front of
                // them.
                writeNewClassTag(ar, "CAtrTypeVal");
                ar << int32_t(7) << int32_t(42) << uint32_t(600) << uint32_t(601);
                ar << uint32_t(1) << uint32_t(0); // user-defined word, shown word
            }
        }
    });
}

TEST_F(CAtrTypeTest, OldRecordConvertsFlagsAndStoresCurrentForm)
{
    DictFileVersionScope version(10100002);
    // Word 1 is 5, not 1, because a nonzero word counts as set. It becomes bit 0x02. Marker "T"
    // adds 0x100, and 0x80 is present in converted records even when its word is 0, giving 0x182.
    const uint32_t f[8] = {0, 5, 0, 0, 0, 0, 0, 0};
    const QByteArray bytes = oldAtrRecord(f, QStringLiteral("T"), CAtrType::LovNumbers, true);
    CAtrType read;
    // Loading into an object already in use must clear this field, so it starts filled.
    read.m_codeTrg = QStringLiteral("left over");
    EXPECT_TRUE(load(bytes, [&](Archive &ar) { read.Serialize(ar); }));

    EXPECT_EQ(read.m_bin, 0x80u | 0x02u | 0x100u);
    EXPECT_TRUE(read.m_codeTrg.isEmpty());
    EXPECT_EQ(read.m_code, QStringLiteral("OLD_CODE"));
    EXPECT_EQ(read.m_id, 55);
    EXPECT_EQ(read.m_seqNr, 12);
    EXPECT_EQ(read.m_dataType, 3);
    EXPECT_EQ(read.m_length, 8);
    EXPECT_EQ(read.m_prec, 1);
    EXPECT_EQ(read.m_prompt, QStringLiteral("prompt"));
    // Still the position of the type as stored; turning it into a membership is left to the step
    // after loading.
    EXPECT_EQ(read.m_idDom, 4);
    EXPECT_EQ(read.m_metaType, 3);
    EXPECT_EQ(read.m_slotIndex, 6);
    ASSERT_EQ(read.values().size(), 1u);
    EXPECT_EQ(read.values()[0]->m_numValInt, 42);
    EXPECT_EQ(read.values()[0]->m_bin, uint32_t(CAtrTypeVal::FlagUserDefined));
    EXPECT_EQ(ModelState::highestAtrId(), 55);

    // Stored again, it is the current form.
    const QByteArray current = store([&](Archive &ar) { read.Serialize(ar); });
    DictFileVersionScope now(ModelState::ProgramVersion);
    CAtrType again;
    EXPECT_TRUE(load(current, [&](Archive &ar) { again.Serialize(ar); }));
    EXPECT_TRUE(again.IsEqual(read));
}

TEST_F(CAtrTypeTest, OldRecordFlagWordsMapToBitsInOrder)
{
    DictFileVersionScope version(10000000);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        uint32_t f[8] = {};
        // Sets one word at a time, all bits on. Word `i` must end up as bit `i`: word 3 gives
        // 0x88. Word 7 maps to 0x80, which is set anyway, so the result is 0x80 alone. Marker "F"
        // leaves 0x100 off.
        f[i] = 0xFFFFFFFF;
        CAtrType read;
        EXPECT_TRUE(load(oldAtrRecord(f, QStringLiteral("F"), CAtrType::LovNone, false),
                         [&](Archive &ar) { read.Serialize(ar); }));
        EXPECT_EQ(read.m_bin, 0x80u | (1u << i));
        EXPECT_FALSE(read.hasValueList());
    }
}

TEST_F(CAtrTypeTest, TruncatedOrOversizedValueListRaisesArchiveError)
{
    CAtrType atr;
    atr.m_lovType = CAtrType::LovNumbers;
    atr.appendOwnedValue(std::make_unique<CAtrTypeVal>());
    QByteArray bytes = store([&](Archive &ar) { atr.Serialize(ar); });

    CAtrType cut;
    // `left` returns a shortened copy, so `bytes` stays whole for the second half of the test.
    EXPECT_THROW(load(bytes.left(bytes.size() - 3), [&](Archive &ar) { cut.Serialize(ar); }),
                 ArchiveException);

    // A count far beyond what the file holds fails before anything is allocated.
    // Two empty strings, seven numbers, three empty strings, three numbers.
    const qsizetype countAt = 2 + 7 * 4 + 3 + 3 * 4;
    ASSERT_EQ(bytes[countAt], char(1));
    // The count is stored low byte first, so changing its fourth byte turns 1 into 0x7F000001,
    // over two billion values.
    bytes[countAt + 3] = char(0x7F);
    CAtrType huge;
    EXPECT_THROW(load(bytes, [&](Archive &ar) { huge.Serialize(ar); }), ArchiveException);
}

// In old files `m_idDom` holds the type's position in the type list, counted from 0. Position 1 is
// the second type; position 3 lies past the three types made here, so `lost` has nowhere to go.
TEST_F(CAtrTypeTest, OldFileAttributeJoinsTheTypeAtItsPosition)
{
    for (int i = 0; i < 3; ++i)
        TypeDictTest::addBareType(dict(), 10 + i);
    CAtrType *atr = addAtr(5, CAtrType::LovNone);
    atr->m_idDom = 1;
    CAtrType *lost = addAtr(6, CAtrType::LovNone);
    lost->m_idDom = 3;

    {
        DictFileVersionScope current(ModelState::ProgramVersion);
        EXPECT_TRUE(atr->ResolveRefs());
        EXPECT_EQ(atr->m_idDom, 1); // newer files keep the domain id
    }
    DictFileVersionScope version(10100002);
    QString error;
    // One attribute without a type makes the whole step report failure, but the others are still
    // placed: `atr` joins the second type and its `m_idDom` is reset to 0.
    EXPECT_FALSE(FixUpAtrTypesAfterLoad(0, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(atr->m_idDom, 0);
    ASSERT_EQ(dict().ObjTypeList[1]->m_atrTypes.size(), 1u);
    EXPECT_EQ(dict().ObjTypeList[1]->m_atrTypes[0], atr);
    EXPECT_TRUE(dict().ObjTypeList[0]->m_atrTypes.empty());
    EXPECT_TRUE(dict().ObjTypeList[2]->m_atrTypes.empty());
}

TEST_F(CAtrTypeTest, AttributeCodeChecks)
{
    struct Case
    {
        const char *code;
        int fault;
        const char *argument;
    };
    // Allowed are A to Z and the underscore; the first other character is reported with fault 119.
    // "HREF" as a whole is refused with 120, while "HREFS" passes. "href" already fails on its
    // first letter, so it gets 119 and not 120.
    const Case cases[] = {
        {"", 0, ""},
        {"COST_CENTER", 0, ""},
        {"_A_", 0, ""},
        {"HREFS", 0, ""},
        {"Unit", 119, "n"},
        {"A1", 119, "1"},
        {"AB C", 119, " "},
        {"CAF\xC3\x89X", 119, "\xC3\x89"}, // an accented capital is no A to Z
        {"HREF", 120, "HREF"},
        {"href", 119, "h"},
    };
    for (const Case &c : cases) {
        const QString code = QString::fromUtf8(c.code);
        const int expected = c.fault;
        const QString expectedArg = QString::fromUtf8(c.argument);
        SCOPED_TRACE(code.toStdString());
        QString argument;
        EXPECT_EQ(AtrCodeFault(code, &argument), expected);
        if (expected) {
            EXPECT_EQ(argument, expectedArg);
        }

        // Without this, the number left by a refused code would still be pending when the next
        // valid code expects 0.
        ResetMsg();
        EXPECT_EQ(CheckAtrCode(code), expected == 0);
        EXPECT_EQ(PendingMsgNumber(), uint32_t(expected));
    }
}

TEST_F(CAtrTypeTest, ValidateValueTable)
{
    struct Case
    {
        int32_t dataType;
        uint32_t bin;
        int32_t length;
        Variant value;
        bool checkMandatory;
        int expected;
    };
    // Bit 0x02 makes the attribute mandatory, so 0x82 differs from 0x80 in that alone. Result 40
    // means a missing mandatory value, 87 a text that is too long, 0 no objection. The number
    // 12345 has five characters as text and so exceeds length 3.
    const Case cases[] = {
        {1, 0x82, 10, Variant(), true, 40},
        {1, 0x82, 10, Variant::null(), true, 40},
        {1, 0x82, 10, Variant(), false, 0},
        {3, 0x82, 10, Variant(), true, 40},
        {1, 0x80, 10, Variant(), true, 0},
        {1, 0x82, 10, Variant::fromString(QString()), true, 0}, // an empty text is a value
        {1, 0x80, 3, Variant::fromString(QStringLiteral("abcd")), true, 87},
        {1, 0x80, 3, Variant::fromString(QStringLiteral("abc")), true, 0},
        {1, 0x80, 3, Variant::fromLong(12345), true, 87}, // checked as its text
        {3, 0x80, 3, Variant::fromLong(12345), true, 0},  // only texts have a length limit
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(row++);
        CAtrType atr;
        atr.m_dataType = c.dataType;
        atr.m_bin = c.bin;
        atr.m_length = c.length;
        EXPECT_EQ(atr.ValidateValue(c.value, c.checkMandatory), c.expected);
    }
}

TEST_F(CAtrTypeTest, CheckInputOfMandatoryAndAmountTexts)
{
    CAtrType mandatory;
    mandatory.m_dataType = CAtrType::DtString;
    // Adds the flag to the default bits instead of replacing them.
    mandatory.m_bin |= CAtrType::FlagMandatory;
    QString error;
    EXPECT_FALSE(mandatory.CheckInput(QString(), true, error));
    EXPECT_EQ(error, QStringLiteral("Veld moet ingevuld worden!"));
    // `CheckInput` is expected to leave `error` alone on success, which the later emptiness check
    // can show only after clearing.
    error.clear();
    EXPECT_TRUE(mandatory.CheckInput(QString(), false, error));
    EXPECT_TRUE(mandatory.CheckInput(QStringLiteral("x"), true, error));
    EXPECT_TRUE(error.isEmpty());

    CAtrType amount;
    amount.m_dataType = CAtrType::DtCurrency;
    // The amount is parsed by the user's locale, so a fixed point or comma would make the test
    // depend on the machine. Two decimals pass for a currency, three are refused; a plain number
    // accepts three.
    const QString sign = QLocale().decimalPoint();
    EXPECT_TRUE(amount.CheckInput(QStringLiteral("12") + sign + QStringLiteral("34"), true, error));
    EXPECT_FALSE(
        amount.CheckInput(QStringLiteral("12") + sign + QStringLiteral("345"), true, error));
    EXPECT_FALSE(error.isEmpty());
    CAtrType number;
    number.m_dataType = CAtrType::DtNumber;
    EXPECT_TRUE(
        number.CheckInput(QStringLiteral("12") + sign + QStringLiteral("345"), true, error));
}

TEST_F(CAtrTypeTest, IsEqualComparesFieldsAndValueLists)
{
    CAtrType a;
    a.m_lovType = CAtrType::LovNumbers;
    a.appendValue(addGlobalValue(1));
    a.appendValue(addGlobalValue(2));
    std::unique_ptr<CAtrType> b(a.CopyTo(nullptr));
    EXPECT_TRUE(a.IsEqual(*b));
    EXPECT_TRUE(b->IsEqual(a));

    // Value lists that differ only in length.
    std::unique_ptr<CAtrType> shorter(a.CopyTo(nullptr));
    // Leaves one value against two, so the comparison must look at the lengths and not just at the
    // values both lists have.
    shorter->removeValue(shorter->values().back());
    EXPECT_FALSE(a.IsEqual(*shorter));

    // A value that differs in one field.
    b->values()[1]->m_bin = 0;
    EXPECT_FALSE(a.IsEqual(*b));

    // No list against an empty list.
    CAtrType none;
    CAtrType empty;
    empty.createValueList();
    EXPECT_FALSE(none.IsEqual(empty));

    std::unique_ptr<CAtrType> renamed(a.CopyTo(nullptr));
    renamed->m_rowHead = QStringLiteral("other");
    EXPECT_FALSE(a.IsEqual(*renamed));
}

TEST_F(CAtrTypeTest, CopyToReplacesTheTargetsValuesButKeepsSharedOnes)
{
    CAtrTypeVal *global = addGlobalValue(1);
    CAtrType *target = addAtr(1, CAtrType::LovNumbers);
    target->appendValue(global);
    CAtrType *sharer = addAtr(2, CAtrType::LovNumbers);
    sharer->appendValue(global);

    CAtrType source;
    source.m_lovType = CAtrType::LovDescriptions;
    source.appendOwnedValue(std::make_unique<CAtrTypeVal>());
    source.values()[0]->m_numValInt = 9;
    // The target lets go of its old list, then receives new value objects that it owns. `global`
    // stays in the dictionary because `sharer` still points to it.
    source.CopyTo(target);

    EXPECT_EQ(target->m_lovType, CAtrType::LovDescriptions);
    ASSERT_EQ(target->values().size(), 1u);
    EXPECT_NE(target->values()[0], source.values()[0]);
    EXPECT_EQ(target->values()[0]->m_numValInt, 9);
    EXPECT_TRUE(target->ownsValue(target->values()[0]));
    // The value the target shared stays for the other attribute type.
    ASSERT_EQ(dict().AtrTypeValList.size(), 1u);
    EXPECT_EQ(sharer->values()[0], global);
}

// Sets up three situations for `first`: `global` is in the dictionary's list and also used by
// `second`, `owned` belongs to `first` but is used by `second`, and `alone` is in the dictionary's
// list with no other user.
TEST_F(CAtrTypeTest, DeleteValuesKeepsSharedValuesAlive)
{
    CAtrTypeVal *global = addGlobalValue(1);
    CAtrType *first = addAtr(1, CAtrType::LovNumbers);
    CAtrType *second = addAtr(2, CAtrType::LovNumbers);
    first->appendValue(global);
    first->appendOwnedValue(std::make_unique<CAtrTypeVal>());
    CAtrTypeVal *owned = first->values()[1];
    second->appendValue(global);
    second->appendValue(owned);
    CAtrTypeVal *alone = addGlobalValue(3);
    first->appendValue(alone);

    // Shared means used by an attribute type other than the one passed. This has to be asked
    // before the deletion, which destroys `alone`.
    EXPECT_TRUE(IsAtrTypeValShared(first, global));
    EXPECT_TRUE(IsAtrTypeValShared(first, owned));
    EXPECT_FALSE(IsAtrTypeValShared(first, alone));

    first->DeleteValues(true);
    EXPECT_FALSE(first->hasValueList());
    // The unshared global value left the global list; the shared ones live on,
    // and the value `first` owned now belongs to `second`.
    ASSERT_EQ(dict().AtrTypeValList.size(), 1u);
    EXPECT_EQ(dict().AtrTypeValList[0].get(), global);
    EXPECT_TRUE(second->ownsValue(owned));
    dict().AtrTypeList.erase(dict().AtrTypeList.begin()); // delete `first`
    // Reads the value after its former owner is gone, which works only if ownership really moved
    // to `second`.
    EXPECT_EQ(second->values()[1]->m_bin, uint32_t(CAtrTypeVal::FlagShowInLists));

    // Without the flag every value goes, and no list keeps a pointer to it.
    CAtrType *third = addAtr(3, CAtrType::LovNumbers);
    third->appendValue(global);
    // `second` still uses `global` here, so its list must lose the pointer too; it goes from two
    // values to one.
    third->DeleteValues(false);
    EXPECT_TRUE(dict().AtrTypeValList.empty());
    ASSERT_EQ(second->values().size(), 1u);
    EXPECT_EQ(second->values()[0], owned);
}

TEST_F(CAtrTypeTest, TakeOverValuesFromALeftDictionary)
{
    CAtrTypeVal *kept = addGlobalValue(1);
    CAtrTypeVal *taken = addGlobalValue(2);
    CAtrType *atr = addAtr(1, CAtrType::LovNumbers);
    atr->appendValue(taken);
    // Moves the values that the attribute points to out of the given list and into its ownership.
    // The objects stay where they are in memory, so existing pointers remain valid; `kept` is not
    // in the attribute's list and stays behind.
    atr->takeOverValues(dict().AtrTypeValList);
    ASSERT_EQ(dict().AtrTypeValList.size(), 1u);
    EXPECT_EQ(dict().AtrTypeValList[0].get(), kept);
    EXPECT_TRUE(atr->ownsValue(taken));
    EXPECT_EQ(atr->values()[0], taken);
}

TEST_F(CAtrTypeTest, ValueLookupsAndComboItemsByListKind)
{
    StringTable table;
    for (unsigned id = 1; id < 1000; ++id)
        table.insert(id, QStringLiteral("text%1").arg(id));
    const StringTable::Scope texts(table);
    CAtrType atr;
    // Number, text id and description id differ for the three values, except that 20 occurs twice.
    // Lookups by number must then return the first match.
    atr.appendValue(addGlobalValue(10, 1, 101));
    atr.appendValue(addGlobalValue(20, 2, 102));
    atr.appendValue(addGlobalValue(20, 3, 103));

    EXPECT_EQ(atr.FindValByNum(20), atr.values()[1]);
    EXPECT_EQ(atr.FindValByNum(30), nullptr);
    EXPECT_EQ(atr.FindValByText(QStringLiteral("text3")), atr.values()[2]);
    EXPECT_EQ(atr.FindValByText(QStringLiteral("TEXT3")), nullptr);
    EXPECT_EQ(atr.FindValByDescText(QStringLiteral("text101")), atr.values()[0]);
    CAtrType noList;
    EXPECT_EQ(noList.FindValByNum(0), nullptr);

    struct Case
    {
        int32_t lovType;
        QStringList texts;
    };
    const Case cases[] = {
        {CAtrType::LovNumbers, {"10", "20", "20"}},
        {CAtrType::LovValueTexts, {"text1", "text2", "text3"}},
        {CAtrType::LovDescriptions, {"text101", "text102", "text103"}},
        {CAtrType::LovBoolean, {}},
        {CAtrType::LovNone, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lovType);
        atr.m_lovType = c.lovType;
        // Neither -1 nor a valid index, so a call that does not set `selected` is noticed.
        int selected = -2;
        const auto items = atr.valueComboItems(20, &selected);
        QStringList texts;
        for (const auto &item : items)
            texts.append(item.text);
        EXPECT_EQ(texts, c.texts);
        // Number 20 selects index 1, the first of the two equal values. An unknown number, 99,
        // falls back to index 0, and without items the index is -1.
        EXPECT_EQ(selected, c.texts.isEmpty() ? -1 : 1);
        atr.valueComboItems(99, &selected);
        EXPECT_EQ(selected, c.texts.isEmpty() ? -1 : 0);
    }

    atr.m_lovType = CAtrType::LovValueTexts;
    EXPECT_EQ(GetAtrTypeValText(&atr, atr.values()[1]), QStringLiteral("text2"));
    atr.m_lovType = CAtrType::LovDescriptions;
    EXPECT_EQ(GetAtrTypeValText(&atr, atr.values()[1]), QStringLiteral("text102"));
    // For a list of plain numbers there is no text to give, although the value has a text id.
    atr.m_lovType = CAtrType::LovNumbers;
    EXPECT_TRUE(GetAtrTypeValText(&atr, atr.values()[1]).isEmpty());
    EXPECT_TRUE(GetAtrTypeValText(&atr, nullptr).isEmpty());
}

} // namespace
