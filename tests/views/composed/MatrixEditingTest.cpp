// Editing the demo's matrix as a user does: its frame's zoom and tool bar,
// objects dropped on its headers, compacting, and new relations with or
// without a relation type of the matrix.
#include "MatrixTestSupport.h"

#include <CMatFrm.h>

#include <CDlgRelType.h>
#include <CZoomBar.h>
#include <ObjDragData.h>

#include <CDictRel.h>
#include <CDictRelType.h>
#include <CObjType.h>

#include <CommandId.h>
#include <CommandRouter.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using namespace MatrixTest;

namespace {

class MatrixEditingTest : public OpenMatrixFixture
{
protected:
    // A new object of the type, in one step of its own.
    CDictObj *newObject(CObjType *type, const QString &name)
    {
        const int32_t trx = m_demo->BeginUndoTrx();
        auto *obj = new CDictObj(m_demo, type, name);
        m_demo->EndUndoTrx(trx);
        return obj;
    }

    // Drags the objects over the matrix and drops them at a pixel, as the
    // tree's drag does; the drop's answer.
    Qt::DropAction dropAt(const std::vector<CObj *> &objects, const QPoint &at)
    {
        return ComposedApp::dropObjects(m_view->viewport(), m_demo, objects, at);
    }

    // A pixel in the upper (lower) half of a row's header.
    QPoint inRowHeader(int row, bool upper) const
    {
        const QRect r = rowHeader(m_view, row);
        return QPoint(r.center().x(), upper ? r.top() + 2 : r.bottom() - 2);
    }

    // A pixel in the left quarter of a column's slanted header strip.
    QPoint inColumnHeader(int column) const
    {
        const Rect &e = m_matrix->extent();
        const auto poly = m_matrix->ColumnHeaderPolygon(column, e.left, e.top);
        const Point mid((poly[0].x * 3 + poly[1].x + poly[2].x + poly[3].x * 3) / 8,
                        (poly[0].y + poly[1].y + poly[2].y + poly[3].y) / 4);
        return m_view->LPtoDP(mid).toQPoint();
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (const CDiagRelCol *row : m_matrix->rows())
            names << row->GetShownElement()->GetName();
        return names;
    }
};

} // namespace

TEST_F(MatrixEditingTest, TheFrameCarriesTheZoomBarBeforeTheMatrixFunctions)
{
    auto *frame = qobject_cast<CMatFrm *>(m_view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CZoomBar *bar = frame->zoomBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(m_view->zoomBar(), bar);
    QList<int> commands;
    for (QAction *action : bar->actions()) {
        if (!action->isSeparator())
            commands << CommandRouter::commandIdOf(action);
    }
    for (int id : {int(CMatVw::CmdDelete), int(CMatVw::CmdAddNew), int(CMatVw::CmdSortAscending),
                   int(CMatVw::CmdSortDescending), int(CMatVw::CmdHelp)})
        EXPECT_TRUE(commands.contains(id)) << id;
    EXPECT_NE(bar->widgetForAction(bar->actions().front()), nullptr);

    // The combo sets the matrix's scale in one undo step; the window follows.
    const int before = m_view->objectScale();
    const int widthBefore = m_view->LPtoDP(m_matrix->extent()).normalized().toQRect().width();
    bar->combo()->lineEdit()->setText(QStringLiteral("200"));
    Q_EMIT bar->combo()->lineEdit()->editingFinished();
    EXPECT_EQ(m_matrix->m_zoom, 200);
    EXPECT_EQ(bar->combo()->currentText(), QStringLiteral("200%"));
    EXPECT_NEAR(m_view->LPtoDP(m_matrix->extent()).normalized().toQRect().width(),
                widthBefore * 200 / before, 2);
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(m_view->objectScale(), before);
    EXPECT_EQ(bar->combo()->currentText(), QString::number(before) + QLatin1Char('%'));

    // The bar's sort buttons work once a row's header is current.
    EXPECT_FALSE(m_app.toolBarCommand(CMatVw::CmdSortAscending));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, inRowHeader(0, true));
    const QStringList unsorted = rowNames();
    ASSERT_TRUE(m_app.toolBarCommand(CMatVw::CmdSortAscending));
    const QStringList ascending = rowNames();
    EXPECT_NE(ascending, unsorted);
    ASSERT_TRUE(m_app.toolBarCommand(CMatVw::CmdSortDescending));
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(rowNames(), reversed);
}

