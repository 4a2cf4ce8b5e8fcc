// A project that brings an embedded item, opened in the running program: the
// placeholder is selected by a click, dragged, deleted with the Del key and
// brought back by undo, and the item's storage is saved back unchanged.
#include "DiagramEditorFixture.h"

#include <CDiagRelOle.h>

#include <CommandId.h>

#include <EmbeddedItemProject.h>

#include <QTemporaryDir>

namespace {

constexpr int32_t FlowDiagramType = 12;
constexpr uint32_t ItemNumber = 4;

} // namespace

TEST(DiagramEmbeddedItemTest, ThePlaceholderIsSelectedDraggedDeletedAndUndoneWithMouseAndKeys)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The shipped dictionary has no symbol type for embedded objects: the
    // symbol comes without one, as from a project of another dictionary.
    const Rect placed(2000, -2000, 5000, -4000);
    const QString path =
        EmbeddedItemProject::write(dir.path(), FindObjTypeById(FlowDiagramType), nullptr,
                                   QStringLiteral("With a sketch"), placed, ItemNumber);
    ASSERT_FALSE(path.isEmpty());
    const QString itemBefore = EmbeddedItemProject::itemDump(path, ItemNumber);

    CProjDoc *doc = app.open(path);
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    CDiagRelOle *ole = EmbeddedItemProject::findOle(*doc);
    ASSERT_NE(ole, nullptr);
    CDiagObj *diagram = ComposedApp::diagramNamed(doc, QStringLiteral("With a sketch"));
    ASSERT_NE(diagram, nullptr);
    diagram->m_zoom = 100;
    diagram->m_snapToGrid = 0;
    const QModelIndex item = app.treeItem(doc, diagram);
    ASSERT_TRUE(app.contextCommand(doc, item, CTreeVw::CmdOpenDiagram));
    auto *view = qobject_cast<CDiagVw *>(CDictVw::viewOf(diagram));
    ASSERT_NE(view, nullptr);
    view->setLogPixels(96);
    view->GetParentFrame()->resize(900, 700);
    ComposedApp::processEvents();
    QWidget *vp = view->viewport();

    const QPoint centre = view->LPtoDP(ole->GetRect().center()).toQPoint();
    QTest::mouseClick(vp, Qt::LeftButton, {}, centre);
    ASSERT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{ole});

    // Dragged 60 pixels right and 40 down: moved by as much, in one step.
    const QPoint to = centre + QPoint(60, 40);
    QTest::mousePress(vp, Qt::LeftButton, {}, centre);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(vp, centre + (to - centre) * i / 4);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    const Rect moved = ole->GetRect();
    // 60 and 40 pixels at 96 dpi and 100 % are 450 and 300 model units.
    EXPECT_NEAR(moved.left - placed.left, 450, 8) << moved.left << "," << moved.top;
    EXPECT_NEAR(moved.top - placed.top, -300, 8) << moved.left << "," << moved.top;
    EXPECT_EQ(moved.width(), placed.width());
    EXPECT_EQ(moved.height(), placed.height());

    // Del deletes it; undo brings it back where it was dragged, a second
    // undo where it was.
    QTest::keyClick(vp, Qt::Key_Delete);
    ComposedApp::processEvents();
    EXPECT_EQ(EmbeddedItemProject::findOle(*doc), nullptr);
    EXPECT_TRUE(diagram->symbols().empty());
    QTest::keyClick(vp, Qt::Key_Z, Qt::ControlModifier);
    ComposedApp::processEvents();
    ole = EmbeddedItemProject::findOle(*doc);
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(ole->GetRect(), moved);
    ASSERT_NE(ole->item(), nullptr);
    ASSERT_TRUE(app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(ole->GetRect(), placed);

    // Saved, the item's storage is in the file as it came.
    ASSERT_TRUE(app.menuCommand(CommandId::FileSave));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(EmbeddedItemProject::itemDump(path, ItemNumber), itemBefore);
}
