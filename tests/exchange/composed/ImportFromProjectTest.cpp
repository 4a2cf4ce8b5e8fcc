// "Data from other open Project..." through the composed program: the
// parameters dialog, the difference view with its rows, Execute All as one
// undo step of the target, and the parameters' refusals.
#include "ComposedApp.h"
#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include "SavedProjectDump.h"

#include "DemoBuilder.h"
#include "../DiffTestSupport.h"

#include <CDiffVw.h>
#include <CDlgImpParam.h>
#include <DiffBuilder.h>
#include <ProjectExchange.h>

#include <CMainFrame.h>
#include <COutputBarDock.h>
#include <CZunApp.h>

#include <CCheckListBoxNot.h>

#include <CDictVw.h>

#include <CDictVwObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ProjectServices.h>

#include <ChildFrame.h>
#include <DlgItem.h>
#include <CommandId.h>
#include <OleDate.h>
#include <View.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QItemSelectionModel>
#include <QProcess>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

using DiffTest::baseNamed;
using DiffTest::richSource;

// Runs the import from another open project in the composed program, from the menu command to the
// changed target. Each test builds a source and a target from text, sets the answers for the
// coming dialogs, and runs the command; accepted parameters open a difference view. The run
// commands then act on the target through that view. Outcomes are read from the view's rows, the
// output pane, the message boxes and dumps of the saved target. Answers must be set before the
// command that opens the dialog, and rows() needs an open view.
class ImportFromProjectTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running on a program that did not start.
    void SetUp() override { ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts()); }

    CProjDoc *project(const QString &name, QString text)
    {
        CProjDoc *doc = m_app.newProject(name);
        EXPECT_NE(doc, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and null is returned for the caller to check.
        if (!doc)
            return nullptr;
        QString error;
        DemoBuilder builder(doc);
        // A text that fails to build is recorded as a failure, but the project is still returned.
        EXPECT_TRUE(builder.build(text, &error)) << qPrintable(error);
        return doc;
    }
    // Projects built at their own moments (a second apart under load) get
    // one date for every object, so that only what a test made differ does.
    static void sameDates(std::initializer_list<CProjDoc *> docs)
    {
        for (CProjDoc *doc : docs) {
            for (const auto &obj : doc->GetObjList()) {
                // Both dates are set, as either could otherwise differ between two projects built
                // one after the other.
                obj->setCreatedDate(OleDate::fromDays(40000));
                obj->setModifiedDate(OleDate::fromDays(40000));
            }
        }
    }
    QString pane() { return m_app.frame()->outputBarDock()->pane()->toPlainText(); }
    // Asked for anew on each call, because the view comes and goes with the comparison; it is null
    // while none is open.
    CDiffVw *view() { return m_app.app().exchange().diffImport().view(); }
    QStringList rows() { return DiffTest::shownRows(view()->model()); }
    // The rich source against the base, compared on the parameters as they
    // stand: the view is open.
    bool compareRichSource(CProjDoc **target)
    {
        // The source is created first, which makes it the first project in the dialog's lists and
        // the proposed source.
        CProjDoc *src = project(QStringLiteral("Src"), richSource(QStringLiteral("Src")));
        *target = project(QStringLiteral("Tgt"), baseNamed(QStringLiteral("Tgt")));
        m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
            // The dialog's own result is returned, so parameters that accept refuses count as a
            // cancelled dialog and no view opens.
            dialog.accept();
            return dialog.result();
        }};
        // The order matters: the command runs only when both projects exist, and the view is
        // looked for only after the command.
        return src && *target && m_app.menuCommand(CZunApp::CmdImportFromProject) && view();
    }
    // The dump of the project as saved, by the program's own dump tool.
    QString savedDump(CProjDoc *doc, const QString &name)
    {
        // The name keeps the files apart, so one test can save the target before and after a step.
        return SavedProjectDump(doc, m_app.workFolder() + QLatin1Char('/') + name
                                         + QStringLiteral(".prj"));
    }

    ComposedApp m_app;
};

