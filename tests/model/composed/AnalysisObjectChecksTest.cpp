// The checks of objects and relations as the analysis reports them, on a
// new project of the shipped dictionary.
#include "AnalysisFixture.h"

#include <CDictRel.h>
#include <CDictRelType.h>
#include <CObjType.h>

#include <Variant.h>

#include <algorithm>

namespace {
constexpr int Position = 1;
constexpr int Person = 4;
constexpr int TextBlock = 87;
constexpr int Staffing = 8;

class ObjectChecks : public AnalysisFixture
{
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        m_doc = m_app.newProject(QStringLiteral("Checks"));
        ASSERT_NE(m_doc, nullptr);
    }

    CDictObj *object(int typeId, const QString &name)
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        auto *obj = new CDictObj(m_doc, FindObjTypeById(typeId), name);
        m_doc->EndUndoTrx(trx);
        return obj;
    }
    CDictRel *staffing(CDictObj *person, CDictObj *position)
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        auto *rel = new CDictRel(m_doc, dynamic_cast<CDictRelType *>(FindObjTypeById(Staffing)),
                                 nullptr, person, position);
        m_doc->EndUndoTrx(trx);
        return rel;
    }
    void setNumber(CDictObj *obj, int32_t atrId, float value)
    {
        obj->SetAtrValue(CObj::SetNoUndo, m_doc, ObjAtr(obj, atrId), Variant::fromFloat(value));
        Variant stored;
        ASSERT_TRUE(obj->GetAtrValue(ObjAtr(obj, atrId), stored));
        ASSERT_EQ(stored.floatValue(), value);
    }
    // The numbers of the findings about the object.
    std::vector<int> findingsOf(const CObj *obj) const
    {
        std::vector<int> numbers;
        for (const auto &msg : m_doc->checkMessages())
            if (msg->objId == obj->id())
                numbers.push_back(msg->msgNr);
        return numbers;
    }
    bool analyzeAll(std::map<int, bool> checks = {})
    {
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
    const Case cases[] = {{0.75f, 0.5f, 0.25f, false},
                          {0.75f, 0.5f, 0.5f, true},
                          {1.0f, 0.5f, 0.5f, false}};
    for (const Case &c : cases) {
        setNumber(clerk, 1056, c.own);
        setNumber(ann, 1122, c.first);
        setNumber(bob, 1122, c.second);
        ASSERT_TRUE(analyzeAll());
        EXPECT_EQ(has(findingsOf(clerk), 91), c.reported) << c.own << ' ' << c.second;
    }
    EXPECT_EQ(countLines(QStringLiteral("(91)")), 0);
    setNumber(clerk, 1056, 0.75f);
    ASSERT_TRUE(analyzeAll());
    EXPECT_EQ(countLines(QStringLiteral("'Clerk': value 0.75 differs from the sum of its sources (1)")),
              1)
        << qPrintable(lines().join('\n'));

    // A capacity of 0 is a simulation error, and then nothing is added up.
    setNumber(clerk, 1056, 0.0f);
    ASSERT_TRUE(analyzeAll());
    EXPECT_TRUE(has(findingsOf(clerk), 140));
    EXPECT_FALSE(has(findingsOf(clerk), 91));
    EXPECT_EQ(clerk->m_status, 3u);
}

TEST_F(ObjectChecks, ARelationWithoutItsTargetIsReportedOnlyWhenFlowsMayNotReferUp)
{
    CDictObj *clerk = object(Position, QStringLiteral("Clerk"));
    CDictObj *ann = object(Person, QStringLiteral("Ann"));
    CDictRel *rel = staffing(ann, clerk);
    auto &incoming = clerk->m_incoming;
    incoming.erase(std::remove(incoming.begin(), incoming.end(), rel), incoming.end());
    rel->m_target = nullptr;

    ASSERT_TRUE(analyzeAll());
    EXPECT_FALSE(has(findingsOf(rel), 28));
    ASSERT_TRUE(analyzeAll({{CDlgAnalyzeObj::IdFlowRule, false}}));
    EXPECT_TRUE(has(findingsOf(rel), 28));
    EXPECT_EQ(countLines(QStringLiteral("'Ann': relation 'fills' has no target!")), 1)
        << qPrintable(lines().join('\n'));

    // Nor source: the missing source is told first, once.
    auto &outgoing = ann->m_outgoing;
    outgoing.erase(std::remove(outgoing.begin(), outgoing.end(), rel), outgoing.end());
    rel->m_source = nullptr;
    ASSERT_TRUE(analyzeAll({{CDlgAnalyzeObj::IdFlowRule, false}}));
    const std::vector<int> numbers = findingsOf(rel);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 26), 1);
    EXPECT_FALSE(has(numbers, 28));
}
