// The findings in the output bar: a right click on one offers the message's
// commands named after its elements, and they open and select them.
#include "AnalysisFixture.h"

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagVw.h>
#include <CDictObj.h>
#include <CProjDoc.h>
#include <TypeDictionary.h>
#include <CDictVw.h>
#include <CTreeVw.h>

#include <ChildFrame.h>
#include <CommandRouter.h>

#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <CScrREdit.h>
#include <QTimer>

namespace {
// The 1-based number of the first pane line that contains the text (0: none).
int lineOf(CScrREdit *pane, const QString &part)
{
    for (int line = 1; line <= pane->lineCount(); ++line)
        if (pane->lineText(line).contains(part))
            return line;
    return 0;
}

// A second object of the object's type and name: the duplicate the analysis
// reports for the first.
CDictObj *secondOfItsName(CProjDoc *doc, const CDictObj *obj)
{
    const int32_t trx = doc->BeginUndoTrx();
    auto *twin = new CDictObj(doc, obj->type(), obj->GetName());
    doc->EndUndoTrx(trx);
    return twin;
}

QStringList texts(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result.append(action->text());
    return result;
}
} // namespace

TEST_F(AnalysisFixture, AFindingsMenuNamesItsElementsAndOpenSelectsTheSymbol)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    // The demo's flows are whole: an activity dropped on its flow diagram
    // without lines is the one the flow check finds.
    CDiagObj *flows = nullptr;
    CDictObj *loose = nullptr;
    for (const auto &obj : doc->GetObjList())
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get()); diagram && diagram->typeId() == 12)
            flows = flows ? flows : diagram;
    ASSERT_NE(flows, nullptr);
    const auto shownOn = [](const CObj *element, const CDiagObj *diagram) {
        for (const CObj *symbol : static_cast<const CDict *>(element)->symbols())
            if (static_cast<const CDiagRel *>(symbol)->m_pDiagram == diagram)
                return true;
        return false;
    };
    const QModelIndex item = m_app.treeItem(doc, flows);
    ASSERT_TRUE(item.isValid() && m_app.contextCommand(doc, item, CTreeVw::CmdOpenDiagram));
    auto *flowView = qobject_cast<CDiagVw *>(CDictVw::viewOf(flows));
    ASSERT_NE(flowView, nullptr);
    // A new activity, named as the user would name it.
    const auto answers = m_app.prompt().dialogs;
    m_app.prompt().dialogs = [](QDialog &dialog) {
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        if (!input)
            return int(QDialog::Rejected);
        input->setTextValue(QStringLiteral("Archive the order"));
        return int(QDialog::Accepted);
    };
    loose = PromptNewDictObj(doc, false, nullptr, FindObjTypeById(2));
    m_app.prompt().dialogs = answers;
    ASSERT_NE(loose, nullptr);
    ASSERT_FALSE(shownOn(loose, flows));
    ASSERT_TRUE(flowView->OnDrop({loose}, Point(5, 5))) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_NE(m_app.tree(doc), nullptr); // back to the tree window
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll)) << qPrintable(m_app.prompt().boxTexts());

    // Every flow line counts, whichever ends its type joins: the demo's own
    // activities, decisions and connections are not reported.
    EXPECT_EQ(countLines(QStringLiteral("Warning(130)")), 1);
    EXPECT_EQ(countLines(QStringLiteral("Warning(131)")), 0);
    EXPECT_EQ(countLines(QStringLiteral("Warning(132)")), 0);
    // A flow check names the diagram, the activity and its symbol.
    const int line = lineOf(dock()->pane(), QStringLiteral("Warning(130)"));
    ASSERT_GT(line, 0) << qPrintable(lines().join('\n'));
    const CProjDoc::CCheckMsg *msg = nullptr;
    for (const auto &m : doc->checkMessages())
        if (m->lineNr == line)
            msg = m.get();
    ASSERT_NE(msg, nullptr);
    auto *diagram = dynamic_cast<CDiagObj *>(doc->FindObjInListById(msg->value1));
    CObj *element = doc->FindObjInListById(msg->objId);
    auto *symbol = dynamic_cast<CDiagRel *>(doc->FindObjInListById(msg->obj2Id));
    ASSERT_TRUE(diagram && element && symbol);

    std::unique_ptr<QMenu> menu(dock()->lineMenu(line));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(*menu),
              (QStringList{QStringLiteral("&Help"), QStringLiteral("Open ") + diagram->GetName(),
                           QStringLiteral("Select ") + element->GetDisplayName(1),
                           QStringLiteral("Select diagramobject '") + element->GetDisplayName(1)
                               + QLatin1Char('\'')}));
    // The summary and the started line offer nothing of their own.
    EXPECT_EQ(dock()->lineMenu(1), nullptr);

    // A right click on the line, then "Open ...".
    CScrREdit *pane = dock()->pane();
    pane->verticalScrollBar()->setValue(line - 1);
    const QPoint at = pane->lineRect(line).center();
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup)
            return;
        shown = texts(*popup);
        QAction *open = popup->actions().value(1);
        popup->close();
        if (open)
            open->trigger();
    });
    QTest::mouseClick(pane->viewport(), Qt::RightButton, {}, at);
    ComposedApp::processEvents();
    EXPECT_EQ(shown.size(), 4) << qPrintable(shown.join(','));
    auto *view = qobject_cast<CDiagVw *>(CDictVw::viewOf(diagram));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{symbol});
}