TEST_F(ImportFromProjectTest, ExecuteAllBringsTheSourceInAndOneUndoTakesItOut)
{
    CProjDoc *src = project(QStringLiteral("Src"), richSource(QStringLiteral("Src")));
    // The extra position exists only in the target, so it can only appear as a row to delete.
    CProjDoc *tgt = project(QStringLiteral("Tgt"),
                            baseNamed(QStringLiteral("Tgt"))
                                + QStringLiteral("object old POS \"Old\" NUMBER \"7\"\n"));
    ASSERT_TRUE(src && tgt);
    // Has to follow the building of both projects, which gives the objects their own dates.
    sameDates({src, tgt});

    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        // The cast to a reference throws if another dialog comes up, so the answer cannot work on
        // the wrong one.
        auto &params = dynamic_cast<CDlgImpParam &>(dialog);
        EXPECT_EQ(params.sourceCombo()->currentText(), QStringLiteral("Src"));
        EXPECT_EQ(params.targetCombo()->currentText(), QStringLiteral("Tgt"));
        // The controls carry their numeric id as object name, so the id turned into text finds the
        // check box. Without this option the target's surplus position would not be offered for
        // deletion.
        params.findChild<QCheckBox *>(QString::number(CDlgImpParam::IdDeleteMissing))
            ->setChecked(true);
        dialog.accept();
        return dialog.result();
    }};
    ASSERT_TRUE(m_app.menuCommand(CZunApp::CmdImportFromProject))
        << qPrintable(m_app.prompt().boxTexts());
    ASSERT_NE(view(), nullptr);
    const QStringList before = rows();
    // The cells are project, name, type, status, action and number. "Src|Admin|Organisation
    // unit|New|Add to Target|3|" is the unit with number 3, which only the source has.
    for (const char *row : {"Src|Admin|Organisation unit|New|Add to Target|3|",
                            "Src|Second|Organisation chart|New|Add to Target|2|",
                            "Src|Sales|Organisation unit|Modified Attributes|Modify in Target|2|",
                            "Src|Board|Organisation unit|Modified Relations|Modify in Target|1|",
                            "Src|Director|Position|Modified Relations|Modify in Target|1|",
                            "Src|Chart|Organisation chart|Modified Layout|Modify in Target|1|",
                            "Tgt|Old|Position|Old|Delete from Target|7|"})
        EXPECT_TRUE(before.contains(QLatin1String(row)))
            << row << "\n"
            << qPrintable(before.join(QLatin1Char('\n')));
    // Together with the seven rows found above, the count rules out any further row.
    EXPECT_EQ(before.size(), 7);

    const QString saved = savedDump(tgt, QStringLiteral("before"));
    // Makes sure the dump reaches down to the lines of the diagram; otherwise the comparison after
    // Undo would say nothing about the layout.
    ASSERT_TRUE(saved.contains(QStringLiteral("object CDiagRelLine"))) << qPrintable(saved);
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) { // the delete confirmation for "Old"
        EXPECT_STREQ(dialog.metaObject()->className(), "CDlgDelete");
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.command(DiffRunState::CmdAll));
    // The counts follow from the rows above: Admin and Second are added, Old is deleted, Sales has
    // changed attributes, Board and Director changed relations, and Chart a changed layout.
    EXPECT_TRUE(pane().contains(
        QStringLiteral("Executed: Add: 2; Delete: 1; Select: 0; Modified Objects: 1 "
                       "(Attributes), 2 (Relalations), 1 (Layout).")))
        << qPrintable(pane()) << qPrintable(m_app.prompt().boxTexts());
    // Executed rows stay in the view, with their action replaced by Done.
    for (const QString &row : rows())
        EXPECT_TRUE(row.contains(QStringLiteral("|Done|"))) << qPrintable(row);
    // Comparing the projects again on the same parameters shows the target really equals the
    // source, whatever the rows say.
    EXPECT_TRUE(FindDifferences(view()->params()).empty());
    EXPECT_FALSE(m_app.isEnabled(DiffRunState::CmdModifyAttributes));

    // The user's Undo in the target brings it back exactly; the view follows.
    m_app.tree(tgt);
    // Undo goes to the project of the active view, so wait until that is the target; before that,
    // the difference view may still be in front.
    ASSERT_TRUE(ComposedApp::waitFor([&] {
        View *active = m_app.frame()->activeView();
        return active && active->GetDocument() == tgt;
    }));
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    // A single Undo must restore the whole run, so the two dumps are compared as complete texts.
    EXPECT_EQ(savedDump(tgt, QStringLiteral("after")), saved);
    // The view rebuilds its rows some time after the Undo, hence the wait with a longer limit of
    // 20 seconds.
    EXPECT_TRUE(ComposedApp::waitFor([&] { return rows() == before; }, 20000))
        << qPrintable(rows().join(QLatin1Char('\n')));
}

