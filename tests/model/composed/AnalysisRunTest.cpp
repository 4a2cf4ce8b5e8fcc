// The analysis run as a user reaches it: scopes, incremental mode, the
// status of the objects, the summary lines and the stop request.
#include "AnalysisFixture.h"
#include "ObjectListSupport.h"

#include <CDictRel.h>
#include <AtrTypeLookup.h>
#include <CDictRelType.h>
#include <CObjType.h>
#include <CTreeVw.h>
#include <CZunApp.h>

#include <ProjectGenerator.h>

#include <CProjLogFile.h>
#include <CommandId.h>
#include <Prompt.h>

#include <VarConv.h>
#include <Variant.h>

#include <QDir>
#include <QFile>
#include <QAccessible>
#include <QFileInfo>
#include <CScrREdit.h>

#include <map>
#include <utility>

namespace {
constexpr int OrgUnit = 3;
constexpr int Position = 1;

const QString CleanSummary =
    QStringLiteral("Finished Analysis of all projectdata - 0 Model-error(s), 0 Model-warning(s), "
                   "0 Simulation-error(s), 0 Simulation-warning(s)");

CDictObj *newObject(CProjDoc *doc, int typeId, const QString &name)
{
    const int32_t trx = doc->BeginUndoTrx();
    auto *obj = new CDictObj(doc, FindObjTypeById(typeId), name);
    doc->EndUndoTrx(trx);
    return obj;
}
} // namespace

TEST_F(AnalysisFixture, ACleanProjectEndsWithoutFindingsAndIsDatedFaultless)
{
    CProjDoc *doc = m_app.newProject(QStringLiteral("Clean"));
    ASSERT_NE(doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_FALSE(doc->lastFaultlessAnalysis().isValid());
    const OleDate before = OleDate::now();

    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    EXPECT_EQ(lines().first(), QStringLiteral("Analysis of all projectdata is started!"));
    EXPECT_EQ(lastLine(), CleanSummary) << qPrintable(lines().join('\n'));
    EXPECT_TRUE(doc->lastFaultlessAnalysis().isValid());
    EXPECT_GE(doc->lastFaultlessAnalysis().days(), before.days() - 1e-5);

    // Without simulation the summary has no simulation counts.
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdSimulation, false}}));
    EXPECT_EQ(lastLine(), QStringLiteral("Finished Analysis of all projectdata - 0 Model-error(s), "
                                         "0 Model-warning(s)"));

    // A finding of an error takes the date away again.
    CDictObj *unit = newObject(doc, OrgUnit, QStringLiteral("Sales"));
    unit->m_number = 0;
    FindObjTypeById(OrgUnit)->setFlag(CObjType::FlagKeyNumber, true);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    FindObjTypeById(OrgUnit)->setFlag(CObjType::FlagKeyNumber, false);
    EXPECT_EQ(countLines(QStringLiteral("Error(35)")), 1) << qPrintable(lines().join('\n'));
    EXPECT_FALSE(doc->lastFaultlessAnalysis().isValid());
    EXPECT_EQ(unit->m_status, 2u);
}

