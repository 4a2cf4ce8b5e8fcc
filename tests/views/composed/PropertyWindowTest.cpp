// The property window as a user reaches it: opened from the tree's context
// menu, following the tree's selection, pinned from its tool bar, and edited
// with real keys and clicks in its form and attribute grid.
#include "ComposedApp.h"

#include <CDictEdit.h>
#include <AtrKeyFilter.h>
#include <CListCtrlEx.h>
#include <CPropDlg.h>
#include <CPropFrm.h>
#include <CPropPage.h>
#include <CPropPageAtt.h>
#include <CPropPageBool.h>
#include <CListBoxNot.h>
#include <CPropPageRel.h>
#include <CPropVw2.h>
#include <CScrButton.h>
#include <CScrEdit.h>
#include <CTreeVw.h>

#include <AtrHooks.h>
#include <CAtrType.h>
#include <CAtrTypeVal.h>
#include <CObj.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CDictVwObjType.h>
#include <CObjType.h>
#include <TypeDictionary.h>
#include <CProjDoc.h>

#include <VarConv.h>

#include <ChildFrame.h>
#include <CommandId.h>
#include <CMainFrame.h>

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
// The tests reach rows and values by these numbers and not by captions: OrgUnit is compared with
// typeId(), the Atr constants go to findAtr, listRowOf and GetAtrValueText. A renamed or reordered
// row therefore breaks nothing here, but the demo project must contain these ids.
constexpr int OrgUnit = 3;
constexpr int32_t AtrName = 1001;
constexpr int32_t AtrRemark = 119;
constexpr int32_t AtrUnitOrder = 1101;
constexpr int32_t AtrDocFolder = 1053;
constexpr int32_t AtrFlags = 1018;

// GoogleTest builds a new fixture per test, so m_app and the project it opens start afresh, and
// undo counts are compared with a baseline taken inside the test. The usual path is
// openProperties, clickValue, then lineEditor or pickerOf for the editor, keys or a mouse click on
// it, processEvents to let queued work run, and valueOf to read the model back. m_demo is borrowed
// from m_app and is not deleted here.
class PropertyWindowTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, which is why the tests use m_demo
    // without checking it. The message boxes gathered so far are printed with the failure, since a
    // failed start would otherwise leave no trace.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
    }

    // The result is a snapshot in list order, holding borrowed pointers. After a delete or an undo
    // takes an object away, its pointer may be compared but not dereferenced. The vector is empty
    // when no object has the type, so callers of front() rely on the demo project having one.
    std::vector<CObj *> objectsOf(int typeId) const
    {
        std::vector<CObj *> found;
        for (const auto &obj : m_demo->GetObjList()) {
            if (obj->typeId() == typeId)
                found.push_back(obj.get());
        }
        return found;
    }
    // The comparison is exact and case-sensitive, and the first match in list order wins. Null
    // doubles as the proof that an object is gone after a delete or an undo.
    CObj *findNamed(const QString &name) const
    {
        for (const auto &obj : m_demo->GetObjList()) {
            if (obj->GetName() == name)
                return obj.get();
        }
        return nullptr;
    }

    // Selects the object's item in the tree, as a click on it does.
    void selectInTree(CObj *obj)
    {
        const QModelIndex item = m_app.treeItem(m_demo, obj);
        // ASSERT_* returns from the function it stands in, so it needs a void helper. It leaves
        // just this helper: the calling test goes on and fails at its next check.
        ASSERT_TRUE(item.isValid());
        m_app.tree(m_demo)->treeView()->setCurrentIndex(item);
        ComposedApp::processEvents();
    }

    // "&Properties" on the object's tree item opens the window on it.
    CPropVw2 *openProperties(CObj *obj)
    {
        const QModelIndex item = m_app.treeItem(m_demo, obj);
        // A missing tree item and a refused command both end in null, and so does the cast below
        // when there is no property view. One ASSERT_NE in the caller covers these cases.
        if (!item.isValid() || !m_app.contextCommand(m_demo, item, CTreeVw::CmdProperties))
            return nullptr;
        ComposedApp::processEvents();
        return qobject_cast<CPropVw2 *>(m_demo->propertyView());
    }

    // A click on the value cell of the attribute's row, as the user opens its editor.
    static void clickValue(CListCtrlEx *grid, int32_t atrId)
    {
        const int row = grid->listRowOf(atrId);
        // A negative row means that the grid does not show the attribute. The failure prints the
        // attribute id, as the helper is shared by many tests.
        ASSERT_GE(row, 0) << atrId;
        grid->window()->activateWindow();
        // visualRect answers in viewport coordinates, so the click has to go to grid->viewport().
        // Sent to the grid itself, the same point would be off by the header and the frame.
        const QRect cell = grid->visualRect(grid->indexFromItem(grid->topLevelItem(row), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ComposedApp::processEvents();
    }

    // Null stands for no open editor as well as for an editor of another class, because
    // qobject_cast passes null through. Call clickValue first; this helper opens nothing itself.
    static CScrEdit *lineEditor(CListCtrlEx *grid)
    {
        return qobject_cast<CScrEdit *>(grid->editor());
    }

    // The "..." button a click on the attribute's value puts over its cell;
    // null when the row gets another editor.
    static CScrButton *pickerOf(CListCtrlEx *grid, int32_t atrId)
    {
        // The click is part of the helper, so it also ends an edit that was open in another cell.
        // The caller must not click the cell first.
        clickValue(grid, atrId);
        auto *button = qobject_cast<CScrButton *>(grid->editor());
        // The class alone does not settle it: a CScrButton with another caption also counts as no
        // picker.
        return button && button->text() == QLatin1String("...") ? button : nullptr;
    }

    // Reads the model and not the grid, so a test can tell a stored value from one that is merely
    // typed or displayed.
    static QString valueOf(const CObj *obj, int32_t atrId) { return obj->GetAtrValueText(atrId); }

    ComposedApp m_app;
    CProjDoc *m_demo = nullptr;
};
} // namespace