TEST_F(ImportFromProjectTest, ParametersRefuseWhatCannotBeImported)
{
    // The base text already has a unit with number 2, so this one makes the number ambiguous. It
    // is the last of the refusals tested.
    CProjDoc *src = project(QStringLiteral("Src"),
                            baseNamed(QStringLiteral("Src"))
                                + QStringLiteral("object dup OUN \"Dup\" NUMBER \"2\"\n"));
    ASSERT_NE(src, nullptr);
    // One project: there is nothing to take data from, so the command is
    // disabled and, run by its number, does nothing.
    m_app.prompt().dialogsRun.clear();
    // Starting the project may have left entries, and the checks below need to see only what the
    // command causes.
    m_app.prompt().boxes.clear();
    EXPECT_FALSE(m_app.isEnabled(CZunApp::CmdImportFromProject));
    EXPECT_FALSE(m_app.menuCommand(CZunApp::CmdImportFromProject));
    // Calls the handler directly, past the disabled menu entry, to show that it also checks for
    // itself.
    m_app.app().OnImportFromProject();
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty())
        << qPrintable(m_app.prompt().dialogsRun.join(','));
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(view(), nullptr);

    CProjDoc *tgt = project(QStringLiteral("Tgt"), baseNamed(QStringLiteral("Tgt")));
    ASSERT_NE(tgt, nullptr);
    m_app.prompt().boxes.clear();
    // One dialog stays open through four refused accepts. Each part of the answer removes the
    // previous cause, so every accept adds exactly one message, in the order checked at the end.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto &params = dynamic_cast<CDlgImpParam &>(dialog);
        CCheckListBoxNot *types = params.typeList();
        const auto rowOf = [types](const char *name) {
            for (int row = 0; row < types->count(); ++row) {
                if (types->item(row)->text() == QLatin1String(name))
                    return row;
            }
            // Without a match the row is -1, which is no valid row of the list.
            return -1;
        };
        // Checking a diagram type checks the types its symbols draw.
        for (int row = 0; row < types->count(); ++row)
            types->SetCheck(row, false);
        types->setCurrentRow(rowOf("Organisation chart"));
        types->SetCheck(rowOf("Organisation chart"), true);
        // The test reports the change as a click would, after setting the current row and the
        // mark; the types drawn on the chart are then expected to be checked as well.
        types->NotifyCheckChange(true);
        EXPECT_TRUE(types->GetCheck(rowOf("Organisation unit")));
        EXPECT_TRUE(types->GetCheck(rowOf("Position")));
        // Unchecked again, OK names both types.
        types->SetCheck(rowOf("Position"), false);
        dialog.accept();
        // Puts the type back, so that the next refusal can only come from the choice of projects.
        types->SetCheck(rowOf("Position"), true);
        // The same project twice.
        params.targetCombo()->setCurrentIndex(0);
        dialog.accept();
        // A read-only target.
        params.targetCombo()->setCurrentIndex(1);
        // Read-only just for this one accept, as the next one has to get as far as the numbers of
        // the source.
        tgt->setReadOnly(true);
        dialog.accept();
        tgt->setReadOnly(false);
        // The duplicate external number of the source.
        dialog.accept();
        // After four refusals the dialog still has no accepted result; the return below then
        // cancels it.
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        return int(QDialog::Rejected);
    }};
    EXPECT_TRUE(m_app.menuCommand(CZunApp::CmdImportFromProject));
    const QStringList texts = m_app.prompt().boxTexts().split(QStringLiteral(" | "));
    // The index accesses below rely on exactly four messages; boxTexts joins them with " | ".
    ASSERT_EQ(texts.size(), 4) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(texts[0],
              QStringLiteral("Error: In order to import type 'Organisation chart', you should all "
                             "objectTypes that appear on this diagram (like 'Position')!"));
    EXPECT_EQ(texts[1], QStringLiteral("Select 2 different projects!"));
    EXPECT_EQ(texts[2],
              QStringLiteral("The target-project is Read Only: no data can be imported!"));
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("Project 'Src': ")));
    EXPECT_TRUE(texts[3].contains(QStringLiteral("(30)")));
    EXPECT_TRUE(texts[3].contains(
        QStringLiteral("The number 2 occurs more than once in type 'Organisation unit'!")));
    EXPECT_TRUE(texts[3].endsWith(QStringLiteral("\n\nUse the Analyze-function to find errors!")));
    // Refused parameters must not leave a difference view behind.
    EXPECT_EQ(view(), nullptr);
}

