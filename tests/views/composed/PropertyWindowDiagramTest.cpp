// The property window follows the selection of a diagram: a click on a
// symbol shows the object it stands for; a double click asks for it.
#include "../../diagram/composed/DiagramEditorFixture.h"

#include <CDictEdit.h>
#include <CListCtrlEx.h>
#include <CPropPageAtt.h>
#include <CPropVw2.h>

#include <CObj.h>

#include <CommandId.h>

#include <QMdiArea>

namespace {
class PropertyWindowDiagramTest : public DiagramEditorFixture
{};
} // namespace

TEST_F(PropertyWindowDiagramTest, AClickOnASymbolShowsItsObject)
{
    std::vector<CDiagObj *> all = diagrams();
    ASSERT_FALSE(all.empty());
    CDiagObj *diagram = nullptr;
    for (CDiagObj *d : all) {
        for (CDiagRelRect *rect : rectsOf(d)) {
            if (rect->GetShownElement()) {
                diagram = d;
                break;
            }
        }
        if (diagram)
            break;
    }
    ASSERT_NE(diagram, nullptr);
    CDiagVw *view = openFromTree(diagram);
    ASSERT_NE(view, nullptr);

    // Properties of the diagram, from the View menu.
    view->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.menuCommand(33023));
    ComposedApp::processEvents();
    auto *props = qobject_cast<CPropVw2 *>(m_doc->propertyView());
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->shownElement(), diagram);
    EXPECT_EQ(props->kind(), CPropVw2::KindDiagram);

    CDiagRelRect *target = nullptr;
    for (CDiagRelRect *rect : rectsOf(diagram)) {
        if (rect->GetShownElement()) {
            target = rect;
            break;
        }
    }
    ASSERT_NE(target, nullptr);
    view->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    click(view, pixelOf(view, target->GetCenter()));
    ComposedApp::processEvents();
    EXPECT_EQ(props->shownElement(), target);
    EXPECT_EQ(props->kind(), CPropVw2::KindRectSymbol);
    EXPECT_EQ(props->modelElement(), target->GetShownElement());
    EXPECT_EQ(props->nameEdit()->text(), target->GetShownElement()->GetName());
    EXPECT_EQ(props->attributesPage()->grid()->element(), target->GetShownElement());
    // The user keeps working in the diagram.
    EXPECT_EQ(view->GetParentFrame()->mdiArea()->activeSubWindow(), view->GetParentFrame());
}