// AtrCharAllowed needs just a data type and a character, so this test runs without the fixture and
// starts no application.
TEST(AtrKeyFilterTable, CharactersByDataType)
{
    struct Case
    {
        int dataType;
        char c;
        bool allowed;
    };
    // The table pairs accepted and refused characters per type: a number takes '-' but not 'a', a
    // date takes '.' and '/' but not 'x'. A boolean refuses '1' yet lets backspace through, so the
    // filter must not treat control characters like typed text.
    const Case cases[] = {
        {CAtrType::DtString, 'x', true},    {CAtrType::DtNumber, 'a', false},
        {CAtrType::DtNumber, '7', true},    {CAtrType::DtNumber, '-', true},
        {CAtrType::DtDateTime, '.', true},  {CAtrType::DtDateTime, '/', true},
        {CAtrType::DtDateTime, 'x', false}, {CAtrType::DtCurrency, '5', true},
        {CAtrType::DtBoolean, '1', false},  {CAtrType::DtBoolean, '\b', true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AtrCharAllowed(c.dataType, QLatin1Char(c.c)), c.allowed)
            << c.dataType << " '" << c.c << "'";
}

TEST_F(PropertyWindowTest, FollowsTheTreeKeepsTenEntriesAndAPinnedWindowWaits)
{
    const std::vector<CObj *> units = objectsOf(OrgUnit);
    ASSERT_GE(units.size(), 3u);
    std::vector<CObj *> shown;
    // Collects eleven objects, one more than the ten entries the history keeps, so that the oldest
    // entry has to fall out.
    for (const auto &obj : m_demo->GetObjList()) {
        if (obj->typeId() >= 1 && obj->typeId() <= 8 && !obj->GetName().isEmpty())
            shown.push_back(obj.get());
        if (shown.size() == 11)
            break;
    }
    ASSERT_EQ(shown.size(), 11u);
    CPropVw2 *view = openProperties(shown[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shownElement(), shown[0]);
    EXPECT_TRUE(view->GetParentFrame()->windowTitle().startsWith(QLatin1String("Properties - ")));

    for (size_t i = 1; i < shown.size(); ++i)
        selectInTree(shown[i]);
    EXPECT_EQ(view->shownElement(), shown.back());
    // Opening showed shown[0] and the loop showed ten more. Eleven entries are cut to ten by
    // dropping shown[0], and since the oldest stands first, front() is now shown[1].
    ASSERT_EQ(view->history().size(), 10u);
    EXPECT_EQ(view->history().front().obj, shown[1]);

    // Selected again: its entry moves to the newest place, not doubled.
    selectInTree(shown[4]);
    EXPECT_EQ(view->history().size(), 10u);
    EXPECT_EQ(view->history().back().obj, shown[4]);
    // Size and last place alone would not reveal a duplicate, because the limit of ten could have
    // pushed out another entry to make room for it. Counting the entries does.
    EXPECT_EQ(std::count_if(view->history().begin(), view->history().end(),
                            [&](const auto &e) { return e.obj == shown[4]; }),
              1);

    // Back shows the older entry; the list stays as it is.
    view->GetParentFrame()->ActivateFrame();
    // The selections were made through the tree, so the property window's frame is made active
    // again before one of its own commands is run.
    ASSERT_TRUE(m_app.command(CPropVw2::CmdBack));
    // After the move the history ends with shown[9], shown[10], shown[4]. One step back from
    // shown[4] is therefore shown[10], not its old neighbour shown[3].
    EXPECT_EQ(view->shownElement(), shown[10]);
    EXPECT_EQ(view->history().size(), 10u);

    // Pinned from the tool bar: the selection is remembered, not shown.
    view->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.command(CPropFrm::CmdPin));
    EXPECT_FALSE(view->followsSelection());
    selectInTree(shown[2]);
    selectInTree(shown[3]);
    EXPECT_EQ(view->shownElement(), shown[10]);
    // Just the latest selection waits: shown[3] has replaced shown[2], and neither has reached the
    // window while it is pinned.
    EXPECT_EQ(view->pendingElement(), shown[3]);
    view->GetParentFrame()->ActivateFrame();
    // The same command toggles the pin. Releasing it shows the waiting element at once, without a
    // new selection in the tree.
    ASSERT_TRUE(m_app.command(CPropFrm::CmdPin));
    EXPECT_TRUE(view->followsSelection());
    EXPECT_EQ(view->shownElement(), shown[3]);
}

TEST_F(PropertyWindowTest, GridRowsTabStoresAndMovesOnAndReadOnlyMakesNoEditor)
{
    CObj *unit = objectsOf(OrgUnit).front();
    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    CListCtrlEx *grid = view->attributesPage()->grid();
    // The attributes page has to be the current tab, since clickValue needs a grid that is on
    // view.
    ASSERT_EQ(view->sheet()->currentWidget(), view->attributesPage());

    // Exactly the attributes shown in the grid, by sequence.
    std::vector<const CAtrType *> expected;
    for (const CAtrType *atr : unit->type()->m_atrTypes) {
        // A row needs both 0x4 and 0x80 set and 0x100 clear. For example 0x84 gives a row, while
        // 0x80 alone and 0x184 do not. PickedInDialog further down forces the same combination.
        if ((atr->m_bin & 0x4) && (atr->m_bin & 0x80) && !(atr->m_bin & 0x100))
            expected.push_back(atr);
    }
    // Attributes with equal m_seqNr keep the order they have in the type. A plain std::sort may
    // swap them, and the row-by-row comparison below could then fail at random.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const CAtrType *a, const CAtrType *b) { return a->m_seqNr < b->m_seqNr; });
    // Checked with ASSERT because the loop below indexes expected by grid row; with a longer grid
    // it would read past the end.
    ASSERT_EQ(grid->topLevelItemCount(), int(expected.size()));
    ASSERT_FALSE(expected.empty());
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        EXPECT_EQ(grid->topLevelItem(i)->text(CListCtrlEx::ColProperty),
                  expected[size_t(i)]->m_rowHead);

    // Typed into the remark, Tab stores it and opens the next row's editor.
    const int32_t trxBefore = m_demo->undoTrxCount();
    clickValue(grid, AtrRemark);
    CScrEdit *edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("checked by audit"));
    QTest::keyClick(edit, Qt::Key_Tab);
    ComposedApp::processEvents();
    EXPECT_EQ(valueOf(unit, AtrRemark), QStringLiteral("checked by audit"));
    // One stored field is one undo transaction. A second transaction here would mean that Tab and
    // the loss of focus both stored the text.
    EXPECT_EQ(m_demo->undoTrxCount(), trxBefore + 1);
    const int remarkRow = grid->listRowOf(AtrRemark);
    // Tab moves to the row directly below, so this needs the remark not to be the last row of the
    // grid.
    EXPECT_EQ(grid->indexOfTopLevelItem(grid->currentItem()), remarkRow + 1);
    ASSERT_NE(grid->editor(), nullptr);
    // Closes the editor that Tab opened. An undo given while an editor holds typed input drops
    // that input instead of undoing a stored step, so the grid is left without an editor before
    // the undo.
    QTest::keyClick(grid->editor(), Qt::Key_Escape);
    ComposedApp::processEvents();

    // One undo step takes it back, and the window shows the model again.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    ComposedApp::processEvents();
    EXPECT_NE(valueOf(unit, AtrRemark), QStringLiteral("checked by audit"));
    EXPECT_NE(grid->topLevelItem(remarkRow)->text(CListCtrlEx::ColValue),
              QStringLiteral("checked by audit"));

    // A read-only project: no editor, nothing stored.
    m_demo->setReadOnly(true);
    // The row still exists and takes the click, so clickValue itself passes; what read-only
    // prevents is the creation of the editor.
    clickValue(grid, AtrRemark);
    EXPECT_EQ(grid->editor(), nullptr);
    m_demo->setReadOnly(false);
}

