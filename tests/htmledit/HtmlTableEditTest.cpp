// Table editing on the document tree: the Insert Table markup, rows,
// columns, merging and splitting, with tables whose cells span several
// columns or rows keeping their grid.
#include "CDlgInsTable.h"
#include "HtmlTableEdit.h"

#include "ScriptedPrompt.h"

#include <DlgItem.h>
#include <HtmlDocument.h>
#include <StringTable.h>

#include <QComboBox>
#include <QLineEdit>

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace HtmlTableEdit;

// Wraps a table literal in a page, parses it and reads it back in two ways: shape() shows the
// cells as written, widths() shows how many grid columns each row covers.
struct Page
{
    explicit Page(const QString &table)
        : doc(HtmlDocument::fromBytes(("<html><body>" + table + "</body></html>").toUtf8()))
    {}
    xmlNode *byId(const QString &id) const
    {
        for (const HtmlElement &element : doc->all())
            if (element.attribute(QStringLiteral("id")) == id)
                return element.node();
        return nullptr;
    }
    // The node is looked up by id at each call, so a context taken after an edit reflects the tree
    // as that edit left it. An id that is not in the page hands ContextOf a null node.
    Context at(const QString &id) const { return ContextOf(byId(id)); }
    // The table as rows of cells: a cell is its id (or "+" for a new one)
    // with ":colspan" and "/rowspan" when above 1.
    QString shape() const
    {
        QStringList rows;
        // Only the first table of the document is drawn. Spanned gives "a:2 b | c d e/2 | f g": e
        // is written once, in the row where it starts, although it also covers the third.
        for (xmlNode *row : Rows(doc->tags(QStringLiteral("table")).first().node())) {
            QStringList cells;
            for (xmlNode *cell : Cells(row)) {
                QString text = HtmlElement(cell).attribute(QStringLiteral("id"));
                if (text.isEmpty())
                    text = QStringLiteral("+");
                if (ColSpan(cell) > 1)
                    text += QStringLiteral(":%1").arg(ColSpan(cell));
                if (RowSpan(cell) > 1)
                    text += QStringLiteral("/%1").arg(RowSpan(cell));
                cells.append(text);
            }
            // A row without cells gives an empty text, so a table whose last row is empty ends in
            // the bare separator " | ".
            rows.append(cells.join(QLatin1Char(' ')));
        }
        return rows.join(QStringLiteral(" | "));
    }
    // Every row covers as many grid columns.
    QList<int> widths() const
    {
        xmlNode *table = doc->tags(QStringLiteral("table")).first().node();
        QList<int> width(Rows(table).size(), 0);
        // A cell counts in each row it reaches, not just the one holding it. In Spanned the third
        // row holds f and g only, yet e from above brings it to 1 + 1 + 1 = 3, the same as 2 + 1
        // in the first row. The index needs Grid to keep row + rowSpan within the number of rows.
        for (const Placed &placed : Grid(table))
            for (int r = placed.row; r < placed.row + placed.rowSpan; ++r)
                width[r] += placed.colSpan;
        return width;
    }
    std::unique_ptr<HtmlDocument> doc;
};

const QString Plain = QStringLiteral("<table id=t><tr id=r0><td id=a>A</td><td id=b>B</td></tr>"
                                     "<tr id=r1><td id=c>C</td><td id=d>D</td></tr></table>");
// a spans two columns; e spans two rows.
const QString Spanned =
    QStringLiteral("<table id=t><tr><td id=a colspan=2>A</td><td id=b>B</td></tr>"
                   "<tr><td id=c>C</td><td id=d>D</td><td id=e rowspan=2>E</td></tr>"
                   "<tr><td id=f>F</td><td id=g>G</td></tr></table>");

