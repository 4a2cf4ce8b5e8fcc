// The table and text pages of the HTML properties palette on the document
// tree: what they show of a table, a link and a cell, and what committing a
// field writes; Copy HTML Properties over a table's grid.
#include <CDlgCopyHtmlProps.h>
#include <HtmlCopyProps.h>
#include <HtmlTablePageFields.h>
#include <HtmlTextPageFields.h>

#include <HtmlEditSelection.h>
#include <HtmlSurfaceIds.h>
#include <HtmlTableEdit.h>

#include <DlgItem.h>
#include <HtmlDocument.h>
#include <StringTable.h>

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

// Supplies the words the pages show for units and for an unset value. Each test that reads or
// writes fields keeps one as a local until its end.
struct Strings
{
    Strings()
    {
        table.insert(8245, QStringLiteral("Pixels"));
        table.insert(8246, QStringLiteral("Percent"));
        table.insert(8247, QStringLiteral("default"));
    }
    StringTable table;
    // Declared after the table it is built on, so it is constructed later and destroyed earlier.
    // It is set up before the constructor's body runs, when the table is still empty.
    StringTable::Scope scope{table};
};

// A parsed page whose elements carry surface ids. The id attributes in the markup are for the
// test's own lookups; selections name elements by surface id.
struct Page
{
    explicit Page(const QString &body)
        : doc(HtmlDocument::fromBytes(("<html><body>" + body + "</body></html>").toUtf8()))
    {
        // The counter already holds 1 here although it is declared last, because member
        // initializers run before the constructor's body.
        HtmlSurfaceIds::assign(*doc, &next);
    }
    // Gives a null element when no element has the id.
    HtmlElement byId(const QString &id) const
    {
        for (const HtmlElement &element : doc->all())
            if (element.attribute(QStringLiteral("id")) == id)
                return element;
        return HtmlElement();
    }
    // A text selection from a position of one element to one of another (a
    // caret when both are the same).
    HtmlEditSelection select(const QString &from, int fromOffset, const QString &to,
                             int toOffset) const
    {
        HtmlEditSelection selection;
        selection.anchor = HtmlSurfaceIds::idOf(byId(from).node());
        selection.anchorOffset = fromOffset;
        selection.focus = HtmlSurfaceIds::idOf(byId(to).node());
        selection.focusOffset = toOffset;
        // Set last, because isCollapsed() depends on the four positions filled in above.
        selection.type =
            selection.isCollapsed() ? HtmlEditSelection::None : HtmlEditSelection::Text;
        return selection;
    }
    QString html(const QString &id) const { return byId(id).innerHtml(); }
    std::unique_ptr<HtmlDocument> doc;
    uint64_t next = 1;
};

} // namespace