TEST_F(PropertyWindowTest, KeyFilterAndTheRequiredName)
{
    CObj *unit = objectsOf(OrgUnit).front();
    const QString name = unit->GetName();
    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    CListCtrlEx *grid = view->attributesPage()->grid();

    // A letter in a number field is refused; digits go in.
    clickValue(grid, AtrUnitOrder);
    CScrEdit *edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // The filter works key by key: '4' goes in, 'x' is swallowed, '2' goes in, which leaves "42"
    // and not an empty or cut-off field.
    QTest::keyClicks(edit, QStringLiteral("4x2"));
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    QTest::keyClick(edit, Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_EQ(valueOf(unit, AtrUnitOrder), QStringLiteral("42"));

    // The name emptied: "Field is required!", the focus stays, the model keeps the name.
    view->GetParentFrame()->ActivateFrame();
    CDictEdit *nameEdit = view->nameEdit();
    ASSERT_TRUE(nameEdit->isVisible());
    EXPECT_EQ(nameEdit->text(), name);
    nameEdit->setFocus();
    nameEdit->selectAll();
    // Backspace removes the selected name, and the Tab after it tries to leave the field. Leaving
    // is what triggers the check, so the message comes from the second key.
    QTest::keyClick(nameEdit, Qt::Key_Backspace);
    QTest::keyClick(nameEdit, Qt::Key_Tab);
    ComposedApp::processEvents();
    ASSERT_FALSE(m_app.prompt().boxes.isEmpty());
    EXPECT_EQ(m_app.prompt().boxes.last().text, QStringLiteral("Field is required!"));
    // The focus must be back on the name although Tab asked to leave; otherwise the user could go
    // on with an empty required field.
    EXPECT_EQ(QApplication::focusWidget(), nameEdit);
    EXPECT_EQ(unit->GetName(), name);

    // Saving the form is refused while the name is empty; a new name is stored.
    EXPECT_FALSE(view->CommitControls());
    EXPECT_EQ(unit->GetName(), name);
    // The field is still empty and focused after the refusals, so typing starts from nothing and
    // the result is exactly the new name.
    QTest::keyClicks(nameEdit, QStringLiteral("Audit office"));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(unit->GetName(), QStringLiteral("Audit office"));
    // The title is built from the element's name, so a stored rename has to reach it without the
    // window being opened again.
    EXPECT_TRUE(view->GetParentFrame()->windowTitle().endsWith(QLatin1String("Audit office")))
        << qPrintable(view->GetParentFrame()->windowTitle());
}

TEST_F(PropertyWindowTest, EnterTwiceStoresOnceAndATextTypedBackIsNotStored)
{
    CObj *unit = objectsOf(OrgUnit).front();
    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    CListCtrlEx *grid = view->attributesPage()->grid();
    // Taken before the first edit; both halves of the test are measured against it, so the end
    // result is one transaction for the whole test.
    const int32_t trxBefore = m_demo->undoTrxCount();

    clickValue(grid, AtrRemark);
    CScrEdit *edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    const QString original = edit->text();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("first"));
    // Both presses reach the editor before it is gone.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once and does not run the event loop, so an editor whose deletion is
    // deferred is still there for the second press. The event lives on the stack and sendEvent
    // does not take it over, which allows sending it twice.
    QApplication::sendEvent(edit, &enter);
    QApplication::sendEvent(edit, &enter);
    ComposedApp::processEvents();
    // The second Return finds the edit already finished. A count of two more would mean the same
    // text was stored twice and the user needed two undos.
    EXPECT_EQ(m_demo->undoTrxCount(), trxBefore + 1);

    // Typed back to the text it had: nothing stored.
    clickValue(grid, AtrRemark);
    edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // The text really changes to "other" and then back to "first". What decides is the comparison
    // of the final text with the stored one, not whether keys were typed, so the count stays where
    // it was.
    QTest::keyClicks(edit, QStringLiteral("other"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("first"));
    QTest::keyClick(edit, Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_EQ(m_demo->undoTrxCount(), trxBefore + 1);
    (void)original;
}

TEST_F(PropertyWindowTest, UndoWithTypedInputDropsTheInputAndUndoesNothing)
{
    CObj *unit = objectsOf(OrgUnit).front();
    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    // One stored edit to undo.
    clickValue(view->attributesPage()->grid(), AtrRemark);
    CScrEdit *edit = lineEditor(view->attributesPage()->grid());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("kept"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Taken after "kept" has been stored, so that step is included. The first undo below must
    // leave this count unchanged.
    const int32_t trx = m_demo->undoTrxCount();

    // Typed into the grid, not stored: the undo drops the typing only.
    clickValue(view->attributesPage()->grid(), AtrRemark);
    edit = lineEditor(view->attributesPage()->grid());
    ASSERT_NE(edit, nullptr);
    // Nothing is selected before typing, so the draft is added to the stored text and the editor
    // now differs from the model.
    QTest::keyClicks(edit, QStringLiteral(" (draft)"));
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    ComposedApp::processEvents();
    // The first undo closes the editor and is used up by that. The model still holds "kept" and
    // the transaction is still there to be undone.
    EXPECT_EQ(view->attributesPage()->grid()->editor(), nullptr);
    EXPECT_EQ(m_demo->undoTrxCount(), trx);
    EXPECT_EQ(valueOf(unit, AtrRemark), QStringLiteral("kept"));
    // The next undo takes the stored edit back, and the grid shows it.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // With no edit open, the same command now reaches the project and takes back the stored
    // remark.
    EXPECT_NE(valueOf(unit, AtrRemark), QStringLiteral("kept"));
    CListCtrlEx *grid = view->attributesPage()->grid();
    EXPECT_EQ(grid->topLevelItem(grid->listRowOf(AtrRemark))->text(CListCtrlEx::ColValue),
              valueOf(unit, AtrRemark));
}

TEST_F(PropertyWindowTest, AnElementTakenAwayGivesWayToTheOlderEntry)
{
    const std::vector<CObj *> units = objectsOf(OrgUnit);
    ASSERT_GE(units.size(), 2u);
    CPropVw2 *view = openProperties(units[0]);
    ASSERT_NE(view, nullptr);
    // Puts a second unit into the history. It becomes the entry just before the new one, and so
    // the one the window must fall back to.
    selectInTree(units[1]);

    // A new unit from the tree is selected there, and shown.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        // The handler answers the dialog in the user's place. It rejects a dialog of another kind,
        // so an unexpected one makes the test fail at the missing object instead of being accepted
        // blindly.
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        if (!input)
            return int(QDialog::Rejected);
        input->setTextValue(QStringLiteral("Marketing"));
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.contextCommand(m_demo, m_app.treeGroup(m_demo, OrgUnit), CTreeVw::CmdAdd));
    ComposedApp::processEvents();
    CObj *made = findNamed(QStringLiteral("Marketing"));
    ASSERT_NE(made, nullptr);
    // Adding selects the new item in the tree, and the unpinned window follows that selection, so
    // no explicit call to select it is needed.
    EXPECT_EQ(view->shownElement(), made);

    // Undone: the window steps back to the unit shown before.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    ComposedApp::processEvents();
    EXPECT_EQ(findNamed(QStringLiteral("Marketing")), nullptr);
    // The element on view was removed by the undo. The window takes the next older history entry,
    // units[1], and not the first one it was opened on.
    EXPECT_EQ(view->shownElement(), units[1]);
    // An entry left in the history would let Back show an object that is no longer in the project.
    // The pointer made is compared by address and not dereferenced.
    for (const auto &entry : view->history())
        EXPECT_NE(entry.obj, static_cast<SerialObject *>(made));
}

TEST_F(PropertyWindowTest, DocumentReferencesOpenOnlyDocumentsAndOnlyWhenTheUserAgrees)
{
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        if (!input)
            return int(QDialog::Rejected);
        input->setTextValue(QStringLiteral("Plan"));
        return int(QDialog::Accepted);
    }};
    const QModelIndex group = m_app.treeGroup(m_demo, CPropVw2::DocRefTypeId);
    ASSERT_TRUE(group.isValid());
    ASSERT_TRUE(m_app.contextCommand(m_demo, group, CTreeVw::CmdAdd));
    CObj *ref = findNamed(QStringLiteral("Plan"));
    ASSERT_NE(ref, nullptr);
    CPropVw2 *view = openProperties(ref);
    ASSERT_NE(view, nullptr);

    QDir work(m_app.workFolder());
    ASSERT_TRUE(work.mkpath(QStringLiteral("docs")));
    // Opening for writing and closing creates an empty file. Just its presence and its suffix
    // matter, because accepted files are recorded in urlsOpened.
    QFile text(work.filePath(QStringLiteral("docs/plan.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    QFile script(work.filePath(QStringLiteral("docs/run.sh")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();

    struct Case
    {
        const char *file;
        int answer;
        const char *box; // the start of the last message
        bool opened;
    };
    // The cases go from refusal to consent. missing.txt does not exist, run.sh exists but is
    // refused without a question, and plan.txt brings up the question, where No opens nothing and
    // Yes opens the file. The answer 0 stands where no question is expected.
    const Case cases[] = {
        {"missing.txt", 0, "File '", false},
        {"run.sh", 0, "'", false},
        {"plan.txt", MsgBox::IdNo, "Open '", false},
        {"plan.txt", MsgBox::IdYes, "Open '", true},
    };
    for (const Case &c : cases) {
        // The path is made of two attributes, the folder here and the file name in 1054 below.
        // Both are set without undo, because they are test input and not a user's edit.
        ref->SetAtrValue(CObj::SetNoUndo, m_demo, ref->type()->findAtr(AtrDocFolder),
                         Variant::fromString(work.filePath(QStringLiteral("docs"))));
        ref->SetAtrValue(CObj::SetNoUndo, m_demo, ref->type()->findAtr(1054),
                         Variant::fromString(QString::fromLatin1(c.file)));
        // The list gathers opened addresses across calls. Cleared per case, its size is 0 or 1 for
        // this case alone.
        m_app.prompt().urlsOpened.clear();
        m_app.prompt().boxAnswers = {c.answer};
        view->GetParentFrame()->ActivateFrame();
        ASSERT_TRUE(m_app.command(CPropVw2::CmdDocRefs)) << c.file;
        ASSERT_FALSE(m_app.prompt().boxes.isEmpty());
        EXPECT_TRUE(m_app.prompt().boxes.last().text.startsWith(QLatin1String(c.box)))
            << qPrintable(m_app.prompt().boxes.last().text);
        EXPECT_EQ(m_app.prompt().urlsOpened.size(), c.opened ? 1 : 0) << c.file;
    }
}

TEST(AtrHookTable, DocumentFolderIsKeptWithSlashes)
{
    CAtrType folder;
    folder.m_id = AtrDocFolder;
    folder.m_dataType = CAtrType::DtString;
    // The check function is looked up from the attribute description, so a bare CAtrType with an
    // id and a data type is enough and no project or object is passed.
    AtrValidateFunc check = GetAtrValidateFunc(nullptr, &folder);
    ASSERT_NE(check, nullptr);
    // The literal holds single backslashes, docs\plans\2026. The check changes value in place and
    // still returns true, so its caller must store the changed value and not the text it passed
    // in.
    Variant value = Variant::fromString(QStringLiteral("docs\\plans\\2026"));
    QString error;
    EXPECT_TRUE(check(nullptr, nullptr, &folder, value, &error));
    EXPECT_EQ(VarToString(value), QStringLiteral("docs/plans/2026"));
    folder.m_id = AtrRemark;
    // An attribute without a check gives null, so callers have to test the result before calling
    // it.
    EXPECT_EQ(GetAtrValidateFunc(nullptr, &folder), nullptr);
}

TEST_F(PropertyWindowTest, BooleanPageMapsValueOneToBitZeroAndKeepsUnknownBits)
{
    CObj *unit = objectsOf(OrgUnit).front();
    CAtrType *flags = unit->type()->findAtr(AtrFlags);
    ASSERT_NE(flags, nullptr);
    // The flag word's values: 1 and 3 (bits 0 and 2).
    const bool hadList = flags->hasValueList();
    flags->createValueList();
    // Value n stands for bit n - 1: 1 gives 0x1 and 3 gives 0x4. The gap at 2 makes sure that the
    // page goes by the value's number and not by its position in the list.
    for (int32_t number : {1, 3}) {
        auto value = std::make_unique<CAtrTypeVal>();
        value->m_numValInt = number;
        flags->appendOwnedValue(std::move(value));
    }
    Variant bits;
    unit->GetAtrValue(flags, bits);
    // The word is 0x14. Bit 2 must show as a ticked box, while bit 4 has no box at all and can be
    // lost if the page builds the word from its boxes.
    LongToVar(0x10 | 0x4, bits); // bit 4 has no value; bit 2 is value 3
    unit->SetAtrValue(CObj::SetNoUndo, m_demo, flags, bits);

    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    // indexOf gives -1 for a page that is not in the sheet, so this checks that the object gets a
    // boolean page before it is brought to the front.
    ASSERT_GE(view->sheet()->indexOf(view->booleanPage()), 0);
    view->sheet()->setCurrentWidget(view->booleanPage());
    QListWidget *list = view->booleanPage()->list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);

    // Qt reports a check state set from code through the same item change signal as a click, so
    // this is enough to make the page store the word.
    list->item(0)->setCheckState(Qt::Checked); // value 1: bit 0
    ComposedApp::processEvents();
    Variant now;
    unit->GetAtrValue(flags, now);
    int32_t word = 0;
    VarToLong(now, word);
    // The result is 0x15: bit 0 is new, bit 2 stays ticked and bit 4 survives. Rebuilding the word
    // from the two boxes would give 0x5.
    EXPECT_EQ(word, 0x10 | 0x4 | 0x1);

    // The loop runs over a copy of the list, because removeValue changes the list it would
    // otherwise be walking through.
    for (const CAtrTypeVal *value : std::vector<CAtrTypeVal *>(flags->values()))
        flags->removeValue(value);
    (void)hadList;
}

TEST_F(PropertyWindowTest, SavingStoresTypedInputFirst)
{
    CObj *unit = objectsOf(OrgUnit).front();
    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    CListCtrlEx *grid = view->attributesPage()->grid();
    clickValue(grid, AtrRemark);
    CScrEdit *edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("typed, not yet stored"));
    // Makes sure the text is still just in the editor; if it were stored already, the test would
    // prove nothing about saving.
    ASSERT_NE(valueOf(unit, AtrRemark), QStringLiteral("typed, not yet stored"));

    m_app.tree(m_demo);
    ASSERT_TRUE(m_app.command(CommandId::FileSave)) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(valueOf(unit, AtrRemark), QStringLiteral("typed, not yet stored"));
    // The order shows here: the typed value has to go into the model before the file is written.
    // Stored afterwards, it would leave the project modified right after the save.
    EXPECT_FALSE(m_demo->IsModified());
}

TEST_F(PropertyWindowTest, TypePropertiesFromATypeItemOpensOnItsPageAndStoresADefault)
{
    const QModelIndex units = m_app.treeGroup(m_demo, OrgUnit);
    ASSERT_TRUE(units.isValid());
    CObjType *unitType = FindObjTypeById(OrgUnit);
    ASSERT_NE(unitType, nullptr);
    CAtrType *remark = unitType->findAtr(AtrRemark);
    ASSERT_NE(remark, nullptr);

    QString caption;
    QString typeShown;
    int pageIndex = -1;
    // The checks on the dialog are made after it has gone, so the handler copies caption, page
    // index and type name into locals it captures by reference.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *props = qobject_cast<CPropDlg *>(&dialog);
        if (!props)
            return int(QDialog::Rejected);
        dialog.show();
        CPropPage *page = props->activePage();
        caption = props->sheet()->tabText(props->sheet()->currentIndex());
        pageIndex = props->sheet()->currentIndex();
        typeShown = page->typeCombo()->currentText();
        // Defaults: the remark a new unit receives.
        page->showCombo()->setCurrentIndex(page->showCombo()->findData(CPropPage::Defaults));
        // Qt emits activated just for a choice by the user, not for setCurrentIndex, so the signal
        // is sent by hand to make the page switch to the defaults.
        Q_EMIT page->showCombo()->activated(page->showCombo()->currentIndex());
        CListCtrlEx *grid = page->grid();
        EXPECT_EQ(grid->headerItem()->text(CListCtrlEx::ColValue), QStringLiteral("Default"));
        clickValue(grid, AtrRemark);
        auto *edit = qobject_cast<CScrEdit *>(grid->editor());
        // EXPECT and an if take the place of ASSERT, because ASSERT_* returns without a value and
        // this handler has to return an int.
        EXPECT_NE(edit, nullptr);
        if (edit) {
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("new unit"));
        }
        // OK ends the edit and stores it.
        props->accept();
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.contextCommand(m_demo, units, CTreeVw::CmdTypeProperties));
    EXPECT_TRUE(m_app.prompt().dialogsRun.join(',').contains(QLatin1String("CPropDlg"))
                || pageIndex >= 0);
    EXPECT_EQ(caption, QStringLiteral("Objects"));
    EXPECT_EQ(pageIndex, 3);
    EXPECT_EQ(typeShown, unitType->m_name);
    Variant value;
    int32_t defType = 0;
    ASSERT_TRUE(GetAtrDefaultForType(unitType, remark, value, &defType));
    EXPECT_EQ(VarToString(value), QStringLiteral("new unit"));
    // The lookup also reports which kind of default it found. Comparing the kind shows that the
    // value comes from a default entry and not from some other source with the same text.
    EXPECT_EQ(defType, CListCtrlEx::DefaultKind);

    // "Reset Default" takes it away again.
    CPropDlg dialog(unitType);
    CPropPage *page = dialog.activePage();
    page->showCombo()->setCurrentIndex(page->showCombo()->findData(CPropPage::Defaults));
    Q_EMIT page->showCombo()->activated(page->showCombo()->currentIndex());
    // ResetDefault takes no argument and works on the grid's current row, so the remark has to be
    // made current first.
    page->grid()->setCurrentItem(page->grid()->topLevelItem(page->grid()->listRowOf(AtrRemark)));
    page->ResetDefault();
    // Both outputs are cleared, so that results left over from the first lookup cannot be mistaken
    // for the second one's.
    defType = 0;
    value = Variant();
    GetAtrDefaultForType(unitType, remark, value, &defType);
    EXPECT_NE(defType, CListCtrlEx::DefaultKind);
}