TEST_F(AnalysisFixture, TheListScopeChecksTheListedObjectsAlone)
{
    CProjDoc *doc = m_app.newProject(QStringLiteral("Listed"));
    ASSERT_NE(doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // Both units lack the key number their type asks for.
    CDictObj *listed = newObject(doc, OrgUnit, QStringLiteral("Sales north"));
    CDictObj *other = newObject(doc, OrgUnit, QStringLiteral("Purchase"));
    listed->m_number = 0;
    other->m_number = 0;
    ASSERT_NE(ListObjects(m_app, doc, QStringLiteral("Sales*")), nullptr);
    FindObjTypeById(OrgUnit)->setFlag(CObjType::FlagKeyNumber, true);
    const bool ran = analyze(CDlgAnalyzeObj::IdScopeListView);
    FindObjTypeById(OrgUnit)->setFlag(CObjType::FlagKeyNumber, false);
    ASSERT_TRUE(ran);
    EXPECT_EQ(lines().first(), QStringLiteral("Analysis of objects in ListView is started!"));
    EXPECT_TRUE(lines().contains(QStringLiteral("1 objects/relations analyzed.")))
        << qPrintable(lines().join('\n'));
    EXPECT_EQ(countLines(QStringLiteral("Error(35)")), 1);
    EXPECT_TRUE(lastLine().startsWith(
        QStringLiteral("Finished Analysis of objects in ListView - 1 Model-error(s)")));
    EXPECT_EQ(listed->m_status, 2u);
    EXPECT_EQ(other->m_status, 0u);
}

TEST_F(AnalysisFixture, DuplicateNamesAreReportedOnceForTheFirstAndForTheSelectedOne)
{
    CProjDoc *doc = m_app.newProject(QStringLiteral("Twins"));
    ASSERT_NE(doc, nullptr);
    CDictObj *first = newObject(doc, OrgUnit, QStringLiteral("Sales"));
    CDictObj *second = newObject(doc, OrgUnit, QStringLiteral("Sales"));
    newObject(doc, Position, QStringLiteral("Sales")); // another type: no twin

    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    EXPECT_EQ(countLines(QStringLiteral("(29)")), 1) << qPrintable(lines().join('\n'));
    ASSERT_EQ(doc->checkMessages().size(), size_t(countLines(QStringLiteral("): "))));
    bool firstNamed = false;
    for (const auto &msg : doc->checkMessages())
        firstNamed = firstNamed || (msg->msgNr == 29 && msg->objId == first->id());
    EXPECT_TRUE(firstNamed);

    // The second alone, selected in the tree: it has a twin before it.
    CTreeVw *tree = m_app.tree(doc);
    ASSERT_NE(tree, nullptr);
    tree->selectItem(m_app.treeItem(doc, second));
    ComposedApp::processEvents();
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeSelected, {{CDlgAnalyzeObj::IdIncremental, false}}));
    EXPECT_EQ(lines().first(), QStringLiteral("Analysis of selected object is started!"));
    EXPECT_EQ(countLines(QStringLiteral("(29)")), 1);
    EXPECT_TRUE(lines().contains(QStringLiteral("1 objects/relations analyzed.")));
    ASSERT_FALSE(doc->checkMessages().empty());
    EXPECT_EQ(doc->checkMessages().front()->objId, second->id());
}

// Numbers and keys are told apart by type as names are: the pair of one type
// is reported once, for the first, and the same value on another type is none.
TEST_F(AnalysisFixture, DuplicateNumbersAndKeysAreReportedOnceForTheFirst)
{
    CProjDoc *doc = m_app.newProject(QStringLiteral("Keys"));
    ASSERT_NE(doc, nullptr);
    CDictObj *first = newObject(doc, OrgUnit, QStringLiteral("Sales"));
    CDictObj *second = newObject(doc, OrgUnit, QStringLiteral("Purchase"));
    CDictObj *other = newObject(doc, Position, QStringLiteral("Clerk"));
    struct Case
    {
        CObjType::Flag flag;
        int32_t message;
        void (*give)(CDictObj *, int);
    };
    const Case cases[] = {
        {CObjType::FlagKeyNumber, 30, [](CDictObj *obj, int n) { obj->m_number = 7 + n; }},
        {CObjType::FlagKeyText, 31,
         [](CDictObj *obj, int n) { obj->setKey(QStringLiteral("K%1").arg(n)); }},
    };
    // The values are set behind the undo list's back: every object is checked.
    const std::map<int, bool> full{{CDlgAnalyzeObj::IdIncremental, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        for (CObjType *type : {FindObjTypeById(OrgUnit), FindObjTypeById(Position)})
            type->setFlag(c.flag, true);
        c.give(first, 0);
        c.give(second, 0);
        c.give(other, 0);
        ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, full));
        const QString found = QStringLiteral("(%1)").arg(c.message);
        EXPECT_EQ(countLines(found), 1) << qPrintable(lines().join(QLatin1Char(10)));
        bool firstNamed = false;
        for (const auto &msg : doc->checkMessages())
            firstNamed = firstNamed || (msg->msgNr == c.message && msg->objId == first->id());
        EXPECT_TRUE(firstNamed);

        // Told apart again: nothing.
        c.give(second, 1);
        ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, full));
        EXPECT_EQ(countLines(found), 0);
        for (CObjType *type : {FindObjTypeById(OrgUnit), FindObjTypeById(Position)})
            type->setFlag(c.flag, false);
    }
}