TEST(HtmlPalettePagesFieldsTest, TheTablePageShowsSizesWithTheirUnitAndWritesThemWhereTheyAre)
{
    using namespace HtmlTablePageFields;
    const Strings strings;
    // The width from the attribute, the height from the style.
    Page page(QStringLiteral(
        "<table id=t width=\"80%\" border=\"2px\" cellspacing=\"3\" style=\"height: 200px\">"
        "<tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>"));
    // Writing a field changes attributes and not the element, so this one node serves for all the
    // cases.
    _xmlNode *table = page.byId(QStringLiteral("t")).node();
    Values shown = Read(table);
    EXPECT_EQ(shown[Width], QStringLiteral("80"));
    EXPECT_EQ(shown[WidthUnit], QStringLiteral("Percent"));
    EXPECT_EQ(shown[Height], QStringLiteral("200"));
    EXPECT_EQ(shown[HeightUnit], QStringLiteral("Pixels"));
    // The attribute says "2px"; the page shows the number alone.
    EXPECT_EQ(shown[Border], QStringLiteral("2"));
    EXPECT_EQ(shown[Rows], QStringLiteral("2"));
    EXPECT_EQ(shown[Cols], QStringLiteral("2")) << "without COLS, the grid's width";
    EXPECT_EQ(shown[Align], QStringLiteral("default"));

    // The cases run in order on the same table and build on each other: the 90% written first is
    // what the unit and "9o" cases expect to find, and "120" needs the width emptied just before.
    const struct
    {
        const char *what;
        int field;
        const char *value;
        // What Write() must return: whether the commit counted as a change.
        bool changes;
        const char *attribute; // of the table after the write
        // An attribute that is absent reads as an empty string, so "" stands for removed.
        const char *expected;
    } cases[] = {
        {"a number keeps the percent", Width, "90", true, "width", "90%"},
        {"the style keeps its pixels", Height, "250", true, "style", "height: 250px"},
        {"then the unit changes in the style", HeightUnit, "Percent", true, "style",
         "height: 250%"},
        {"the unit in force writes nothing", WidthUnit, "Percent", false, "width", "90%"},
        {"text is no width", Width, "9o", false, "width", "90%"},
        {"an emptied width goes", Width, "", true, "width", ""},
        {"a width where there was none is in pixels", Width, "120", true, "width", "120"},
        {"a width of none is no width", Width, "0", false, "width", "120"},
        {"the loaded value changes nothing", CellSpacing, "3", false, "cellspacing", "3"},
        {"alignment default removes it", Align, "default", true, "align", ""},
        {"blanks in a picture's name", Background, "my sky.gif", true, "background",
         "my%20sky.gif"},
        {"a border is a number", Border, "x", false, "border", "2px"},
        {"a colour with quotes", BgColor, "red\" onload=\"x&y", true, "bgcolor",
         "red\" onload=\"x&y"},
    };
    for (const auto &c : cases) {
        // What the page showed before this commit.
        shown = Read(table);
        // The table has no alignment, so the page would show "default" and committing "default"
        // would be no change. Pretending that "left" was shown makes the write go ahead.
        if (c.field == Align)
            shown[Align] = QStringLiteral("left");
        // The value is weighed against what was shown, which is why the fields are read again for
        // each case.
        EXPECT_EQ(Write(table, c.field, QString::fromUtf8(c.value), shown), c.changes) << c.what;
        EXPECT_EQ(page.byId(QStringLiteral("t")).attribute(QString::fromLatin1(c.attribute)),
                  QString::fromUtf8(c.expected))
            << c.what;
    }
    // The value with quotes stays one attribute in the page written.
    const auto again = HtmlDocument::fromBytes(page.doc->toBytes());
    const HtmlElement written = again->tags(QStringLiteral("table")).first();
    EXPECT_EQ(written.attribute(QStringLiteral("bgcolor")), QStringLiteral("red\" onload=\"x&y"));
    // Were the quote written unescaped, the value would end at "red" and the rest would be parsed
    // as an attribute of its own.
    EXPECT_FALSE(written.hasAttribute(QStringLiteral("onload")));
}

TEST(HtmlPalettePagesFieldsTest, TheTextPageLinksSelectedTextAndUnwrapsALinkThatNamesNothing)
{
    using namespace HtmlTextPageFields;
    const Strings strings;
    Page page(QStringLiteral("<p id=p>see the plan here</p>"
                             "<p id=q>go <a id=a href=\"x.htm\">there</a> now</p>"
                             "<p id=n><a id=m name=\"top\" href=\"y.htm\">mark</a></p>"));

    // "plan " selected, the trailing blank stays outside the link.
    HtmlEditSelection selection = page.select(QStringLiteral("p"), 8, QStringLiteral("p"), 13);
    // "see the " is 8 characters long, so 8 to 13 covers "plan" and the blank after it.
    Shown shown = Read(*page.doc, selection);
    EXPECT_FALSE(shown.hideLink) << "selected text offers a link";
    EXPECT_TRUE(shown.values[Link].isEmpty());
    // The blank in the address is written as %20.
    EXPECT_TRUE(Write(*page.doc, selection, Link, QStringLiteral("the plan.htm"), shown));
    EXPECT_EQ(page.html(QStringLiteral("p")),
              QStringLiteral("see the <a href=\"the%20plan.htm\">plan</a> here"));

    // A caret in a link shows it; clearing its address unwraps it.
    selection = page.select(QStringLiteral("a"), 2, QStringLiteral("a"), 2);
    shown = Read(*page.doc, selection);
    EXPECT_FALSE(shown.hideLink);
    EXPECT_EQ(shown.values[Link], QStringLiteral("x.htm"));
    // A link without a target attribute shows the word for unset, not an empty field.
    EXPECT_EQ(shown.values[Target], QStringLiteral("default"));
    EXPECT_TRUE(Write(*page.doc, selection, Link, QString(), shown));
    // Only the link element goes; its text joins the paragraph again.
    EXPECT_EQ(page.html(QStringLiteral("q")), QStringLiteral("go there now"));

    // A named anchor only loses its address.
    selection = page.select(QStringLiteral("m"), 1, QStringLiteral("m"), 1);
    shown = Read(*page.doc, selection);
    // The element has to stay here, unlike the link above, because it still carries a name that
    // other links can lead to.
    EXPECT_TRUE(Write(*page.doc, selection, Link, QString(), shown));
    EXPECT_EQ(page.html(QStringLiteral("n")), QStringLiteral("<a id=\"m\" name=\"top\">mark</a>"));
    // Target "default" writes nothing of its own; javascript keeps its blanks.
    shown = Read(*page.doc, selection);
    EXPECT_TRUE(Write(*page.doc, selection, Target, QStringLiteral("_blank"), shown));
    EXPECT_EQ(page.byId(QStringLiteral("m")).attribute(QStringLiteral("target")),
              QStringLiteral("_blank"));
    // Read anew after the target was written: by the older values the target was still "default",
    // and going back to it would look like no change.
    shown = Read(*page.doc, selection);
    EXPECT_TRUE(Write(*page.doc, selection, Target, QStringLiteral("default"), shown));
    EXPECT_FALSE(page.byId(QStringLiteral("m")).hasAttribute(QStringLiteral("target")));
    // The scheme is recognised whatever its case, and the blank after the comma is kept, where an
    // ordinary address would get %20.
    EXPECT_TRUE(Write(*page.doc, selection, Link, QStringLiteral("JavaScript:go(1, 2)"), shown));
    EXPECT_EQ(page.byId(QStringLiteral("m")).attribute(QStringLiteral("href")),
              QStringLiteral("JavaScript:go(1, 2)"));
    // Clearing the name of a named anchor that also leads somewhere keeps it.
    shown = Read(*page.doc, selection);
    // With an address left the element is still a link, so it must not be unwrapped when its name
    // goes.
    EXPECT_TRUE(Write(*page.doc, selection, AName, QString(), shown));
    EXPECT_EQ(page.byId(QStringLiteral("m")).attribute(QStringLiteral("href")),
              QStringLiteral("JavaScript:go(1, 2)"));
}