TEST_F(PropertyWindowTest, TypePropertiesPageByKindOfType)
{
    // Every type of the dictionary opens on the page of its kind; a relation
    // type on "Relations" (index 4), a diagram type never on "Objects".
    int relations = 0;
    int diagrams = 0;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        const int page = CPropPage::pageFor(type.get());
        if (type->isKindOf(CDictRelType::staticClass())) {
            EXPECT_EQ(page, CPropPage::Relations) << type->m_id;
            ++relations;
        } else if (type->isKindOf(CDictVwObjType::staticClass())) {
            EXPECT_EQ(page, CPropPage::Diagram) << type->m_id;
            ++diagrams;
        }
    }
    // Without these counts the loop would pass on a dictionary that has no relation or diagram
    // type, having checked nothing.
    EXPECT_GT(relations, 0);
    EXPECT_GT(diagrams, 0);
    CPropDlg dialog(FindObjTypeById(5));
    EXPECT_EQ(dialog.sheet()->currentIndex(), 4);
    // This dialog is not shown, so isVisible() would be false in every case. isVisibleTo tells
    // whether the combo would appear together with the dialog, which means that it was hidden on
    // purpose.
    EXPECT_FALSE(dialog.pages()[0]->showCombo()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.pages()[1]->showCombo()->isVisibleTo(&dialog));
}

