#pragma once

#include "HtmlElement.h"

#include <QString>

class CDictObj;
class CProjDoc;
class HtmlDocument;

// Pages of a site kept bound to the model: the program's own elements show
// values of model objects, and these operations bring them up to date. Each
// change goes through the page's elements, so it is recorded on the page's
// undo stack.

// Regenerates one own element (its outer HTML in `elementHtml`) bound to
// `obj` by its key `atrType` ("dg_image" for a diagram's picture), keeping its
// href, aname and desctype. The page is touched only when the element changes;
// a changed picture element also points its own IMG at the picture file,
// relative to the page's folder. A picture is written anew when its file is missing or
// older than the object's last change; what the user set on the picture
// (its shown size, with the map scaled to it, its alternative text and the
// like) is kept. True when the element was replaced or its picture was due
// to be written anew.
bool Update1Tag(CProjDoc *proj, HtmlElement element, const QString &atrType, CDictObj *obj,
                QString &elementHtml, const QString &pictureFolder, const QString &documentFolder,
                const CDictObj *site);

// Brings every own element of the page up to date from the model, the last
// first, so that replacing one moves none still to come. Elements whose type,
// object or key cannot be found are left as they are. False, with the reason,
// only when the page has no element tree to walk.
bool UpdateDocumentTags(CProjDoc *proj, HtmlDocument &page, const QString &documentFolder,
                        const CDictObj *site, QString *errorText);
// The same over the page's own elements as the caller already found them
// (HtmlDocument::tags("atr"), in the page's order).
bool UpdateDocumentTags(CProjDoc *proj, HtmlDocument &page, const QList<HtmlElement> &own,
                        const QString &documentFolder, const CDictObj *site, QString *errorText);

// Renews the diagram picture `img` and its map from its diagram. A picture not
// yet inside an own element is wrapped in one bound to the diagram, so that
// Update Document finds it later. One undo step; false with the reason of
// the lookup (nothing changed) when the picture names no diagram.
bool UpdateDiagramPicture(CProjDoc *proj, HtmlDocument &page, const HtmlElement &img,
                          const QString &documentFolder, const CDictObj *site, QString *errorText);
