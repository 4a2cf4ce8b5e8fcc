// The diagram editor's context menus in the running program: a right click
// on a symbol or on empty space, and the commands of the menus.
#include "DiagramEditorFixture.h"

#include <CMainFrame.h>
#include <CNewDiagWiz1.h>
#include <CPropSht3.h>

#include <CDictObj.h>

#include <CommandRouter.h>
#include <MenuBuilder.h>

#include <QMenu>

namespace {

class DiagramContextMenuTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        m_diagram = diagrams().front();
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_rects = rectsOf(m_diagram);
        ASSERT_GE(m_rects.size(), 2u);
    }

    // The menu of a right click at a pixel, updated as it shows.
    std::unique_ptr<QMenu> rightClick(const QPoint &at)
    {
        std::unique_ptr<QMenu> menu(
            m_view->createContextMenu(Point(at), m_app.frame()->menuBuilder(), m_app.frame()));
        if (menu)
            Q_EMIT menu->aboutToShow();
        return menu;
    }

    static QAction *action(QMenu *menu, int id)
    {
        return MenuBuilder::findCommandAction(menu->actions(), id);
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    std::vector<CDiagRelRect *> m_rects;
};

} // namespace

TEST_F(DiagramContextMenuTest, ARightClickOnASymbolSelectsItAndItsPropertiesShowIt)
{
    click(m_view, pixelOf(m_view, m_rects[0]->GetCenter()));
    std::unique_ptr<QMenu> menu = rightClick(pixelOf(m_view, m_rects[1]->GetCenter()));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{m_rects[1]});
    QAction *properties = action(menu.get(), CDiagVw::CmdProperties);
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->isEnabled());
    properties->trigger();
    EXPECT_EQ(CProjDoc::shownPropsObj(), m_rects[1]);
    // The layout entries stand in their own submenu.
    EXPECT_NE(action(menu.get(), 33111), nullptr);

    // A right click on a selected symbol keeps the selection.
    click(m_view, pixelOf(m_view, m_rects[0]->GetCenter()), Qt::ShiftModifier);
    menu = rightClick(pixelOf(m_view, m_rects[0]->GetCenter()));
    EXPECT_EQ(m_view->selection().size(), 2u);
}

TEST_F(DiagramContextMenuTest, ARightClickOnEmptySpaceClearsTheSelectionAndOffersTheDiagramMenu)
{
    click(m_view, pixelOf(m_view, m_rects[0]->GetCenter()));
    const Rect &e = m_diagram->extent();
    std::unique_ptr<QMenu> menu = rightClick(pixelOf(m_view, Point(e.right - 100, e.bottom + 100)));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(m_view->GetSelectedSymbols().empty());
    QAction *root = action(menu.get(), CDiagVw::CmdRootAction);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), m_diagram->RootMenuItemText());
    QAction *properties = action(menu.get(), CDiagVw::CmdProperties);
    ASSERT_TRUE(properties && properties->isEnabled());
    properties->trigger();
    EXPECT_EQ(CProjDoc::shownPropsObj(), m_diagram);
}

TEST_F(DiagramContextMenuTest, ASymbolsMenuOffersItsObjectsDiagramsAndANewOneRootedAtIt)
{
    // A unit or activity of the diagram: its menu carries "Open Diagram..."
    // and "New Diagram", and the new one proposes it as the root.
    CDiagRelRect *symbol = nullptr;
    for (CDiagRelRect *rect : m_rects) {
        const CDict *shown = rect->GetShownElement();
        if (shown && (shown->typeId() == 2 || shown->typeId() == 3)) {
            symbol = rect;
            break;
        }
    }
    ASSERT_NE(symbol, nullptr);
    std::unique_ptr<QMenu> menu = rightClick(pixelOf(m_view, symbol->GetCenter()));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(action(menu.get(), CDiagVw::CmdOpenDiagram), nullptr);
    QAction *newDiagram = action(menu.get(), CDiagVw::CmdNewDiagram);
    ASSERT_NE(newDiagram, nullptr);
    ASSERT_TRUE(newDiagram->isEnabled());

    CDictObj *proposed = nullptr;
    bool asked = false;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        if (auto *wizard = qobject_cast<CPropSht3 *>(&dialog)) {
            asked = true;
            proposed = wizard->first()->root();
        }
        return int(QDialog::Rejected);
    }};
    newDiagram->trigger();
    ComposedApp::processEvents();
    EXPECT_TRUE(asked);
    EXPECT_EQ(proposed, symbol->GetShownElement());
}
