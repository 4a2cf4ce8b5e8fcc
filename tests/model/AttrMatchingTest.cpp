/*
 * Checks how user-defined attributes stored in a file are paired with the current ones of an
 * object type, first automatically and then by hand. MatchStoredUserAtrs turns the stored entries
 * into a list of records, followed by the current attributes nothing was stored for. An
 * AtrMatchSession then works on that same list: lines are selected, matched or marked for
 * creation, and accept hands out the creations. The fixture supplies the type, its attributes and
 * the stored entries.
 */
#include "AttrMatching.h"

#include "CAtrType.h"
#include "CDictObjType.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds the object type and owns the attributes made for it; the type is given bare pointers, so
// m_atrs must keep them for as long as the type is used.
class AttrMatchingTest : public ::testing::Test
{
protected:
    CAtrType *userAtr(int32_t id, const char *code, int32_t dataType = CAtrType::DtString)
    {
        auto atr = std::make_unique<CAtrType>();
        atr->m_id = id;
        atr->m_code = QString::fromLatin1(code);
        atr->m_rowHead = QStringLiteral("Row ") + atr->m_code;
        atr->m_dataType = dataType;
        atr->m_metaType = CAtrType::MetaSlot;
        // Without this flag the matcher passes the attribute over, as the regular one in the first
        // test shows.
        atr->m_bin |= CAtrType::FlagUserDefined;
        m_type.appendAtrType(atr.get());
        // Moving the unique_ptr leaves the attribute where it is, so the pointer the type already
        // has stays valid, also when the vector grows.
        m_atrs.push_back(std::move(atr));
        return m_atrs.back().get();
    }
    static AtrTranslation stored(int32_t id, const char *name,
                                 int32_t dataType = CAtrType::DtString)
    {
        AtrTranslation t;
        t.storedId = id;
        t.name = QString::fromLatin1(name);
        t.storedDataType = dataType;
        return t;
    }

    CDictObjType m_type;
    std::vector<std::unique_ptr<CAtrType>> m_atrs;
};

TEST_F(AttrMatchingTest, StoredEntriesMatchByIdDataTypeAndExactName)
{
    CAtrType *a = userAtr(10, "A");
    CAtrType *b = userAtr(11, "B");
    CAtrType regular; // not user-defined: never matched
    regular.m_id = 12;
    regular.m_code = QStringLiteral("C");
    m_type.appendAtrType(&regular);

    struct Case
    {
        const char *what;
        AtrTranslationList entries;
        bool mismatched, extended, reordered;
        size_t records;
    };
    // The record count is the stored entries plus the current attributes left without one. With
    // "a" and "B" stored, "a" finds no partner and A is left over: 2 + 1 = 3, both mismatched and
    // extended. With A stored twice, the second finds A already taken: 3 + 0 = 3, mismatched but
    // not extended.
    const Case cases[] = {
        {"same", {stored(10, "A"), stored(11, "B")}, false, false, false, 2},
        {"reordered", {stored(11, "B"), stored(10, "A")}, false, false, true, 2},
        {"one missing from the file", {stored(10, "A")}, false, true, false, 2},
        {"name differs in case", {stored(10, "a"), stored(11, "B")}, true, true, false, 3},
        {"data type differs",
         {stored(10, "A", CAtrType::DtNumber), stored(11, "B")},
         true,
         true,
         false,
         3},
        {"twice the same entry",
         {stored(10, "A"), stored(10, "A"), stored(11, "B")},
         true,
         false,
         false,
         3},
        {"regular attribute",
         {stored(12, "C"), stored(10, "A"), stored(11, "B")},
         true,
         false,
         false,
         3},
        {"empty file list", {}, false, true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AtrMatchResult r = MatchStoredUserAtrs(&m_type, c.entries);
        EXPECT_EQ(r.mismatched, c.mismatched);
        EXPECT_EQ(r.extended, c.extended);
        EXPECT_EQ(r.reordered, c.reordered);
        // The loops below index the records by these sizes, so a wrong count has to end the test
        // here.
        ASSERT_EQ(r.records.size(), c.records);
        // Stored entries first, in file order; then the current attributes the file lacks.
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(r.records[i].storedId, c.entries[i].storedId);
        for (size_t i = c.entries.size(); i < r.records.size(); ++i) {
            // A stored data type of 0 marks a record that has a current attribute but nothing from
            // the file.
            EXPECT_EQ(r.records[i].storedDataType, 0);
            EXPECT_TRUE(r.records[i].current == a || r.records[i].current == b);
        }
    }
}

TEST_F(AttrMatchingTest, MatchingOneStoredAttributeTakesOutTheCurrentRecordItFeeds)
{
    CAtrType *x = userAtr(20, "X");
    CAtrType *y = userAtr(21, "Y");
    // OLD matches neither attribute, so the list starts with three records: OLD, X and Y.
    AtrMatchResult r = MatchStoredUserAtrs(&m_type, {stored(30, "OLD")});
    ASSERT_TRUE(r.mismatched);

    AtrMatchSession s(&m_type, r.records);
    ASSERT_EQ(s.rightCount(), 1);
    ASSERT_EQ(s.leftCount(), 2);
    EXPECT_EQ(s.rightText(0), QStringLiteral("OLD"));
    EXPECT_EQ(s.leftText(0), QStringLiteral("Row X"));

    // The left line comes first, then the right one: the left side lists current attributes, the
    // right side the unmatched stored ones.
    s.select(0, 0);
    ASSERT_TRUE(s.canMatch());
    EXPECT_FALSE(s.canCreate()); // a left line is selected
    ASSERT_TRUE(s.match());
    EXPECT_EQ(s.rightText(0), QStringLiteral("OLD (to Row X)"));
    // Asked by right line, it answers with the left line matched to it, or -1 for none.
    EXPECT_EQ(s.matchOf(0), 0);
    EXPECT_FALSE(s.canMatch()); // already matched
    EXPECT_FALSE(s.hasUnmatched());

    std::vector<AtrCreation> toCreate;
    s.accept(toCreate);
    EXPECT_TRUE(toCreate.empty());
    // X's own record is gone: it is fed by the stored attribute; Y keeps its
    // record (its values stay empty).
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].storedId, 30);
    EXPECT_EQ(r.records[0].current, x);
    EXPECT_EQ(r.records[1].current, y);
    EXPECT_EQ(r.records[1].storedDataType, 0);
}

