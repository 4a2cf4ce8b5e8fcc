// Deleting from the tree and the diagram editor of the running program: what
// the delete dialog says, deleting from the dictionary with one Undo, and a
// delete while a busy function works on the project.
#include "ComposedApp.h"

#include <CDlgDelete.h>
#include <CTreeVw.h>

#include <CDiagObj.h>
#include <CDiagRelRect.h>
#include <CDiagVw.h>
#include <CDiagRelCol.h>
#include <CDictVw.h>

#include <CDictObj.h>
#include <CDictRel.h>
#include <CProjDoc.h>

#include <CMainFrame.h>
#include <COutputBar.h>
#include <COutputBarDock.h>
#include <DlgItem.h>

#include <CommandId.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Returns the first match in the document's list, symbols included, or null. The document owns the
// result.
CObj *byName(CProjDoc *doc, const QString &name)
{
    for (const auto &obj : doc->GetObjList()) {
        if (obj->GetName() == name)
            return obj.get();
    }
    return nullptr;
}

// Lines are passed over by the cast and symbols that show nothing by the null check, so only
// rectangles can match.
CDiagRelRect *symbolOf(CDiagObj *diagram, const QString &name)
{
    for (CDiagRel *symbol : diagram->symbols()) {
        auto *rect = dynamic_cast<CDiagRelRect *>(symbol);
        if (rect && rect->GetShownElement() && rect->GetShownElement()->GetName() == name)
            return rect;
    }
    return nullptr;
}

// What readDialog found. The defaults remain when no delete dialog came up, so comparisons of text
// then fail.
struct Seen
{
    QString text;
    bool alsoDictOffered = false;
};

// Reads the dialog and answers it: with also, the box is checked and OK given.
ScriptedPrompt::DialogAnswer readDialog(Seen *seen, bool accept = false, bool also = false)
{
    // The lambda keeps the pointer, so seen must live until the command that opens the dialog
    // returns. Another dialog than CDlgDelete is rejected and leaves seen as it was.
    return [seen, accept, also](QDialog &dialog) {
        if (!qobject_cast<CDlgDelete *>(&dialog))
            return int(QDialog::Rejected);
        seen->text = GetDlgItemText(&dialog, CDlgDelete::IdText);
        QWidget *box = GetDlgItem(&dialog, CDlgDelete::IdAlsoDict);
        // isVisibleTo asks whether the box would show once the dialog does, so the answer does not
        // depend on the dialog being on screen.
        seen->alsoDictOffered = box && box->isVisibleTo(&dialog);
        if (also)
            static_cast<QAbstractButton *>(box)->setChecked(true);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
}

// Starts the whole program for each test and opens the demo project. A fatal failure in SetUp
// keeps the test body from running, so the tests can use m_doc and m_chart unchecked.
class DeleteDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_doc = m_app.openDemo();
        ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
        m_chart =
            dynamic_cast<CDiagObj *>(byName(m_doc, QStringLiteral("Organisation of DemoComp")));
        ASSERT_NE(m_chart, nullptr);
    }

    // Opens the chart by its tree item's context command, and returns null if the item is not
    // found or the command returns false.
    CDiagVw *openChart()
    {
        const QModelIndex item = m_app.treeItem(m_doc, m_chart);
        if (!item.isValid() || !m_app.contextCommand(m_doc, item, CTreeVw::CmdOpenDiagram))
            return nullptr;
        return qobject_cast<CDiagVw *>(CDictVw::viewOf(m_chart));
    }

    // Runs Delete on the chart's symbols of these objects; the dialog is read.
    Seen deleteOnChart(const QStringList &names)
    {
        Seen seen;
        CDiagVw *view = openChart();
        if (!view)
            return seen;
        // Cleared once here, because Select with 0 adds to the selection; with SelClearFirst in
        // the loop the last name alone would stay selected.
        view->Deselect(nullptr);
        for (const QString &name : names)
            view->Select(symbolOf(m_chart, name), 0);
        // The reader is left at its default of rejecting, so the question is seen and nothing
        // goes. The command's result is not checked here; a missing dialog shows up as an empty
        // text in the caller.
        m_app.prompt().dialogAnswers = {readDialog(&seen)};
        m_app.command(CommandId::EditClear);
        return seen;
    }

    ComposedApp m_app;
    CProjDoc *m_doc = nullptr;
    CDiagObj *m_chart = nullptr;
};

} // namespace

