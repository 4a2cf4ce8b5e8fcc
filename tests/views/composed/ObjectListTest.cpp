// The object list and its selection criteria in the running program: the
// "Find" and "List" commands with the criteria dialog answered, the
// columns and their shared sort, and the group action with its undo.
#include "ComposedApp.h"
#include "ObjectListSupport.h"

#include <CDlgGroupAction.h>
#include <CDlgSelCriteria.h>
#include <CListVw.h>
#include <CNewDiagWiz1.h>
#include <CPropSht3.h>

#include <CMainFrame.h>
#include <COutputBar.h>
#include <COutputBarDock.h>

#include <CDictObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <DlgItem.h>

#include <ChildFrame.h>

#include <CommandId.h>
#include <CommandRouter.h>
#include <MenuBuilder.h>
#include <Variant.h>

#include <AtrTypeLookup.h>
#include <CAtrType.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeView>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The type id that addPositions gives to FindObjTypeById, and that typeId() must return for each
// row in the advanced-mode test.
constexpr int PositionType = 1;

// GoogleTest builds a new fixture for each test, so each one starts its own application with the
// demo project freshly opened. The demo brings objects of its own, which is why the tests search
// by name patterns of the objects they add, or check with contains() instead of comparing whole
// lists.
class ObjectListTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use m_doc without
    // checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_doc = m_app.openDemo();
        ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    }

    // New positions with these names, in one step.
    std::vector<CDictObj *> addPositions(const QStringList &names, CProjDoc *doc = nullptr)
    {
        doc = doc ? doc : m_doc;
        // Same order as names, so made[0] is the object called names[0]. The pointers are for
        // looking at; no test deletes through them.
        std::vector<CDictObj *> made;
        // The number that BeginUndoTrx returns must go back to EndUndoTrx. With the pair around
        // the whole loop, the undo count grows by one step, however many names there are.
        const int32_t trx = doc->BeginUndoTrx();
        for (const QString &name : names)
            made.push_back(new CDictObj(doc, FindObjTypeById(PositionType), name));
        doc->EndUndoTrx(trx);
        return made;
    }

    // "Find" with the criteria; the project's list view.
    CListVw *find(const ListCriteria &criteria, CProjDoc *doc = nullptr)
    {
        return ListObjects(m_app, doc ? doc : m_doc, criteria);
    }

    // The names from the top row down, so the result shows the sort order as well as the content.
    // Equal names stay in it once per row.
    static QStringList names(CListVw *list)
    {
        QStringList shown;
        for (int row = 0; row < list->GetItemCount(); ++row)
            shown.append(list->itemText(list->GetItemData(row), CListVw::ColName));
        return shown;
    }

    // Sends a real mouse click, so the view's own handling of header clicks changes the sort. The
    // viewport position allows for a scrolled header, and the middle of the section stays clear of
    // its edges, where a press would begin a resize.
    static void clickHeader(CListVw *list, int column)
    {
        QHeaderView *header = list->listWidget()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // The list's context menu as a right click shows it (updated), or null.
    std::unique_ptr<QMenu> contextMenu(CListVw *list)
    {
        // The menu is never popped up, so aboutToShow is emitted by hand; the slots connected to
        // it bring the entries up to date, and without it a test could read stale enabled states.
        // The caller owns the menu.
        std::unique_ptr<QMenu> menu(
            list->createContextMenu(m_app.frame()->menuBuilder(), m_app.frame()));
        if (menu)
            Q_EMIT menu->aboutToShow();
        return menu;
    }

    // A click on the context menu's entry; false when it is missing or disabled.
    bool contextCommand(CListVw *list, int id)
    {
        std::unique_ptr<QMenu> menu = contextMenu(list);
        QAction *action = menu ? MenuBuilder::findCommandAction(menu->actions(), id) : nullptr;
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        // Lets what the command has queued run before the caller looks at the outcome.
        ComposedApp::processEvents();
        return true;
    }

    // Reads the whole pane, not just what the last command wrote, and drops empty lines. A check
    // that some text is absent therefore covers all that the pane still holds.
    QStringList barLines() const
    {
        return m_app.frame()->outputBarDock()->pane()->toPlainText().split(QLatin1Char('\n'),
                                                                           Qt::SkipEmptyParts);
    }

    ComposedApp m_app;
    CProjDoc *m_doc = nullptr;
};

} // namespace

