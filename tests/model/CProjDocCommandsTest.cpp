/*
 * Tests how a CProjDoc answers commands: inserting objects, undo, saving, acting on a check
 * message, closing and opening the tree window. A command goes in by number, through
 * dispatchUpdate for its greyed state and dispatchCommand for its action, and its outcome is read
 * from the handled flag, the object list, the undo counters and the pending message number.
 * Function slots in services and the scripted prompt stand in for dialogs and views, so a test
 * sets the user's answer before it sends the command. The tree window test builds its own
 * document, because that command works through a document template.
 */
#include "ProjDocTestSupport.h"
#include "RecordedHelp.h"

#include "AppHelp.h"
#include "CDiagObjType.h"
#include "CDictVwObj.h"
#include "NumberedMessages.h"

#include <CmdUI.h>
#include <CommandId.h>
#include <ChildFrame.h>
#include <CommandState.h>
#include <DocTemplate.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

using namespace ObjTest;
using namespace ProjDocTest;

namespace {

// Adds the object types that the insert commands for ids 1, 32, 35, 101 and 142 need. The types
// for ids 2, 3 and 4 are not added here and have to come from the base fixture.
class CProjDocCommandsTest : public ProjDocFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the types below are added to the dictionary it
        // prepares.
        ProjDocFixture::SetUp();
        position = addNamedType(1, "POS", "Position");
        info = addNamedType(32, "INF", "System");
        product = addNamedType(35, "PRD", "Product");
        docRef = addNamedType(101, "DOC", "Document");
        site = addNamedType(142, "SIT", "Site");
        folderAtr = slotAtr(m_scope.dictionary(), 1106, "FOLDER", CAtrType::DtString, 0);
        site->appendAtrType(folderAtr);
        site->m_regularSlots = 1;
        // This root decides the default site folder: "/p" leads to the proposal "/p/sites" in the
        // site test.
        doc.SetDataFolders(QStringLiteral("/p"));
        SetMsgBoxesEnabled(false);
    }
    void TearDown() override
    {
        // The switch is set without naming a document, so it is turned on again here rather than
        // left off for later tests.
        SetMsgBoxesEnabled(true);
        ProjDocFixture::TearDown();
    }

    // Asks for the greyed state the way a menu does. The dispatch itself must succeed even for a
    // greyed command, so a false answer means that a handler disabled it, not that no handler was
    // found.
    bool enabled(int id)
    {
        CmdUI ui(id, nullptr, true);
        EXPECT_TRUE(doc.dispatchUpdate(ui)) << id;
        return ui.isEnabled();
    }
    // Runs a command as the router does; answers the handled flag.
    bool run(int id)
    {
        // Cleared first, so that a true left by an earlier command cannot count for this one.
        CommandState::setHandled(false);
        // Found and handled are two results: a refused command is still dispatched, and only the
        // flag tells the refusal.
        EXPECT_TRUE(doc.dispatchCommand(id)) << id;
        return CommandState::handled();
    }

    // Changes within the second of the last save leave the dates equal.
    void markChanged() { doc.setDocumentDate(OleDate(2001, 1, 1)); }

    CDictObjType *position = nullptr, *info = nullptr, *product = nullptr, *docRef = nullptr,
                 *site = nullptr;
    CAtrType *folderAtr = nullptr;
};

TEST_F(CProjDocCommandsTest, EachInsertCommandMakesItsTypeInOneTransaction)
{
    // The type ids follow no order along the command numbers (33225 gives 101, 33226 gives 32), so
    // each pair is spelled out.
    const std::pair<int, int32_t> cases[] = {{33224, 2}, {33225, 101}, {33226, 32}, {33227, 1},
                                             {33228, 3}, {33229, 4},   {33230, 35}, {33231, 142}};
    for (const auto &[command, typeId] : cases) {
        SCOPED_TRACE(command);
        EXPECT_EQ(CProjDoc::ObjTypeOfCommand(command), typeId);
        const int32_t before = doc.undoTrxCount();
        EXPECT_TRUE(run(command));
        // A new object is expected at the end of the list, which is how the test finds what the
        // command made.
        CObj *obj = doc.GetObjList().back().get();
        EXPECT_EQ(obj->typeId(), typeId);
        // Making the object and naming it must form a single undo step, so the count rises by
        // exactly one.
        EXPECT_EQ(doc.undoTrxCount(), before + 1);
        EXPECT_FALSE(doc.IsUndoTrxOpen());
        EXPECT_EQ(PendingMsgNumber(), 7u); // "created", shown in the status bar
    }
    // The neighbours on both sides of 33224 to 33231 give 0, the answer for no type.
    EXPECT_EQ(CProjDoc::ObjTypeOfCommand(33223), 0);
    EXPECT_EQ(CProjDoc::ObjTypeOfCommand(33232), 0);
    // Numbered default names.
    EXPECT_EQ(doc.NewObjectOfKind(33230, false)->GetName(), QStringLiteral("Product2"));
}