TEST(HtmlTableEditTest, InsertTableMarkupFollowsTheDialogsValues)
{
    StringTable strings;
    strings.insert(8246, QStringLiteral("Percent"));
    const StringTable::Scope scope(strings);
    InsTableValues values;
    // Untouched values give two rows of two columns. Only the first row carries widths, 100 / 2 =
    // 50 percent each, and without a table width there is no WIDTH attribute.
    EXPECT_EQ(CDlgInsTable::MakeTableHtml(values).toStdString(),
              "<TABLE COLS=\"2\" BORDER=1 CELLSPACING=1 CELLPADDING=1><TR><TD width=\"50%\"></TD>"
              "<TD width=\"50%\"></TD></TR><TR><TD></TD><TD></TD></TR></TABLE>");
    struct Case
    {
        int cols;
        QString width, unit, spacing, caption;
        const char *expectedPart;
    };
    // The column share is cut to a whole number: 100 / 3 gives 33 and 100 / 7 gives 14. The first
    // part ends in an open "<TD width" to show that the third cell has one too. Pixels are written
    // without a percent sign, an empty spacing drops its attribute, and a caption is escaped and
    // comes before the first row.
    const Case cases[] = {
        {3, {}, "Percent", "1", {}, "<TD width=\"33%\"></TD><TD width=\"33%\"></TD><TD width"},
        {7, {}, "Percent", "1", {}, "<TD width=\"14%\">"},
        {2, "50", "Percent", "1", {}, "<TABLE COLS=\"2\" WIDTH=\"50%\" BORDER=1"},
        {2, "300", "Pixels", "1", {}, "<TABLE COLS=\"2\" WIDTH=\"300\" BORDER=1"},
        {2, {}, "Percent", {}, {}, "BORDER=1 CELLPADDING=1>"},
        {2,
         {},
         "Percent",
         "1",
         "Sales & <costs>",
         "><CAPTION>Sales &amp; &lt;costs&gt;</CAPTION><TR>"},
    };
    // The same values object serves each case, so the five fields a case names are all set again,
    // and nothing is left over from the case before. The rest keep their defaults.
    for (const Case &c : cases) {
        values.cols = c.cols;
        values.width = c.width;
        values.widthUnit = c.unit;
        values.cellSpacing = c.spacing;
        values.caption = c.caption;
        EXPECT_TRUE(CDlgInsTable::MakeTableHtml(values).contains(QLatin1String(c.expectedPart)))
            << c.expectedPart << " in " << CDlgInsTable::MakeTableHtml(values).toStdString();
    }
}

TEST(HtmlTableEditTest, TheContextIsTheInnermostTableWithItsRowAndCell)
{
    Page page(QStringLiteral("<table id=outer><tr><td id=o><table id=inner><tr id=ir>"
                             "<td id=i><b id=bold>x</b></td></tr></table></td></tr></table>"
                             "<p id=p>out</p>"));
    const Context inner = page.at(QStringLiteral("bold"));
    EXPECT_EQ(inner.table, page.byId(QStringLiteral("inner")));
    EXPECT_EQ(inner.row, page.byId(QStringLiteral("ir")));
    EXPECT_EQ(inner.cell, page.byId(QStringLiteral("i")));
    // A table selected whole is the table worked on.
    EXPECT_EQ(page.at(QStringLiteral("inner")).table, page.byId(QStringLiteral("inner")));
    // The inner table sits in a cell of the outer one, but that cell's row belongs to another
    // table and must not be reported along with the inner table.
    EXPECT_EQ(page.at(QStringLiteral("inner")).row, nullptr);
    EXPECT_EQ(page.at(QStringLiteral("p")).table, nullptr);
    // A new table's rows are inside the TBODY the reader makes.
    EXPECT_EQ(Rows(page.byId(QStringLiteral("inner"))).size(), 1);
}

// One edit of a table: the table, the id of the cell at the caret, the
// operation, the table's shape afterwards.
struct EditCase
{
    QString table, at;
    std::function<bool(const Context &)> edit;
    const char *shape;
};

void expectShapes(const QList<EditCase> &cases)
{
    // Each case parses its own page, so no edit builds on an earlier one.
    for (const EditCase &c : cases) {
        Page page(c.table);
        EXPECT_TRUE(c.edit(page.at(c.at)));
        EXPECT_EQ(page.shape().toStdString(), c.shape) << c.at.toStdString();
        const QList<int> widths = page.widths();
        // The rows are equally wide when the first width occurs as often as there are rows. This
        // catches a span that was not adjusted, which would leave one row longer than its
        // neighbours.
        if (!widths.contains(0)) // a column deleted whole empties no row
            EXPECT_EQ(widths.count(widths.first()), widths.size()) << page.shape().toStdString();
    }
}

