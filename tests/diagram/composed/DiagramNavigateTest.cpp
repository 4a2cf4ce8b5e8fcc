// Navigation between diagrams in the running program: Drill Down to the
// diagram of a selected object, and back up with Open diagram above.
#include "DiagramEditorFixture.h"

#include <CDictObj.h>
#include <OpenViewObj.h>

#include <CMainFrame.h>

#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

TEST_F(DiagramEditorFixture, DrillDownOpensTheObjectsDiagramAndOpenDiagramAboveComesBack)
{
    // A unit or activity on a diagram gets a diagram of its own of that type.
    CDiagObj *upper = nullptr;
    CDiagRelRect *symbol = nullptr;
    for (CDiagObj *diagram : diagrams()) {
        for (CDiagRelRect *rect : rectsOf(diagram)) {
            auto *obj = dynamic_cast<CDictObj *>(rect->GetShownElement());
            if (!upper && obj && (obj->typeId() == 2 || obj->typeId() == 3)
                && obj != diagram->root()
                && DiagramsOf(m_doc, obj, diagram->type(), diagram).empty()) {
                upper = diagram;
                symbol = rect;
            }
        }
    }
    ASSERT_NE(upper, nullptr);
    auto *obj = static_cast<CDictObj *>(symbol->GetShownElement());
    CDiagObj *lower = nullptr;
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        lower = new CDiagObj(m_doc, upper->type(), QStringLiteral("Below"));
        lower->setRoot(obj);
        m_doc->EndUndoTrx(trx);
    }
    CDiagVw *view = openFromTree(upper);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdDrillDown)); // nothing selected
    view->Select(symbol, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdDrillDown));
    ComposedApp::processEvents();
    CDiagVw *opened = qobject_cast<CDiagVw *>(CDictVw::viewOf(lower));
    ASSERT_NE(opened, nullptr);

    // From below, the diagram that shows its root is one step up.
    view->GetParentFrame()->close();
    ComposedApp::processEvents();
    ASSERT_EQ(CDictVw::viewOf(upper), nullptr);
    opened->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    // Where several diagrams show it, the user picks this one.
    m_app.prompt().dialogs = [&](QDialog &dialog) {
        auto *list = qobject_cast<QInputDialog *>(&dialog);
        if (!list)
            return int(QDialog::Rejected);
        list->setTextValue(upper->GetName());
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdOpenDiagramAbove));
    ComposedApp::processEvents();
    EXPECT_NE(CDictVw::viewOf(upper), nullptr);
}

TEST_F(DiagramEditorFixture, DiagramsOpenLargeBesideTheTreeEachATitleBarLower)
{
    CMainFrame *main = m_app.frame();
    main->resize(1280, 900);
    ComposedApp::processEvents();
    QMdiArea *area = main->mdiArea();
    const QRect room = area->viewport()->rect();
    const QMdiSubWindow *tree = m_app.tree(m_doc)->GetParentFrame();
    ASSERT_NE(tree, nullptr);

    std::vector<QRect> places;
    for (CDiagObj *diagram : diagrams()) {
        if (places.size() == 2)
            break;
        const QModelIndex item = m_app.treeItem(m_doc, diagram);
        ASSERT_TRUE(m_app.contextCommand(m_doc, item, CTreeVw::CmdOpenDiagram));
        ComposedApp::processEvents();
        auto *view = qobject_cast<CDiagVw *>(CDictVw::viewOf(diagram));
        ASSERT_NE(view, nullptr);
        places.push_back(view->GetParentFrame()->geometry());
    }
    ASSERT_EQ(places.size(), 2u);
    for (const QRect &place : places) {
        // Inside the window, clear of the tree, and most of the room it leaves.
        EXPECT_TRUE(room.contains(place)) << place.x() << ',' << place.y();
        EXPECT_GT(place.left(), tree->geometry().right());
        EXPECT_GT(place.width(), (room.right() - tree->geometry().right()) * 3 / 4);
        EXPECT_GT(place.height(), room.height() * 3 / 4);
    }
    // The second a step down and right of the first, as large.
    EXPECT_GT(places[1].top(), places[0].top());
    EXPECT_GT(places[1].left(), places[0].left());
    EXPECT_EQ(places[1].size(), places[0].size());
}
