/*
 * Reads a table's properties into texts for the page and writes one committed field back into the
 * tree. Several properties can live in the inline style or in an attribute: the style wins on
 * reading, and a write goes to the style only when the style already holds the property. Widths
 * and heights pass through HtmlSizeField, which decides between removing, setting and leaving
 * them. The remaining writable fields are looked up in the table of places below. Write compares
 * with the loaded texts first, so an untouched field does not alter the tree.
 */
#include "HtmlTablePageFields.h"
#include "HtmlStringIds.h"

#include "HtmlSizeField.h"
#include "InlineStyle.h"

#include <HtmlTableEdit.h>

#include <HtmlElement.h>
#include <HtmlText.h>

#include <StringTable.h>

#include <algorithm>

namespace {

// ---- Fields ----------------------------------------------------------------

// A field kept in the style or in an attribute.
struct Placed
{
    int field;
    const char *style; // the style's property, or null
    const char *attribute;
};
// A null style means that the field is written to its attribute only. Width and height are not
// listed, because their number and unit share one value and go through writeSize.
const Placed placed[] = {
    {HtmlTablePageFields::Border, nullptr, "border"},
    {HtmlTablePageFields::BorderColor, "border-color", "bordercolor"},
    {HtmlTablePageFields::BgColor, "background-color", "bgcolor"},
    {HtmlTablePageFields::CellPadding, "padding", "cellpadding"},
    {HtmlTablePageFields::CellSpacing, nullptr, "cellspacing"},
    {HtmlTablePageFields::Align, nullptr, "align"},
    {HtmlTablePageFields::Background, nullptr, "background"},
};

// Gives null for a field without an entry, such as Rows or Cols, and Write then refuses it.
const Placed *placeOf(int field)
{
    for (const Placed &place : placed) {
        if (place.field == field)
            return &place;
    }
    return nullptr;
}

// The value of the style's property when it has one, else the attribute.
QString valueOf(const HtmlElement &table, const char *style, const char *attribute)
{
    const QString fromStyle =
        style ? InlineStyle::read(table, QString::fromLatin1(style)) : QString();
    return fromStyle.isEmpty() ? table.attribute(QString::fromLatin1(attribute)) : fromStyle;
}

// Reduces "2px" to "2" for the number fields. The upper case is only there to match any spelling
// of the suffix.
QString withoutPx(QString value)
{
    return value.toUpper().remove(QStringLiteral("PX")).trimmed();
}

// An empty text counts as digits, since all_of holds for an empty range. Write relies on this:
// clearing a number field has to reach the step that removes the attribute.
bool isDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The number of columns: the table's COLS, else the width of its grid.
QString columnsOf(_xmlNode *table)
{
    const QString cols = HtmlElement(table).attribute(QStringLiteral("cols")).trimmed();
    // A COLS value that is not a number gives 0, as toInt does on failure; the grid is not
    // consulted then.
    if (!cols.isEmpty())
        return QString::number(cols.toInt());
    int columns = 0;
    // The furthest right edge of a cell gives the width: a cell at column 2 that spans 2 reaches 4
    // columns.
    for (const HtmlTableEdit::Placed &cell : HtmlTableEdit::Grid(table))
        columns = std::max(columns, cell.column + cell.colSpan);
    return QString::number(columns);
}

bool writeSize(HtmlElement &table, bool unitBox, const QString &value, const char *style,
               const char *attribute)
{
    const QString property = QString::fromLatin1(style);
    const QString name = QString::fromLatin1(attribute);
    QString current = InlineStyle::read(table, property);
    // Where the size was found decides where it is written. It also decides the suffix: 300 typed
    // over a style's "200px" becomes "300px", while over an attribute's "200" it becomes "300".
    const bool inStyle = !current.isEmpty();
    if (!inStyle)
        current = table.attribute(name);
    const HtmlSizeField::Change change = HtmlSizeField::Commit(current, unitBox, value, inStyle);
    switch (change.kind) {
    case HtmlSizeField::Change::None:
        return false;
    case HtmlSizeField::Change::Remove:
        // Both places are cleared. If only the style's value went, an attribute beneath it would
        // show up as the size on the next read.
        table.removeAttribute(name);
        InlineStyle::write(table, property, QString());
        return true;
    case HtmlSizeField::Change::Set:
        if (inStyle)
            InlineStyle::write(table, property, change.value);
        else
            table.setAttribute(name, change.value);
        return true;
    }
    return false;
}

} // namespace