// The side is bound here, which gives these four the same signature as DeleteRow and DeleteColumn,
// so that either kind fits EditCase::edit.
const auto Above = [](const Context &at) { return InsertRow(at, false); };
const auto Below = [](const Context &at) { return InsertRow(at, true); };
const auto Left = [](const Context &at) { return InsertColumn(at, false); };
const auto Right = [](const Context &at) { return InsertColumn(at, true); };

TEST(HtmlTableEditTest, RowsAreInsertedAndDeletedWithTheirCellsAndSpans)
{
    // In Spanned, a row put in below c crosses e, which grows from 2 to 3 rows, so only the first
    // two columns get new cells; above f is the same line and gives the same table. Below a
    // nothing is crossed, and the new row copies a's width as "+:2". Deleting d's row moves e down
    // behind g with one row left.
    expectShapes({
        {Plain, "d", Below, "a b | c d | + +"}, // below the last row: appended
        {Plain, "a", Below, "a b | + + | c d"},
        {Plain, "c", Above, "a b | + + | c d"},
        {Plain, "a", DeleteRow, "c d"},
        // Spans across the new line grow, the other columns get cells.
        {Spanned, "a", Below, "a:2 b | +:2 + | c d e/2 | f g"},
        {Spanned, "f", Above, "a:2 b | c d e/3 | + + | f g"},
        {Spanned, "c", Below, "a:2 b | c d e/3 | + + | f g"},
        // A cell reaching below keeps its place; one from above shrinks.
        {Spanned, "d", DeleteRow, "a:2 b | f g e"},
        {Spanned, "f", DeleteRow, "a:2 b | c d e"},
    });
}

TEST(HtmlTableEditTest, ColumnsKeepTheGridOfCellsThatSpan)
{
    // What counts is the grid line, not the cell: right of d and left of e are the same line and
    // give the same table. Right of c the line falls inside a, which goes from 2 to 3 columns
    // instead of getting a neighbour. Deleting from a removes both columns it spans, so the third
    // row keeps no cell of its own and is covered by e alone.
    expectShapes({
        {Plain, "b", Right, "a b + | c d +"}, // right of the last cell: every row gets one
        {Plain, "a", Left, "+ a b | + c d"},
        {Plain, "a", DeleteColumn, "b | d"},
        // Inside a's two columns: a widens, the other rows get a cell.
        {Spanned, "c", Right, "a:3 b | c + d e/2 | f + g"},
        {Spanned, "d", Right, "a:2 + b | c d + e/2 | f g +"},
        {Spanned, "e", Left, "a:2 + b | c d + e/2 | f g +"},
        {Spanned, "b", Right, "a:2 b + | c d e/2 + | f g +"},
        // Deleting under a span narrows it; the spanning cell itself goes.
        {Spanned, "c", DeleteColumn, "a b | d e/2 | g"},
        {Spanned, "a", DeleteColumn, "b | e/2 | "},
        {Spanned, "e", DeleteColumn, "a:2 | c d | f g"},
    });
}

