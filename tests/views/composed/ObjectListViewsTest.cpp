// Diagrams and matrices in the object list of the running program: the
// search lists them beside the objects, advanced mode offers their types,
// a diagram's row has the diagram menu, whose commands open and show it, and
// the group action passes them by.
#include "ComposedApp.h"
#include "ObjectListSupport.h"

#include <CDiagObj.h>
#include <CDiagVw.h>
#include <CListVw.h>
#include <CPropVw2.h>

#include <CMainFrame.h>
#include <COutputBarDock.h>

#include <CDictVwObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <CommandId.h>
#include <MenuBuilder.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Before a test runs, the program is started, the demo project opened and its CDictVwObj objects
// gathered in m_views. The tests pick one of these by name, fill the object list through
// ListObjects with a pattern or criteria, and compare the pointers that ListRows returns with
// those held from the project. The diagram menu's commands act on the selected row, so the object
// is selected before one is triggered. Questions in dialogs are answered by functions queued in
// the prompt beforehand.
class ObjectListViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
        for (const auto &obj : m_demo->GetObjList()) {
            if (obj->isKindOf(CDictVwObj::staticClass()))
                m_views.push_back(obj.get());
        }
    }

    // Returns the first view of exactly this name, or null when there is none; listAlone accepts
    // that null.
    CObj *viewNamed(const QString &name) const
    {
        const auto it = std::find_if(m_views.begin(), m_views.end(),
                                     [&name](const CObj *view) { return view->GetName() == name; });
        return it == m_views.end() ? nullptr : *it;
    }

    // The list of the view's name, which shows the view alone; null when
    // it does not.
    CListVw *listAlone(CObj *view)
    {
        CListVw *list = view ? ListObjects(m_app, m_demo, view->GetName()) : nullptr;
        // Comparing with a one-element vector rejects an empty list, another object and additional
        // rows alike.
        return list && ListRows(list) == std::vector<CObj *>{view} ? list : nullptr;
    }

    // The diagram views open on the diagram.
    int viewsOn(const CObj *diagram) const
    {
        int count = 0;
        for (View *view : m_demo->views()) {
            const auto *diagramView = qobject_cast<CDiagVw *>(view);
            // The cast gives null for a view of another kind, which then adds 0 to the count.
            count += diagramView && diagramView->diagram() == diagram ? 1 : 0;
        }
        return count;
    }

    ComposedApp m_app;
    CProjDoc *m_demo = nullptr;
    // Borrowed pointers in the order of the project's object list; the comparison of the flow
    // diagrams' rows depends on that order.
    std::vector<CObj *> m_views;
};

} // namespace

TEST_F(ObjectListViewsTest, TheSearchListsDiagramsAndMatricesBesideTheObjects)
{
    // Without this minimum the loop below could pass with nothing to look for.
    ASSERT_GE(m_views.size(), 3u);
    CListVw *list = ListObjects(m_app, m_demo, QStringLiteral("*"));
    ASSERT_NE(list, nullptr);
    const std::vector<CObj *> rows = ListRows(list);
    for (CObj *view : m_views) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), view), rows.end())
            << qPrintable(view->GetName());
    }
    // The views were found among the rows, so a larger row count means that other objects are
    // listed too.
    EXPECT_GT(rows.size(), m_views.size());

    // A name only the matrix has lists the matrix alone.
    CObj *matrix = viewNamed(QStringLiteral("System usage in selling"));
    ASSERT_NE(matrix, nullptr);
    list = ListObjects(m_app, m_demo, QStringLiteral("System usage in*"));
    EXPECT_EQ(ListRows(list), std::vector<CObj *>{matrix});
}

TEST_F(ObjectListViewsTest, AdvancedModeOffersTheTypesOfDiagramsAndMatrices)
{
    std::vector<CObj *> flowDiagrams;
    for (CObj *view : m_views) {
        if (view->type()->m_namePl == QStringLiteral("Flow diagrams"))
            flowDiagrams.push_back(view);
    }
    ASSERT_FALSE(flowDiagrams.empty());
    ListCriteria criteria;
    criteria.onlyType = QStringLiteral("Flow diagrams");
    CListVw *list = ListObjects(m_app, m_demo, criteria);
    ASSERT_NE(list, nullptr);
    // Vector equality also checks the order: the rows must follow the project's own sequence.
    EXPECT_EQ(ListRows(list), flowDiagrams);

    criteria.onlyType = QStringLiteral("System usage matrices");
    list = ListObjects(m_app, m_demo, criteria);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListRows(list),
              std::vector<CObj *>{viewNamed(QStringLiteral("System usage in selling"))});
}

TEST_F(ObjectListViewsTest, ADiagramsRowHasTheDiagramMenuWhoseCommandsReachTheDiagram)
{
    CObj *flow = viewNamed(QStringLiteral("Selling a bicycle"));
    CListVw *list = listAlone(flow);
    ASSERT_NE(list, nullptr);
    list->SelectObject(flow);
    EXPECT_EQ(list->contextMenuId(), int(CListVw::MenuViews));
    std::unique_ptr<QMenu> menu(
        list->createContextMenu(m_app.frame()->menuBuilder(), m_app.frame()));
    ASSERT_NE(menu, nullptr);
    // The menu is never popped up here, so the signal Qt sends before showing one is emitted by
    // hand; the enabled states are read only after it.
    Q_EMIT menu->aboutToShow();
    const auto action = [&menu](int id) {
        return MenuBuilder::findCommandAction(menu->actions(), id);
    };
    for (int id : {int(CommandId::EditCopy), int(CListVw::CmdOpenDiagram),
                   int(CommandId::EditClear), int(CListVw::CmdProperties)}) {
        ASSERT_NE(action(id), nullptr) << id;
        EXPECT_TRUE(action(id)->isEnabled()) << id;
    }

    // "Open Diagram" opens it in its view.
    ASSERT_EQ(viewsOn(flow), 0);
    // No view was open on the diagram before, so the single view counted afterwards comes from
    // this command.
    action(CListVw::CmdOpenDiagram)->trigger();
    ComposedApp::processEvents();
    EXPECT_EQ(viewsOn(flow), 1);

    // "Properties" shows it in the property window.
    ListObjects(m_app, m_demo, flow->GetName())->SelectObject(flow);
    ASSERT_TRUE(m_app.command(CListVw::CmdProperties));
    auto *properties = qobject_cast<CPropVw2 *>(m_demo->propertyView());
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->shownElement(), static_cast<SerialObject *>(flow));
}

TEST_F(ObjectListViewsTest, TheGroupActionPassesDiagramsByForTheyHaveNoSelectedFlag)
{
    CObj *flow = viewNamed(QStringLiteral("Selling a bicycle"));
    CListVw *list = listAlone(flow);
    ASSERT_NE(list, nullptr);
    // The answer has to be queued first, because the dialog runs while the command is being
    // carried out.
    m_app.prompt().dialogAnswers = {AnswerSetSelectedInList()};
    ASSERT_TRUE(m_app.command(CListVw::CmdGroupAction));
    const QStringList lines =
        m_app.frame()->outputBarDock()->pane()->toPlainText().split(QLatin1Char('\n'));
    // This looks for a whole line, not a part of one: "Total: 10 objects updated!" would not
    // satisfy it.
    EXPECT_TRUE(lines.contains(QStringLiteral("Total: 0 objects updated!")))
        << qPrintable(lines.join('\n'));
}