// Two copies of one project in different folders: the windows and the
// dialog's lists name each one's folder, so the user can tell them apart.
TEST_F(ImportFromProjectTest, ProjectsOfOneNameAreToldApartByTheirFolders)
{
    QStringList files, folders;
    for (const QString place : {QStringLiteral("north"), QStringLiteral("south")}) {
        const QString folder = m_app.workFolder() + QLatin1Char('/') + place;
        // The folder has to exist before the copy: cp -r then puts DemoComp inside it, while with
        // a missing target it would give the copy that folder's name.
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                    {QStringLiteral("-r"),
                                     TestPaths::homeDir() + QStringLiteral("/DemoComp"), folder}),
                  0);
        folders.append(folder + QStringLiteral("/DemoComp"));
        files.append(folders.last() + QStringLiteral("/DemoComp.prj"));
    }
    QList<CProjDoc *> docs{m_app.open(files[0]), m_app.open(files[1])};
    // The two documents must differ, or the second open merely returned the project already opened
    // under the same name.
    ASSERT_TRUE(docs[0] && docs[1] && docs[0] != docs[1]) << qPrintable(m_app.prompt().boxTexts());

    QStringList titles;
    for (int i = 0; i < 2; ++i) {
        // Without a view the loop below would check nothing and still pass.
        ASSERT_FALSE(docs[i]->views().isEmpty());
        for (View *view : docs[i]->views()) {
            const QString title = view->GetParentFrame()->windowTitle();
            EXPECT_TRUE(title.contains(folders[i])) << qPrintable(title);
            titles.append(title);
        }
    }
    EXPECT_NE(titles.first(), titles.last());

    QStringList sources, targets;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        // Reads both combo boxes into their lists. If one is not found its list stays empty and
        // fails the comparison below.
        for (auto [id, items] : {std::pair{int(CDlgImpParam::IdSource), &sources},
                                 std::pair{int(CDlgImpParam::IdTarget), &targets}})
            if (auto *combo = qobject_cast<QComboBox *>(GetDlgItem(&dialog, id)))
                for (int row = 0; row < combo->count(); ++row)
                    items->append(combo->itemText(row));
        // Only the lists are of interest, so the import is cancelled.
        return int(QDialog::Rejected);
    }};
    EXPECT_TRUE(m_app.menuCommand(CZunApp::CmdImportFromProject));
    const QStringList expected{QStringLiteral("DemoComp (%1)").arg(folders[0]),
                               QStringLiteral("DemoComp (%1)").arg(folders[1])};
    // The entries stand in the order of opening, north before south, and each shows the name
    // followed by its folder.
    EXPECT_EQ(sources, expected);
    EXPECT_EQ(targets, expected);
}

} // namespace

namespace {

TEST_F(ImportFromProjectTest, OpenDiagramsOfTheTargetCloseFirstOrNothingHappens)
{
    CProjDoc *tgt = nullptr;
    ASSERT_TRUE(compareRichSource(&tgt));
    // Kept because the diagram opened below becomes the active window, and the run commands need
    // the difference view in front again.
    ChildFrame *diffFrame = view()->GetParentFrame();

    // Takes the first diagram object of the target.
    const auto chart = [tgt]() -> CDictVwObj * {
        for (const auto &obj : tgt->GetObjList()) {
            if (auto *d = dynamic_cast<CDictVwObj *>(obj.get()))
                return d;
        }
        return nullptr;
    };
    ASSERT_NE(ProjectServices::installed()->openView(tgt, chart()), nullptr);
    const auto diagramViews = [tgt] {
        int count = 0;
        // Counts just the diagram windows; other views of the target, such as its tree, stay open
        // and must not disturb the number.
        for (View *v : tgt->views())
            count += qobject_cast<CDictVw *>(v) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(diagramViews(), 1);
    // The length of the undo list shows later whether a run changed the target.
    const size_t undo = tgt->undoList().size();

    diffFrame->ActivateFrame();
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdCancel};
    // The command itself counts as run, though Cancel ends it at the question with the target and
    // its diagram untouched.
    ASSERT_TRUE(m_app.command(DiffRunState::CmdAll));
    EXPECT_EQ(m_app.prompt().boxTexts(),
              QStringLiteral("Diagrams and Matrices should be closed! Do you want to close them?"));
    EXPECT_EQ(tgt->undoList().size(), undo);
    EXPECT_EQ(diagramViews(), 1);

    diffFrame->ActivateFrame();
    m_app.prompt().boxAnswers = {MsgBox::IdOk};
    ASSERT_TRUE(m_app.command(DiffRunState::CmdAll));
    // Lets pending events run first, so that windows being closed are gone before they are
    // counted.
    ComposedApp::processEvents();
    EXPECT_EQ(diagramViews(), 0);
    EXPECT_GT(tgt->undoList().size(), undo);
    EXPECT_TRUE(FindDifferences(view()->params()).empty());
}

} // namespace

