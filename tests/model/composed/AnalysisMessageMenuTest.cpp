// The findings in the output bar: a right click on one offers the message's
// commands named after its elements, and they open and select them.
#include "AnalysisFixture.h"

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagVw.h>
#include <CDictVw.h>
#include <CTreeVw.h>

#include <CommandRouter.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {
// The 1-based number of the first pane line that contains the text (0: none).
int lineOf(QPlainTextEdit *pane, const QString &part)
{
    for (QTextBlock b = pane->document()->begin(); b.isValid(); b = b.next())
        if (b.text().contains(part))
            return b.blockNumber() + 1;
    return 0;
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
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));

    // A flow check names the diagram, the activity and its symbol.
    const int line = lineOf(dock()->pane(), QStringLiteral("Warning(131)"));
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
    QPlainTextEdit *pane = dock()->pane();
    QTextCursor cursor(pane->document()->findBlockByNumber(line - 1));
    const QPoint at = pane->cursorRect(cursor).center();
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
    const int32_t trx = doc->BeginUndoTrx();
    auto *twin = new CDictObj(doc, sales->type(), QStringLiteral("Sales"));
    doc->EndUndoTrx(trx);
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
    (void)twin;
}
