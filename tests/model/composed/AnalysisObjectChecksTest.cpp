// The checks of objects and relations as the analysis reports them, on a
// new project of the shipped dictionary.
#include "AnalysisFixture.h"

#include <CPropPageBool.h>
#include <CPropVw2.h>
#include <CTreeVw.h>

#include <AtrHooks.h>
#include <CAtrType.h>
#include <CAtrTypeVal.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CObjType.h>

#include <Variant.h>

#include <QListWidget>
#include <QTabWidget>

#include <algorithm>

namespace {
// Builds small projects object by object, runs the analysis over them and compares the findings
// with what each rule should give. The helpers of ObjectChecks fill the document that SetUp
// creates, and analyzeAll then runs the checks over all of it. Results are read in two ways: as
// check messages filtered by object id, and as text lines of the output. Attribute values are
// written without undo, so the runs have incremental mode off and check objects again that passed
// before.
constexpr int Position = 1;
constexpr int Person = 4;
constexpr int TextBlock = 87;
constexpr int Staffing = 8;
constexpr int OrgUnit = 3;
constexpr int Management = 6;

class ObjectChecks : public AnalysisFixture
{
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        m_doc = m_app.newProject(QStringLiteral("Checks"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_doc
        // without checking it.
        ASSERT_NE(m_doc, nullptr);
    }

    CDictObj *object(int typeId, const QString &name)
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        auto *obj = new CDictObj(m_doc, FindObjTypeById(typeId), name);
        m_doc->EndUndoTrx(trx);
        return obj;
    }
    CDictRel *relation(int typeId, CDictObj *source, CDictObj *target)
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        // The cast gives null for an id that is no relation type, so typeId must name one.
        auto *rel = new CDictRel(m_doc, dynamic_cast<CDictRelType *>(FindObjTypeById(typeId)),
                                 nullptr, source, target);
        m_doc->EndUndoTrx(trx);
        return rel;
    }
    CDictRel *staffing(CDictObj *person, CDictObj *position)
    {
        // The person is the source and the position the target: the relation stands in the
        // person's m_outgoing and the position's m_incoming.
        return relation(Staffing, person, position);
    }
    void setNumber(CDictObj *obj, int32_t atrId, float value)
    {
        obj->SetAtrValue(CObj::SetNoUndo, m_doc, ObjAtr(obj, atrId), Variant::fromFloat(value));
        Variant stored;
        // Reading back proves that the attribute took the value. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(obj->GetAtrValue(ObjAtr(obj, atrId), stored));
        ASSERT_EQ(stored.floatValue(), value);
    }
    // The numbers of the findings about the object.
    std::vector<int> findingsOf(const CObj *obj) const
    {
        // Repeated numbers are kept, so a test can count how often a finding was made.
        std::vector<int> numbers;
        for (const auto &msg : m_doc->checkMessages())
            if (msg->objId == obj->id())
                numbers.push_back(msg->msgNr);
        return numbers;
    }
    bool analyzeAll(std::map<int, bool> checks = {})
    {
        // emplace leaves an existing entry alone, so a caller that passes IdIncremental itself
        // keeps its own choice.
        checks.emplace(CDlgAnalyzeObj::IdIncremental, false);
        return analyze(CDlgAnalyzeObj::IdScopeAll, checks);
    }

    CProjDoc *m_doc = nullptr;
};

bool has(const std::vector<int> &numbers, int n)
{
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}
} // namespace

TEST_F(ObjectChecks, UnplacedAndUnrelatedObjectsExceptTypesLeftOutOfPlacement)
{
    CDictObj *alone = object(Position, QStringLiteral("Clerk"));
    CDictObj *note = object(TextBlock, QStringLiteral("Remember"));
    ASSERT_TRUE(analyzeAll());
    const std::vector<int> clerk = findingsOf(alone);
    EXPECT_TRUE(has(clerk, 23) && has(clerk, 24)) << clerk.size();
    // The note is just as unplaced and unrelated as the clerk, but its type is exempt.
    EXPECT_TRUE(findingsOf(note).empty());
}

