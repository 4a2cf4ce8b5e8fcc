// The matrix editor as a user reaches it: the demo's matrix opened from the
// tree, its cells painted and clicked, its picture written as a site export
// writes pictures.
#include "MatrixTestSupport.h"

#include <CListCtrlEx.h>
#include <CPropPageAtt.h>
#include <CPropVw2.h>
#include <CScrEdit.h>

#include <ObjectPicture.h>

#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CProjDoc.h>

#include <CMainFrame.h>

#include <ChildFrame.h>
#include <CommandId.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <gif_lib.h>

#include <cmath>

#include <gtest/gtest.h>

using namespace MatrixTest;

namespace {
// Dark pixels (text) inside a pixel rectangle of an image.
int darkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // Clipping keeps pixel() within its valid range. An area wholly outside the image becomes an
    // empty rectangle whose bottom lies above its top, so neither loop runs and the count is 0.
    const QRect r = area.intersected(image.rect());
    // QRect's bottom() and right() name the last row and column inside the rectangle, so both
    // loops run up to and including them.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    }
    return count;
}

using MatrixViewTest = MatrixFixture;
} // namespace

TEST_F(MatrixViewTest, TheDemosMatrixOpensFromTheTreeAndShowsItsCells)
{
    CMatVw *view = openFromTree();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(
        view->GetParentFrame()->windowTitle().startsWith(QStringLiteral("Matrix editor - ")))
        << qPrintable(view->GetParentFrame()->windowTitle());
    // The checks below use column 0 and compare two different rows, so the test stops here when
    // the demo's matrix has another shape.
    ASSERT_EQ(m_matrix->columns().size(), 1u);
    ASSERT_GE(m_matrix->rows().size(), 3u);

    CObj *advise = findByName(m_demo, QStringLiteral("Advise the customer"));
    CObj *sell = findByName(m_demo, QStringLiteral("Sell a bicycle"));
    const int used = rowOf(m_matrix, advise);
    const int unused = rowOf(m_matrix, sell);
    // The lambda after << runs when the assertion fails, so listing the row names costs nothing
    // otherwise. Names are joined with "|", and a row without a shown element appears as "-".
    ASSERT_GE(used, 0) << [this] {
        QStringList names;
        for (const CDiagRelCol *r : m_matrix->rows())
            names << (r->GetShownElement() ? r->GetShownElement()->GetDisplayName(3)
                                           : QStringLiteral("-"));
        return names.join(QLatin1Char('|')).toStdString();
    }();
    ASSERT_GE(unused, 0);

    // Resizing comes before the picture and before any conversion to pixels: the cells must lie
    // inside the viewport to be painted and clicked, and the events have to run so that the new
    // size is in force.
    view->GetParentFrame()->resize(900, 700);
    ComposedApp::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    shot.save(QStringLiteral(KALV_BIN_DIR "/../MatrixViewTest-demo.png"));
    // CellRect is in logical units, where y grows upwards, while pixels grow downwards.
    // normalized() puts the edges in order before the rectangle is used for counting pixels and
    // for finding a centre to click.
    const QRect usedCell = view->LPtoDP(m_matrix->CellRect(used, 0)).normalized().toQRect();
    const QRect unusedCell = view->LPtoDP(m_matrix->CellRect(unused, 0)).normalized().toQRect();
    // Three pixels are cut off on each side so that whatever is drawn along a cell's edge does not
    // count as text. The used cell needs more than 5 dark pixels, the unused one must have none.
    EXPECT_GT(darkPixels(shot, usedCell.adjusted(3, 3, -3, -3)), 5);
    EXPECT_EQ(darkPixels(shot, unusedCell.adjusted(3, 3, -3, -3)), 0);

    // A click in the cell makes its relation current and names it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, usedCell.center());
    ASSERT_NE(view->currentRelation(), nullptr);
    EXPECT_EQ(view->currentRelation()->m_source, advise);
    // After a click in a cell the current object is the relation itself, not the row's object; a
    // click on the row header, tested further down, gives the object instead.
    EXPECT_EQ(view->GetCurrentObject(), view->currentRelation());
    EXPECT_TRUE(m_app.frame()->messageText().startsWith(QStringLiteral("Selected ")))
        << qPrintable(m_app.frame()->messageText());

    // Three relations in the cell: a click at 5/6 of its width picks the third.
    auto *system = dynamic_cast<CDictObj *>(findByName(m_demo, QStringLiteral("Shop system")));
    auto *adviseObj = static_cast<CDictObj *>(advise);
    CDictRel *first = view->currentRelation();
    const int32_t trx = m_demo->BeginUndoTrx();
    // The new relations take their type from the one already in the cell and join the same
    // activity to the same system, so the cell then holds 1 + 2 = 3.
    for (int i = 0; i < 2; ++i)
        new CDictRel(m_demo, static_cast<CDictRelType *>(first->type()), nullptr, adviseObj,
                     system);
    m_demo->EndUndoTrx(trx);
    std::vector<CDictRel *> order;
    QStringList lines;
    // GetCellLines also hands back the relations in the order the cell uses, and the click is
    // checked against that order rather than the order of creation.
    m_matrix->GetCellLines(lines, system, adviseObj, 0, &order);
    ASSERT_EQ(order.size(), 3u);
    // With three relations each has a third of the width. 5/6 is the middle of the last third,
    // which runs from 4/6 to 6/6, so rounding to whole pixels cannot move the click into the
    // neighbouring part.
    const int x = usedCell.left() + (usedCell.width() * 5) / 6;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, usedCell.center().y()));
    EXPECT_EQ(view->currentRelation(), order[2]);

    // A click on the row header picks the row.
    const QRect header = rowHeader(view, unused);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, header.center());
    // Picking a row drops the relation chosen before, so the two kinds of selection are not
    // current together.
    EXPECT_EQ(view->currentRelation(), nullptr);
    EXPECT_EQ(view->GetCurrentObject(), sell);
    EXPECT_EQ(view->currentRow(), unused);
    EXPECT_EQ(m_app.frame()->messageText(),
              QStringLiteral("Selected Row ") + sell->GetDisplayName(3));
}