TEST_F(AnalysisFixture, IncrementalRunsSkipWhatPassedAndReadOnlyProjectsKeepTheirStatus)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const size_t total = doc->GetObjList().size();
    // Statuses as earlier runs left them: 1 to 5 over the list.
    std::vector<uint32_t> statuses;
    size_t passed = 0;
    size_t passedWithSimulation = 0;
    for (size_t i = 0; i < total; ++i) {
        const uint32_t status = uint32_t(i % 6);
        doc->GetObjList()[i]->m_status = status;
        statuses.push_back(status);
        passed += (status == 1 || status == 3 || status == 5) ? 1 : 0;
        passedWithSimulation += status == 1 ? 1 : 0;
    }

    doc->setReadOnly(true);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdSimulation, false}}));
    EXPECT_TRUE(
        lines().contains(QStringLiteral("%1 objects/relations analyzed.").arg(total - passed)))
        << qPrintable(lines().join('\n'));
    EXPECT_TRUE(lastLine().startsWith(QStringLiteral("Finished Analysis of all projectdata")));
    for (size_t i = 0; i < total; ++i)
        EXPECT_EQ(doc->GetObjList()[i]->m_status, statuses[i]);
    EXPECT_TRUE(doc->undoList().empty());

    // With simulation only status 1 passes; a writable project takes the new
    // statuses in one undo step.
    doc->setReadOnly(false);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    EXPECT_TRUE(lines().contains(
        QStringLiteral("%1 objects/relations analyzed.").arg(total - passedWithSimulation)));
    for (size_t i = 0; i < total; ++i) {
        const CObj *obj = doc->GetObjList()[i].get();
        if (statuses[i] != 1) {
            EXPECT_TRUE(obj->m_status >= 1 && obj->m_status <= 4) << obj->m_status;
        }
    }
    EXPECT_EQ(doc->undoTrxCount(), 1);
    // Findings are no changes: the statuses take one record, besides the
    // transaction's closing one, however many objects were checked.
    EXPECT_EQ(doc->undoList().size(), 2u);
    // While the project is busy (a site export or a comparison reads it) the
    // step can't be undone, and Edit > Undo is greyed for it.
    EXPECT_TRUE(m_app.isEnabled(CommandId::EditUndo));
    doc->setBusy(true);
    EXPECT_FALSE(m_app.isEnabled(CommandId::EditUndo));
    doc->setBusy(false);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    for (size_t i = 0; i < total; ++i)
        EXPECT_EQ(doc->GetObjList()[i]->m_status, statuses[i]);
}

// The run's statuses reach the journal with it and come back after a crash.
TEST_F(AnalysisFixture, TheStatusesOfARunAreReplayedFromTheJournal)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const QString path = doc->GetPathName();
    // What a crash leaves: the project as saved, and its journal as it grows.
    const QString left = m_app.workFolder() + QStringLiteral("/crashed");
    ASSERT_TRUE(QDir().mkpath(left));
    const QString project = left + QStringLiteral("/") + QFileInfo(path).fileName();
    ASSERT_TRUE(QFile::copy(path, project));

    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    std::map<int32_t, uint32_t> analysed;
    for (const auto &obj : doc->GetObjList())
        analysed[obj->id()] = obj->m_status;
    ASSERT_TRUE(
        QFile::copy(CProjLogFile::PathForProject(path), CProjLogFile::PathForProject(project)));

    CProjDoc reopened;
    m_app.prompt().boxAnswers = {MsgBox::IdYes}; // replay the journal
    QString error;
    ASSERT_TRUE(reopened.OnOpenDocument(project, &error)) << error.toStdString();
    ASSERT_TRUE(reopened.journalReplayed());
    std::map<int32_t, uint32_t> replayed;
    for (const auto &obj : reopened.GetObjList())
        replayed[obj->id()] = obj->m_status;
    EXPECT_EQ(replayed, analysed);
}

TEST_F(AnalysisFixture, InternalDataCountsTypesAndFindsABrokenRelationList)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    // The internal scopes are offered only with the internal-use switch on.
    m_app.prompt().dialogAnswers = {answer(CDlgAnalyzeObj::IdScopeInternal)};
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdAnalyze));
    EXPECT_TRUE(doc->checkMessages().empty());
    EXPECT_FALSE(m_app.prompt().dialogsRun.isEmpty());
    m_app.app().SetSystemAttribute(1011, Variant::fromLong(1), 0);

    // A relation in the outgoing list of an object that is not its source.
    CDictRel *rel = nullptr;
    CDictObj *stranger = nullptr;
    for (const auto &obj : doc->GetObjList())
        if (!rel)
            rel = dynamic_cast<CDictRel *>(obj.get());
    for (const auto &obj : doc->GetObjList()) {
        auto *dict = dynamic_cast<CDictObj *>(obj.get());
        if (rel && dict && rel->m_source != dict && rel->m_target != dict
            && rel->m_intermediate != dict && dict->typeId() == OrgUnit)
            stranger = dict;
    }
    ASSERT_TRUE(rel && stranger);
    stranger->m_outgoing.push_back(rel);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeInternal));
    stranger->m_outgoing.pop_back();

    EXPECT_EQ(lines().first(), QStringLiteral("Check of Internaldata is started!"));
    const QString broken = QStringLiteral("DcOId: %1; DcRRef with id %2 not consistent!")
                               .arg(stranger->id())
                               .arg(rel->id());
    EXPECT_EQ(countLines(broken), 1) << qPrintable(lines().join('\n'));
    // Intermediate objects (flows) have a type code of their own, and pass.
    EXPECT_EQ(countLines(QStringLiteral("Fout DictObjType type")), 0);
    EXPECT_TRUE(lines().contains(
        QStringLiteral("%1 records of internal data analyzed.").arg(doc->GetObjList().size())));
    int units = 0;
    for (const auto &obj : doc->GetObjList())
        units += obj->typeId() == OrgUnit ? 1 : 0;
    const CObjType *unitType = FindObjTypeById(OrgUnit);
    EXPECT_TRUE(lines().contains(
        QStringLiteral("OT %1 (id=3) has %2 occurences.").arg(unitType->m_name).arg(units)));
    EXPECT_TRUE(
        lastLine().startsWith(QStringLiteral("Finished Check of Internaldata - 1 Model-error(s)")))
        << qPrintable(lines().join('\n'));
}