// The four questions share one project, which works because each is cancelled; the checks at the
// end confirm it.
TEST_F(DeleteDialogTest, TheQuestionNamesWhatGoes)
{
    // One object, from the tree.
    Seen object;
    CObj *shopSystem = byName(m_doc, QStringLiteral("Shop system"));
    // EditClear takes no target, so the lookup matters beyond its check: it leaves the object
    // current in the tree for the command.
    ASSERT_TRUE(m_app.treeItem(m_doc, shopSystem).isValid());
    m_app.prompt().dialogAnswers = {readDialog(&object)};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    EXPECT_EQ(object.text,
              "You are about to delete Shop system from the dictionary.\n\nAll the "
              "dictionary-relations between Shop system and other dictionary-objects will also be "
              "deleted. The deleted dictionary-objects and -relations will no longer appear on any "
              "diagram!");
    EXPECT_FALSE(object.alsoDictOffered);

    // One relation whose source roots a diagram, and of a hierarchy type.
    CDictRel *hierarchy = nullptr;
    // Keeps the last incoming relation of type 5: with types 5, 8, 5 the third is taken, and with
    // none hierarchy stays null.
    for (CDictRel *rel :
         static_cast<CDictObj *>(byName(m_doc, QStringLiteral("Sales")))->m_incoming)
        hierarchy = rel->typeId() == 5 ? rel : hierarchy;
    ASSERT_NE(hierarchy, nullptr);
    CTreeVw *tree = m_app.tree(m_doc);
    tree->SelectObjectInTree(hierarchy);
    // Confirms that the relation itself is the active item, since the delete acts on that and not
    // on the pointer held here.
    ASSERT_EQ(tree->GetActiveItemObject({}, true), hierarchy);
    Seen relation;
    m_app.prompt().dialogAnswers = {readDialog(&relation)};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    EXPECT_EQ(relation.text,
              "You are about to delete the relation between DemoComp and Sales.\n\nNote that the "
              "deleted dictionary-relations will no longer appear on any diagram!\nThis relation "
              "is Hierarchical! Deletion can have impact on activity- or communication-diagrams "
              "where this relation is connected to the root!");

    // The root's symbol on the generated organisation chart.
    const Seen root = deleteOnChart({QStringLiteral("DemoComp")});
    EXPECT_TRUE(root.text.startsWith(
        "You are about to delete DemoComp from the diagram.\nNote that this is the root of the "
        "diagram; it will be set to empty!\n\nChoose whether"))
        << qPrintable(root.text);
    EXPECT_TRUE(root.alsoDictOffered);

    // Several symbols.
    const Seen several = deleteOnChart({QStringLiteral("Sales"), QStringLiteral("Workshop")});
    EXPECT_EQ(several.text,
              "You are about to delete more than one object and/or relation from the project.\n\n"
              "Choose whether you want to delete the object(s) on a diagram from the dictionary "
              "as well. Note that the deleted dictionary-objects and -relations will no longer "
              "appear on any diagram!");
    EXPECT_TRUE(several.alsoDictOffered);

    // Nothing was deleted by the questions cancelled.
    EXPECT_TRUE(m_doc->ContainsObj(shopSystem));
    EXPECT_TRUE(m_doc->ContainsObj(hierarchy));
    EXPECT_EQ(m_chart->root(), byName(m_doc, QStringLiteral("DemoComp")));
}

