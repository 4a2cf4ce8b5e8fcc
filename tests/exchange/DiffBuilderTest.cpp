// The differences of two projects: which rows a pair of projects gives.
#include "DiffTestSupport.h"

#include "CDlgImpParam.h"
#include "DiffBuilder.h"

#include "CDictVwObj.h"

#include "OleDate.h"

#include <functional>

namespace {

using DiffTest::BaseSource;
using DiffTest::Projects;

// Gives "name|status|action" for each entry. Sorting keeps the order in which differences are
// found out of the test, so expected lists of several rows must be written in sorted order, as
// Board before Director.
QStringList rows(const DiffEntryList &entries)
{
    QStringList out;
    for (const DiffEntry &entry : entries)
        out << entry.name + QLatin1Char('|') + DiffEntry::StatusText(entry.status)
                   + QLatin1Char('|') + DiffEntry::ActionText(entry.action);
    out.sort();
    return out;
}

QString base()
{
    return QString::fromLatin1(BaseSource);
}

// Checks first that the text to replace occurs: otherwise the pair would silently be two equal
// projects. Note that replace changes every occurrence, so the search text has to be specific
// enough to hit one place.
QString replaced(const char *from, const char *to)
{
    QString text = base();
    EXPECT_TRUE(text.contains(QLatin1String(from))) << from;
    return text.replace(QLatin1String(from), QLatin1String(to));
}

struct PairCase
{
    const char *name;
    QString source;
    QString target;
    std::function<void(Projects &)> adjust; // after both are built
    QStringList expected;
};

// These activities stand in both projects of the flow cases, so that the flow is the only
// difference and the activities themselves are not new.
const char *const Activities = R"(
object a1 ACT "Take order" NUMBER "1"
object a2 ACT "Deliver" NUMBER "2"
)";

// Each case builds its pair, levels the dates, applies its own adjustment and compares the rows.
// The row depends on the side: an object only in the source is New, one only in the target is Old,
// and a differing relation shows at both objects it joins, whichever side holds it.
TEST(DiffBuilderTest, FixturePairsGiveTheirRows)
{
    const QString flows =
        base() + QLatin1String(Activities) + QStringLiteral("relation f1 FLO a1 a2\n");
    // Half a day later than the 40000 that the loop gives to all objects, so Sales differs by its
    // modified date alone.
    const auto touchDate = [](Projects &p) {
        Projects::find(p.target.get(), QStringLiteral("Sales"))
            ->setModifiedDate(OleDate::fromDays(40000.5));
    };
    // An empty adjust leaves the pair as built; an empty expected list means the comparison must
    // give no row at all.
    const std::vector<PairCase> cases = {
        {"identical", base(), base(), {}, {}},
        {"new object",
         base() + QStringLiteral("object admin OUN \"Admin\" NUMBER \"3\"\n"),
         base(),
         {},
         {QStringLiteral("Admin|New|Add to Target")}},
        {"old object, marked",
         base(),
         base() + QStringLiteral("object admin OUN \"Admin\" NUMBER \"3\"\n"),
         {},
         {QStringLiteral("Admin|Old|Select in Target")}},
        {"old object, deleted",
         base(),
         base() + QStringLiteral("object admin OUN \"Admin\" NUMBER \"3\"\n"),
         [](Projects &p) { p.params.deleteMissing = true; },
         {QStringLiteral("Admin|Old|Delete from Target")}},
        {"attribute",
         base(),
         replaced("\"Sales\" NUMBER \"2\"", "\"Sales\" NUMBER \"2\" SHORT_DESC \"Shop\""),
         {},
         {QStringLiteral("Sales|Modified Attributes|Modify in Target")}},
        {"relation on both of its ends",
         base() + QStringLiteral("relation m MGT director board\n"),
         base(),
         {},
         {QStringLiteral("Board|Modified Relations|Modify in Target"),
          QStringLiteral("Director|Modified Relations|Modify in Target")}},
        {"relation only in the target",
         base(),
         base() + QStringLiteral("relation m MGT director board\n"),
         {},
         {QStringLiteral("Board|Modified Relations|Modify in Target"),
          QStringLiteral("Director|Modified Relations|Modify in Target")}},
        {"moved symbol",
         base(),
         replaced("sales 850 -1700", "sales 900 -1700"),
         {},
         {QStringLiteral("Chart|Modified Layout|Modify in Target")}},
        {"diagram attribute shows as layout",
         base(),
         base(),
         [](Projects &p) {
             CDictObj *chart = Projects::find(p.target.get(), QStringLiteral("Chart"));
             chart->setSeldomText(CDictObj::Text61, QStringLiteral("Changed"));
         },
         {QStringLiteral("Chart|Modified Layout|Modify in Target")}},
        {"new diagram",
         base() + QStringLiteral("diagram chart2 OCH \"Second\"\n"),
         base(),
         {},
         {QStringLiteral("Second|New|Add to Target")}},
        {"flows never listed",
         flows,
         base() + QLatin1String(Activities),
         {},
         {QStringLiteral("Deliver|Modified Relations|Modify in Target"),
          QStringLiteral("Take order|Modified Relations|Modify in Target")}},
        {"flows of the target never listed",
         base() + QLatin1String(Activities),
         flows,
         {},
         {QStringLiteral("Deliver|Modified Relations|Modify in Target"),
          QStringLiteral("Take order|Modified Relations|Modify in Target")}},
        {"dates ignored without CheckDates", base(), base(), touchDate, {}},
        {"dates compared with CheckDates",
         base(),
         base(),
         [&](Projects &p) {
             // The same date change as in the case before, which gives no row; only the flag set
             // next makes it count. Capturing by reference is fine because touchDate lives until
             // the loop over the cases has ended.
             touchDate(p);
             p.params.checkDates = true;
         },
         {QStringLiteral("Sales|Modified Attributes|Modify in Target")}},
        {"no types selected",
         base() + QStringLiteral("object admin OUN \"Admin\" NUMBER \"3\"\n"),
         base(),
         [](Projects &p) { p.params.types.clear(); },
         {}},
    };
    for (const PairCase &c : cases) {
        SCOPED_TRACE(c.name);
        // New projects and parameters for each case, so that a flag such as deleteMissing or a
        // cleared type list does not reach the next one.
        Projects p;
        ASSERT_TRUE(p.build(c.source, c.target));
        // The two builds ran at different moments: only a case changes dates.
        for (CProjDoc *doc : {p.source.get(), p.target.get()}) {
            for (const auto &obj : doc->GetObjList()) {
                obj->setCreatedDate(OleDate::fromDays(40000));
                obj->setModifiedDate(OleDate::fromDays(40000));
            }
        }
        // Has to come after the dates are levelled, or the loop above would overwrite the date set
        // by touchDate. The check is needed since calling an empty std::function throws.
        if (c.adjust)
            c.adjust(p);
        // Joined to one text so that a failure prints the full lists; two empty lists both give an
        // empty text.
        EXPECT_EQ(rows(FindDifferences(p.params)).join(QLatin1Char('\n')).toStdString(),
                  c.expected.join(QLatin1Char('\n')).toStdString());
    }
}

} // namespace