TEST_F(MatrixViewTest, TheMatrixPictureOfTheSiteExportDecodesWithGiflib)
{
    PictureRequest request;
    request.doc = m_demo;
    request.view = m_matrix;
    request.imageFolder = m_app.workFolder();
    request.pageFolder = m_app.workFolder();
    request.write = true;
    PictureResult result;
    QString error;
    ASSERT_TRUE(MakeObjectPicture(request, &result, &error)) << qPrintable(error);
    ASSERT_TRUE(result.made);
    // One area per row ("rect") and per column ("poly"), in the order of the
    // matrix's elements, its pixels counted from 1.
    QStringList expected;
    // m_elements holds row and column symbols together, so the expected shapes follow its order
    // and not "rows first, then columns".
    for (const CObj *element : m_matrix->m_elements) {
        const auto *symbol = dynamic_cast<const CDiagRelCol *>(element);
        ASSERT_NE(symbol, nullptr);
        expected << (symbol->m_isColumn ? QStringLiteral("poly") : QStringLiteral("rect"));
    }
    QStringList shapes, coords;
    static const QRegularExpression area(
        QStringLiteral("<AREA shape=\"(\\w+)\" coords=\"([^\"]*)\""));
    // Both lists grow by one in each pass, so the same index in shapes and coords means the same
    // area.
    for (auto it = area.globalMatch(result.map); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        shapes << m.captured(1);
        coords << m.captured(2);
    }
    // This has to stop the test when it fails: below, an index found in expected is used on
    // coords, which is sound when both lists have the same length.
    ASSERT_EQ(shapes, expected) << qPrintable(result.map);
    const Rect model = m_matrix->GetBoundRect();
    // Pixels per logical unit, from the picture's width. The absolute value keeps the scale
    // positive whichever way round the bounding rectangle is held.
    const double scale = double(result.width) / double(std::abs(model.width()));
    // Rounds to the nearest pixel, then adds 1 for counting from 1. An offset of 0 gives
    // trunc(0.5) + 1 = 1, and one of 10.6 pixels gives trunc(11.1) + 1 = 12.
    const auto px = [&](int x) { return int(std::trunc((x - model.left) * scale + 0.5)) + 1; };
    // Logical y falls going down the page, so y - model.top is zero or negative inside the picture
    // and is subtracted to give a positive pixel. A scaled offset of -10.6 gives trunc(11.1) + 1 =
    // 12.
    const auto py = [&](int y) { return int(std::trunc(0.5 - (y - model.top) * scale)) + 1; };
    const Rect row0 = m_matrix->RowHeaderRect(0, m_matrix->extent().left);
    // The first "rect" area is taken as row 0's, wherever the columns stand among the elements.
    EXPECT_EQ(coords[expected.indexOf(QStringLiteral("rect"))], QStringLiteral("%1,%2,%3,%4")
                                                                    .arg(px(row0.left))
                                                                    .arg(py(row0.top))
                                                                    .arg(px(row0.right))
                                                                    .arg(py(row0.bottom)));

    const QString path = m_app.workFolder() + QLatin1Char('/') + result.src;
    int err = 0;
    // On failure giflib returns null and puts the reason in err, as there is no GifFileType yet to
    // hold it; later errors are read from gif->Error.
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &err);
    ASSERT_NE(gif, nullptr) << GifErrorString(err) << " " << qPrintable(path);
    // DGifSlurp decodes the whole file. The image count checked below is complete after this call,
    // while the screen size is already known from opening.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, result.width);
    EXPECT_EQ(gif->SHeight, result.height);
    ASSERT_EQ(gif->ImageCount, 1);
    // White paper, grey headers and black text: more than two colours.
    EXPECT_GE(gif->SColorMap->ColorCount, 4);
    DGifCloseFile(gif, &err);
}