TEST_F(PropertyWindowTest, AParticipationShowsItsRoleAndStoresTheOneChosen)
{
    constexpr int32_t Participation = 52;
    constexpr int32_t AtrRole = 1042;
    CObj *seller = findNamed(QStringLiteral("Salesperson"));
    ASSERT_NE(seller, nullptr);
    CPropVw2 *view = openProperties(seller);
    ASSERT_NE(view, nullptr);

    // From the person's relations, "-> Properties" of the participation.
    view->sheet()->setCurrentWidget(view->relationsPage());
    ComposedApp::processEvents();
    CPropPageRel *page = view->relationsPage();
    CDictRel *rel = nullptr;
    // The condition on rel ends the search at the first participation. relationAt can give null
    // for a row, hence the test before its type is read.
    for (int row = 0; row < page->relationList()->count() && !rel; ++row) {
        if (page->relationAt(row) && page->relationAt(row)->typeId() == Participation) {
            rel = page->relationAt(row);
            page->relationList()->setCurrentRow(row);
        }
    }
    ASSERT_NE(rel, nullptr);
    // The role is an attribute of the relation's intermediate object and not of the relation
    // itself, so everything below reads it from there.
    ASSERT_NE(rel->m_intermediate, nullptr);
    QTest::mouseClick(page->button(CPropPageRel::IdProperties), Qt::LeftButton);
    ComposedApp::processEvents();
    ASSERT_EQ(view->shownElement(), rel);

    // The role shows in place of the relation's text, with the role it has.
    const CAtrType *roleAtr = rel->m_intermediate->type()->findAtr(AtrRole);
    ASSERT_NE(roleAtr, nullptr);
    // Reads the model anew on each call, so the same lambda serves before the choice, after it and
    // after the undo.
    const auto storedRole = [&] {
        Variant value;
        rel->m_intermediate->GetAtrValue(roleAtr, value);
        int32_t number = 0;
        VarToLong(value, number);
        return number;
    };
    QComboBox *role = view->roleCombo();
    ASSERT_TRUE(role->isVisible());
    const int32_t before = storedRole();
    EXPECT_EQ(role->currentData().toInt(), before);
    const int performer = role->findData(3);
    ASSERT_GE(performer, 0);
    // The choice must differ from the present role. Otherwise steps would be 0, no key would be
    // pressed, and the checks below would pass without a change.
    ASSERT_NE(role->currentIndex(), performer);

    // Chosen with the keys: each choice stored at once in an undo step, and the grid follows.
    const int32_t trx = m_demo->undoTrxCount();
    role->setFocus();
    // The sign gives the direction and the size gives the number of keys. From index 0 to 2 it is
    // 2, so Down twice; from index 3 to 1 it is -2, so Up twice.
    const int steps = performer - role->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(role, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    ComposedApp::processEvents();
    EXPECT_EQ(storedRole(), 3);
    // The roles passed on the way are stored too, one transaction per key, so two steps add two
    // transactions and need two undos below.
    EXPECT_EQ(m_demo->undoTrxCount(), trx + std::abs(steps));
    CListCtrlEx *grid = view->attributesPage()->grid();
    const int gridRow = grid->listRowOf(AtrRole);
    ASSERT_GE(gridRow, 0);
    EXPECT_EQ(grid->topLevelItem(gridRow)->text(CListCtrlEx::ColValue), role->currentText());

    // Undone, the window shows the role it had.
    for (int i = 0; i < std::abs(steps); ++i)
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    ComposedApp::processEvents();
    EXPECT_EQ(storedRole(), before);
    // The combo has to follow the undo as well. Its item data is the role's number, so it can be
    // compared with the stored value directly.
    EXPECT_EQ(role->currentData().toInt(), before);

    // A read-only project offers no choice.
    m_demo->setReadOnly(true);
    // Shows the relation again under the read-only state, so that the controls are set up for it.
    view->ShowObject(m_demo, rel, true, nullptr, 0);
    EXPECT_FALSE(role->isEnabled());
    m_demo->setReadOnly(false);
}

namespace {
// An attribute whose values the dictionary has picked in a dialog and edited
// in the grid, for as long as the scope lasts.
class PickedInDialog
{
public:
    // The old settings are saved by the initializers before the body changes them. The attribute
    // is borrowed, must not be null and has to outlive this object.
    explicit PickedInDialog(CAtrType *atr) : m_atr(atr), m_lov(atr->m_lovType), m_bin(atr->m_bin)
    {
        atr->m_lovType = CAtrType::LovDialog;
        // Sets 0x4, 0x8 and 0x80 and clears 0x100, leaving the other bits alone; 0x100, for
        // example, becomes 0x8C. This meets the grid's condition for showing a row.
        atr->m_bin = (atr->m_bin | 0x4 | 0x8 | 0x80) & ~0x100u;
    }
    // The attribute belongs to the type and is shared by its objects. Restoring it in the
    // destructor also works when an ASSERT leaves the test early.
    ~PickedInDialog()
    {
        m_atr->m_lovType = m_lov;
        m_atr->m_bin = m_bin;
    }
    // A copy would restore the attribute at the end of its own life, while the first object still
    // counts on the changed settings.
    PickedInDialog(const PickedInDialog &) = delete;
    PickedInDialog &operator=(const PickedInDialog &) = delete;

private:
    CAtrType *m_atr;
    int m_lov;
    uint32_t m_bin;
};
} // namespace

TEST_F(PropertyWindowTest, PickedValuesComeFromTheFolderBrowserAndTheColourDialog)
{
    constexpr int32_t SiteType = 142;
    constexpr int32_t AtrSiteFolder = 1106;
    constexpr int32_t AtrBackColour = 109;

    // The site's folder: "..." opens the folder browser; the pick is stored in one step.
    CObj *site = objectsOf(SiteType).front();
    // Set up before the window opens, so that the grid is filled with the changed settings, and
    // kept as a local so that they last to the end of the test.
    PickedInDialog folderPicked(site->type()->findAtr(AtrSiteFolder));
    CPropVw2 *view = openProperties(site);
    ASSERT_NE(view, nullptr);
    CListCtrlEx *grid = view->attributesPage()->grid();
    CScrButton *button = pickerOf(grid, AtrSiteFolder);
    ASSERT_NE(button, nullptr);
    const int32_t trx = m_demo->undoTrxCount();
    // Scripted answers for the file dialogs, taken in order; no real browser comes up.
    m_app.prompt().fileAnswers = {QStringLiteral("/srv/www/demo")};
    QTest::mouseClick(button, Qt::LeftButton);
    ComposedApp::processEvents();
    EXPECT_EQ(valueOf(site, AtrSiteFolder), QStringLiteral("/srv/www/demo"));
    EXPECT_EQ(m_demo->undoTrxCount(), trx + 1);
    EXPECT_EQ(grid->topLevelItem(grid->listRowOf(AtrSiteFolder))->text(CListCtrlEx::ColValue),
              QStringLiteral("/srv/www/demo"));
    // Cancelled, or the same folder again: nothing stored. The button stays for another pick.
    m_app.prompt().fileAnswers = {QString(), QStringLiteral("/srv/www/demo")};
    // The first Return uses up the empty answer, which counts as a cancel. The second picks the
    // folder that is already stored, which must not add an undo step either.
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_EQ(m_demo->undoTrxCount(), trx + 1);
    EXPECT_EQ(grid->editor(), button);
    // Tab ends the button without storing and moves on.
    const int at = grid->indexOfTopLevelItem(grid->currentItem());
    QTest::keyClick(button, Qt::Key_Tab);
    ComposedApp::processEvents();
    EXPECT_NE(grid->editor(), static_cast<QWidget *>(button));
    // If the folder is the last row there is no row below to move to, so the position is checked
    // just when one exists.
    if (at + 1 < grid->topLevelItemCount()) {
        EXPECT_EQ(grid->indexOfTopLevelItem(grid->currentItem()), at + 1);
    }
    EXPECT_EQ(m_demo->undoTrxCount(), trx + 1);
    if (grid->editor())
        QTest::keyClick(grid->editor(), Qt::Key_Escape);

    // A diagram's background: the colour dialog opens on the stored colour.
    CObj *diagram = nullptr;
    for (const auto &obj : m_demo->GetObjList()) {
        // Any object whose type has the colour attribute will do. type() is tested first because
        // an object may have none.
        if (obj->type() && obj->type()->findAtr(AtrBackColour)) {
            diagram = obj.get();
            break;
        }
    }
    ASSERT_NE(diagram, nullptr);
    PickedInDialog colourPicked(diagram->type()->findAtr(AtrBackColour));
    ASSERT_NE(openProperties(diagram), nullptr);
    // The grid pointer from the site is used again: opening the properties of another object
    // reuses the one window and refills its pages.
    button = pickerOf(grid, AtrBackColour);
    ASSERT_NE(button, nullptr);
    Variant before;
    diagram->GetAtrValue(diagram->type()->findAtr(AtrBackColour), before);
    int32_t stored = 0;
    VarToLong(before, stored);
    QColor offered;
    m_app.prompt().dialogAnswers = {[&offered](QDialog &dialog) {
        auto *colours = qobject_cast<QColorDialog *>(&dialog);
        if (!colours)
            return int(QDialog::Rejected);
        // Read before a new colour is set, so it is the colour the dialog was opened with and not
        // the one chosen here.
        offered = colours->currentColor();
        colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(QDialog::Accepted);
    }};
    QTest::mouseClick(button, Qt::LeftButton);
    ComposedApp::processEvents();
    // The stored number holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    EXPECT_EQ(offered, QColor((stored >> 16) & 0xFF, (stored >> 8) & 0xFF, stored & 0xFF));
    Variant after;
    diagram->GetAtrValue(diagram->type()->findAtr(AtrBackColour), after);
    int32_t chosen = 0;
    VarToLong(after, chosen);
    // Red 0x12, green 0x34 and blue 0x56 make 0x123456. With red and blue swapped it would be
    // 0x563412. The grid shows the same parts in decimal: 18, 52 and 86.
    EXPECT_EQ(chosen, 0x123456);
    EXPECT_EQ(grid->topLevelItem(grid->listRowOf(AtrBackColour))->text(CListCtrlEx::ColValue),
              QStringLiteral("R=18; G=52; B=86"));
}

TEST_F(PropertyWindowTest, DeleteClearsTheGridsSelectedTextElseDeletesTheShownElement)
{
    const std::vector<CObj *> units = objectsOf(OrgUnit);
    ASSERT_GE(units.size(), 2u);
    CPropVw2 *view = openProperties(units[0]);
    ASSERT_NE(view, nullptr);
    // Gives the history an older entry, units[0], so that the window has something to show once
    // units[1] is deleted.
    selectInTree(units[1]);
    ASSERT_EQ(view->shownElement(), units[1]);
    view->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();

    // Text selected in the grid's editor: Delete takes the text, not the unit.
    CListCtrlEx *grid = view->attributesPage()->grid();
    clickValue(grid, AtrRemark);
    CScrEdit *edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    // Typing first makes sure there is text to select even when the unit's remark is empty;
    // without a selection the command would be aimed at the unit.
    QTest::keyClicks(edit, QStringLiteral("to go"));
    edit->selectAll();
    m_app.prompt().dialogsRun.clear();
    // The same command serves both purposes, and the selected text in the editor comes first. That
    // no dialog ran and the unit can still be found shows that the command stopped there.
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());
    EXPECT_NE(findNamed(units[1]->GetName()), nullptr);
    // Drops the emptied text without storing it and closes the editor, so that the next EditClear
    // is aimed at the shown unit.
    QTest::keyClick(edit, Qt::Key_Escape);
    ComposedApp::processEvents();

    // Read-only: nothing to delete.
    m_demo->setReadOnly(true);
    EXPECT_FALSE(m_app.isEnabled(CommandId::EditClear));
    m_demo->setReadOnly(false);

    // Otherwise the shown unit goes through the delete dialog, and leaves the window.
    const QString name = units[1]->GetName();
    // Name and pointer are taken before the deletion. Afterwards the pointer is compared by
    // address and not followed.
    const SerialObject *deleted = units[1];
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        return int(dialog.inherits("CDlgDelete") ? QDialog::Accepted : QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.command(CommandId::EditClear));
    ComposedApp::processEvents();
    // Compares the whole list, so a second dialog or a different one would fail the test too.
    EXPECT_EQ(m_app.prompt().dialogsRun, QStringList{QStringLiteral("CDlgDelete")});
    EXPECT_EQ(findNamed(name), nullptr);
    EXPECT_NE(view->shownElement(), nullptr);
    EXPECT_NE(view->shownElement(), deleted);
    for (const auto &entry : view->history())
        EXPECT_NE(entry.obj, deleted);
}