// Both objects are made once and each case searches anew. Only the presence of the one named
// object is checked, since a pattern such as "*" lists the demo's objects too.
TEST_F(ObjectListTest, SearchTextsMatchAsTheTableSays)
{
    addPositions({QStringLiteral("ABAB"), QStringLiteral("ABC")});
    struct Case
    {
        const char *text;
        bool matchCase;
        const char *name;
        bool listed;
    };
    // A star stands for any run of characters, and without one the text must equal the whole name:
    // "ABA" does not list "ABAB". For "*AB" on "ABAB" the first "AB" ends after two of four
    // characters, so the match has to go on to the second one, which ends the name.
    const Case cases[] = {
        {"AB*", false, "ABAB", true}, {"*BA*", false, "ABAB", true},
        {"*AB", false, "ABAB", true}, // a real suffix, not the first occurrence
        {"*AB", false, "ABC", false}, {"abc", false, "ABC", true},
        {"abc", true, "ABC", false},  {"ABA", false, "ABAB", false},
        {"*", false, "ABAB", true},
    };
    for (const Case &c : cases) {
        CListVw *list = find({QString::fromLatin1(c.text), c.matchCase});
        ASSERT_NE(list, nullptr) << c.text;
        EXPECT_EQ(names(list).contains(QString::fromLatin1(c.name)), c.listed)
            << c.text << (c.matchCase ? " (match case) " : " ") << c.name;
    }
}

// Refresh selects again by the same criteria, so that objects made since
// show; New selection asks for other criteria and lists by them.
TEST_F(ObjectListTest, RefreshFindsAgainByTheSameCriteriaAndNewSelectionAsksAnew)
{
    addPositions({QStringLiteral("Kalv one")});
    CListVw *list = find({QStringLiteral("Kalv*"), false});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Kalv one")});

    // One new object fits the pattern and one does not. If Refresh dropped the criteria, "Zzqx"
    // would show up; if it did not search again, "Kalv two" would be missing.
    addPositions({QStringLiteral("Kalv two"), QStringLiteral("Zzqx")});
    ASSERT_TRUE(m_app.toolBarCommand(CListVw::CmdRefresh));
    QStringList shown = names(list);
    // Sorted here because the row order after a refresh is not what this test is about.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Kalv one"), QStringLiteral("Kalv two")}));

    // The answer has to be queued before the command runs, because the dialog is answered while
    // the command is still executing. An empty queue afterwards proves that the dialog came up.
    m_app.prompt().dialogAnswers = {AnswerListCriteria({QStringLiteral("Zzq*"), false})};
    ASSERT_TRUE(m_app.toolBarCommand(CListVw::CmdNewSelection));
    EXPECT_TRUE(m_app.prompt().dialogAnswers.isEmpty()) << "the criteria were not asked";
    // New selection fills the view that is already there: the project's list view is still the
    // same object.
    EXPECT_EQ(CListVw::listViewOf(m_doc), list);
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Zzqx")});
}

// The search text fits no object, so the negative search by itself would list everything. What is
// left out must then be due to the chosen type or the bound, and equal counts for "0" and an empty
// bound show that zero does not narrow the list.
TEST_F(ObjectListTest, AdvancedModeListsOnlyChosenTypesAndANumericBoundOfZeroIsNone)
{
    CListVw *list = find({QStringLiteral("nothing like this"), false, true,
                          QStringLiteral("Positions"), QStringLiteral("0")});
    ASSERT_NE(list, nullptr);
    // Negative search lists what does not match, but never an unchosen type.
    ASSERT_GT(list->GetItemCount(), 0);
    for (int row = 0; row < list->GetItemCount(); ++row)
        EXPECT_EQ(list->GetItemData(row)->typeId(), PositionType);
    const int positions = list->GetItemCount();
    // An empty bound lists the same.
    list = find(
        {QStringLiteral("nothing like this"), false, true, QStringLiteral("Positions"), QString()});
    EXPECT_EQ(list->GetItemCount(), positions);
    EXPECT_EQ(names(list).size(), positions);
}