TEST_F(CProjDocCommandsTest, NothingIsMadeWithoutTypeOnABusyOrReadOnlyProject)
{
    const size_t count = doc.GetObjList().size();
    // A dictionary without the product type.
    m_scope.dictionary().ObjTypeList.erase(std::find_if(
        m_scope.dictionary().ObjTypeList.begin(), m_scope.dictionary().ObjTypeList.end(),
        [](const auto &type) { return type->m_id == 35; }));
    // The command still stands for type 35, but the dictionary no longer has it, so nothing can be
    // made.
    EXPECT_EQ(doc.NewObjectOfKind(33230, true), nullptr);
    EXPECT_EQ(doc.NewObjectOfKind(57600, true), nullptr);

    doc.setBusy(true);
    EXPECT_EQ(doc.NewObjectOfKind(33224, true), nullptr);
    // Lifted again so that the next refusal is due to the read-only state alone.
    doc.setBusy(false);

    doc.setReadOnly(true);
    EXPECT_EQ(doc.NewObjectOfKind(33224, true), nullptr);
    EXPECT_FALSE(enabled(33224));
    EXPECT_FALSE(run(33224)); // refused: the handled flag is cleared
    // Checked once at the end for all the refusals above: none may leave an object or a
    // transaction behind.
    EXPECT_EQ(doc.GetObjList().size(), count);
    EXPECT_EQ(doc.undoTrxCount(), 0);
}

TEST_F(CProjDocCommandsTest, CancellingThePromptLeavesNoTransactionBehind)
{
    // Gives the undo history one entry, so that the checks below can tell a restored history from
    // an emptied one.
    newObj(d.person, QStringLiteral("Ann"));
    const int32_t trxId = doc.GetUndoTrxId();
    const size_t records = doc.undoList().size();
    const size_t count = doc.GetObjList().size();
    int asked = 0;
    services.promptNewObjNameFn = [&](CProjDoc *, const CObjType *type, QString *) {
        EXPECT_EQ(type, d.unit);
        ++asked;
        // False is the user's Cancel.
        return false;
    };
    EXPECT_EQ(doc.NewObjectOfKind(33228, true), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc.GetObjList().size(), count);
    EXPECT_EQ(doc.undoList().size(), records);
    // The cancelled insert gives its transaction id back. The next successful one therefore gets
    // trxId + 1, as checked at the end, and not trxId + 2.
    EXPECT_EQ(doc.GetUndoTrxId(), trxId);
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    // Cancelling leaves message 6, where a created object leaves 7 and a failed creation 41.
    EXPECT_EQ(PendingMsgNumber(), 6u);

    // A name typed in the prompt names the object.
    services.promptNewObjNameFn = [](CProjDoc *, const CObjType *, QString *name) {
        *name = QStringLiteral("Sales");
        return true;
    };
    CObj *unit = doc.NewObjectOfKind(33228, true);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetName(), QStringLiteral("Sales"));
    EXPECT_EQ(doc.GetUndoTrxId(), trxId + 1);
}

