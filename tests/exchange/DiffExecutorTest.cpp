// Executing the differences: the target takes the source's objects,
// attributes, relations and layout as one undo step; a refused relation
// aborts the run after its pass; a stop discards the run.
#include "DiffTestSupport.h"

#include "DiffBuilder.h"
#include "DiffExecutor.h"

#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDictVwObj.h"

#include "OleDate.h"

namespace {

using DiffTest::BaseSource;
using DiffTest::Projects;

QString base()
{
    return QString::fromLatin1(BaseSource);
}

// The executor gets pointers into the caller's list, so the actions it changes can be read from
// entries after the run. The list must therefore outlive the pointers and must not grow or shrink
// meanwhile.
std::vector<DiffEntry *> pointers(DiffEntryList &entries)
{
    std::vector<DiffEntry *> list;
    for (DiffEntry &entry : entries)
        list.push_back(&entry);
    return list;
}

// Levels the dates of all objects in both projects, so that no date counts as a difference. Tests
// that compare again after a run call it a second time, as the run may have added or changed
// objects.
void sameDates(Projects &p)
{
    for (CProjDoc *doc : {p.source.get(), p.target.get()}) {
        for (const auto &obj : doc->GetObjList()) {
            obj->setCreatedDate(OleDate::fromDays(40000));
            obj->setModifiedDate(OleDate::fromDays(40000));
        }
    }
}

QString richSource()
{
    return DiffTest::richSource(QStringLiteral("P"));
}

// Covers a full run from end to end: compare, execute, compare again, undo. The target lacks the
// rich source's additions and holds two objects of its own, so one run has to add, modify and
// delete.
TEST(DiffExecutorTest, ExecuteAllMakesTheTargetEqualAndOneUndoRestoresIt)
{
    Projects p;
    ASSERT_TRUE(
        p.build(richSource(), base()
                                  + QStringLiteral("object old POS \"Old\" NUMBER \"7\"\n"
                                                   "object old2 POS \"Older\" NUMBER \"8\"\n")));
    sameDates(p);
    p.params.deleteMissing = true;
    // Taken after the dates are levelled, since the undo at the end must bring back this very
    // state.
    const QStringList before = Projects::describe(p.target.get());
    const size_t undoBefore = p.target->undoList().size();

    DiffEntryList entries = FindDifferences(p.params);
    ASSERT_FALSE(entries.empty());
    DiffRunState state;
    // The project's delete confirmation, once for both objects, while the
    // run keeps the target busy.
    p.prompt.dialogAnswers = {DiffTest::deleteAnswer(true)};
    DiffExecutor executor(p.params, state);
    // The second argument false makes this a real run; with true the executor only counts, as the
    // display test below shows.
    EXPECT_EQ(executor.run(pointers(entries), false, DiffRunState::CmdAll),
              DiffExecutor::Outcome::Finished)
        << p.bar.lines.join(QLatin1Char('\n')).toStdString();
    // Two objects are deleted but the confirmation appears once, so the answer holds for the whole
    // run.
    EXPECT_EQ(p.edit.dialogs, 1);
    EXPECT_EQ(p.prompt.dialogsRun, QStringList{QStringLiteral("CDlgDelete")});
    EXPECT_TRUE(p.prompt.boxes.isEmpty()) << p.prompt.boxTexts().toStdString();
    EXPECT_EQ(executor.counts().deleted, 2);
    EXPECT_TRUE(p.bar.lines.contains(QStringLiteral(
        "Executed: Add: 2; Delete: 2; Select: 0; Modified Objects: 1 (Attributes), 2 "
        "(Relalations), 1 (Layout).")))
        << p.bar.lines.join(QLatin1Char('\n')).toStdString();
    for (const DiffEntry &entry : entries)
        EXPECT_EQ(entry.action, DiffEntry::ActionDone) << entry.name.toStdString();
    for (bool done : state.done)
        EXPECT_TRUE(done);

    // The target now equals the source by key, dates aside.
    sameDates(p);
    // A new comparison under the same parameters; deleteMissing is still set, so an object left
    // over in the target would show up as a row.
    EXPECT_TRUE(FindDifferences(p.params).empty());
    // Nothing of the target refers into the source.
    for (const auto &obj : p.target->GetObjList()) {
        if (const auto *line = dynamic_cast<const CDiagRelLine *>(obj.get())) {
            // The casts give the three pointers one common type, which a braced list in a
            // range-for needs. A null end fails the check as well as one that belongs to the
            // source.
            for (const CObj *end : {static_cast<const CObj *>(line->source()),
                                    static_cast<const CObj *>(line->target()),
                                    static_cast<const CObj *>(line->GetShownElement())}) {
                EXPECT_TRUE(end && p.target->ContainsObj(end));
            }
        }
    }

    // The run must have left something to undo. One undo then restores the description, and
    // CanUndo being false afterwards proves that the whole run was a single step.
    ASSERT_EQ(p.target->undoList().size() > undoBefore, true);
    EXPECT_TRUE(p.target->OnEditUndo());
    EXPECT_EQ(Projects::describe(p.target.get()).join(QLatin1Char('\n')).toStdString(),
              before.join(QLatin1Char('\n')).toStdString());
    EXPECT_FALSE(p.target->CanUndo());
}

// A display run goes through the same entries but must leave the target, its undo list and the
// done flags as they were.
TEST(DiffExecutorTest, DisplayChangesNothingAndCounts)
{
    Projects p;
    ASSERT_TRUE(p.build(richSource(), base()));
    sameDates(p);
    const QStringList before = Projects::describe(p.target.get());
    DiffEntryList entries = FindDifferences(p.params);
    DiffRunState state;
    DiffExecutor executor(p.params, state);
    executor.run(pointers(entries), true, DiffRunState::CmdAll);
    EXPECT_EQ(Projects::describe(p.target.get()), before);
    EXPECT_FALSE(p.target->CanUndo());
    // Counting writes the log up to the third pass and ends before the fourth.
    EXPECT_TRUE(p.bar.lines.contains(QStringLiteral("Pass 3")));
    EXPECT_FALSE(p.bar.lines.contains(QStringLiteral("Pass 4")));
    // Only the start of the summary matters here: "Counted" instead of "Executed", with the two
    // additions it would make.
    EXPECT_TRUE(std::any_of(p.bar.lines.begin(), p.bar.lines.end(), [](const QString &l) {
        return l.startsWith(QStringLiteral("Counted: Add: 2;"));
    }));
    for (bool done : state.done)
        EXPECT_FALSE(done);
}

TEST(DiffExecutorTest, DeclinedDeletionDeletesAndCountsNothing)
{
    Projects p;
    // The extra object is the only difference, which the check for exactly one entry below relies
    // on.
    ASSERT_TRUE(p.build(base(), base() + QStringLiteral("object old POS \"Old\" NUMBER \"7\"\n")));
    sameDates(p);
    p.params.deleteMissing = true;
    DiffEntryList entries = FindDifferences(p.params);
    DiffRunState state;
    p.prompt.dialogAnswers = {DiffTest::deleteAnswer(false)};
    DiffExecutor executor(p.params, state);
    executor.run(pointers(entries), false, DiffRunState::CmdAll);
    EXPECT_EQ(p.edit.dialogs, 1);
    EXPECT_NE(Projects::find(p.target.get(), QStringLiteral("Old")), nullptr);
    // The count covers deletions carried out, not those asked for. The entry likewise keeps its
    // delete action instead of turning to done, so it is still open.
    EXPECT_EQ(executor.counts().deleted, 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].action, DiffEntry::ActionDelete);
}