TEST_F(DeleteDialogTest, AlsoFromTheDictionaryTakesTheObjectEverywhereAndOneUndoBringsAllBack)
{
    auto *mechanic = static_cast<CDictObj *>(byName(m_doc, QStringLiteral("Mechanic")));
    ASSERT_NE(mechanic, nullptr);
    // Counted before the delete to bound what must go: with 3 relations the list has to shrink by
    // at least 1 + 3 + 2 = 6. It may shrink by more, and after Undo the count has to be exactly
    // this again.
    const size_t objects = m_doc->GetObjList().size();
    const size_t symbols = m_chart->symbols().size();
    const size_t relations = mechanic->m_outgoing.size() + mechanic->m_incoming.size();
    ASSERT_GE(relations, 2u);

    CDiagVw *view = openChart();
    ASSERT_NE(view, nullptr);
    view->Select(symbolOf(m_chart, QStringLiteral("Mechanic")), CDiagVw::SelClearFirst);
    Seen seen;
    m_app.prompt().dialogAnswers = {readDialog(&seen, true, true)};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    EXPECT_FALSE(m_doc->ContainsObj(mechanic));
    EXPECT_EQ(symbolOf(m_chart, QStringLiteral("Mechanic")), nullptr);
    // The object, its relations, its symbol and the line of its relation.
    EXPECT_LE(m_doc->GetObjList().size(), objects - 1 - relations - 2);
    EXPECT_TRUE(view->selection().empty());

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // Asked with the pointer from before the delete, so Undo has to put the same object back and
    // not a new one of that name.
    EXPECT_TRUE(m_doc->ContainsObj(mechanic));
    EXPECT_EQ(m_doc->GetObjList().size(), objects);
    EXPECT_EQ(m_chart->symbols().size(), symbols);
    EXPECT_EQ(mechanic->m_outgoing.size() + mechanic->m_incoming.size(), relations);
}

TEST_F(DeleteDialogTest, DeletingTheRootSymbolOfAGeneratedDiagramEmptiesTheRoot)
{
    CDiagVw *view = openChart();
    ASSERT_NE(view, nullptr);
    view->Select(symbolOf(m_chart, QStringLiteral("DemoComp")), CDiagVw::SelClearFirst);
    Seen seen;
    // also stays false, so the delete is confined to the chart: the object must remain in the
    // dictionary while root() becomes null.
    m_app.prompt().dialogAnswers = {readDialog(&seen, true)};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    EXPECT_EQ(m_chart->root(), nullptr);
    EXPECT_TRUE(m_doc->ContainsObj(byName(m_doc, QStringLiteral("DemoComp"))));
}

TEST_F(DeleteDialogTest, ADeleteWhileAFunctionIsBusyDeletesNothingAndSaysSo)
{
    CObj *shopSystem = byName(m_doc, QStringLiteral("Shop system"));
    ASSERT_TRUE(m_app.treeItem(m_doc, shopSystem).isValid());
    BusyOptions options;
    options.document = m_doc;
    COutputBar *bar = BeginBusyFunction(QStringLiteral("Export"), options);
    ASSERT_NE(bar, nullptr);
    const size_t objects = m_doc->GetObjList().size();
    // Cleared after the function has begun, so that no earlier message can pass for the refusal.
    m_app.prompt().boxes.clear();
    m_app.command(CommandId::EditClear);
    bar->EndBusy();
    // dialogsRun is not cleared above: the refusal must come before the delete question is asked.
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());
    EXPECT_EQ(m_doc->GetObjList().size(), objects);
    EXPECT_TRUE(m_app.prompt().boxTexts().contains("Nothing has been deleted"))
        << qPrintable(m_app.prompt().boxTexts());
}

