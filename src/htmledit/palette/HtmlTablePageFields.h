#pragma once

#include <QMap>
#include <QString>

struct _xmlNode;

// What the table page of the HTML properties palette shows of a table, and
// how a field it commits goes back into the tree. A value lives in the
// table's inline style or in its attributes: it is read from the style
// first, and written back where it already is.
namespace HtmlTablePageFields {

// The page's fields, by the ids of their controls.
enum Field : int {
    Rows = 1000,
    Cols = 1001,
    Width = 1002,
    Border = 1003,
    CellPadding = 1004,
    CellSpacing = 1005,
    Height = 1006,
    BorderColor = 1209,
    BgColor = 1210,
    Background = 1286,
    WidthUnit = 1303,
    HeightUnit = 1304,
    Align = 1307,
};

// The texts of the fields, by field.
using Values = QMap<int, QString>;

// The table's values as the page shows them (every field empty for a null
// table).
Values Read(_xmlNode *table);

// Writes the committed text of one field into the table; `loaded` are the
// values the page showed. False, the tree untouched, when it changes nothing:
// the text is the one loaded, the field is read only, or a size that the
// table does not have yet is not a positive number.
bool Write(_xmlNode *table, int field, const QString &value, const Values &loaded);

} // namespace HtmlTablePageFields
