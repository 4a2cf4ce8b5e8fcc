// Objects dragged from the project tree and dropped on a diagram in the
// running program.
#include "DiagramEditorFixture.h"

#include <ObjDragData.h>

#include <ToolTables.h>

#include <CDiagRelType.h>
#include <CDictObj.h>
#include <CDictType.h>

#include <CommandId.h>

#include <QDropEvent>
#include <QMimeData>

namespace {

// Feeds drag-and-drop events to a diagram view and checks which symbols appear for the dropped
// objects. Setup opens a diagram at 100 % without snapping; a test then creates objects that have
// no symbol yet, looks for a free pixel and drops there. Two tests go through dropAt for a whole
// drop, while the feedback test sends the enter, move, leave and drop events itself. Objects are
// created in an undo transaction of their own, so undoing a drop afterwards does not have to take
// the objects back.
class DiagramDropTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        // There is no break, so the last matching diagram is used if several match.
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && !type->IsGenKind1Or2())
                m_diagram = diagram;
        }
        ASSERT_NE(m_diagram, nullptr);
        m_diagram->m_zoom = 100;
        m_diagram->m_snapToGrid = 0; // the cascade is measured unsnapped
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
    }

    // New activities (the type the activity tool adds), on no diagram yet.
    std::vector<CDictObj *> newActivities(int count)
    {
        // Either cast can give null, and the result is then an empty list. Callers check the size
        // before they use an element.
        auto *symbolType = dynamic_cast<CDiagRelType *>(FindToolType(m_diagram->type(), 33029));
        auto *type = symbolType ? dynamic_cast<CObjType *>(symbolType->m_dictType) : nullptr;
        std::vector<CDictObj *> made;
        if (!type)
            return made;
        // One transaction around the whole loop keeps the new objects in a single undo step, apart
        // from the one the drop makes.
        const int32_t trx = m_doc->BeginUndoTrx();
        for (int i = 0; i < count; ++i)
            made.push_back(new CDictObj(m_doc, type, QStringLiteral("Dropped %1").arg(i)));
        m_doc->EndUndoTrx(trx);
        return made;
    }

    // Drags the objects over the window and drops them at a pixel, as the
    // tree's drag does; the drop's answer.
    Qt::DropAction dropAt(const std::vector<CObj *> &objects, const QPoint &at)
    {
        return ComposedApp::dropObjects(m_view->viewport(), m_doc, objects, at);
    }

    // Scans from the top left in steps of 360 units, row by row downwards, for a spot whose
    // surroundings hold no symbol. The margins keep the probe, which reaches 1500 units right and
    // 1200 down, inside the extent. A null point means no room was found.
    QPoint emptyPixel()
    {
        const Rect &e = m_diagram->extent();
        for (int y = e.top - 1440; y > e.bottom + 2880; y -= 360) {
            for (int x = e.left + 1440; x < e.right - 2880; x += 360) {
                const Rect probe(x - 900, y + 600, x + 1500, y - 1200);
                if (!m_diagram->FindSymbolInRect(probe, nullptr, nullptr, nullptr))
                    return pixelOf(m_view, Point(x, y));
            }
        }
        return QPoint();
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
};

} // namespace

TEST_F(DiagramDropTest, DroppedObjectsGetSymbolsInACascadeInOneUndoStep)
{
    const std::vector<CDictObj *> objects = newActivities(2);
    ASSERT_EQ(objects.size(), 2u);
    // The count before the drop is the base for both checks: two more afterwards, and the same
    // number again after one undo.
    const size_t symbols = m_diagram->symbols().size();
    const QPoint at = emptyPixel();
    ASSERT_FALSE(at.isNull());
    EXPECT_EQ(dropAt({objects[0], objects[1]}, at), Qt::CopyAction)
        << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(m_diagram->symbols().size(), symbols + 2);
    CDiagRel *first = nullptr;
    CDiagRel *second = nullptr;
    for (CDiagRel *symbol : m_diagram->symbols()) {
        if (symbol->GetShownElement() == objects[0])
            first = symbol;
        if (symbol->GetShownElement() == objects[1])
            second = symbol;
    }
    ASSERT_TRUE(first && second);
    // No dialog asks: the objects exist.
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());
    // The second lies 50 pixels right of and above the first.
    const Point a = m_view->LPtoDP(first->GetCenter());
    const Point b = m_view->LPtoDP(second->GetCenter());
    // Centres pass through model units and back, so rounding is allowed for. Pixel y grows
    // downwards, which makes the upward offset -50.
    EXPECT_NEAR(b.x - a.x, 50, 2);
    EXPECT_NEAR(b.y - a.y, -50, 2);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(m_diagram->symbols().size(), symbols);
}

TEST_F(DiagramDropTest, ADiagramIsNeverDroppedAndNothingChanges)
{
    const size_t symbols = m_diagram->symbols().size();
    // The answer and the symbol count are both checked, since a refusal must also leave the
    // diagram as it was.
    EXPECT_EQ(dropAt({diagrams().front()}, emptyPixel()), Qt::IgnoreAction);
    EXPECT_EQ(m_diagram->symbols().size(), symbols);
}

TEST_F(DiagramDropTest, AFocusRectangleShowsWhereTheSymbolLandsWhileDragging)
{
    const std::vector<CDictObj *> objects = newActivities(1);
    ASSERT_EQ(objects.size(), 1u);
    const QPoint at = emptyPixel();
    ASSERT_FALSE(at.isNull());
    // The events hold only a plain pointer to this data, so it has to outlive all of them.
    std::unique_ptr<QMimeData> data(ObjDragData::encode(m_doc, {objects[0]->id()}));
    QWidget *vp = m_view->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    ASSERT_TRUE(enter.isAccepted());
    const QPoint over = at + QPoint(12, 8);
    QDragMoveEvent move(over, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    ASSERT_TRUE(m_view->dropFeedback().has_value());
    // A copy, because leaving clears the feedback and the rectangle is needed again after the
    // drop.
    const Rect shown = *m_view->dropFeedback();
    EXPECT_NEAR(shown.center().x, over.x(), 1);
    EXPECT_NEAR(shown.center().y, over.y(), 1);

    // Leaving takes it away; coming back and dropping there gives a symbol
    // of exactly that rectangle, and the feedback is gone.
    QDragLeaveEvent leave;
    QApplication::sendEvent(vp, &leave);
    EXPECT_FALSE(m_view->dropFeedback().has_value());
    // The drag enters afresh after the leave, and the same move brings back the same rectangle for
    // the drop to use.
    QApplication::sendEvent(vp, &enter);
    QApplication::sendEvent(vp, &move);
    QDropEvent drop(QPointF(over), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    EXPECT_FALSE(m_view->dropFeedback().has_value());
    CDiagRel *symbol = nullptr;
    for (CDiagRel *s : m_diagram->symbols()) {
        if (s->GetShownElement() == objects[0])
            symbol = s;
    }
    ASSERT_NE(symbol, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // Compared in pixels, where the feedback is kept. Turning y round swaps top and bottom, so the
    // converted rectangle is normalised first.
    EXPECT_EQ(m_view->LPtoDP(symbol->GetRect()).normalized(), shown);

    // What cannot be dropped shows nothing.
    std::unique_ptr<QMimeData> diagram(ObjDragData::encode(m_doc, {diagrams().front()->id()}));
    // The refusal already comes on entering, before any move, so no rectangle may appear at all.
    QDragEnterEvent refused(at, Qt::CopyAction, diagram.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(m_view->dropFeedback().has_value());
}