TEST_F(CProjDocCommandsTest, NewSiteAsksForNameAndFolderAndKeepsTheFolder)
{
    QString proposedName, proposedFolder;
    bool shown = false;
    // Name and folder are passed both ways: they arrive holding the proposal and leave holding the
    // user's choice. The proposal must be copied before it is overwritten.
    services.promptNewSiteFn = [&](CProjDoc *, bool show, QString *name, QString *folder) {
        shown = show;
        proposedName = *name;
        proposedFolder = *folder;
        *name = QStringLiteral("Intranet");
        *folder = QStringLiteral("/srv/www/intranet");
        return true;
    };
    CObj *first = doc.NewObjectOfKind(33231, false);
    ASSERT_NE(first, nullptr);
    // The prompt's flag is true although NewObjectOfKind was called with false.
    EXPECT_TRUE(shown);
    EXPECT_EQ(proposedName, QStringLiteral("Site1"));
    // No site folder has been chosen yet, so the proposal is "sites" under the data folder.
    EXPECT_EQ(proposedFolder, QStringLiteral("/p/sites"));
    EXPECT_EQ(first->GetName(), QStringLiteral("Intranet"));
    EXPECT_EQ(first->GetAtrValueText(1106), QStringLiteral("/srv/www/intranet"));
    EXPECT_EQ(doc.GetSite(), first);
    // The parent of the chosen folder is remembered, not the folder itself: "/srv/www/intranet"
    // leaves "/srv/www".
    EXPECT_EQ(doc.lastSiteFolder(), QStringLiteral("/srv/www"));

    // The next one is proposed with the next number, beside the last one.
    CObj *second = doc.NewObjectOfKind(33231, false);
    // The first site was renamed to "Intranet", which leaves "Site1" unused, yet the number moves
    // on to 2. The proposal is not simply the lowest free name.
    EXPECT_EQ(proposedName, QStringLiteral("Site2"));
    EXPECT_EQ(proposedFolder, QStringLiteral("/srv/www"));
    EXPECT_EQ(doc.GetSite(), first); // the project's site stays the first

    // Undo takes the second away again.
    ASSERT_TRUE(doc.OnEditUndo());
    EXPECT_FALSE(doc.ContainsObj(second));

    // Cancelled: nothing.
    services.promptNewSiteFn = [](CProjDoc *, bool, QString *, QString *) { return false; };
    const size_t count = doc.GetObjList().size();
    EXPECT_EQ(doc.NewObjectOfKind(33231, false), nullptr);
    EXPECT_EQ(doc.GetObjList().size(), count);

    // Without a dialog the site's folder is named after it in the sites folder.
    services.promptNewSiteFn = nullptr;
    // Forgets "/srv/www", which would otherwise be used instead of the project's own sites folder.
    doc.setLastSiteFolder(QString());
    CObj *quiet = doc.NewObjectOfKind(33231, false);
    ASSERT_NE(quiet, nullptr);
    // Compared with the object's own name, because the number in it depends on the sites made and
    // undone above.
    EXPECT_EQ(quiet->GetAtrValueText(1106), QStringLiteral("/p/sites/") + quiet->GetName());
}

TEST_F(CProjDocCommandsTest, TheNewObjectIsShownOnRequestAndAFailureRollsBack)
{
    std::vector<CObj *> activated;
    services.activateObjectFn = [&](CProjDoc *, CObj *obj) { activated.push_back(obj); };
    // The second argument decides whether the new object is activated. The object is made either
    // way.
    CObj *hidden = doc.NewObjectOfKind(33229, false);
    EXPECT_TRUE(activated.empty());
    CObj *shown = doc.NewObjectOfKind(33229, true);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], shown);
    EXPECT_NE(hidden, shown);

    // A failure after the object was made takes it out again.
    services.activateObjectFn = [](CProjDoc *, CObj *) { throw std::runtime_error("view failed"); };
    const size_t count = doc.GetObjList().size();
    const int32_t trxCount = doc.undoTrxCount();
    // The exception thrown during activation must not reach the caller: it is turned into a null
    // result and the open transaction is rolled back.
    EXPECT_EQ(doc.NewObjectOfKind(33229, true), nullptr);
    EXPECT_EQ(doc.GetObjList().size(), count);
    EXPECT_EQ(doc.undoTrxCount(), trxCount);
    EXPECT_FALSE(doc.IsUndoTrxOpen());
    EXPECT_EQ(PendingMsgNumber(), 41u);
}

TEST_F(CProjDocCommandsTest, WritingCommandsAreGreyedAndRefusedOnAReadOnlyProject)
{
    // Also supplies the one transaction that makes Undo available in the first loop.
    newObj(d.person, QStringLiteral("Ann"));
    const int writing[] = {33224, 33231, CommandId::FileSave, CommandId::FileSaveAs,
                           CommandId::EditUndo};
    for (int id : writing)
        EXPECT_TRUE(enabled(id)) << id;

    doc.setReadOnly(true);
    // Greying and refusal are checked apart, since a command can be dispatched without its state
    // having been asked for first.
    for (int id : writing) {
        EXPECT_FALSE(enabled(id)) << id;
        EXPECT_FALSE(run(id)) << id;
    }
    EXPECT_TRUE(m_prompt.boxes.isEmpty()); // no save dialog, no question
    EXPECT_EQ(doc.undoTrxCount(), 1);      // nothing undone

    // Simulation stays greyed whatever the state.
    EXPECT_FALSE(enabled(33377));
    doc.setReadOnly(false);
    EXPECT_FALSE(enabled(33377));

    // Undo needs something to undo.
    EXPECT_TRUE(run(CommandId::EditUndo));
    // Ann's creation was the only transaction, so undoing it empties the history.
    EXPECT_FALSE(enabled(CommandId::EditUndo));
}

