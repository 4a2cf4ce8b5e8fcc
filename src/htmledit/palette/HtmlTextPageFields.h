#pragma once

#include <QMap>
#include <QSet>
#include <QString>

class HtmlDocument;
struct HtmlEditSelection;
struct _xmlNode;

// What the text page of the HTML properties palette shows of the selection
// (its link, the element whose class styles it, the table cell and row
// around it) and how a field it commits goes back into the tree.
namespace HtmlTextPageFields {

// The page's fields, by the ids of their controls.
enum Field : int {
    Width = 1002,
    Height = 1006,
    BorderColor = 1209,
    BgColor = 1210,
    BgImage = 1286,
    Link = 1296,
    AName = 1297,
    Target = 1298,
    CssStyle = 1301,
    WidthUnit = 1303,
    HeightUnit = 1304,
    AlignHorz = 1310,
    AlignVert = 1311,
};

struct Shown
{
    QMap<int, QString> values; // by field
    QSet<int> fromRow;         // fields showing the row's value, not the cell's
    QString cssFrom;           // tag name of the element the class is read from
    bool hideLink = true;      // no link and no selected text
    bool inRow = false;
    bool inCell = false;
};

// Every field empty, as for no selection.
Shown Nothing();
// The selection's values as the page shows them.
Shown Read(const HtmlDocument &doc, const HtmlEditSelection &selection);

// The element a write of that field changes within: the scope of its undo
// step (null when the field changes nothing here).
_xmlNode *ScopeOf(const HtmlDocument &doc, const HtmlEditSelection &selection, int field);

// Writes the committed text of one field; `loaded` is what the page showed.
// False, the tree untouched, when it changes nothing.
bool Write(HtmlDocument &doc, const HtmlEditSelection &selection, int field, const QString &value,
           const Shown &loaded);

// A new link element at the selection: around the selected text (trailing
// blanks left outside), or an empty anchor with a name of its own at a caret
// outside links and pictures. Null where none can be made (blank text, a
// picture selected whole).
_xmlNode *CreateAnchor(HtmlDocument &doc, const HtmlEditSelection &selection);

} // namespace HtmlTextPageFields