TEST_F(AnalysisFixture, AStopRequestCancelsTheRunAndStillSummarises)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    // The user presses Stop once a few findings are out: events run, and
    // lines reach the pane, for every object checked.
    COutputBar &bar = dock()->bar();
    bar.setPollInterval(0);
    QObject::connect(dock()->pane(), &CScrREdit::textChanged, dock(), [this, &bar] {
        if (bar.canStop() && lines().size() == 6)
            bar.OnStopExecution();
    });
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    const QStringList all = lines();
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(all[all.size() - 2],
              QStringLiteral("The processing is cancelled by a request of the user!"));
    EXPECT_TRUE(all.last().startsWith(QStringLiteral("Finished Analysis of all projectdata")));
    EXPECT_EQ(countLines(QStringLiteral("objects/relations analyzed.")), 0);
    // What was checked keeps its status; the rest was not reached.
    int analysed = 0;
    for (const auto &obj : doc->GetObjList())
        analysed += obj->m_status != 0 ? 1 : 0;
    EXPECT_GT(analysed, 0);
    EXPECT_LT(analysed, int(doc->GetObjList().size()));
    EXPECT_EQ(dock()->bar().state(), COutputBar::Idle);
}

// A run that finds every status as it was changes nothing: the project is not
// marked as changed and offers no undo of it. A run that changes a status
// does mark it, since the status is saved with the object.
TEST_F(AnalysisFixture, ARunThatChangesNoStatusLeavesTheProjectUnchanged)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    ASSERT_TRUE(m_app.command(CommandId::FileSave)) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_FALSE(doc->IsModified());
    const int steps = doc->undoTrxCount();

    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
        EXPECT_TRUE(lastLine().startsWith(QStringLiteral("Finished Analysis of all projectdata")));
        EXPECT_FALSE(doc->IsModified()) << "run " << run;
        EXPECT_EQ(doc->undoTrxCount(), steps);
        EXPECT_FALSE(doc->GetTitle().endsWith(QLatin1Char('*'))) << qPrintable(doc->GetTitle());
    }

    // A status the run really changes is a change of the project.
    doc->GetObjList().front()->m_status = 0;
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    EXPECT_NE(doc->GetObjList().front()->m_status, 0u);
    EXPECT_TRUE(doc->IsModified());
}

// A large project: the lines reach the pane together whenever events run, not
// one insertion each (tens of thousands of them took minutes), and every
// line still arrives, with its check message pointing at it. Stop is heard
// at once however seldom events run.
TEST_F(AnalysisFixture, ALargeRunFillsThePaneInFewStepsAndStillHearsStop)
{
    ProjectShape shape;
    shape.objects = 2500;
    CProjDoc *doc = m_app.buildProject(QStringLiteral("Large"), GenerateProjectSource(shape));
    ASSERT_NE(doc, nullptr);
    CScrREdit *pane = dock()->pane();
    int insertions = 0;
    const auto counting =
        QObject::connect(pane, &CScrREdit::textChanged, dock(), [&] { ++insertions; });
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    QObject::disconnect(counting);
    const QStringList all = lines();
    ASSERT_GT(all.size(), 500);
    EXPECT_LT(insertions, all.size() / 10);
    EXPECT_TRUE(all.last().startsWith(QStringLiteral("Finished Analysis of all projectdata")));
    EXPECT_EQ(countLines(QStringLiteral(" objects/relations analyzed.")), 1);
    // Each finding's message names its own line of the pane (counted from 1,
    // the line before it being the pane's count then).
    int findings = 0;
    for (const auto &msg : doc->checkMessages()) {
        ASSERT_GE(msg->lineNr, 1);
        ASSERT_LE(msg->lineNr, all.size());
        EXPECT_TRUE(all[msg->lineNr - 1].contains(QStringLiteral("(%1)").arg(msg->msgNr))
                    || msg->msgNr == 0)
            << msg->lineNr << ": " << qPrintable(all[msg->lineNr - 1]);
        ++findings;
    }
    EXPECT_GT(findings, 100);

    // Stop pressed as the first lines show: the run ends before the objects.
    COutputBar &bar = dock()->bar();
    const auto stopping = QObject::connect(pane, &CScrREdit::textChanged, dock(), [&] {
        if (bar.canStop())
            bar.OnStopExecution();
    });
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
    QObject::disconnect(stopping);
    EXPECT_EQ(countLines(QStringLiteral("The processing is cancelled by a request of the user!")),
              1);
    EXPECT_EQ(countLines(QStringLiteral(" objects/relations analyzed.")), 0);
    EXPECT_TRUE(lastLine().startsWith(QStringLiteral("Finished Analysis of all projectdata")));
}