namespace {

TEST_F(ImportFromProjectTest, DisplayPropertiesAndNewSelectionActOnTheRows)
{
    CProjDoc *tgt = nullptr;
    ASSERT_TRUE(compareRichSource(&tgt));
    const QStringList before = rows();
    // The position in rows() serves as the model's row below, so it is taken before anything can
    // reorder them; -1 would mean the row is missing.
    const int admin =
        int(before.indexOf(QStringLiteral("Src|Admin|Organisation unit|New|Add to Target|3|")));
    ASSERT_GE(admin, 0);

    // Nothing selected: only the commands on all rows.
    EXPECT_FALSE(m_app.isEnabled(CDiffVw::CmdDisplaySelected));
    EXPECT_TRUE(m_app.isEnabled(CDiffVw::CmdDisplayAll));
    // The Rows flag selects the full row and not just its first cell.
    view()->list()->selectionModel()->select(
        view()->model()->index(admin, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(m_app.isEnabled(CDiffVw::CmdPropertiesSource));
    EXPECT_FALSE(m_app.isEnabled(CDiffVw::CmdPropertiesTarget)); // new: no target object

    const size_t undo = tgt->undoList().size();
    // Displaying describes the differences in the pane and counts them, but makes no undo step and
    // leaves the rows as they were.
    ASSERT_TRUE(m_app.command(CDiffVw::CmdDisplaySelected));
    EXPECT_TRUE(pane().contains(QStringLiteral(
        "Show Differences of objects of Project 'Src' and  Project 'Tgt' is started!")));
    EXPECT_TRUE(pane().contains(QStringLiteral("Add Admin (id=3) to Target!")));
    // Only the selected row is counted, hence one addition although the source has more
    // differences.
    EXPECT_TRUE(pane().contains(QStringLiteral("Counted: Add: 1; Delete: 0;")));
    EXPECT_EQ(tgt->undoList().size(), undo);
    EXPECT_EQ(rows(), before);

    // New selection: the parameters again; Cancel leaves the rows.
    m_app.prompt().dialogsRun.clear();
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    ASSERT_TRUE(m_app.command(CDiffVw::CmdNewSelection));
    ComposedApp::processEvents();
    // Exactly one dialog has run, so New selection asked for the parameters and nothing else.
    EXPECT_EQ(m_app.prompt().dialogsRun, QStringList{QStringLiteral("CDlgImpParam")});
    EXPECT_EQ(rows(), before);
}

} // namespace

namespace {

// The text starts with a line break, so its first object stands on a line of its own when appended
// to the base text.
const char *const Activities = R"(
object a1 ACT "Take order" NUMBER "1"
object a2 ACT "Deliver" NUMBER "2"
)";

// The rows' names and statuses, sorted.
QStringList statuses(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        // Keeps the second and fourth cell: "Src|Sales|Organisation unit|Modified Attributes|..."
        // becomes "Sales|Modified Attributes". A row with too few cells gives empty parts and does
        // not crash.
        out << cells.value(1) + QLatin1Char('|') + cells.value(3);
    }
    // Sorted, so that comparisons do not depend on the view's order; expected lists must be sorted
    // too.
    out.sort();
    return out;
}

TEST_F(ImportFromProjectTest, FlowsAreNeverListedAndDatesCountOnlyWithCheckDates)
{
    // The flow exists in the source only. It gets no row itself but shows as changed relations of
    // both activities it joins.
    CProjDoc *src =
        project(QStringLiteral("Src"), baseNamed(QStringLiteral("Src")) + QLatin1String(Activities)
                                           + QStringLiteral("relation f1 FLO a1 a2\n"));
    CProjDoc *tgt = project(QStringLiteral("Tgt"),
                            baseNamed(QStringLiteral("Tgt")) + QLatin1String(Activities));
    ASSERT_TRUE(src && tgt);
    // Only the target's Sales and its chart's description differ besides the
    // flow.
    sameDates({src, tgt});
    // Half a day later than the common date, set after sameDates, which would otherwise overwrite
    // it.
    DiffTest::Projects::find(tgt, QStringLiteral("Sales"))
        ->setModifiedDate(OleDate::fromDays(40000.5));
    DiffTest::Projects::find(tgt, QStringLiteral("Chart"))
        ->setSeldomText(CDictObj::Text61, QStringLiteral("Changed"));

    // Sets the check box explicitly both ways, so neither comparison depends on what the dialog
    // remembers or proposes.
    const auto answer = [](bool checkDates) {
        return [checkDates](QDialog &dialog) {
            dialog.findChild<QCheckBox *>(QString::number(CDlgImpParam::IdCheckDates))
                ->setChecked(checkDates);
            dialog.accept();
            return dialog.result();
        };
    };
    const QStringList withoutDates = {QStringLiteral("Chart|Modified Layout"),
                                      QStringLiteral("Deliver|Modified Relations"),
                                      QStringLiteral("Take order|Modified Relations")};
    m_app.prompt().dialogAnswers = {answer(false)};
    ASSERT_TRUE(m_app.menuCommand(CZunApp::CmdImportFromProject))
        << qPrintable(m_app.prompt().boxTexts());
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(statuses(rows()), withoutDates) << qPrintable(rows().join(QLatin1Char('\n')));

    m_app.prompt().dialogAnswers = {answer(true)};
    ASSERT_TRUE(m_app.command(CDiffVw::CmdNewSelection));
    QStringList withDates = withoutDates;
    withDates << QStringLiteral("Sales|Modified Attributes");
    // The added entry goes between "Deliver" and "Take order", so the list is sorted again to
    // match statuses().
    withDates.sort();
    // The same view fills itself anew after the command, so the rows are polled and not read at
    // once.
    EXPECT_TRUE(ComposedApp::waitFor([&] { return statuses(rows()) == withDates; }))
        << qPrintable(rows().join(QLatin1Char('\n')));
}

TEST_F(ImportFromProjectTest, ARefusedRelationAbortsAndKeepsExecutingOffUntilARebuild)
{
    // The board has its one manager in the target already.
    CProjDoc *src =
        project(QStringLiteral("Src"), baseNamed(QStringLiteral("Src"))
                                           + QStringLiteral("relation m MGT director board\n"));
    // The target gives the board another manager, so adding the source's relation is refused
    // during the run.
    CProjDoc *tgt = project(QStringLiteral("Tgt"),
                            baseNamed(QStringLiteral("Tgt"))
                                + QStringLiteral("object boss POS \"Boss\" NUMBER \"9\"\n"
                                                 "relation m2 MGT boss board\n"));
    ASSERT_TRUE(src && tgt);
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    }};
    ASSERT_TRUE(m_app.menuCommand(CZunApp::CmdImportFromProject));
    ASSERT_NE(view(), nullptr);
    // An aborted run still counts as an executed command; the failure is seen only in the pane and
    // in the disabled commands.
    ASSERT_TRUE(m_app.command(DiffRunState::CmdAll));
    // Empty lines are dropped, so the last two entries are the row of asterisks and the closing
    // message.
    const QStringList lines = pane().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(QStringLiteral("Error Adding relation to Target: "))
               && l.endsWith(QLatin1Char('!'));
    })) << qPrintable(pane());
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(lines.size() - 2), QString(80, QLatin1Char('*')));
    EXPECT_EQ(lines.last(),
              QStringLiteral("Execute Actions on objects of Project 'Src' and  Project 'Tgt' "
                             "is ABORTED!!!! 1 errors were found. Check this log!"));
    // After the error even the commands for single kinds of change are off, not just the one for
    // all.
    for (int command : {int(DiffRunState::CmdAll), int(DiffRunState::CmdAddObjects),
                        int(DiffRunState::CmdModifyRelations)})
        EXPECT_FALSE(m_app.isEnabled(command)) << command;

    // Building the differences again lets the user execute again.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    }};
    ASSERT_TRUE(m_app.command(CDiffVw::CmdNewSelection));
    // The commands come back only when the new comparison is ready, which may be after the command
    // has returned.
    EXPECT_TRUE(ComposedApp::waitFor([&] { return m_app.isEnabled(DiffRunState::CmdAll); }));
}