TEST_F(PropertyWindowTest, ClickingAnotherFieldStoresTheGridsTypedValue)
{
    CObj *unit = objectsOf(OrgUnit).front();
    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    CListCtrlEx *grid = view->attributesPage()->grid();
    clickValue(grid, AtrRemark);
    CScrEdit *edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("left behind"));
    const int32_t trx = m_demo->undoTrxCount();

    // Scrolling keeps the edit.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(0);
    ComposedApp::processEvents();
    // The same pointer shows that the editor was neither closed nor replaced while its row
    // scrolled away and back, which keeps the typed text.
    EXPECT_EQ(grid->editor(), edit);

    // The click takes the focus out of the grid, and that is what stores the value: no Return or
    // Tab is pressed.
    QTest::mouseClick(view->descriptionEdit(), Qt::LeftButton);
    ComposedApp::processEvents();
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(valueOf(unit, AtrRemark), QStringLiteral("left behind"));
    EXPECT_EQ(m_demo->undoTrxCount(), trx + 1);
}

TEST_F(PropertyWindowTest, TheWindowsOwnKeysReachItFromAnyFieldAndOthersStayWithTheField)
{
    CObj *unit = objectsOf(OrgUnit).front();
    const QString name = unit->GetName();
    CPropVw2 *view = openProperties(unit);
    ASSERT_NE(view, nullptr);
    ChildFrame *frame = view->GetParentFrame();
    frame->ActivateFrame();
    ComposedApp::processEvents();
    CListCtrlEx *grid = view->attributesPage()->grid();

    // Ctrl+S typed in the grid's editor saves the project, the typed value first.
    clickValue(grid, AtrRemark);
    CScrEdit *edit = lineEditor(grid);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("saved by key"));
    // The key goes to the editor and not to the frame, so the test covers the way a shortcut takes
    // from a focused field up to the program's command.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    ComposedApp::processEvents();
    EXPECT_EQ(valueOf(unit, AtrRemark), QStringLiteral("saved by key"));
    EXPECT_FALSE(m_demo->IsModified()) << qPrintable(m_app.prompt().boxTexts());

    // Del in the grid is no order to delete the shown unit.
    m_app.prompt().dialogsRun.clear();
    // Sent to the grid with no text being edited. It differs from the EditClear command, which
    // would bring up the delete dialog for the shown unit in this state.
    QTest::keyClick(grid, Qt::Key_Delete);
    ComposedApp::processEvents();
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty())
        << qPrintable(m_app.prompt().dialogsRun.join(' '));
    EXPECT_NE(findNamed(name), nullptr);

    // Ctrl+F6 in a page goes on to the next window; Ctrl+F4 closes the property window.
    QMdiArea *area = m_app.frame()->mdiArea();
    // With a single window Ctrl+F6 would come back to the same one, and the check that another
    // window is active could not hold.
    ASSERT_GE(area->subWindowList().size(), 2);
    frame->ActivateFrame();
    grid->setFocus(Qt::OtherFocusReason);
    ComposedApp::processEvents();
    QTest::keyClick(grid, Qt::Key_F6, Qt::ControlModifier);
    QTest::keyRelease(m_app.frame(), Qt::Key_Control);
    ComposedApp::processEvents();
    EXPECT_NE(area->activeSubWindow(), frame);
    // Ctrl+F6 has moved on to another window, so the property window and its grid have to be
    // brought back before Ctrl+F4 is tried.
    frame->ActivateFrame();
    grid->setFocus(Qt::OtherFocusReason);
    ComposedApp::processEvents();
    QTest::keyClick(grid, Qt::Key_F4, Qt::ControlModifier);
    ComposedApp::processEvents();
    // The document no longer has a property view, so view, frame and grid must not be used from
    // here on. The other windows stay open, which the next check confirms.
    EXPECT_EQ(m_demo->propertyView(), nullptr);
    EXPECT_FALSE(area->subWindowList().isEmpty());
    // The Ctrl keys ended in windows that went away: let Ctrl go, as a start
    // that finds it held asks for the program's folders.
    QTest::keyRelease(m_app.frame(), Qt::Key_Control);
}