TEST_F(ObjectChecks, APositionsCapacityIsTheSumOfItsStaffsShares)
{
    CDictObj *clerk = object(Position, QStringLiteral("Clerk"));
    CDictObj *ann = object(Person, QStringLiteral("Ann"));
    CDictObj *bob = object(Person, QStringLiteral("Bob"));
    staffing(ann, clerk);
    staffing(bob, clerk);
    struct Case
    {
        float own, first, second;
        bool reported;
    };
    // 0.5 + 0.25 gives the clerk's 0.75, 0.5 + 0.5 = 1 does not, and with a capacity of 1 it fits
    // again. All these fractions are exact in binary, so rounding can't cause a difference.
    const Case cases[] = {
        {0.75f, 0.5f, 0.25f, false}, {0.75f, 0.5f, 0.5f, true}, {1.0f, 0.5f, 0.5f, false}};
    for (const Case &c : cases) {
        setNumber(clerk, 1056, c.own);
        setNumber(ann, 1122, c.first);
        setNumber(bob, 1122, c.second);
        ASSERT_TRUE(analyzeAll());
        EXPECT_EQ(has(findingsOf(clerk), 91), c.reported) << c.own << ' ' << c.second;
    }
    EXPECT_EQ(countLines(QStringLiteral("(91)")), 0);
    // The shares are still 0.5 each from the last case, so the sum is 1 against 0.75, as the
    // expected line says.
    setNumber(clerk, 1056, 0.75f);
    ASSERT_TRUE(analyzeAll());
    EXPECT_EQ(
        countLines(QStringLiteral("'Clerk': value 0.75 differs from the sum of its sources (1)")),
        1)
        << qPrintable(lines().join('\n'));

    // A capacity of 0 is a simulation error, and then nothing is added up.
    setNumber(clerk, 1056, 0.0f);
    ASSERT_TRUE(analyzeAll());
    EXPECT_TRUE(has(findingsOf(clerk), 140));
    // The shares still add up to 1, so 0 would differ from the sum if the comparison were made.
    EXPECT_FALSE(has(findingsOf(clerk), 91));
    // Status 3 counts as passed in an incremental run without simulation, but not in one with it.
    EXPECT_EQ(clerk->m_status, 3u);
}

TEST_F(ObjectChecks, ARelationWithoutItsTargetIsReportedOnlyWhenFlowsMayNotReferUp)
{
    CDictObj *clerk = object(Position, QStringLiteral("Clerk"));
    CDictObj *ann = object(Person, QStringLiteral("Ann"));
    CDictRel *rel = staffing(ann, clerk);
    auto &incoming = clerk->m_incoming;
    // Both sides of the link are cut by hand, the unit's list here and the relation's pointer
    // next; the relation itself stays alive and in Ann's outgoing list.
    incoming.erase(std::remove(incoming.begin(), incoming.end(), rel), incoming.end());
    rel->m_target = nullptr;

    ASSERT_TRUE(analyzeAll());
    EXPECT_FALSE(has(findingsOf(rel), 28));
    // Same data, only the option differs, so finding 28 depends on it alone.
    ASSERT_TRUE(analyzeAll({{CDlgAnalyzeObj::IdFlowRule, false}}));
    EXPECT_TRUE(has(findingsOf(rel), 28));
    // The finding carries the relation's id, but its text names the source object.
    EXPECT_EQ(countLines(QStringLiteral("'Ann': relation 'fills' has no target!")), 1)
        << qPrintable(lines().join('\n'));

    // Nor source: the missing source is told first, once.
    auto &outgoing = ann->m_outgoing;
    outgoing.erase(std::remove(outgoing.begin(), outgoing.end(), rel), outgoing.end());
    rel->m_source = nullptr;
    ASSERT_TRUE(analyzeAll({{CDlgAnalyzeObj::IdFlowRule, false}}));
    const std::vector<int> numbers = findingsOf(rel);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 26), 1);
    // The target is still missing too, but the missing source takes the place of that message.
    EXPECT_FALSE(has(numbers, 28));
}