// A screen reader reads the output pane of a run as a read-only text: the
// run's lines by offset, the line at an offset, and the selection it sets is
// the pane's own (what Copy takes).
TEST_F(AnalysisFixture, AScreenReaderReadsTheRunsLinesInTheOutputPane)
{
    ASSERT_NE(m_app.openDemo(), nullptr);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    CScrREdit *pane = dock()->pane();
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(pane);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::EditableText);
    EXPECT_TRUE(reader->state().readOnly);
    EXPECT_TRUE(reader->state().multiLine);
    QAccessibleTextInterface *text = reader->textInterface();
    ASSERT_NE(text, nullptr);

    const QString shown = pane->toPlainText();
    ASSERT_TRUE(shown.contains(QStringLiteral("Finished Analysis of all projectdata")));
    ASSERT_EQ(text->characterCount(), shown.size());
    EXPECT_EQ(text->text(0, text->characterCount()), shown);

    // The summary line, found by an offset inside it.
    const int summaryAt = int(shown.indexOf(QStringLiteral("Finished Analysis")));
    int start = -1;
    int end = -1;
    const QString line = text->textAtOffset(summaryAt + 3, QAccessible::LineBoundary, &start, &end);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Finished Analysis of all projectdata")))
        << qPrintable(line);
    EXPECT_EQ(start, summaryAt);

    // Selecting through the reader selects the pane's lines.
    text->setSelection(0, summaryAt, summaryAt + 5);
    EXPECT_TRUE(pane->selectedText().startsWith(QStringLiteral("Finished Analysis")));
    EXPECT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, summaryAt);
    text->removeSelection(0);
    EXPECT_FALSE(pane->hasSelection());
}

TEST_F(AnalysisFixture, NewProcessObjectsPassTheSimulationChecksOfTheirLogic)
{
    // A flow as a new user makes one: two activities with a decision and a
    // connector between them; nothing of their simulation data set.
    CProjDoc *doc = m_app.newProject(QStringLiteral("Fresh flow"));
    ASSERT_NE(doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    constexpr int Activity = 2;
    constexpr int Decision = 20;
    constexpr int Connector = 30;
    constexpr int FlowRelation = 56;
    CDictObj *take = newObject(doc, Activity, QStringLiteral("Take order"));
    CDictObj *bake = newObject(doc, Activity, QStringLiteral("Bake"));
    CDictObj *ask = newObject(doc, Decision, QStringLiteral("In stock?"));
    CDictObj *join = newObject(doc, Connector, QStringLiteral("Join"));
    auto *flow = dynamic_cast<CDictRelType *>(FindObjTypeById(FlowRelation));
    ASSERT_NE(flow, nullptr);
    const int32_t trx = doc->BeginUndoTrx();
    for (const auto &[from, to] :
         {std::pair{take, ask}, std::pair{ask, bake}, std::pair{bake, join}})
        new CDictRel(doc, flow, nullptr, from, to);
    doc->EndUndoTrx(trx);

    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    // Their logic is the dictionary's default, which the checks accept.
    for (const char *message : {"Error(146)", "Error(147)"})
        EXPECT_EQ(countLines(QString::fromLatin1(message)), 0) << message << "\n"
                                                               << qPrintable(lines().join('\n'));
    Variant split;
    ASSERT_TRUE(take->GetAtrValue(FindAtrTypeById(1131, nullptr), split));
    EXPECT_EQ(VarToString(split), QStringLiteral("XOR"));
}