TEST_F(PropertyWindowTest, TheShippedSiteFolderIsPickedInTheFolderBrowserInOneStep)
{
    constexpr int32_t SiteType = 142;
    constexpr int32_t AtrSiteFolder = 1106;
    const std::vector<CObj *> sites = objectsOf(SiteType);
    ASSERT_FALSE(sites.empty());
    CObj *site = sites.front();
    // Uses the dictionary's own setting and not PickedInDialog, so it fails if the site folder
    // stops being an attribute that is picked in a dialog.
    ASSERT_EQ(site->type()->findAtr(AtrSiteFolder)->m_lovType, CAtrType::LovDialog);
    const QString before = valueOf(site, AtrSiteFolder);

    CPropVw2 *view = openProperties(site);
    ASSERT_NE(view, nullptr);
    CScrButton *button = pickerOf(view->attributesPage()->grid(), AtrSiteFolder);
    ASSERT_NE(button, nullptr);
    const int32_t trx = m_demo->undoTrxCount();
    m_app.prompt().fileAnswers = {QStringLiteral("/srv/www/shipped")};
    QTest::mouseClick(button, Qt::LeftButton);
    ComposedApp::processEvents();
    EXPECT_EQ(valueOf(site, AtrSiteFolder), QStringLiteral("/srv/www/shipped"));
    EXPECT_EQ(m_demo->undoTrxCount(), trx + 1);

    // The undo is called on the document directly, without the menu. One call must bring back the
    // old folder, which shows that the pick is a single transaction.
    ASSERT_TRUE(m_demo->OnEditUndo());
    ComposedApp::processEvents();
    EXPECT_EQ(valueOf(site, AtrSiteFolder), before);
}

TEST_F(PropertyWindowTest, TypePropertiesFromAnObjectItemOfTheTreeOpensOnTheObjectsType)
{
    // The tree hands the command on when no type item is selected: the
    // application's handler opens the dialog on the selected object's type.
    const std::vector<CObj *> units = objectsOf(OrgUnit);
    ASSERT_FALSE(units.empty());
    selectInTree(units.front());
    QString typeShown;
    // The dialog is rejected in each case, as the test reads just the type it opens on and must
    // not change the dictionary. typeShown stays empty if another dialog appears.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        if (auto *props = qobject_cast<CPropDlg *>(&dialog))
            typeShown = props->activePage()->typeCombo()->currentText();
        return int(QDialog::Rejected);
    }};
    EXPECT_TRUE(m_app.menuCommand(CTreeVw::CmdTypeProperties));
    EXPECT_TRUE(m_app.prompt().dialogsRun.contains(QStringLiteral("CPropDlg")));
    EXPECT_EQ(typeShown, FindObjTypeById(OrgUnit)->m_name);
}