TEST_F(MatrixViewTest, TheGridRefusesALengthOutOfRangeWithItsMessage)
{
    // The matrix's properties, from its editor's command.
    CMatVw *view = openFromTree();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(m_app.command(CMatVw::CmdProperties));
    ComposedApp::processEvents();
    auto *props = qobject_cast<CPropVw2 *>(m_demo->propertyView());
    ASSERT_NE(props, nullptr);
    CListCtrlEx *grid = props->attributesPage()->grid();
    // Refused input must leave the matrix as it was, so both cases are compared with this one
    // value.
    const int32_t before = m_matrix->m_heightFirstRow;

    struct Case
    {
        const char *typed;
        const char *message;
    };
    // 8 is above the limit whether it is read as centimetres (7.06) or inches (2.78), and 0 equals
    // the minimum in both, so the cases do not depend on the unit the grid uses.
    const Case cases[] = {
        {"8", "Value exceeds maximum (7.06 cm or 2.78 inch)"},
        {"0", "Value is equal or below minimum (0.00 cm or 0.00 inch)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Looked up again for each case, so the test does not rely on the grid keeping its row
        // numbers after the entry before.
        const int row = grid->listRowOf(1089);
        ASSERT_GE(row, 0);
        grid->window()->activateWindow();
        const QRect cell = grid->visualRect(grid->indexFromItem(grid->topLevelItem(row), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ComposedApp::processEvents();
        auto *edit = qobject_cast<CScrEdit *>(grid->editor());
        ASSERT_NE(edit, nullptr);
        // The editor opens with the present value in it; selecting it makes the typed digits
        // replace that value instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Emptied just before Enter, so the last box read below can only come from this entry.
        m_app.prompt().boxes.clear();
        QTest::keyClick(edit, Qt::Key_Return);
        ComposedApp::processEvents();
        ASSERT_FALSE(m_app.prompt().boxes.isEmpty());
        EXPECT_EQ(m_app.prompt().boxes.last().text, QString::fromLatin1(c.message));
        EXPECT_EQ(m_matrix->m_heightFirstRow, before);
        // The editor may stay open after a refusal. Escape gives up the entry, so the next case
        // does not start with the refused text still being edited.
        if (grid->editor())
            QTest::keyClick(grid->editor(), Qt::Key_Escape);
        ComposedApp::processEvents();
    }
}

TEST_F(MatrixViewTest, DeletingARowGoesThroughTheDeleteDialogAndUndoesInOneStep)
{
    CMatVw *view = openLarge();
    ASSERT_NE(view, nullptr);
    CObj *sell = findByName(m_demo, QStringLiteral("Sell a bicycle"));
    const int row = rowOf(m_matrix, sell);
    ASSERT_GE(row, 0);
    const size_t rows = m_matrix->rows().size();
    const size_t objects = m_demo->GetObjList().size();

    // Nothing current: nothing to delete.
    EXPECT_FALSE(m_app.isEnabled(CMatVw::CmdDelete));
    const QRect header = rowHeader(view, row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, header.center());
    ASSERT_EQ(view->GetCurrentObject(), sell);
    EXPECT_TRUE(m_app.isEnabled(CMatVw::CmdDelete));

    // Cancelled in the dialog: the row stays.
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    // The command reports true even though the dialog was cancelled: it says that the command was
    // handled, not that a row was deleted. The row count shows the outcome.
    EXPECT_TRUE(m_app.command(CMatVw::CmdDelete));
    EXPECT_EQ(m_matrix->rows().size(), rows);

    // Agreed: the row symbol goes, its object stays in the project.
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    EXPECT_TRUE(m_app.command(CMatVw::CmdDelete));
    ComposedApp::processEvents();
    EXPECT_EQ(m_matrix->rows().size(), rows - 1);
    EXPECT_EQ(rowOf(m_matrix, sell), -1);
    EXPECT_EQ(findByName(m_demo, QStringLiteral("Sell a bicycle")), sell);
    // With its row gone, the selection falls back to the matrix itself instead of keeping the
    // removed row's object.
    EXPECT_EQ(view->GetCurrentObject(), m_matrix);

    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ComposedApp::processEvents();
    EXPECT_EQ(m_matrix->rows().size(), rows);
    // Undo has to put the row back at its old index; a row added again at the end would pass the
    // count above but fail here.
    EXPECT_EQ(rowOf(m_matrix, sell), row);
    EXPECT_EQ(m_demo->GetObjList().size(), objects);
}

TEST_F(MatrixViewTest, TheSlantedColumnHeaderIsWholeBelowTheTopEdge)
{
    CMatVw *view = openLarge();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_matrix->columns().size(), 1u);
    const QImage shot = view->viewport()->grab().toImage();
    const Rect e = m_matrix->extent();
    // The strip's corners are used in the order top left, top right, bottom right. The header is
    // slanted, so its edges cannot be taken from a plain rectangle.
    const std::array<Point, 4> strip = m_matrix->ColumnHeaderPolygon(0, e.left, e.top);
    const QPoint topLeft = view->LPtoDP(strip[0]).toQPoint();
    const QPoint topRight = view->LPtoDP(strip[1]).toQPoint();
    const QPoint bottomRight = view->LPtoDP(strip[2]).toQPoint();
    // If the strip began above the viewport, its top rows would be missing from the picture and
    // the last check would count 0 without having looked at anything.
    ASSERT_GE(topLeft.y(), 0);
    // The header's text ("Shop system") is there, and none of it touches the
    // band's top edge, where the view would cut it.
    EXPECT_GT(darkPixels(shot, QRect(topLeft, bottomRight).normalized()), 20);
    // A band three pixels high, reaching 40 pixels past the top right corner. With corners at x =
    // 100 and 130 it is 70 pixels wide and covers 100 to 169.
    EXPECT_EQ(darkPixels(shot, QRect(topLeft.x(), topLeft.y(), topRight.x() - topLeft.x() + 40, 3)),
              0);
}