// A new flag word of a unit must still suit the management relations that end
// at it; the booleans page of the property window is where the user sets it.
TEST_F(ObjectChecks, AFlagWordIsRefusedWhileTheUnitsManagementBreaksTheRules)
{
    CDictObj *unit = object(OrgUnit, QStringLiteral("Sales"));
    CDictObj *head = object(Position, QStringLiteral("Head"));
    CDictObj *deputy = object(Position, QStringLiteral("Deputy"));
    relation(Management, head, unit);
    // The flag word's values, as a dictionary that offers them has them.
    CAtrType *flags = FindTypeAttrOfRole2(unit->type());
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(flags->m_id, 1018);
    // Without a validate function nothing could refuse the second change below.
    ASSERT_NE(GetAtrValidateFunc(unit, flags), nullptr);
    flags->createValueList();
    for (int32_t number : {1, 3}) {
        auto value = std::make_unique<CAtrTypeVal>();
        value->m_numValInt = number;
        // The attribute type takes ownership of the value, so the values have to be removed from
        // it at the end.
        flags->appendOwnedValue(std::move(value));
    }

    const QModelIndex item = m_app.treeItem(m_doc, unit);
    ASSERT_TRUE(item.isValid());
    ASSERT_TRUE(m_app.contextCommand(m_doc, item, CTreeVw::CmdProperties));
    ComposedApp::processEvents();
    auto *view = qobject_cast<CPropVw2 *>(m_doc->propertyView());
    ASSERT_NE(view, nullptr);
    view->sheet()->setCurrentWidget(view->booleanPage());
    QListWidget *list = view->booleanPage()->list();
    // One row for each value, in the order added: row 0 is number 1, row 1 is number 3.
    ASSERT_EQ(list->count(), 2);

    // One manager: the word is taken.
    m_app.prompt().boxes.clear();
    list->item(0)->setCheckState(Qt::Checked);
    ComposedApp::processEvents();
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(unit->m_dictFlags, 0x1u);

    // A second manager (as an old file may bring it): the change is refused
    // with the rule's message, and the box shows the stored word again.
    relation(Management, deputy, unit);
    // The second relation was made directly, without a complaint; only this change of the flag
    // word brings the rule to bear.
    list->item(1)->setCheckState(Qt::Checked);
    ComposedApp::processEvents();
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(m_app.prompt().boxes.front().text.contains(QStringLiteral("(11): ")))
        << qPrintable(m_app.prompt().boxTexts());
    // The word still holds just the first change, so the refused one left nothing behind.
    EXPECT_EQ(unit->m_dictFlags, 0x1u);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);

    // The loop walks a copy of the list, because removeValue changes the list while it runs.
    for (const CAtrTypeVal *value : std::vector<CAtrTypeVal *>(flags->values()))
        flags->removeValue(value);
}

// The parts of a unit in its hierarchy are numbered in order: a number given
// twice is reported once for the pair, parts without a number never.
TEST_F(ObjectChecks, APartsSequenceNumberGivenTwiceIsReportedForThePair)
{
    constexpr int Hierarchy = 5;
    constexpr int32_t Sequence = 1101;
    CDictObj *unit = object(OrgUnit, QStringLiteral("Board"));
    std::vector<CDictObj *> parts;
    for (const char *name : {"Sales", "Stock", "Staff"}) {
        parts.push_back(object(OrgUnit, QString::fromLatin1(name)));
        ASSERT_NE(relation(Hierarchy, unit, parts.back()), nullptr);
    }
    const auto number = [&](CDictObj *part, const Variant &value) {
        part->SetAtrValue(CObj::SetNoUndo, m_doc, ObjAtr(part, Sequence), value);
    };
    ASSERT_TRUE(analyzeAll());
    // Three parts that all lack a number are not taken as having the same one.
    EXPECT_FALSE(has(findingsOf(unit), 109));
    for (int i = 0; i < 3; ++i)
        number(parts[size_t(i)], Variant::fromLong(i + 1));
    ASSERT_TRUE(analyzeAll());
    EXPECT_FALSE(has(findingsOf(unit), 109));
    // Staff goes from 3 to 1, the number of Sales, while Stock keeps 2: exactly one pair clashes.
    number(parts[2], Variant::fromLong(1));
    ASSERT_TRUE(analyzeAll());
    const std::vector<int> findings = findingsOf(unit);
    // The finding belongs to the unit above the parts, and count shows that the pair isn't told
    // again from its other side.
    EXPECT_EQ(std::count(findings.begin(), findings.end(), 109), 1);
    EXPECT_EQ(
        countLines(QStringLiteral("(109): 'Staff' and 'Sales' have the same sequence number.")), 1)
        << qPrintable(lines().join('\n'));
}