TEST_F(ObjectListTest, ColumnsAndTheSortAllListsShare)
{
    CListVw *list = find({});
    ASSERT_NE(list, nullptr);
    QStringList headers;
    for (int i = 0; i < list->rowsModel()->columnCount(); ++i)
        headers.append(
            list->rowsModel()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_EQ(headers, (QStringList{"Name", "Type", "Ext IdNum", "Ext IdStr", "Group",
                                    "Last modification", "Creation"}));
    EXPECT_TRUE(list->parentWidget() && list->window());

    // The first click on "Name" of a new view turns the shared ascending
    // order around.
    clickHeader(list, CListVw::ColName);
    EXPECT_EQ(CListVw::sortColumn(), CListVw::ColName);
    EXPECT_FALSE(CListVw::sortAscending());
    QStringList shown = names(list);
    QStringList expected = shown;
    // Compares the way the list is expected to sort, without regard to case and in descending
    // order. The result is kept for the checks further down.
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return a.toCaseFolded() > b.toCaseFolded();
    });
    EXPECT_EQ(shown, expected);

    // On "Type" the first click sorts ascending.
    clickHeader(list, CListVw::ColType);
    EXPECT_EQ(CListVw::sortColumn(), CListVw::ColType);
    EXPECT_TRUE(CListVw::sortAscending());

    // A second project's list: a new view starts the shared state again at
    // "Name" ascending, and its clicks sort the first list at its next refresh.
    CProjDoc *second = m_app.newProject(QStringLiteral("Second"));
    ASSERT_NE(second, nullptr);
    addPositions({QStringLiteral("b"), QStringLiteral("a")}, second);
    CListVw *other = find({}, second);
    ASSERT_NE(other, nullptr);
    // Keeps just the names "a" and "b", so that other objects in the new project cannot disturb
    // the comparison.
    const auto ab = [](CListVw *view) {
        return names(view).filter(QRegularExpression(QStringLiteral("^[ab]$")));
    };
    EXPECT_EQ(ab(other), (QStringList{"a", "b"}));
    clickHeader(other, CListVw::ColName);
    EXPECT_EQ(ab(other), (QStringList{"b", "a"}));
    // This list was last sorted by "Type". The click in the other list left the shared state at
    // "Name" descending, and FillList takes that up, so the rows come back in the order of
    // expected.
    list->FillList();
    EXPECT_EQ(names(list), expected);
    clickHeader(other, CListVw::ColName);
    list->FillList();
    // The second click on "Name" in the other list turned the shared order to ascending, which is
    // the earlier order read backwards.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(names(list), expected);
}

