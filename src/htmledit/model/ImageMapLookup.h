#pragma once

#include <HtmlElement.h>

#include <QList>
#include <QString>

class HtmlDocument;

// The image maps of a page found by name, as pictures name them in USEMAP
// ("#name" or "name"); names compare without regard to case, as browsers
// compare them.

// The name of the map a picture uses, without its "#"; empty when none.
QString UsedMapName(const HtmlElement &img);
// Every MAP element of the page with that name, in document order.
QList<HtmlElement> MapsNamed(const HtmlDocument &doc, const QString &name);
// The MAP element the picture's USEMAP names (the first of that name), or
// null.
HtmlElement MapOfPicture(const HtmlDocument &doc, const HtmlElement &img);
// Whether a picture of the page uses the map of that name.
bool MapInUse(const HtmlDocument &doc, const QString &name);
