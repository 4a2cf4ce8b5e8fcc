#pragma once

class CObjType;
class QComboBox;

// The link the value of an own element may carry, in the order the user
// chooses among them (the element's "href" number is the index): none, one
// that navigates to the object or diagram, one that opens the document
// reference or application the object names.

// Whether objects of a type may carry a link that opens what they name.
bool HtmlLinkOpensObjectsOf(const CObjType *type);

// Fills a combo with the choices the object allows, "none" always first.
void FillHtmlLinkModes(QComboBox *combo, bool navigate, bool open);