TEST_F(CProjDocCommandsTest, MessageCommandsNeedAChosenMessageAndRepairsAWritableProject)
{
    CDictObj *ann = newObj(d.person, QStringLiteral("Ann"));
    CDictObj *bob = newObj(d.person, QStringLiteral("Bob"));
    // 91 is the message number that Help reads back below; Ann is the message's object and Bob its
    // related object.
    doc.AddCheckMessage(1, 91, 0, 0, ann->id(), bob->id(), QString(), QString(), 0, 0, 0);
    const int navigation[] = {33180, 33181, 33182, 33183, 33184};
    const int repairs[] = {33316, 33317, 33321, 33324, 33328};

    for (int id : navigation)
        EXPECT_FALSE(enabled(id)) << id;
    // Messages are chosen by their position in the order of adding, counted from 0. The chart
    // message added later is number 1, whatever its first argument.
    doc.SetChosenMessage(0);
    // The second pass leaves the project read-only, so the navigation commands run below also
    // prove that they work in that state.
    for (bool readOnly : {false, true}) {
        doc.setReadOnly(readOnly);
        for (int id : navigation)
            EXPECT_TRUE(enabled(id)) << id << " read-only " << readOnly;
        for (int id : repairs)
            EXPECT_EQ(enabled(id), !readOnly) << id << " read-only " << readOnly;
    }

    // Object and related object are activated in a view.
    std::vector<CObj *> activated;
    services.activateObjectFn = [&](CProjDoc *, CObj *obj) { activated.push_back(obj); };
    EXPECT_TRUE(run(33183));
    EXPECT_TRUE(run(33184));
    EXPECT_EQ(activated, (std::vector<CObj *>{ann, bob}));

    // Help opens the page of the message's number.
    uint32_t helpData = 0;
    uint32_t helpNumber = 0;
    RecordedHelp help;
    // The message number is not part of the help data but travels as the pending message, so it
    // has to be read while the help call is running.
    help.observe = [&](uint32_t data, unsigned) {
        helpData = data;
        helpNumber = PendingMsgNumber();
    };
    EXPECT_TRUE(run(33180));
    EXPECT_EQ(helpData, 0x30002u);
    EXPECT_EQ(helpNumber, 91u);

    // Diagram: of an object, its diagram opens, the user picking when there
    // are several; an object without one opens nothing; a diagram opens itself.
    auto *chartType =
        TypeDictTest::addType<CDiagObjType>(m_scope.dictionary(), 11, QStringLiteral("OCH"));
    chartType->m_typeCode = 2;
    CDictVwObj *chart1 = nullptr;
    CDictVwObj *chart2 = nullptr;
    inTrx([&] {
        chart1 = new CDictVwObj(&doc, chartType, QStringLiteral("Chart 1"));
        chart2 = new CDictVwObj(&doc, chartType, QStringLiteral("Chart 2"));
    });
    // Only Ann gets charts. Bob stays without, which the related object's diagram command relies
    // on.
    ann->rootedViewsToChange() = {chart1, chart2};
    std::vector<CObj *> opened;
    FakeView view(ProjViewClient::KindDiagram);
    services.openViewFn = [&](CProjDoc *, CDictVwObj *obj) -> View * {
        opened.push_back(obj);
        return &view;
    };
    std::vector<CDictVwObj *> offered;
    services.chooseViewObjFn = [&](CProjDoc *, CDictObj *,
                                   const std::vector<CDictVwObj *> &candidates) {
        offered = candidates;
        // Picking the last candidate shows that the user's choice is opened and not simply the
        // first chart.
        return candidates.back();
    };
    EXPECT_TRUE(run(33181));
    EXPECT_EQ(offered, (std::vector<CDictVwObj *>{chart1, chart2}));
    EXPECT_FALSE(run(33182)); // Bob has no diagram
    doc.AddCheckMessage(3, 93, 0, 0, chart1->id(), 0, QString(), QString(), 0, 0, 0);
    doc.SetChosenMessage(1);
    EXPECT_TRUE(run(33181));
    // The second entry is chart1: the message's object is itself a diagram and opens directly,
    // while the chooser would have answered with the last candidate.
    EXPECT_EQ(opened, (std::vector<CObj *>{chart2, chart1}));

    // A message whose object is gone activates and opens nothing.
    doc.AddCheckMessage(2, 92, 0, 0, 9999, 0, QString(), QString(), 0, 0, 0);
    doc.SetChosenMessage(2);
    EXPECT_FALSE(run(33183));
    EXPECT_FALSE(run(33181));
    // Still only Ann and Bob: opening diagrams went through openViewFn and activated nothing.
    EXPECT_EQ(activated.size(), 2u);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(CProjDocCommandsTest, CloseSavesOnlyAWritableProjectAndKeepsItOpenWhenTheSaveFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P.prj"));
    doc.OnNewDocument();
    doc.SetPathName(path, false);
    newObj(d.person, QStringLiteral("Ann"));
    // Without this the dates could be equal and the project would count as unchanged, leaving the
    // failing save nothing to prove.
    markChanged();

    // A save that fails (no such folder) keeps the project and its change.
    doc.SetPathName(dir.filePath(QStringLiteral("missing/P.prj")), false);
    // Argument 1 saves before closing, 0 closes without saving. A false result means that the
    // project stayed open.
    EXPECT_FALSE(doc.AutoClose(1));
    EXPECT_EQ(doc.GetObjList().size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(m_prompt.boxes.isEmpty()); // the failure was reported

    // Read-only: closes without saving, and without a question.
    doc.SetPathName(path, false);
    doc.setReadOnly(true);
    // Drops the report of the failed save, so that the check below sees only what the read-only
    // close shows.
    m_prompt.boxes.clear();
    EXPECT_TRUE(doc.AutoClose(1));
    // The earlier save was aimed at another folder, so the file has never been written and its
    // absence proves that this close did not save.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(doc.GetObjList().empty());
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    doc.setReadOnly(false);

    // Writable: saved, then closed.
    doc.OnNewDocument();
    doc.SetPathName(path, false);
    newObj(d.person, QStringLiteral("Bob"));
    EXPECT_TRUE(doc.AutoClose(1));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(doc.GetObjList().empty());
}

TEST_F(CProjDocCommandsTest, CrashAndCloseWithoutSaveLeaveTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P.prj"));
    // Round 0 uses the crash command and round 1 a close without saving. Both must drop the change
    // and leave no file.
    for (int round = 0; round < 2; ++round) {
        doc.OnNewDocument();
        doc.SetPathName(path, false);
        newObj(d.person, QStringLiteral("Ann"));
        markChanged();
        // With no change pending, a missing file would prove nothing.
        ASSERT_TRUE(doc.IsModified());
        if (round == 0)
            EXPECT_TRUE(run(CProjDoc::CmdCrash));
        else
            EXPECT_TRUE(doc.AutoClose(0));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(doc.GetObjList().empty());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    EXPECT_TRUE(m_prompt.boxes.isEmpty());

    EXPECT_TRUE(doc.AutoTest());
    // Both rounds showed no box, so the single one here comes from AutoTest.
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("Call Doc::Test"));
}

TEST(CProjDocTreeCommandTest, TreeWindowIsActivatedOrMadeThroughTheProjectsTemplate)
{
    // The three factories make the document, its frame and its view. The view is of the tree kind,
    // which is how the second command can recognise the window it already has.
    DocTemplate tmpl(
        123, QString(), [] { return std::make_unique<CProjDoc>(); }, [] { return new ChildFrame; },
        [] { return new FakeView(ProjViewClient::KindTree); });
    auto *project = static_cast<CProjDoc *>(tmpl.CreateNewDocument());
    ASSERT_NE(project, nullptr);
    // Keeps the document alive when its last view goes, because it is still read after the frame
    // is deleted below.
    project->setAutoDelete(false);
    EXPECT_TRUE(project->dispatchCommand(CProjDoc::CmdTree));
    EXPECT_TRUE(CommandState::handled());
    ASSERT_EQ(project->views().size(), 1);
    // A second time the window is there already.
    EXPECT_TRUE(project->dispatchCommand(CProjDoc::CmdTree));
    EXPECT_EQ(project->views().size(), 1);
    // Deleting the frame also destroys its view, which must take itself off the document's list.
    delete project->views().first()->GetParentFrame();
    EXPECT_TRUE(project->views().isEmpty());

    // A document without template has no tree window to make.
    CProjDoc loose;
    // The command is found but cannot be carried out, so the dispatch succeeds while the handled
    // flag stays false.
    EXPECT_TRUE(loose.dispatchCommand(CProjDoc::CmdTree));
    EXPECT_FALSE(CommandState::handled());
}

} // namespace