TEST(HtmlPalettePagesFieldsTest, ALinkAtACaretShowsItsAddressAndAnchorsGetNamesOfTheirOwn)
{
    using namespace HtmlTextPageFields;
    const Strings strings;
    Page page(QStringLiteral("<p id=p>ab</p><p id=q>cd</p><p id=r>   </p>"));

    // Link with only a caret: a link whose text is its address.
    HtmlEditSelection caret = page.select(QStringLiteral("p"), 1, QStringLiteral("p"), 1);
    Shown shown = Read(*page.doc, caret);
    // The opposite of selected text: a bare caret outside a link hides the link field, yet a write
    // to it still works, as the next line shows.
    EXPECT_TRUE(shown.hideLink);
    EXPECT_TRUE(Write(*page.doc, caret, Link, QStringLiteral("next.htm"), shown));
    // Offset 1 lies between the two letters, so the link splits "ab".
    EXPECT_EQ(page.html(QStringLiteral("p")),
              QStringLiteral("a<a href=\"next.htm\">next.htm</a>b"));

    // Anchors made at a caret are named apart, even at the same moment.
    const HtmlElement first(
        CreateAnchor(*page.doc, page.select(QStringLiteral("q"), 0, QStringLiteral("q"), 0)));
    const HtmlElement second(
        CreateAnchor(*page.doc, page.select(QStringLiteral("q"), 2, QStringLiteral("q"), 2)));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(first.attribute(QStringLiteral("name")).startsWith(QLatin1String("NA")));
    // Both names begin with NA, so what follows must tell them apart even when the two are made in
    // quick succession.
    EXPECT_NE(first.attribute(QStringLiteral("name")), second.attribute(QStringLiteral("name")));
    // None inside a link, none over blanks.
    EXPECT_EQ(CreateAnchor(*page.doc, page.select(QStringLiteral("p"), 2, QStringLiteral("p"), 2)),
              nullptr)
        << page.html(QStringLiteral("p")).toStdString();
    EXPECT_EQ(CreateAnchor(*page.doc, page.select(QStringLiteral("r"), 0, QStringLiteral("r"), 3)),
              nullptr);
    // A refused anchor leaves the paragraph as it was, blanks included.
    EXPECT_EQ(page.html(QStringLiteral("r")), QStringLiteral("   "));
}

