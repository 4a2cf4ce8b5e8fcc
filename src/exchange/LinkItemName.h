#pragma once

#include <QString>
#include <QStringList>

class CDictObj;
class CObj;
class CProjDoc;

// Item names by which links name a part of a project:
//   "<id>"                    a diagram or matrix by its object id;
//   "D" <text> "L" <id>       any object by its id;
//   "V01HSN" <site number> "SS<" <site key> ">" then
//     "DT" <type short code> "T<" <text> ">DN" <number> "DS<" <key> ">"
//                             an object of a site, or
//     "F" <file name>         an HTML file of a site.
// The texts between "<" and ">" are encoded by EncodeItemText.

// What an item name found.
enum LinkItemKind : int {
    LinkItemNotFound = 0,
    LinkItemObject = 115, // a diagram, matrix or object by id: *object
    LinkItemSite = 142,   // a site's object (*object, *text) or file (*fileName); *site
};

// Finds the part an item name names. Not found gives 0 with the reason in
// *message ("Link not found - Empty object name/id!", "Link not found - no
// identification present!", "ObjectIdentification not Found!", "Diagram not
// Found!", "Site not found!", "HTML-File not found!", "Object not found!"), or
// without one for a name that breaks off inside a site item. Out pointers may
// be null.
int ParseLinkItemName(const CProjDoc *doc, const QString &name, QString *message, CDictObj **site,
                      CObj **object, QString *text, QString *fileName);

// Texts inside "<" ">" of an item name: "%" and ">" written as "%25" and
// "%3E", so that a key holding ">" keeps its link; names without either read
// as they stand.
QString EncodeItemText(const QString &text);
QString DecodeItemText(const QString &text);

// The captions of the four kinds of description the HTML functions show
// (attributes 1114 to 1117, from the defaults of the settings type), in that
// order; an empty text for one the dictionary lacks.
QStringList LoadDescriptionNames();