TEST_F(DeleteDialogTest, TheDeleteLogNamesEveryObjectTheDeleteTook)
{
    CObj *mechanic = byName(m_doc, QStringLiteral("Mechanic"));
    ASSERT_TRUE(m_app.treeItem(m_doc, mechanic).isValid());
    // readDialog does not touch the log box, so this test answers by itself: it checks the box and
    // accepts.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, CDlgDelete::IdShowLog))
            ->setChecked(true);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    ASSERT_FALSE(m_doc->ContainsObj(mechanic));
    const QStringList lines = m_app.frame()->outputBarDock()->pane()->toPlainText().split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fatal, because first() and last() need a list that is not empty.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), "Log of Delete-actions is started!");
    EXPECT_EQ(lines.last(), "Log of Delete-actions is finished!");
    // The object, and what went with it (its relations, its symbol).
    EXPECT_TRUE(lines.contains(QStringLiteral("Deleted Mechanic"))) << qPrintable(lines.join('\n'));
    // The anchor keeps lines that merely contain the word out of the count. Three means the object
    // itself and at least two things that went with it.
    EXPECT_GE(lines.filter(QRegularExpression(QStringLiteral("^Deleted "))).size(), 3);
}

TEST_F(DeleteDialogTest, DeletingADiagramClosesItsWindowAndUndoBringsItBack)
{
    ASSERT_NE(openChart(), nullptr);
    const size_t symbols = m_chart->symbols().size();
    // openChart left the diagram active, where EditClear would delete symbols; going to the tree
    // item makes the diagram itself the target.
    ASSERT_TRUE(m_app.treeItem(m_doc, m_chart).isValid());
    Seen seen;
    m_app.prompt().dialogAnswers = {readDialog(&seen, true)};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    EXPECT_EQ(seen.text, "You are about to delete Organisation of DemoComp from the dictionary.");
    // The window may close by way of posted events, so these are run before asking for the view.
    ComposedApp::processEvents();
    EXPECT_EQ(CDictVw::viewOf(m_chart), nullptr);
    EXPECT_FALSE(m_doc->ContainsObj(m_chart));
    // The objects it showed stay.
    EXPECT_NE(byName(m_doc, QStringLiteral("Sales")), nullptr);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(m_doc->ContainsObj(m_chart));
    EXPECT_EQ(m_chart->symbols().size(), symbols);
}

TEST_F(DeleteDialogTest, TheDeleteLogNamesTheRowsAndColumnsOfMatricesThatWentWithAnObject)
{
    // An object that stands on a matrix as a row or a column.
    const CDiagRelCol *header = nullptr;
    // Takes the first header that has both an element and a matrix, since both names are needed
    // below. Resetting header to null keeps one that failed the test from being left over when the
    // list ends.
    for (const auto &obj : m_doc->GetObjList()) {
        header = dynamic_cast<const CDiagRelCol *>(obj.get());
        if (header && header->GetShownElement() && header->GetHoldingView())
            break;
        header = nullptr;
    }
    ASSERT_NE(header, nullptr);
    CObj *object = header->GetShownElement();
    // Built before the delete, while the header and its matrix can still be asked for their names.
    // A column on matrix M showing X gives: Deleted Column on matrix 'M' of Object 'X'.
    const QString expected = (header->m_isColumn ? QStringLiteral("Deleted Column on matrix '")
                                                 : QStringLiteral("Deleted Row on matrix '"))
                             + header->GetHoldingView()->GetDisplayName(0)
                             + QStringLiteral("' of Object '") + object->GetDisplayName(0)
                             + QLatin1Char('\'');
    ASSERT_TRUE(m_app.treeItem(m_doc, object).isValid());
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, CDlgDelete::IdShowLog))
            ->setChecked(true);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    ASSERT_FALSE(m_doc->ContainsObj(object));
    const QStringList lines = m_app.frame()->outputBarDock()->pane()->toPlainText().split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(expected)) << qPrintable(expected) << "\n"
                                          << qPrintable(lines.join('\n'));
    // No line names nothing.
    EXPECT_FALSE(lines.contains(QStringLiteral("Deleted "))) << qPrintable(lines.join('\n'));
}
