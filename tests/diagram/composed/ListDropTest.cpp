// Objects dragged from the object list and dropped on diagrams in the running
// program: the list's drag data, the cascade of flow diagrams, the drop
// point of tree diagrams, and a diagram that may not be dropped.
#include "DiagramEditorFixture.h"

#include <CDlgSelCriteria.h>
#include <CListVw.h>
#include <ObjDragData.h>

#include <CDictObj.h>
#include <CObjType.h>

#include <CommandId.h>
#include <DlgItem.h>

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// Type ids that make() passes to FindObjTypeById: the flow test drops objects of the first, the
// tree test objects of the second.
constexpr int ActivityType = 2;
constexpr int UnitType = 3;

// A test makes objects, finds them in a list, packs their rows as drag data, opens a diagram and
// drops the data on its viewport. Helpers that look something up report failure as null, so each
// test asserts on the result itself.
class ListDropTest : public DiagramEditorFixture
{
protected:
    // Creates the objects inside one undo transaction and returns them in creation order. The
    // prefix needs its own trailing space: "Dropped " with a count of 3 gives "Dropped 1" to
    // "Dropped 3".
    std::vector<CDictObj *> make(int typeId, const QString &prefix, int count)
    {
        std::vector<CDictObj *> made;
        const int32_t trx = m_doc->BeginUndoTrx();
        for (int i = 1; i <= count; ++i)
            made.push_back(
                new CDictObj(m_doc, FindObjTypeById(typeId), prefix + QString::number(i)));
        m_doc->EndUndoTrx(trx);
        return made;
    }

    // The list of the objects whose names start with the text.
    CListVw *listOf(const QString &start)
    {
        m_app.tree(m_doc);
        // The answer has to be in place before the find command runs, since the command is what
        // brings up the dialog. It holds its own copy of the text.
        m_app.prompt().dialogAnswers = {[start](QDialog &dialog) {
            auto *edit = qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgSelCriteria::IdSearch));
            if (!edit)
                return int(QDialog::Rejected);
            // The asterisk makes the text a prefix search, so "Branch " is entered as "Branch *".
            edit->setText(start + QLatin1Char('*'));
            return int(QDialog::Accepted);
        }};
        return m_app.command(CommandId::EditFind) ? CListVw::listViewOf(m_doc) : nullptr;
    }

    // What the list's drag of these rows carries.
    static QMimeData *dragOf(CListVw *list, const std::vector<CObj *> &objects)
    {
        // Rows are looked up by object, so the drag follows the order of the argument, whatever
        // order the list shows. The caller owns the returned data.
        QModelIndexList rows;
        for (CObj *obj : objects)
            rows.append(list->rowsModel()->index(list->rowsModel()->rowOf(obj), 0));
        return list->rowsModel()->mimeData(rows);
    }

    // Plays a drag without the mouse by sending the events straight to the viewport. The enter
    // comes first because Qt hands a drop to the widget that accepted the enter; if it is refused,
    // no drop is sent. IgnoreAction therefore means that either step was refused.
    static Qt::DropAction dropOn(CDiagVw *view, QMimeData *data, const QPoint &at)
    {
        QWidget *vp = view->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    // Matches by object identity, not by name, and gives the first symbol found, or null when the
    // diagram doesn't show the object.
    CDiagRel *symbolOf(CDiagObj *diagram, const CObj *obj)
    {
        for (CDiagRel *symbol : diagram->symbols()) {
            if (symbol->GetShownElement() == obj)
                return symbol;
        }
        return nullptr;
    }

    // Diagrams whose type is not a CDictVwObjType are passed over for either value of the flag.
    CDiagObj *diagramOfKind(bool tree)
    {
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && type->IsGenKind1Or2() == tree)
                return diagram;
        }
        return nullptr;
    }

    // Zoom and grid are set before the view opens. Snapping could shift the centres by more than
    // the two pixels the cascade check tolerates.
    CDiagVw *open(CDiagObj *diagram)
    {
        diagram->m_zoom = 100;
        diagram->m_snapToGrid = 0; // unsnapped
        return openFromTree(diagram);
    }

    // Logical y grows upwards, so adding to the bottom moves into the diagram: a right of 20000
    // and a bottom of -15000 give the point (16400, -11400).
    QPoint freePixel(CDiagVw *view, CDiagObj *diagram)
    {
        const Rect &e = diagram->extent();
        return pixelOf(view, Point(e.right - 3600, e.bottom + 3600));
    }
};

} // namespace