TEST(DiffExecutorTest, MarkingSetsTheFlagBitOnce)
{
    Projects p;
    // The object starts with flags 6, binary 110, and marking sets the lowest bit: 6 | 1 = 7, and
    // the second run gives 7 | 1 = 7. Adding 1 each time would end at 8, and overwriting the flags
    // would lose the two bits already set.
    ASSERT_TRUE(p.build(
        base(), base() + QStringLiteral("object old POS \"Old\" NUMBER \"7\" FLAGS \"6\"\n")));
    sameDates(p);
    // The object is still missing from the source after the first run, so the differences are
    // found anew, with a fresh run state.
    for (int run = 0; run < 2; ++run) {
        DiffEntryList entries = FindDifferences(p.params);
        DiffRunState state;
        DiffExecutor(p.params, state).run(pointers(entries), false, DiffRunState::CmdAll);
    }
    EXPECT_EQ(Projects::find(p.target.get(), QStringLiteral("Old"))->m_dictFlags, 7u);
}

TEST(DiffExecutorTest, RefusedRelationAbortsAfterItsPass)
{
    Projects p;
    // The board has a manager in the target already: a second one is refused.
    ASSERT_TRUE(p.build(base() + QStringLiteral("relation m MGT director board\n"),
                        base()
                            + QStringLiteral("object boss POS \"Boss\" NUMBER \"9\"\n"
                                             "relation m2 MGT boss board\n")));
    sameDates(p);
    DiffEntryList entries = FindDifferences(p.params);
    DiffRunState state;
    DiffExecutor executor(p.params, state);
    EXPECT_EQ(executor.run(pointers(entries), false, DiffRunState::CmdAll),
              DiffExecutor::Outcome::Aborted);
    const QStringList &lines = p.bar.lines;
    const auto error = std::find_if(lines.begin(), lines.end(), [](const QString &l) {
        // The rest of the line is the reason for the refusal, so only its fixed start is searched
        // for.
        return l.startsWith(QStringLiteral("Error Adding relation to Target: "));
    });
    ASSERT_NE(error, lines.end()) << lines.join(QLatin1Char('\n')).toStdString();
    // Longer than the fixed text with one closing character, so the line must also carry a reason.
    EXPECT_GT(error->size(), QStringLiteral("Error Adding relation to Target: !").size());
    // The log ends with a line of 80 asterisks and the closing message, in that order.
    EXPECT_EQ(lines.at(lines.size() - 2), QString(80, QLatin1Char('*')));
    EXPECT_TRUE(lines.last().endsWith(
        QStringLiteral(" is ABORTED!!!! 1 errors were found. Check this log!")))
        << lines.last().toStdString();
    // The abort comes after the pass with the error, so the later ninth pass is not logged, and
    // the steps completed before it do not count as done either.
    EXPECT_FALSE(lines.contains(QStringLiteral("Pass 9")));
    EXPECT_EQ(state.errors, 1);
    for (bool done : state.done)
        EXPECT_FALSE(done);
}

