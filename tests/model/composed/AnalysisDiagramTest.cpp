// The checks of diagrams as the analysis reports them: empty diagrams,
// symbols hidden under others, and the flows of decisions.
#include "AnalysisFixture.h"

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagRelLine.h>
#include <CDiagRelRect.h>

#include <CDictObjAtFla.h>
#include <CObjType.h>

#include <NumberedMessages.h>

namespace {
constexpr int OrgChart = 11;
constexpr int FlowDiagram = 12;
constexpr int Decision = 20;
constexpr int Activity = 2;

// Gives the first match in list order, or null if the project has no such diagram, so callers
// assert on the result before using it.
CDiagObj *diagramOfType(CProjDoc *doc, int typeId)
{
    for (const auto &obj : doc->GetObjList())
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
            diagram && diagram->typeId() == typeId)
            return diagram;
    return nullptr;
}

// Counts the document's message records by number, whereas countLines searches the text of the
// output bar; the tests use both to see that record and line agree.
int findings(const CProjDoc *doc, int number)
{
    int n = 0;
    for (const auto &msg : doc->checkMessages())
        n += msg->msgNr == number ? 1 : 0;
    return n;
}
} // namespace

TEST_F(AnalysisFixture, AnEmptyDiagramIsReportedOnce)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const int32_t trx = doc->BeginUndoTrx();
    auto *empty = new CDiagObj(doc, FindObjTypeById(OrgChart), QStringLiteral("Nothing yet"));
    doc->EndUndoTrx(trx);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    EXPECT_EQ(countLines(QStringLiteral("(25)")), 1) << qPrintable(lines().join('\n'));
    // Fatal, because with no record the loop below would check nothing and still pass.
    ASSERT_EQ(findings(doc, 25), 1);
    for (const auto &msg : doc->checkMessages()) {
        if (msg->msgNr == 25) {
            EXPECT_EQ(msg->value1, empty->id());
        }
    }
    // The diagram's own findings are all there is about it.
    int aboutIt = 0;
    // Counted by object and not by number, so a further finding of another kind about the same
    // diagram would fail here as well.
    for (const auto &msg : doc->checkMessages())
        aboutIt += msg->objId == empty->id() ? 1 : 0;
    EXPECT_EQ(aboutIt, 1);
}

TEST_F(AnalysisFixture, ASymbolUnderAnIdenticalOneIsReportedAsCoveredOnce)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDiagObj *chart = diagramOfType(doc, OrgChart);
    ASSERT_NE(chart, nullptr);
    std::vector<CDiagRelRect *> rects;
    for (CDiagRel *symbol : chart->symbols())
        if (auto *rect = dynamic_cast<CDiagRelRect *>(symbol))
            rects.push_back(rect);
    ASSERT_GE(rects.size(), 2u);
    // A baseline without any finding 90 shows that the one counted later comes from the moved
    // symbol.
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    ASSERT_EQ(findings(doc, 90), 0) << qPrintable(lines().join('\n'));

    const CDiagRelRect *lower = rects[0];
    CDiagRelRect *upper = rects[1];
    // Identical rectangles cover each other equally, so a check that compared the pair in both
    // directions would give two findings where one is expected. The symbol later in the list
    // counts as the covering one.
    upper->m_rect = lower->m_rect;
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    ASSERT_EQ(findings(doc, 90), 1) << qPrintable(lines().join('\n'));
    // Both names go into a single arg call, which fills the placeholders in one pass; a name that
    // itself contained "%2" would not be replaced again.
    const QString expected =
        QStringLiteral("symbol '%1' covers symbol '%2'")
            .arg(upper->m_pDict->GetDisplayName(1), lower->m_pDict->GetDisplayName(1));
    EXPECT_EQ(countLines(expected), 1) << qPrintable(lines().join('\n'));
}

TEST_F(AnalysisFixture, ADecisionWhoseFlowsAddUpToNinetyPercentIsReported)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *decision = nullptr;
    // Runs through the whole list without stopping, so the last decision found is the one used.
    for (const auto &obj : doc->GetObjList())
        if (obj->typeId() == Decision)
            decision = dynamic_cast<CDictObj *>(obj.get());
    ASSERT_NE(decision, nullptr);
    std::vector<CDictObjAtFla *> flows;
    // The probabilities sit several steps from the decision: its symbols on diagrams, their
    // outgoing lines, the object a line carries, and that object's block.
    for (CObj *symbol : decision->symbols())
        if (auto *rect = dynamic_cast<CDiagRelRect *>(symbol))
            for (CDiagRelLine *line : rect->m_outgoing)
                if (CDictObj *flow = line->CarriedObject())
                    if (auto *block = dynamic_cast<CDictObjAtFla *>(flow->block()))
                        flows.push_back(block);
    // Exactly two flows are needed for the sum to be known: 50 + 40 gives 90, ten short of 100,
    // while a third flow would add a share not set here.
    ASSERT_EQ(flows.size(), 2u);
    flows[0]->m_probability = 50;
    flows[1]->m_probability = 40;
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    EXPECT_EQ(findings(doc, 151), 1) << qPrintable(lines().join('\n'));
    EXPECT_EQ(findings(doc, 149), 0);
    EXPECT_TRUE(lastLine().contains(QStringLiteral("Simulation-error(s)")));

    // Without simulation data the flows are not looked at.
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdSimulation, false},
                                                     {CDlgAnalyzeObj::IdIncremental, false}}));
    EXPECT_EQ(findings(doc, 151), 0);
}

// An activity on a flow diagram that has lost its incoming flows is a finding
// like any other: a line and a record, never a box of its own, even with
// message boxes on (a large flow diagram would stop at every such activity).
TEST_F(AnalysisFixture, AnActivityWithoutFlowInIsReportedWithoutABox)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDiagRelRect *activity = nullptr;
    // The activity must have flows on both sides: removing the incoming ones then leaves it with
    // outgoing flows, and the missing flow in is the one thing that changes.
    for (const auto &obj : doc->GetObjList())
        if (auto *rect = dynamic_cast<CDiagRelRect *>(obj.get());
            rect && rect->m_pDiagram && rect->m_pDiagram->typeId() == FlowDiagram && rect->m_pDict
            && rect->m_pDict->typeId() == Activity && !rect->m_incoming.empty()
            && !rect->m_outgoing.empty())
            activity = rect;
    ASSERT_NE(activity, nullptr);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    const int before = findings(doc, 131);

    const int32_t trx = doc->BeginUndoTrx();
    // Deleting a line also takes it out of m_incoming, so the loop takes the front one until none
    // is left; iterating over the list while it shrinks would use invalid iterators.
    while (!activity->m_incoming.empty())
        activity->m_incoming.front()->Delete(1, doc);
    doc->EndUndoTrx(trx);
    SetMsgBoxesEnabled(true);
    // Taken after the deletions and just before the run, so that only boxes raised by the analysis
    // can change the count.
    const qsizetype boxes = m_app.prompt().boxes.size();
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    EXPECT_EQ(findings(doc, 131), before + 1) << qPrintable(lines().join('\n'));
    const QString name = activity->m_pDict->GetName();
    int named = 0;
    // Matches on the message prefix and the activity's name together, since findings 131 that were
    // there before may concern other activities.
    for (const QString &line : lines())
        named += line.startsWith(QStringLiteral("Warning(131): ")) && line.contains(name) ? 1 : 0;
    EXPECT_EQ(named, 1) << qPrintable(lines().join('\n'));
    EXPECT_EQ(m_app.prompt().boxes.size(), boxes) << qPrintable(m_app.prompt().boxTexts());
}