TEST_F(MatrixEditingTest, ObjectsDroppedOnTheHeadersBecomeRowsAndColumnsInOneStep)
{
    CDictObj *fresh = newObject(m_matrix->rowType(), QStringLiteral("Check the frame"));
    CDictObj *system = newObject(m_matrix->colType(), QStringLiteral("Web shop"));
    const QStringList rows = rowNames();
    const int32_t steps = m_demo->undoTrxCount();

    // On the upper half of the second row's header: a new row before it,
    // made current.
    EXPECT_EQ(dropAt({fresh}, inRowHeader(1, true)), Qt::CopyAction);
    ASSERT_EQ(int(m_matrix->rows().size()), rows.size() + 1);
    EXPECT_EQ(rowOf(m_matrix, fresh), 1);
    EXPECT_EQ(m_view->GetCurrentObject(), fresh);
    EXPECT_EQ(m_view->currentRow(), 1);
    EXPECT_EQ(m_demo->undoTrxCount(), steps + 1);

    // An object already shown moves its row instead of adding one: on the
    // lower half of the first row's header, after it.
    CObj *last = m_matrix->rows().back()->GetShownElement();
    EXPECT_EQ(dropAt({last}, inRowHeader(0, false)), Qt::CopyAction);
    EXPECT_EQ(int(m_matrix->rows().size()), rows.size() + 1);
    EXPECT_EQ(rowOf(m_matrix, last), 1);
    EXPECT_EQ(rowOf(m_matrix, fresh), 2);

    // Over the column headers objects of the column type become columns.
    const size_t columns = m_matrix->columns().size();
    EXPECT_EQ(dropAt({system}, inColumnHeader(0)), Qt::CopyAction);
    ASSERT_EQ(m_matrix->columns().size(), columns + 1);
    EXPECT_EQ(indexOf(m_matrix->columns(), system), 0);
    EXPECT_EQ(m_view->GetCurrentObject(), system);

    // Refused: a row's type over the column headers, a column's type over
    // the rows, and the matrix itself.
    EXPECT_EQ(dropAt({fresh}, inColumnHeader(0)), Qt::IgnoreAction);
    EXPECT_EQ(dropAt({system}, inRowHeader(0, true)), Qt::IgnoreAction);
    EXPECT_EQ(dropAt({m_matrix}, inRowHeader(0, true)), Qt::IgnoreAction);
    EXPECT_EQ(m_matrix->columns().size(), columns + 1);

    // Each drop was one step: three undos give the rows back as they were.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ComposedApp::processEvents();
    EXPECT_EQ(rowNames(), rows);
    EXPECT_EQ(m_matrix->columns().size(), columns);
}

TEST_F(MatrixEditingTest, CompactAsksOnlyWhenThereIsSomethingToRemove)
{
    int dialogs = 0;
    int answer = QDialog::Rejected;
    m_app.prompt().dialogAnswers = {[&](QDialog &) {
        ++dialogs;
        return answer;
    }};
    // Every column has a relation: no dialog, nothing removed.
    const size_t columns = m_matrix->columns().size();
    ASSERT_TRUE(m_app.command(CMatVw::CmdCompactColumns));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(m_matrix->columns().size(), columns);

    // Rows without relations go through the delete dialog: cancelled, they stay.
    CObj *used = findByName(m_demo, QStringLiteral("Advise the customer"));
    CObj *unused = findByName(m_demo, QStringLiteral("Sell a bicycle"));
    const QStringList rows = rowNames();
    ASSERT_TRUE(m_app.command(CMatVw::CmdCompactRows));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(rowNames(), rows);

    // Agreed: only they go, in one undo step, and their objects stay.
    answer = QDialog::Accepted;
    m_app.prompt().dialogAnswers = {[&](QDialog &) {
        ++dialogs;
        return answer;
    }};
    ASSERT_TRUE(m_app.command(CMatVw::CmdCompactRows));
    ComposedApp::processEvents();
    EXPECT_EQ(dialogs, 2);
    EXPECT_GE(rowOf(m_matrix, used), 0);
    EXPECT_EQ(rowOf(m_matrix, unused), -1);
    EXPECT_EQ(findByName(m_demo, QStringLiteral("Sell a bicycle")), unused);
    EXPECT_LT(int(m_matrix->rows().size()), rows.size());
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ComposedApp::processEvents();
    EXPECT_EQ(rowNames(), rows);
}