TEST(DiffExecutorTest, ReplacingALayoutRemovesSymbolsButKeepsTheDiagramsTheyShow)
{
    Projects p;
    // Both projects hold a second chart; in the target a symbol on the first
    // chart shows it, which the source's layout lacks.
    const QString second = QStringLiteral("diagram chart2 OCH \"Second\" root sales\n");
    // The second chart is the same on both sides, so the symbol added below is the only
    // difference.
    ASSERT_TRUE(p.build(base() + second, base() + second));
    auto *chart =
        dynamic_cast<CDictVwObj *>(Projects::find(p.target.get(), QStringLiteral("Chart")));
    CDictObj *shown = Projects::find(p.target.get(), QStringLiteral("Second"));
    ASSERT_TRUE(chart && shown);
    const CDiagRelRect *model = nullptr;
    // Keeps the first rectangle symbol it meets; its type and place serve for the new symbol.
    for (CObj *element : chart->m_elements)
        model = model ? model : dynamic_cast<const CDiagRelRect *>(element);
    ASSERT_NE(model, nullptr);
    // The symbol gets its id from the target and its type, diagram and shown element before
    // AddToDoc puts it into the project.
    auto *link = new CDiagRelRect;
    link->setId(p.target->NewObjId());
    link->setType(model->type());
    link->m_pDiagram = chart;
    link->SetShownElement(shown);
    link->m_rect = model->m_rect;
    link->AddToDoc(p.target.get());
    sameDates(p);

    DiffEntryList entries = FindDifferences(p.params);
    DiffRunState state;
    EXPECT_EQ(DiffExecutor(p.params, state).run(pointers(entries), false, DiffRunState::CmdAll),
              DiffExecutor::Outcome::Finished)
        << p.bar.lines.join(QLatin1Char('\n')).toStdString();
    // Only the address is looked up: the run should have removed the symbol, so it must not be
    // dereferenced from here on.
    EXPECT_FALSE(p.target->ContainsObj(link));
    // Compares the pointer, not just the name, so a chart that was deleted and created again would
    // fail.
    EXPECT_EQ(Projects::find(p.target.get(), QStringLiteral("Second")), shown);
    sameDates(p);
    EXPECT_TRUE(FindDifferences(p.params).empty());
}

// The stop arrives after some changes have been made, so the target must return to its earlier
// state and not merely cease changing.
TEST(DiffExecutorTest, StopDiscardsEveryChangeOfTheRun)
{
    Projects p;
    ASSERT_TRUE(p.build(richSource(), base()));
    sameDates(p);
    const QStringList before = Projects::describe(p.target.get());
    DiffEntryList entries = FindDifferences(p.params);
    DiffRunState state;
    p.bar.stopAfter = 8;        // in the middle of the passes
    p.m_bar.setPollInterval(0); // events at every step, each counted
    DiffExecutor executor(p.params, state);
    EXPECT_EQ(executor.run(pointers(entries), false, DiffRunState::CmdAll),
              DiffExecutor::Outcome::Stopped);
    EXPECT_EQ(p.bar.lines.last(), QStringLiteral("The undo-function has discarded the changes!"));
    EXPECT_EQ(Projects::describe(p.target.get()), before);
    // Discarding leaves no undo step behind, so the user cannot undo a run whose changes are
    // already gone.
    EXPECT_FALSE(p.target->CanUndo());
}

} // namespace