namespace {

// The parameters' duplicate check and the matching go by one key rule: a
// type keyed by text compares its key texts exactly, one keyed by number its
// numbers; objects without a key have no duplicate.
TEST(DiffBuilderTest, DuplicateKeysFollowTheMatchingRule)
{
    // The objects text goes into the source project; duplicate tells whether two of its objects
    // must count as having the same key.
    struct Case
    {
        const char *name;
        bool keyedByText;
        const char *objects;
        bool duplicate;
    };
    // The cases pair up to show what is compared: 5 and 5 clash within OUN but not between OUN and
    // POS, "K" and "k" are different keys, and equal numbers do not matter once the type is keyed
    // by text.
    const Case cases[] = {
        {"equal numbers", false,
         "object a OUN \"A\" NUMBER \"5\"\nobject b OUN \"B\" NUMBER \"5\"\n", true},
        {"numbers of two types", false,
         "object a OUN \"A\" NUMBER \"5\"\nobject b POS \"B\" NUMBER \"5\"\n", false},
        {"equal key texts", true, "object a OUN \"A\" KEY \"K\"\nobject b OUN \"B\" KEY \"K\"\n",
         true},
        {"key texts differing in case", true,
         "object a OUN \"A\" KEY \"K\"\nobject b OUN \"B\" KEY \"k\"\n", false},
        {"equal numbers of a type keyed by text", true,
         "object a OUN \"A\" NUMBER \"5\" KEY \"K\"\nobject b OUN \"B\" NUMBER \"5\" KEY \"L\"\n",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Projects p;
        // Both projects start without objects, so that the objects of the case are added only
        // after the key flags of their type are set.
        ASSERT_TRUE(p.build(QStringLiteral("project \"P\"\n"), QStringLiteral("project \"P\"\n")));
        CObjType *unit = FindObjTypeByName(QStringLiteral("OUN"));
        ASSERT_NE(unit, nullptr);
        // The two flags are set to opposite values in every case, so exactly one key rule holds
        // for OUN, whatever an earlier case left behind.
        unit->setFlag(CObjType::FlagKeyNumber, !c.keyedByText);
        unit->setFlag(CObjType::FlagKeyText, c.keyedByText);
        QString error;
        ASSERT_TRUE(DemoBuilder(p.source.get()).build(QLatin1String(c.objects), &error))
            << error.toStdString();
        // Start as null so that the assertion below can tell whether the check filled them in;
        // they are read only where a duplicate is expected.
        const CDictObj *first = nullptr;
        const CDictObj *second = nullptr;
        EXPECT_EQ(CDlgImpParam::FindDuplicateKey(p.source.get(), &first, &second), c.duplicate);
        if (c.duplicate) {
            ASSERT_TRUE(first && second);
            // The pair is reported in the order in which the objects were created: A first, then
            // B.
            EXPECT_EQ(first->m_name, QStringLiteral("A"));
            EXPECT_EQ(second->m_name, QStringLiteral("B"));
        }
    }
}

} // namespace