TEST_F(ListDropTest, ThreeObjectsFromTheListCascadeOnAFlowDiagram)
{
    const std::vector<CDictObj *> made = make(ActivityType, QStringLiteral("Dropped "), 3);
    CDiagObj *flow = diagramOfKind(false);
    ASSERT_NE(flow, nullptr);
    CListVw *list = listOf(QStringLiteral("Dropped "));
    ASSERT_NE(list, nullptr);
    // Exactly three rows show that the search found the new objects and nothing else.
    ASSERT_EQ(list->GetItemCount(), 3);
    std::unique_ptr<QMimeData> data(dragOf(list, {made[0], made[1], made[2]}));
    ASSERT_NE(data, nullptr);
    CDiagVw *view = open(flow);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(dropOn(view, data.get(), freePixel(view, flow)), Qt::CopyAction)
        << qPrintable(m_app.prompt().boxTexts());
    // Neighbours are compared in device pixels: each symbol lies 50 right of and 50 above the one
    // before, so the third is 100 from the first both ways. The tolerance of 2 absorbs rounding
    // between logical and device coordinates.
    for (int i = 1; i < 3; ++i) {
        CDiagRel *a = symbolOf(flow, made[size_t(i - 1)]);
        CDiagRel *b = symbolOf(flow, made[size_t(i)]);
        ASSERT_TRUE(a && b) << i;
        const Point pa = view->LPtoDP(a->GetCenter());
        const Point pb = view->LPtoDP(b->GetCenter());
        EXPECT_NEAR(pb.x - pa.x, 50, 2) << i;
        EXPECT_NEAR(pb.y - pa.y, -50, 2) << i;
    }
}

TEST_F(ListDropTest, OnATreeDiagramAllGoToTheDropPointAndADiagramIsRefused)
{
    const std::vector<CDictObj *> made = make(UnitType, QStringLiteral("Branch "), 3);
    CDiagObj *chart = diagramOfKind(true);
    ASSERT_NE(chart, nullptr);
    // The demo's chart type hangs new symbols below a parent; with the
    // dictionary's free-placement flag they stand where they are dropped.
    CObjType *chartType = chart->type();
    const bool wasFree = chartType->testFlag(CObjType::FlagDiag80);
    chartType->setFlag(CObjType::FlagDiag80, true);
    // A scope guard, not an owner: its deleter puts the old flag back and leaves the type alive.
    // It also runs when a failed ASSERT returns early.
    const std::unique_ptr<CObjType, std::function<void(CObjType *)>> restore(
        chartType, [wasFree](CObjType *type) { type->setFlag(CObjType::FlagDiag80, wasFree); });
    CListVw *list = listOf(QStringLiteral("Branch "));
    ASSERT_NE(list, nullptr);
    std::unique_ptr<QMimeData> data(dragOf(list, {made[0], made[1], made[2]}));
    CDiagVw *view = open(chart);
    ASSERT_NE(view, nullptr);
    const QPoint at = freePixel(view, chart);
    EXPECT_EQ(dropOn(view, data.get(), at), Qt::CopyAction)
        << qPrintable(m_app.prompt().boxTexts());
    CDiagRel *first = symbolOf(chart, made[0]);
    ASSERT_NE(first, nullptr);
    for (CDictObj *obj : made) {
        CDiagRel *symbol = symbolOf(chart, obj);
        ASSERT_NE(symbol, nullptr);
        // No cascade here, so the logical centres must be exactly equal, with no tolerance.
        EXPECT_EQ(symbol->GetCenter(), first->GetCenter());
    }

    // A diagram dragged (the tree drags them) is taken by no diagram.
    std::unique_ptr<QMimeData> diagramData(ObjDragData::encode(m_doc, {chart->id()}));
    // Counted after the first drop, so the three new symbols are included and only the refused
    // drop could change the number.
    const size_t symbols = chart->symbols().size();
    EXPECT_EQ(dropOn(view, diagramData.get(), at), Qt::IgnoreAction);
    EXPECT_EQ(chart->symbols().size(), symbols);
}
