// The diagram editor's context menus in the running program: a right click
// on a symbol or on empty space, and the commands of the menus.
#include "DiagramEditorFixture.h"

#include <CMainFrame.h>
#include <CNewDiagWiz1.h>
#include <CPropSht3.h>

#include <CDictObj.h>
#include <OpenViewObj.h>

#include <CommandRouter.h>
#include <MenuBuilder.h>

#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>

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

// "Open Diagram..." of a symbol's menu opens the other diagram of its object
// at once; among several the user picks one.
TEST_F(DiagramContextMenuTest, OpenDiagramOpensTheObjectsOtherDiagramOrTheOnePicked)
{
    CDiagRelRect *symbol = nullptr;
    for (CDiagRelRect *rect : m_rects) {
        const auto *shown = dynamic_cast<const CDictObj *>(rect->GetShownElement());
        if (shown && (shown->typeId() == 2 || shown->typeId() == 3)
            && DiagramsOf(m_doc, shown, m_diagram->type(), m_diagram).empty()) {
            symbol = rect;
            break;
        }
    }
    ASSERT_NE(symbol, nullptr);
    auto *obj = static_cast<CDictObj *>(symbol->GetShownElement());
    std::unique_ptr<QMenu> menu = rightClick(pixelOf(m_view, symbol->GetCenter()));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(action(menu.get(), CDiagVw::CmdOpenDiagram), nullptr);
    EXPECT_FALSE(action(menu.get(), CDiagVw::CmdOpenDiagram)->isEnabled()); // none yet

    const auto newDiagram = [&](const QString &name) {
        const int32_t trx = m_doc->BeginUndoTrx();
        auto *diagram = new CDiagObj(m_doc, m_diagram->type(), name);
        diagram->setRoot(obj);
        m_doc->EndUndoTrx(trx);
        return diagram;
    };
    CDiagObj *first = newDiagram(QStringLiteral("Below 1"));
    menu = rightClick(pixelOf(m_view, symbol->GetCenter()));
    QAction *open = action(menu.get(), CDiagVw::CmdOpenDiagram);
    ASSERT_TRUE(open && open->isEnabled());
    const QStringList dialogsBefore = m_app.prompt().dialogsRun;
    open->trigger();
    ComposedApp::processEvents();
    EXPECT_NE(CDictVw::viewOf(first), nullptr);
    EXPECT_EQ(m_app.prompt().dialogsRun, dialogsBefore); // no choice to make
    CDictVw::viewOf(first)->GetParentFrame()->close();
    ComposedApp::processEvents();

    CDiagObj *second = newDiagram(QStringLiteral("Below 2"));
    m_view->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    QStringList offered;
    m_app.prompt().dialogs = [&](QDialog &dialog) {
        auto *list = qobject_cast<QInputDialog *>(&dialog);
        if (!list)
            return int(QDialog::Rejected);
        offered = list->comboBoxItems();
        list->setTextValue(second->GetName());
        return int(QDialog::Accepted);
    };
    menu = rightClick(pixelOf(m_view, symbol->GetCenter()));
    open = action(menu.get(), CDiagVw::CmdOpenDiagram);
    ASSERT_TRUE(open && open->isEnabled());
    open->trigger();
    ComposedApp::processEvents();
    EXPECT_EQ(offered, (QStringList{first->GetName(), second->GetName()}));
    EXPECT_NE(CDictVw::viewOf(second), nullptr);
    EXPECT_EQ(CDictVw::viewOf(first), nullptr);
}

// The diagram window's own menu bar reaches the project's commands that the
// tree window's does (new objects and diagrams, import, export, analysis,
// the options), without going back to the tree.
TEST_F(DiagramContextMenuTest, TheDiagramWindowsMenuBarHasInsertExtraAndOptions)
{
    QStringList titles;
    for (QAction *top : m_app.frame()->menuBar()->actions())
        titles << top->text();
    for (const char *title : {"&Insert", "E&xtra", "&Options", "&Layout"})
        EXPECT_TRUE(titles.contains(QLatin1String(title)))
            << title << qPrintable(titles.join(u' '));

    const auto enabled = [this](int id) {
        for (QAction *top : m_app.frame()->menuBar()->actions()) {
            if (QMenu *menu = top->menu()) {
                Q_EMIT menu->aboutToShow();
                if (QAction *item = MenuBuilder::findCommandAction(menu->actions(), id))
                    return item->isEnabled();
            }
        }
        return false;
    };
    for (int id : {33157, 33158, 33159, 33178, 33230, 33119, 33197})
        EXPECT_TRUE(enabled(id)) << id;

    // Insert > Product from the diagram window asks the new product's name,
    // as from the tree, and makes it in one undo step.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        if (!input)
            return int(QDialog::Rejected);
        input->setTextValue(QStringLiteral("Sourdough loaf"));
        return int(QDialog::Accepted);
    }};
    const size_t objects = m_doc->GetObjList().size();
    const int32_t steps = m_doc->undoTrxCount();
    ASSERT_TRUE(m_app.menuCommand(33230));
    ASSERT_EQ(m_doc->GetObjList().size(), objects + 1) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(m_doc->GetObjList().back()->typeId(), 35);
    EXPECT_EQ(m_doc->GetObjList().back()->GetName(), QStringLiteral("Sourdough loaf"));
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1);
}
