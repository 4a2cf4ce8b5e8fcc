// The findings of the analysis as the user reads them in the output bar: each
// names the diagram and the element it is about, so that the user can tell
// one from the next without opening its context menu.
#include "../model/composed/AnalysisFixture.h"

#include <CDiagObj.h>
#include <CDiagVw.h>
#include <OpenViewObj.h>

#include <ChildFrame.h>

#include <QRegularExpression>

TEST_F(AnalysisFixture, AFlowFindingNamesItsDiagramAndElement)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDiagObj *flow = ComposedApp::diagramNamed(doc, QStringLiteral("Selling a bicycle"));
    CDictObj *advise = findObj(doc, QStringLiteral("Advise the customer"));
    ASSERT_TRUE(flow && advise);

    // An activity of its own, dropped beside the drawing without any line.
    const int32_t trx = doc->BeginUndoTrx();
    auto *lonely = new CDictObj(doc, advise->type(), QStringLiteral("Lonely step"));
    doc->EndUndoTrx(trx);
    auto *view = qobject_cast<CDiagVw *>(OpenViewObj(doc, flow));
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    // Right of the drawing's top row, scrolled into sight.
    const Point beside(5000, -800);
    QPoint at = view->LPtoDP(beside).toQPoint();
    const QPoint middle = view->viewport()->rect().center();
    view->scrollToDevice(view->scrollPosition() + Size(at.x() - middle.x(), at.y() - middle.y()));
    ComposedApp::processEvents();
    at = view->LPtoDP(beside).toQPoint();
    ASSERT_NE(ComposedApp::dropObjects(view->viewport(), doc, {lonely}, at), Qt::IgnoreAction);
    ASSERT_FALSE(lonely->symbols().empty());

    // The analysis is on the tree window's Extra menu.
    ASSERT_NE(m_app.tree(doc), nullptr);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeAll));
    // Every finding about an element's flow lines names its diagram and element.
    const QRegularExpression flowFinding(QStringLiteral("^Warning\\(13[012]\\)"));
    int findings = 0;
    bool lonelyNamed = false;
    for (const QString &line : lines()) {
        if (!flowFinding.match(line).hasMatch())
            continue;
        ++findings;
        EXPECT_TRUE(line.contains(QLatin1Char('\'') + flow->GetName() + QLatin1Char('\'')))
            << qPrintable(line);
        lonelyNamed = lonelyNamed || line.contains(QStringLiteral("'Lonely step'"));
    }
    EXPECT_GE(findings, 1) << qPrintable(lines().join('\n'));
    EXPECT_TRUE(lonelyNamed) << qPrintable(lines().join('\n'));
}