TEST(HtmlPalettePagesFieldsTest, TheTextPageShowsTheCellOrItsRowAndClearsTheClass)
{
    using namespace HtmlTextPageFields;
    const Strings strings;
    // The cell has its own width and vertical alignment, while horizontal alignment and colour
    // stand on the row only. This split decides what fromRow holds below.
    Page page(QStringLiteral("<table><tr id=r align=center bgcolor=\"#FF0000\">"
                             "<td id=c width=\"50%\" valign=top>x</td></tr></table>"
                             "<p id=s class=\"note\"><b id=b>bold</b></p>"));
    HtmlEditSelection caret = page.select(QStringLiteral("c"), 1, QStringLiteral("c"), 1);
    Shown shown = Read(*page.doc, caret);
    EXPECT_TRUE(shown.inCell);
    EXPECT_EQ(shown.values[Width], QStringLiteral("50"));
    EXPECT_EQ(shown.values[WidthUnit], QStringLiteral("Percent"));
    EXPECT_EQ(shown.values[AlignHorz], QStringLiteral("center"));
    // fromRow names the fields whose value was taken from the row because the cell has none of its
    // own.
    EXPECT_TRUE(shown.fromRow.contains(AlignHorz));
    EXPECT_FALSE(shown.fromRow.contains(AlignVert));
    EXPECT_TRUE(shown.fromRow.contains(BgColor));

    // Pixels for a percent width writes the number; default removes the
    // row's alignment, which is the one shown.
    EXPECT_TRUE(Write(*page.doc, caret, WidthUnit, QStringLiteral("Pixels"), shown));
    // A bare number means pixels in HTML. The unit changes without converting the number, so 50%
    // becomes 50 pixels.
    EXPECT_EQ(page.byId(QStringLiteral("c")).attribute(QStringLiteral("width")),
              QStringLiteral("50"));
    EXPECT_TRUE(Write(*page.doc, caret, AlignHorz, QStringLiteral("default"), shown));
    // The cell has no alignment to remove, so the default must act on the row, or the value shown
    // would stay in force.
    EXPECT_FALSE(page.byId(QStringLiteral("r")).hasAttribute(QStringLiteral("align")));
    // A real value, unlike the default, goes on the cell itself even though the colour shown came
    // from the row. The one reading of the page serves all three writes, as each is to a different
    // field.
    EXPECT_TRUE(Write(*page.doc, caret, BgColor, QStringLiteral("#00FF00"), shown));
    EXPECT_EQ(page.byId(QStringLiteral("c")).attribute(QStringLiteral("bgcolor")),
              QStringLiteral("#00FF00"));

    // The class comes from the nearest element with one; clearing it
    // removes the attribute.
    caret = page.select(QStringLiteral("b"), 2, QStringLiteral("b"), 2);
    shown = Read(*page.doc, caret);
    // The caret is in the b, which has no class, so the search goes up to the paragraph around it.
    EXPECT_EQ(shown.values[CssStyle], QStringLiteral("note"));
    // The element the class came from is named in upper case, though the markup has a small p.
    EXPECT_EQ(shown.cssFrom, QStringLiteral("P"));
    EXPECT_FALSE(shown.inCell);
    EXPECT_TRUE(Write(*page.doc, caret, CssStyle, QString(), shown));
    EXPECT_FALSE(page.byId(QStringLiteral("s")).hasAttribute(QStringLiteral("class")));
    // Typing the value shown again changes nothing.
    shown = Read(*page.doc, caret);
    // The class is gone by now, so the value shown and committed again is the empty one.
    EXPECT_FALSE(Write(*page.doc, caret, CssStyle, shown.values[CssStyle], shown));
}