TEST(HtmlTableEditTest, MergeTakesInTheRightNeighbourAndSplitGivesACellBack)
{
    Page page(Spanned);
    EXPECT_FALSE(MergeRight(page.at(QStringLiteral("b")))) << "the last cell has no neighbour";
    // The column right of g is covered by e, but e starts in the row above, so it is no neighbour
    // to merge with.
    EXPECT_FALSE(MergeRight(page.at(QStringLiteral("g"))));
    EXPECT_EQ(page.shape().toStdString(), "a:2 b | c d e/2 | f g");
    ASSERT_TRUE(MergeRight(page.at(QStringLiteral("c"))));
    EXPECT_EQ(page.shape().toStdString(), "a:2 b | c:2 e/2 | f g");
    // The merged cell keeps c's node and id, spans 1 + 1 = 2 columns and holds both contents in
    // reading order.
    EXPECT_EQ(HtmlElement(page.byId(QStringLiteral("c"))).innerHtml(), QStringLiteral("CD"));

    // A cell spanning three columns gives one up.
    Page wide(QStringLiteral("<table><tr><td id=w colspan=3>W</td></tr>"
                             "<tr><td id=x>X</td><td id=y>Y</td><td id=z>Z</td></tr></table>"));
    ASSERT_TRUE(SplitCell(wide.at(QStringLiteral("w"))));
    // The span goes from 3 to 2 and the new cell takes the freed column, so the grid stays three
    // wide and the second row is untouched.
    EXPECT_EQ(wide.shape().toStdString(), "w:2 + | x y z");
    // A single cell: the cells of the other rows over its column widen.
    ASSERT_TRUE(SplitCell(wide.at(QStringLiteral("y"))));
    // This split works on the table the last one left. y has one column, so the grid grows to
    // four: w, lying over y, goes from 2 to 3, while the cell beside it lies over z and stays.
    EXPECT_EQ(wide.shape().toStdString(), "w:3 + | x y + z");
    Page spanned(Spanned);
    ASSERT_TRUE(SplitCell(spanned.at(QStringLiteral("e"))));
    // The new cell takes over e's two rows, so the third row needs no cell. b lies over e's column
    // and widens to 2; a does not and stays.
    EXPECT_EQ(spanned.shape().toStdString(), "a:2 b:2 | c d e/2 +/2 | f g");
}

TEST(HtmlTableEditTest, ACaptionIsAddedOnce)
{
    Page page(Plain);
    ASSERT_TRUE(InsertCaption(page.at(QStringLiteral("a"))));
    const HtmlElement table(page.byId(QStringLiteral("t")));
    // The caption must come before the rows, as the table's first child.
    EXPECT_EQ(table.children().first().tagName(), QStringLiteral("CAPTION"));
    // A second call reports false and adds nothing, which the count below confirms.
    EXPECT_FALSE(InsertCaption(page.at(QStringLiteral("a"))));
    EXPECT_EQ(page.doc->tags(QStringLiteral("caption")).size(), 1);
}

} // namespace

namespace {

TEST(HtmlTableEditTest, TheInsertTableDialogStaysOpenOnAValueOutOfRange)
{
    StringTable strings;
    strings.insert(8245, QStringLiteral("Pixels"));
    strings.insert(8246, QStringLiteral("Percent"));
    const StringTable::Scope scope(strings);
    ScriptedPrompt prompt;
    struct Case
    {
        int field;
        QString text;
        QString unit;
        bool accepted;
    };
    // The unit decides the limit of the width: 150 is refused as a percentage and taken as pixels.
    // An empty padding is allowed, whereas a text that is no number is refused like one out of
    // range.
    const Case cases[] = {
        {CDlgInsTable::IdWidth, QStringLiteral("150"), QStringLiteral("Percent"), false},
        {CDlgInsTable::IdWidth, QStringLiteral("150"), QStringLiteral("Pixels"), true},
        {CDlgInsTable::IdRows, QStringLiteral("0"), QStringLiteral("Percent"), false},
        {CDlgInsTable::IdCellSpacing, QStringLiteral("101"), QStringLiteral("Percent"), false},
        {CDlgInsTable::IdCellPadding, QString(), QStringLiteral("Percent"), true},
        {CDlgInsTable::IdBorder, QStringLiteral("x"), QStringLiteral("Percent"), false},
    };
    for (const Case &c : cases) {
        // A new dialog starts with its result at Rejected, so a refused accept() shows as the
        // result not having changed. Its controls are filled in only after ensureInitialized().
        CDlgInsTable dialog;
        dialog.ensureInitialized();
        GetDlgItemAs<QComboBox>(&dialog, CDlgInsTable::IdWidthUnit)->setCurrentText(c.unit);
        GetDlgItemAs<QLineEdit>(&dialog, c.field)->setText(c.text);
        // Cleared right before accept(), so that a box found afterwards comes from this value: a
        // refusal has to tell the user, an accepted value must not.
        prompt.boxes.clear();
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted)
            << c.field << " " << c.text.toStdString();
        EXPECT_EQ(prompt.boxes.isEmpty(), c.accepted);
    }
}

} // namespace
