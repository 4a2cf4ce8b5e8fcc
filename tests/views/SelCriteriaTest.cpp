// The selection criteria's matcher on a small dictionary: the edge cases of
// the search text, negative search, the ranges and the flag values.
#include "TreeTestSupport.h"

#include "SelCriteria.h"

#include <AtrId.h>

#include <functional>
#include <tuple>

namespace {

using namespace TreeTest;

class SelCriteriaTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // Positions carry an external id pair and a flag word.
        for (const auto &[id, code, meta, type] :
             {std::tuple{AtrId::Number, "NUMBER", 0, CAtrType::DtNumber},
              std::tuple{AtrId::Key, "KEY", 0, CAtrType::DtString},
              std::tuple{AtrId::Flags, "FLAGS", int(CAtrType::MetaNumber), CAtrType::DtNumber}}) {
            CAtrType *atr = addAtr(m_scope.dictionary(), id, code, meta);
            atr->m_dataType = type;
            atr->m_bin |= 0x100; // not searched as text
            d.position->appendAtrType(atr);
        }
    }

    bool listed(const SelCriteria &c, const CObj *obj) const { return c.Matches(obj, false, &doc); }
};

} // namespace

TEST_F(SelCriteriaTest, AnAsteriskAloneFindsEveryObjectWithAText)
{
    CDictObj *named = obj(d.position, "Clerk");
    CDictObj *unnamed = obj(d.position, "");
    SelCriteria c;
    c.setSearchText(QStringLiteral("*"), false);
    EXPECT_EQ(c.wildcard(), SelCriteria::Contains);
    EXPECT_TRUE(listed(c, named));
    EXPECT_FALSE(listed(c, unnamed));
    c.m_negative = true;
    EXPECT_FALSE(listed(c, named));
    EXPECT_TRUE(listed(c, unnamed));
    // Flows and the like are listed in easy mode only: their types are never
    // offered in advanced mode.
    CDictObj *flow = obj(d.flow, "Order flow");
    c.m_negative = false;
    EXPECT_TRUE(listed(c, flow));
    c.m_advanced = true;
    EXPECT_FALSE(listed(c, flow));
}

TEST_F(SelCriteriaTest, RangesBoundOnlyWhereTheyAreSet)
{
    CDictObj *clerk = obj(d.position, "Clerk");
    clerk->m_number = 7;
    clerk->setKey(QStringLiteral("B"));
    clerk->setCreatedDate(OleDate(2020, 6, 1));
    SelCriteria c;
    c.m_advanced = true;
    EXPECT_TRUE(listed(c, clerk));
    struct Case
    {
        const char *what;
        std::function<void(SelCriteria &)> set;
        bool listed;
    };
    const Case cases[] = {
        {"numbers 5..9",
         [](SelCriteria &s) {
             s.m_numFrom = 5;
             s.m_numTo = 9;
         },
         true},
        {"numbers from 8", [](SelCriteria &s) { s.m_numFrom = 8; }, false},
        {"number to 0 is no bound",
         [](SelCriteria &s) {
             s.m_numFrom = 1;
             s.m_numTo = 0;
         },
         true},
        {"keys A..C",
         [](SelCriteria &s) {
             s.m_strFrom = "A";
             s.m_strTo = "C";
         },
         true},
        {"keys from lower-case a", [](SelCriteria &s) { s.m_strFrom = "a"; }, false},
        {"created from 2021", [](SelCriteria &s) { s.m_createdFrom = OleDate(2021, 1, 1); }, false},
        {"created up to 2021", [](SelCriteria &s) { s.m_createdTo = OleDate(2021, 1, 1); }, true},
    };
    for (const Case &k : cases) {
        SelCriteria bounded = c;
        k.set(bounded);
        EXPECT_EQ(listed(bounded, clerk), k.listed) << k.what;
        bounded.m_negative = true;
        EXPECT_EQ(listed(bounded, clerk), !k.listed) << k.what << " (negative)";
    }
    // A date the object lacks is never before or after a bound.
    clerk->setCreatedDate(OleDate::null());
    SelCriteria fromLater = c;
    fromLater.m_createdFrom = OleDate(2021, 1, 1);
    EXPECT_TRUE(listed(fromLater, clerk));
}

TEST_F(SelCriteriaTest, FlagValuesCountOnlyWithOneTypeChosenAndUnchosenTypesNeverShow)
{
    CDictObj *flagged = obj(d.position, "Flagged");
    flagged->m_dictFlags = 0x2;
    CDictObj *plain = obj(d.position, "Plain");
    CDictObj *unit = obj(d.unit, "Sales");
    SelCriteria c;
    c.m_advanced = true;
    c.m_chosen = {d.position};
    c.m_flagMask = 0x2;
    EXPECT_TRUE(listed(c, flagged));
    EXPECT_FALSE(listed(c, plain));
    EXPECT_FALSE(listed(c, unit));
    c.m_negative = true;
    EXPECT_FALSE(listed(c, flagged));
    EXPECT_TRUE(listed(c, plain));
    EXPECT_FALSE(listed(c, unit)); // not chosen, whatever the negation
    c.m_negative = false;
    c.m_chosen = {d.position, d.unit};
    EXPECT_TRUE(listed(c, plain)); // two types: the flags are not asked
    EXPECT_TRUE(listed(c, unit));
}