// The run keeps both projects open; a stop in its middle takes back what it
// did; closing the source afterwards takes the view along.
TEST_F(ImportFromProjectTest, AStopDiscardsTheRunWhichKeepsBothProjectsOpen)
{
    CProjDoc *src = project(QStringLiteral("Src"), richSource(QStringLiteral("Src")));
    // Two surplus positions show that one confirmation covers all deletions of a run.
    CProjDoc *tgt = project(QStringLiteral("Tgt"),
                            baseNamed(QStringLiteral("Tgt"))
                                + QStringLiteral("object old POS \"Old\" NUMBER \"7\"\n"
                                                 "object old2 POS \"Older\" NUMBER \"8\"\n"));
    ASSERT_TRUE(src && tgt);
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        dialog.findChild<QCheckBox *>(QString::number(CDlgImpParam::IdDeleteMissing))
            ->setChecked(true);
        dialog.accept();
        return dialog.result();
    }};
    ASSERT_TRUE(m_app.menuCommand(CZunApp::CmdImportFromProject));
    ASSERT_NE(view(), nullptr);
    const QStringList before = rows();
    // Saved before the run, as the reference for what the stopped run has to restore.
    const QString saved = savedDump(tgt, QStringLiteral("before"));

    const auto frameOf = [](CProjDoc *doc) {
        for (View *v : doc->views()) {
            if (ChildFrame *frame = v->GetParentFrame())
                return frame;
        }
        // The cast gives both returns the same type, which a lambda with a deduced return type
        // needs.
        return static_cast<ChildFrame *>(nullptr);
    };
    // The delete confirmation comes once for both old objects, in the middle
    // of the run: the user tries to close both projects, then stops the run.
    m_app.prompt().boxes.clear();
    m_app.prompt().dialogsRun.clear();
    // This answer acts while the run is waiting for its confirmation, the one moment when the test
    // can reach into the middle of it.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        EXPECT_STREQ(dialog.metaObject()->className(), "CDlgDelete");
        for (CProjDoc *doc : {src, tgt}) {
            ChildFrame *frame = frameOf(doc);
            EXPECT_NE(frame, nullptr);
            // A refused close returns false and shows a message, one for each project, which gives
            // the two texts checked below.
            if (frame)
                EXPECT_FALSE(frame->close());
        }
        // The stop is requested first and the deletion confirmed after it, so the run goes on with
        // a Yes and must still notice the request.
        EXPECT_TRUE(m_app.command(CMainFrame::CmdStopExecution));
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.command(DiffRunState::CmdAll));
    EXPECT_EQ(m_app.prompt().dialogsRun, QStringList{QStringLiteral("CDlgDelete")});
    EXPECT_EQ(
        m_app.prompt().boxTexts(),
        QStringLiteral("A backgroundprocess is still busy! | A backgroundprocess is still busy!"));
    EXPECT_TRUE(
        pane().contains(QStringLiteral("The processing is cancelled by a request of the user!\n"
                                       "The undo-function has discarded the changes!")))
        << qPrintable(pane());
    // A stopped run must not report the summary of a completed one.
    EXPECT_FALSE(pane().contains(QStringLiteral("Executed: Add:")));
    // Equal dumps prove that additions made before the stop were taken back as well.
    EXPECT_EQ(savedDump(tgt, QStringLiteral("after")), saved);
    EXPECT_TRUE(ComposedApp::waitFor([&] { return rows() == before; }))
        << qPrintable(rows().join(QLatin1Char('\n')));

    // Closing the source now closes the view with it.
    m_app.prompt().boxAnswers = {MsgBox::IdNo}; // not saved
    // The same frame that refused to close during the run must close now that the run is over.
    ChildFrame *sourceFrame = frameOf(src);
    ASSERT_NE(sourceFrame, nullptr);
    EXPECT_TRUE(sourceFrame->close());
    // The view needs the source's objects, so it has to disappear with the project; that may take
    // a few events.
    EXPECT_TRUE(ComposedApp::waitFor([&] { return view() == nullptr; }));
}

} // namespace