// The list opens wide enough for its columns, and no header or date is cut.
TEST_F(ObjectListTest, TheListOpensWideAndCutsNoHeaderOrDate)
{
    CListVw *list = find({});
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), 0);
    QTreeView *rows = list->listWidget();
    QHeaderView *header = rows->header();
    for (int column = 0; column < list->rowsModel()->columnCount(); ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << qPrintable(
            list->rowsModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    // The date's text must fit with more than 6 pixels to spare: a text 100 pixels wide needs a
    // column of at least 107. The first row stands for the whole column.
    for (int column : {int(CListVw::ColModified), int(CListVw::ColCreated)}) {
        const QString date = list->itemText(list->GetItemData(0), column);
        ASSERT_FALSE(date.isEmpty());
        EXPECT_GT(header->sectionSize(column), rows->fontMetrics().horizontalAdvance(date) + 6)
            << qPrintable(date);
    }

    // The window shows every column, as far as the main window's room allows,
    // and more than a few rows.
    ChildFrame *frame = list->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    const QRect room = frame->mdiArea()->viewport()->rect();
    // The smaller of the two widths is what can be asked for: with columns of 900 pixels in a room
    // of 700, the frame needs 700. It must also lie wholly inside that room, so it cannot gain
    // width by sticking out.
    EXPECT_GE(frame->width(), std::min(header->length(), room.width())) << frame->width();
    EXPECT_GE(frame->height(), room.height() / 2) << frame->height() << " of " << room.height();
    EXPECT_TRUE(room.contains(frame->geometry()));
}

TEST_F(ObjectListTest, GroupActionSetsThirtyObjectsInOneUndoStep)
{
    QStringList made;
    // Numbers are padded to two digits, "Grp 01" to "Grp 30". Thirty objects are enough for one
    // progress line, at 25, and for a total that differs from it.
    for (int i = 1; i <= 30; ++i)
        made.append(QStringLiteral("Grp %1").arg(i, 2, 10, QLatin1Char('0')));
    const std::vector<CDictObj *> objects = addPositions(made);
    CListVw *list = find({QStringLiteral("Grp*")});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 30);
    m_app.prompt().dialogAnswers = {AnswerSetSelectedInList()};
    // Taken after addPositions, whose own step must not count. The action may then add exactly one
    // step for all thirty objects, and a single Undo has to clear the flag in each of them.
    const size_t undoBefore = m_doc->undoTrxCount();
    ASSERT_TRUE(m_app.command(CListVw::CmdGroupAction));
    // Bit 0 of m_dictFlags is what setting 'Selected' changes.
    for (CDictObj *obj : objects)
        EXPECT_EQ(obj->m_dictFlags & 1u, 1u);
    const QStringList lines = barLines();
    EXPECT_EQ(lines.filter(QStringLiteral("Current number of updated objects")),
              (QStringList{"Current number of updated objects: 25"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total: 30 objects updated!")))
        << qPrintable(lines.join('\n'));
    EXPECT_EQ(m_doc->undoTrxCount(), undoBefore + 1);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    for (CDictObj *obj : objects)
        EXPECT_EQ(obj->m_dictFlags & 1u, 0u);
}

TEST_F(ObjectListTest, DeleteCopyAndPasteWorkOnTheSelectedRows)
{
    const std::vector<CDictObj *> made = addPositions({QStringLiteral("Row one")});
    CListVw *list = find({QStringLiteral("Row*")});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    list->SelectObject(made[0]);

    // Copy holds the row's object; Paste makes a copy of it, in one step.
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    ASSERT_TRUE(m_app.isEnabled(CommandId::EditPaste));
    ASSERT_TRUE(m_app.command(CommandId::EditPaste));
    // The copy appears without a refresh, and it keeps the name of its original, so the two rows
    // can be told apart by their object pointers but not by their text.
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(names(list), (QStringList{"Row one", "Row one"}));

    // Another open project's list takes what this one holds, as a copy.
    CProjDoc *second = m_app.newProject(QStringLiteral("Other"));
    ASSERT_NE(second, nullptr);
    // Opening a list in the second project comes first, so that the question about Paste is put to
    // that list and not to the one that was copied from.
    ASSERT_NE(find({}, second), nullptr);
    EXPECT_TRUE(m_app.isEnabled(CommandId::EditPaste));

    // The Delete key on the row asks, deletes, and Undo brings it back.
    list = find({QStringLiteral("Row*")});
    ASSERT_NE(list, nullptr);
    // Two rows now have the same name; selecting by pointer makes sure that the original is
    // deleted and the copy stays.
    list->SelectObject(made[0]);
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    // The key goes to the list widget itself instead of through command(), so the handling of the
    // key is tested too. The answer to the question must already be queued.
    QTest::keyClick(list->listWidget(), Qt::Key_Delete);
    EXPECT_FALSE(m_doc->ContainsObj(made[0]));
    EXPECT_EQ(list->GetItemCount(), 1);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // The same pointer is found in the project again, so Undo puts back the deleted object itself
    // and not a new one like it.
    EXPECT_TRUE(m_doc->ContainsObj(made[0]));
    EXPECT_EQ(list->GetItemCount(), 2);
}

// A stopped action must leave nothing behind: no flag on any object, no undo step and no total in
// the output bar, just the line about the cancellation.
TEST_F(ObjectListTest, StoppingTheGroupActionUndoesWhatItDidAndSaysSo)
{
    const std::vector<CDictObj *> objects = addPositions(
        {QStringLiteral("Stop 1"), QStringLiteral("Stop 2"), QStringLiteral("Stop 3")});
    CListVw *list = find({QStringLiteral("Stop*")});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    // Accepts the dialog as it opens, without touching a field. The test relies on these initial
    // settings setting bit 0, since the timer below waits for that bit.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        return qobject_cast<CDlgGroupAction *>(&dialog) ? int(QDialog::Accepted)
                                                        : int(QDialog::Rejected);
    }};
    // The user's Stop arrives after the first object was updated: the action
    // lets events through between two objects.
    COutputBar &bar = m_app.frame()->outputBar();
    bar.setPollInterval(0); // events at every object
    int stops = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Waits until the action can be stopped and the first object has its flag. A Stop before
        // that would leave nothing to take back, and the checks below would prove nothing.
        if (bar.canStop() && (objects[0]->m_dictFlags & 1u)) {
            bar.OnStopExecution();
            ++stops;
        }
    });
    timer.start();
    const size_t undoBefore = m_doc->undoTrxCount();
    ASSERT_TRUE(m_app.command(CListVw::CmdGroupAction));
    timer.stop();
    // Zero would mean that the action ran to its end without letting the timer in, so the checks
    // that follow would not be about a stopped action.
    ASSERT_EQ(stops, 1);
    for (CDictObj *obj : objects)
        EXPECT_EQ(obj->m_dictFlags & 1u, 0u);
    EXPECT_EQ(m_doc->undoTrxCount(), undoBefore);
    const QStringList lines = barLines();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("The processing is cancelled by a request of the user!")))
        << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.filter(QStringLiteral("Total:")).isEmpty());
}

