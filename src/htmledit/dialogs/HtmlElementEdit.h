#pragma once

#include <QString>

class HtmlDocument;
struct _xmlNode;

// Raw HTML editing of one element of a document tree: the Edit HTML and the
// tag hierarchy dialogs.
namespace HtmlElementEdit {

// Elements whose tags cannot be replaced by edited HTML (the document's
// frame and the parts of a table), and those whose tags cannot be removed.
bool RefusesEdit(const QString &tagName);
bool RefusesUnwrap(const QString &tagName);

// Where the dialogs begin: the selected element, or the program's own
// attribute element around it.
_xmlNode *StartElement(_xmlNode *selected);
// `levels` parents up, stopping at the root element.
_xmlNode *Climb(_xmlNode *element, int levels);
// The parent element, null at the root.
_xmlNode *ParentElement(_xmlNode *element);

// The element's HTML with its tags.
QString OuterHtml(_xmlNode *element);
// The line of the element in the tag hierarchy: its tag name, then " - " and
// the attributes of its opening tag when it has any.
QString HierarchyLine(_xmlNode *element);

// Both edits below, given the path of the page, write the "file:"
// references of what they leave in its place relative to the page's folder,
// except those the element already held in absolute form; a link into the
// page itself keeps only its "#" part. Without a path they stay as written.

// Replaces the element by what the HTML gives, read as content of the
// element's parent (what is not HTML there is mended or dropped by the
// reader); an empty text removes the element. False, the tree unchanged,
// when the element refuses the edit or a text that is not empty gives
// nothing.
bool ReplaceOuter(HtmlDocument &doc, _xmlNode *element, const QString &html,
                  const QString &pagePath = QString());
// Removes the element's own tags, its content staying in place. False, the
// tree unchanged, when the element refuses it.
bool Unwrap(_xmlNode *element, const QString &pagePath = QString());

} // namespace HtmlElementEdit