TEST_F(AnalysisFixture, ADuplicateFindingSelectsTheObjectInTheTree)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *sales = findObj(doc, QStringLiteral("Sales"));
    ASSERT_NE(sales, nullptr);
    secondOfItsName(doc, sales);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));

    const int line = lineOf(dock()->pane(), QStringLiteral("Warning(29)"));
    ASSERT_GT(line, 0);
    std::unique_ptr<QMenu> menu(dock()->lineMenu(line));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(*menu), (QStringList{QStringLiteral("&Help"), QStringLiteral("Select Sales")}));
    QAction *select = menu->actions().value(1);
    ASSERT_TRUE(select && select->isEnabled());
    select->trigger();
    ComposedApp::processEvents();
    CTreeVw *tree = m_app.tree(doc);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetActiveItemObject(), sales);
}

// A finding keeps its menu and its double click through what a long session
// does to the pane and the windows: text selected in the pane (a double click
// on a word, a drag to copy), runs that rebuild the findings, a diagram opened
// and closed between them.
TEST_F(AnalysisFixture, AFindingAnswersItsClicksAfterSelectionsRunsAndClosedWindows)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *sales = findObj(doc, QStringLiteral("Sales"));
    ASSERT_NE(sales, nullptr);
    CDictObj *twin = secondOfItsName(doc, sales);
    CDiagObj *diagram = nullptr;
    for (const auto &obj : doc->GetObjList())
        if (auto *d = dynamic_cast<CDiagObj *>(obj.get()); d && !diagram)
            diagram = d;
    ASSERT_NE(diagram, nullptr);
    CScrREdit *pane = dock()->pane();
    // The line brought into sight, as the user scrolls to it.
    const auto pointOf = [pane](int line) {
        pane->verticalScrollBar()->setValue(line - 1);
        return pane->lineRect(line).center();
    };
    const auto rightClick = [pane](const QPoint &at) {
        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = texts(*popup);
                popup->close();
            }
        });
        QTest::mouseClick(pane->viewport(), Qt::RightButton, {}, at);
        ComposedApp::processEvents();
        return shown;
    };
    const QStringList findingMenu{QStringLiteral("&Help"), QStringLiteral("Select Sales")};

    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NE(m_app.tree(doc), nullptr); // the user comes back to the tree
        ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll, {{CDlgAnalyzeObj::IdIncremental, false}}));
        const int line = lineOf(pane, QStringLiteral("Warning(29)"));
        ASSERT_GT(line, 0) << qPrintable(lines().join('\n'));
        CTreeVw *tree = m_app.tree(doc);
        ASSERT_NE(tree, nullptr);

        // The started line double-clicked: selected, nothing opened.
        ASSERT_TRUE(m_app.treeItem(doc, twin).isValid());
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, pointOf(1));
        ComposedApp::processEvents();
        EXPECT_EQ(pane->selectedText(), pane->lineText(1));
        EXPECT_EQ(tree->GetActiveItemObject(), twin);
        // A right click on the finding still offers the finding's commands.
        EXPECT_EQ(rightClick(pointOf(line)), findingMenu);

        // The finding's whole line selected, as to copy it, and right-clicked.
        pane->selectLines(line - 1, line);
        EXPECT_EQ(rightClick(pointOf(line)), findingMenu);
        EXPECT_EQ(pane->selectedText(), pane->lineText(line - 1) + QLatin1Char('\n')
                                            + pane->lineText(line)); // kept for Copy

        // A double click on the finding goes to its object.
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, pointOf(line));
        ComposedApp::processEvents();
        tree = m_app.tree(doc);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->GetActiveItemObject(), sales);

        // A diagram opened and closed before the next run.
        const QModelIndex item = m_app.treeItem(doc, diagram);
        ASSERT_TRUE(item.isValid() && m_app.contextCommand(doc, item, CTreeVw::CmdOpenDiagram));
        CDictVw *view = CDictVw::viewOf(diagram);
        ASSERT_NE(view, nullptr);
        view->GetParentFrame()->close();
        ComposedApp::processEvents();
    }
}