TEST_F(ObjectListTest, NewDiagramProposesTheOneSelectedUnitOrActivityAsRoot)
{
    const std::vector<CDictObj *> position = addPositions({QStringLiteral("Lone position")});
    const int32_t trx = m_doc->BeginUndoTrx();
    auto *unit = new CDictObj(m_doc, FindObjTypeById(3), QStringLiteral("Lone unit"));
    auto *activity = new CDictObj(m_doc, FindObjTypeById(2), QStringLiteral("Lone activity"));
    m_doc->EndUndoTrx(trx);
    CListVw *list = find({QStringLiteral("Lone*")});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);

    // What the wizard was given: its first page's root, then Cancel.
    CDictObj *proposed = nullptr;
    int wizards = 0;
    // Notes the root that the wizard was opened with and then cancels, so no diagram is made and
    // each case starts from the same project. Any other dialog is rejected without being counted.
    const auto answer = [&](QDialog &dialog) {
        if (auto *wizard = qobject_cast<CPropSht3 *>(&dialog)) {
            ++wizards;
            proposed = wizard->first()->root();
        }
        return int(QDialog::Rejected);
    };
    struct Case
    {
        // The rows to select together, and the root the wizard must then propose; null means that
        // it proposes none.
        std::vector<CObj *> rows;
        CDictObj *root;
    };
    const Case cases[] = {
        {{unit}, unit},
        {{activity}, activity},
        {{position[0]}, nullptr},    // not a type a diagram is rooted at here
        {{unit, activity}, nullptr}, // more than one row
    };
    for (const Case &c : cases) {
        list->listWidget()->clearSelection();
        for (CObj *obj : c.rows) {
            // Select without clearing adds to the selection, so the second object of a case joins
            // the first. That is why the selection is emptied before each case.
            const QModelIndex index = list->rowsModel()->index(list->rowsModel()->rowOf(obj), 0);
            list->listWidget()->selectionModel()->select(index, QItemSelectionModel::Select
                                                                    | QItemSelectionModel::Rows);
        }
        // A value that no case expects. A null found afterwards must therefore come from the
        // wizard and cannot be left over from the case before.
        proposed = position[0];
        const int before = wizards;
        m_app.prompt().dialogAnswers = {answer};
        ASSERT_TRUE(m_app.command(CListVw::CmdNewDiagram)) << c.rows.size();
        EXPECT_EQ(wizards, before + 1);
        EXPECT_EQ(proposed, c.root) << qPrintable(c.rows.front()->GetDisplayName(3));
    }

    // The context menu of one unit offers it too (a diagram type has units
    // as roots), under "Open Diagram...".
    list->SelectObject(unit);
    std::unique_ptr<QMenu> menu = contextMenu(list);
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    QAction *open = MenuBuilder::findCommandAction(actions, CListVw::CmdOpenDiagram);
    QAction *create = MenuBuilder::findCommandAction(actions, CListVw::CmdNewDiagram);
    ASSERT_TRUE(open && create);
    EXPECT_EQ(actions.indexOf(create), actions.indexOf(open) + 1);
    EXPECT_TRUE(create->isEnabled());
    EXPECT_EQ(MenuBuilder::findCommandAction(actions, CListVw::CmdOpenSite), nullptr);
    m_app.prompt().dialogAnswers = {answer};
    ASSERT_TRUE(contextCommand(list, CListVw::CmdNewDiagram));
    EXPECT_EQ(proposed, unit);
    // A read-only project makes no diagram from the list.
    m_doc->setReadOnly(true);
    // The unit is still selected and the command was enabled for it just before, so the read-only
    // state alone turns it off.
    EXPECT_FALSE(m_app.isEnabled(CListVw::CmdNewDiagram));
    m_doc->setReadOnly(false);
}