TEST(HtmlPalettePagesFieldsTest, CopyPropertiesFollowsTheGridOfATableWithSpans)
{
    using namespace HtmlCopyProps;
    // a spans two columns: b stands in column 2 above e.
    const QString table =
        QStringLiteral("<table id=t><tr id=r0><td id=a colspan=2>A</td><td id=b width=30 "
                       "bgcolor=red>B</td></tr>"
                       "<tr id=r1 align=left><td id=c width=10>C</td><td id=d>D</td><td "
                       "id=e>E</td></tr>"
                       "<tr id=r2><td id=f>F</td></tr></table>");
    // Returns an empty string for a missing width as well, so the checks below cannot tell an
    // absent attribute from an empty one.
    const auto width = [](const Page &page, const char *id) {
        return page.byId(QString::fromLatin1(id)).attribute(QStringLiteral("width"));
    };
    {
        // Each block parses the table anew, so that no copy sees the changes of an earlier one.
        Page page(table);
        const auto at = HtmlTableEdit::ContextOf(page.byId(QStringLiteral("b")).node());
        // By grid column a takes 0 and 1 and b takes 2. In the next row c, d and e take 0, 1 and
        // 2, and the last row has only column 0. So the width 30 goes from b to e alone.
        EXPECT_TRUE(Copy(at, FromCell, ToColumn, Width));
        EXPECT_EQ(width(page, "e"), QStringLiteral("30"));
        EXPECT_EQ(width(page, "d"), QString()) << "the second cell of the row is not b's column";
        EXPECT_EQ(width(page, "c"), QStringLiteral("10"));
        EXPECT_EQ(width(page, "f"), QString()) << "a short row has no cell there";
        // The result tells whether something changed, not whether the copy was possible: e already
        // has the width 30.
        EXPECT_FALSE(Copy(at, FromCell, ToColumn, Width)) << "nothing left to change";
    }
    {
        // An empty source value removes it; the colour of the whole table.
        Page page(table);
        const auto at = HtmlTableEdit::ContextOf(page.byId(QStringLiteral("a")).node());
        // The properties are flags and can be combined. Cell a has neither width nor colour, so
        // the copy clears the 30 and the red of b and the 10 of c.
        EXPECT_TRUE(Copy(at, FromCell, ToTable, Width | BgColor));
        for (const char *id : {"b", "c", "d", "e", "f"})
            EXPECT_EQ(width(page, id), QString()) << id;
        EXPECT_FALSE(page.byId(QStringLiteral("b")).hasAttribute(QStringLiteral("bgcolor")));
    }
    {
        // A row copies its alignment to the other rows, not its cells.
        Page page(table);
        const auto at = HtmlTableEdit::ContextOf(page.byId(QStringLiteral("d")).node());
        // Width is asked for too, but a row as the source passes on only its alignment here, so b
        // still has its 30 further down.
        EXPECT_TRUE(Copy(at, FromRow, ToTable, AlignHorz | Width));
        EXPECT_EQ(page.byId(QStringLiteral("r0")).attribute(QStringLiteral("align")),
                  QStringLiteral("left"));
        EXPECT_EQ(page.byId(QStringLiteral("r2")).attribute(QStringLiteral("align")),
                  QStringLiteral("left"));
        EXPECT_EQ(width(page, "b"), QStringLiteral("30"));
        // Nothing chosen: nothing changes.
        EXPECT_FALSE(Copy(at, FromCell, ToRow, 0));
    }
}

TEST(HtmlPalettePagesFieldsTest, CopyPropertiesFromARowOffersOnlyTheTableAndTheRowsProperties)
{
    // With a caret in a cell the dialog starts from the cell and aims at the row; without one it
    // starts from the row and aims at the table.
    const struct
    {
        bool inCell;
        bool cellSource;
        int target;
    } cases[] = {
        {true, true, CDlgCopyHtmlProps::IdTargetRow},
        {false, false, CDlgCopyHtmlProps::IdTargetTable},
    };
    for (const auto &c : cases) {
        CDlgCopyHtmlProps dialog(nullptr, c.inCell);
        // The dialog is not shown here, so its setup is asked for directly before its controls are
        // looked up by id.
        dialog.ensureInitialized();
        const auto checked = [&](int id) {
            // The cast gives null for a control that is not a button, so this is only for the ids
            // of radio buttons and check boxes.
            return qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, id))->isChecked();
        };
        const auto enabled = [&](int id) { return GetDlgItem(&dialog, id)->isEnabled(); };
        EXPECT_EQ(checked(CDlgCopyHtmlProps::IdSourceCell), c.cellSource) << c.inCell;
        EXPECT_EQ(enabled(CDlgCopyHtmlProps::IdSourceCell), c.inCell);
        EXPECT_TRUE(checked(c.target)) << c.inCell;
        // These make sense only with a cell as the source, so they are enabled or disabled
        // together.
        for (const int cellOnly :
             {int(CDlgCopyHtmlProps::IdTargetRow), int(CDlgCopyHtmlProps::IdTargetColumn),
              int(CDlgCopyHtmlProps::IdWidth), int(CDlgCopyHtmlProps::IdHeight),
              int(CDlgCopyHtmlProps::IdBgImage)})
            EXPECT_EQ(enabled(cellOnly), c.inCell) << cellOnly;
        // Rows can have a background colour too, so this one is offered in both cases.
        EXPECT_TRUE(enabled(CDlgCopyHtmlProps::IdBgColor));
        // Without a view OK changes nothing and closes.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // A row source chosen by the user moves the target to the table.
    CDlgCopyHtmlProps dialog(nullptr, true);
    dialog.ensureInitialized();
    // click() acts as a user's click and sends the button's signals, which setting the checked
    // state would not do in full.
    qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, CDlgCopyHtmlProps::IdSourceRow))->click();
    EXPECT_TRUE(
        qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, CDlgCopyHtmlProps::IdTargetTable))
            ->isChecked());
    // Disabled although the dialog was opened from a cell: what is offered follows the source
    // chosen now, not just the place it was opened from.
    EXPECT_FALSE(GetDlgItem(&dialog, CDlgCopyHtmlProps::IdWidth)->isEnabled());
}