namespace HtmlTablePageFields {

Values Read(_xmlNode *node)
{
    Values values;
    // Each field gets an entry even without a table, so that a caller going through the map also
    // clears the controls that have no value.
    for (const int field : {Rows, Cols, Width, Border, CellPadding, CellSpacing, Height,
                            BorderColor, BgColor, Background, WidthUnit, HeightUnit, Align})
        values.insert(field, QString());
    if (!node)
        return values;
    const HtmlElement table(node);
    values[Cols] = columnsOf(node);
    values[Rows] = QString::number(HtmlTableEdit::Rows(node).size());
    values[Border] = withoutPx(table.attribute(QStringLiteral("border")));
    values[BorderColor] = valueOf(table, "border-color", "bordercolor");
    values[BgColor] = valueOf(table, "background-color", "bgcolor");
    const HtmlSizeField::Shown width = HtmlSizeField::Show(valueOf(table, "width", "width"));
    values[Width] = width.number;
    values[WidthUnit] = width.unit;
    const HtmlSizeField::Shown height = HtmlSizeField::Show(valueOf(table, "height", "height"));
    values[Height] = height.number;
    values[HeightUnit] = height.unit;
    values[CellPadding] = withoutPx(valueOf(table, "padding", "cellpadding"));
    values[CellSpacing] = table.attribute(QStringLiteral("cellspacing"));
    const QString align = table.attribute(QStringLiteral("align"));
    // A missing attribute shows as the "default" entry of the list; Write turns that entry back
    // into removing the attribute.
    values[Align] = align.isEmpty() ? StringTable::lookup(HtmlStringId::Default) : align;
    values[Background] = table.attribute(QStringLiteral("background"));
    return values;
}

bool Write(_xmlNode *node, int field, const QString &value, const Values &loaded)
{
    if (!node || value == loaded.value(field))
        return false;
    HtmlElement table(node);
    switch (field) {
    case Width:
    // Number and unit are two controls over one value, so both lead to writeSize, and the flag
    // tells it which of them was committed.
    case WidthUnit:
        return writeSize(table, field == WidthUnit, value, "width", "width");
    case Height:
    case HeightUnit:
        return writeSize(table, field == HeightUnit, value, "height", "height");
    default:
        break;
    }
    const Placed *place = placeOf(field);
    if (!place)
        return false;
    const bool number = field == Border || field == CellPadding || field == CellSpacing;
    // Text that is not digits is dropped without a change, so "2px" typed as a border writes
    // nothing.
    if (number && !isDigits(value.trimmed()))
        return false;
    const QString attribute = QString::fromLatin1(place->attribute);
    const QString property = place->style ? QString::fromLatin1(place->style) : QString();
    if (value.isEmpty()
        || (field == Align && value == StringTable::lookup(HtmlStringId::Default))) {
        // Removing clears the attribute and the style's property together, for the same reason as
        // in writeSize: the one left behind would be shown next.
        table.removeAttribute(attribute);
        if (place->style)
            InlineStyle::write(table, property, QString());
        return true;
    }
    QString written = value;
    if (field == Background)
        UrlEncodeSpaces(written);
    // The style is changed only when it already has the property; otherwise the attribute is set.
    // Padding gets its unit back in the style, so 4 becomes "4px", because Read had taken the
    // suffix off.
    if (place->style && !InlineStyle::read(table, property).isEmpty())
        InlineStyle::write(table, property,
                           field == CellPadding ? written + QStringLiteral("px") : written);
    else
        table.setAttribute(attribute, written);
    return true;
}

} // namespace HtmlTablePageFields