TEST_F(ObjectListTest, OpenSiteViewOpensTheOneSelectedSitesBrowser)
{
    // A real directory on disk, whose path becomes the site object's attribute value. It is
    // removed when the test ends.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    CObjType *siteType = FindObjTypeById(142);
    ASSERT_NE(siteType, nullptr);
    const int32_t trx = m_doc->BeginUndoTrx();
    auto *site = new CDictObj(m_doc, siteType, QStringLiteral("Intranet"));
    site->SetAtrValue(CObj::SetNoUndo, m_doc, FindAtrTypeById(1106, siteType),
                      Variant::fromString(root.path()));
    // addPositions begins and ends its own transaction inside the one that is still open here, so
    // the two pairs are nested and must close in reverse order.
    const std::vector<CDictObj *> position = addPositions({QStringLiteral("Intranet editor")});
    m_doc->EndUndoTrx(trx);
    CListVw *list = find({QStringLiteral("Intranet*")});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);

    const auto siteViews = [this] {
        int count = 0;
        for (View *view : m_doc->views())
            count += QByteArray(view->metaObject()->className()) == "CSiteDirView";
        return count;
    };
    // This object is found by the same search but is not a site, so the command must be disabled
    // and its entry absent from the menu, not merely greyed.
    list->SelectObject(position[0]);
    EXPECT_FALSE(m_app.isEnabled(CListVw::CmdOpenSite));
    std::unique_ptr<QMenu> menu = contextMenu(list);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuBuilder::findCommandAction(menu->actions(), CListVw::CmdOpenSite), nullptr);

    // A site's menu has "Open Site" at the top.
    list->SelectObject(site);
    menu = contextMenu(list);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(CommandRouter::commandIdOf(menu->actions().first()), int(CListVw::CmdOpenSite))
        << qPrintable(menu->actions().first()->text());
    // No such view may exist yet; the one counted after the command is then the one it opened.
    ASSERT_EQ(siteViews(), 0);
    ASSERT_TRUE(contextCommand(list, CListVw::CmdOpenSite))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(siteViews(), 1);
}