TEST_F(AttrMatchingTest, ButtonsCreationsAndReset)
{
    userAtr(20, "X");
    AtrMatchResult r = MatchStoredUserAtrs(&m_type, {stored(30, "P"), stored(31, "Q")});
    AtrMatchSession s(&m_type, r.records);
    ASSERT_EQ(s.rightCount(), 2);
    ASSERT_EQ(s.leftCount(), 1);

    // "Create in Kalvenorium" needs no left selection; "Clear selection" gives it back.
    s.select(0, 0);
    EXPECT_FALSE(s.canCreate());
    s.clearLeftSelection();
    EXPECT_TRUE(s.canCreate());
    ASSERT_TRUE(s.createNew());
    // The attribute to be created appears as a further left line, after X.
    EXPECT_EQ(s.leftCount(), 2);
    EXPECT_EQ(s.leftText(1), QStringLiteral("P"));
    EXPECT_EQ(s.rightText(0), QStringLiteral("P (to new attr.)"));
    EXPECT_FALSE(s.canCreate()); // P is settled

    // A line made by "Create" cannot be matched.
    s.select(1, 1);
    EXPECT_FALSE(s.canMatch());
    // One current attribute feeds one stored attribute at most.
    s.select(0, 1);
    EXPECT_TRUE(s.canMatch());
    ASSERT_TRUE(s.match());
    s.select(0, 0);
    EXPECT_FALSE(s.canMatch());

    // Reset gives the lists as first shown.
    s.reset();
    EXPECT_EQ(s.leftCount(), 1);
    EXPECT_EQ(s.rightCount(), 2);
    EXPECT_EQ(s.rightText(0), QStringLiteral("P"));
    EXPECT_EQ(s.rightText(1), QStringLiteral("Q"));
    EXPECT_EQ(s.matchOf(1), -1);
    // Q had been matched to X before the reset; its record must not keep that.
    EXPECT_EQ(r.records[1].current, nullptr);
    EXPECT_TRUE(s.hasUnmatched());

    // OK with Q unsettled hands out P's creation, pointing at P's record.
    s.select(-1, 0);
    // A left index of -1 selects no left line, which createNew needs.
    ASSERT_TRUE(s.createNew());
    std::vector<AtrCreation> toCreate;
    EXPECT_TRUE(s.hasUnmatched());
    s.accept(toCreate);
    ASSERT_EQ(toCreate.size(), 1u);
    EXPECT_EQ(toCreate[0].name, QStringLiteral("P"));
    EXPECT_EQ(toCreate[0].storedId, 30);
    ASSERT_GE(toCreate[0].sourceRecord, 0);
    // sourceRecord is an index into the record list, checked for range before it is used here.
    EXPECT_EQ(r.records[size_t(toCreate[0].sourceRecord)].storedId, 30);
    EXPECT_EQ(r.records[1].current, nullptr); // Q's values are dropped
}

TEST_F(AttrMatchingTest, TheDefaultChooserGivesUp)
{
    // The default chooser answers false and asks for no creations, even with a stored entry still
    // open.
    AtrTranslationList records{stored(1, "A")};
    std::vector<AtrCreation> toCreate;
    EXPECT_FALSE(AtrMatchChooser::defaultChooser().chooseMatches(&m_type, records, toCreate));
    EXPECT_TRUE(toCreate.empty());
}

} // namespace