TEST_F(MatrixEditingTest, AddRelationAsksForTheTypeOnlyWhenTheMatrixHasNone)
{
    CObj *sell = findByName(m_demo, QStringLiteral("Sell a bicycle"));
    const int row = rowOf(m_matrix, sell);
    ASSERT_GE(row, 0);
    const QRect cell = m_view->LPtoDP(m_matrix->CellRect(row, 0)).normalized().toQRect();
    const auto *matrixType = dynamic_cast<CDictRelType *>(m_matrix->relType());
    ASSERT_NE(matrixType, nullptr);

    // With the matrix's relation type nothing is asked.
    int asked = 0;
    m_app.prompt().dialogAnswers = {[&](QDialog &) {
        ++asked;
        return int(QDialog::Rejected);
    }};
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(m_view->currentRelation(), nullptr);
    ASSERT_TRUE(m_app.command(CMatVw::CmdAddRelation));
    EXPECT_EQ(asked, 0);
    ASSERT_NE(m_view->currentRelation(), nullptr);
    EXPECT_EQ(m_view->currentRelation()->type(), matrixType);
    EXPECT_EQ(m_view->currentRelation()->m_source, sell);
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ComposedApp::processEvents();

    // Without one the relation-type dialog names both objects; Cancel makes nothing.
    m_matrix->setRelType(nullptr);
    QStringList offered;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *types = qobject_cast<CDlgRelType *>(&dialog);
        if (!types)
            return int(QDialog::Rejected);
        for (int i = 0; i < types->list()->topLevelItemCount(); ++i)
            offered << types->list()->topLevelItem(i)->text(0);
        return int(QDialog::Rejected);
    }};
    const size_t objects = m_demo->GetObjList().size();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(m_app.command(CMatVw::CmdAddRelation));
    ASSERT_FALSE(offered.isEmpty());
    for (const QString &text : offered)
        EXPECT_TRUE(text.contains(QStringLiteral("Shop system")) && text.contains(sell->GetName()))
            << qPrintable(text);
    EXPECT_EQ(m_demo->GetObjList().size(), objects);

    // The chosen type and direction make the relation.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *types = qobject_cast<CDlgRelType *>(&dialog);
        types->list()->setCurrentItem(types->list()->topLevelItem(0));
        types->accept();
        return types->result();
    }};
    ASSERT_TRUE(m_app.command(CMatVw::CmdAddRelation));
    CDictRel *made = m_view->currentRelation();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_source, sell);
    EXPECT_EQ(m_demo->GetObjList().size(), objects + 1);
    // Without a relation type the cell shows the relation's direction.
    QStringList lines;
    std::vector<CDictRel *> order;
    const auto *system = dynamic_cast<CDictObj *>(m_matrix->columns().front()->GetShownElement());
    m_matrix->GetCellLines(lines, system, dynamic_cast<CDictObj *>(sell), 0, &order);
    ASSERT_EQ(order, std::vector<CDictRel *>{made});
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral(">"))) << qPrintable(lines.front());
}

TEST_F(MatrixEditingTest, AHeaderDraggedOntoAnotherMovesItsRowThere)
{
    // Nothing current, or a cell: no header to drag.
    EXPECT_EQ(m_view->headerDragData(), nullptr);
    const QStringList rows = rowNames();
    const int last = int(rows.size()) - 1;
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, inRowHeader(last, true));
    std::unique_ptr<QMimeData> data(m_view->headerDragData());
    ASSERT_NE(data, nullptr);
    const ObjDragData::Decoded dragged = ObjDragData::decode(data.get());
    ASSERT_TRUE(dragged.valid && dragged.source == m_demo);
    ASSERT_EQ(dragged.objIds.size(), 1u);
    CObj *obj = m_demo->FindObjInListById(dragged.objIds.front());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetName(), rows.back());

    // Dropped on the upper half of the first row's header it goes first.
    EXPECT_EQ(dropAt({obj}, inRowHeader(0, true)), Qt::CopyAction);
    QStringList moved = rows;
    moved.move(last, 0);
    EXPECT_EQ(rowNames(), moved);
}
