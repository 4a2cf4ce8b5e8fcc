#pragma once

#include "ObjectDataHtml.h"

#include <HtmlElement.h>

#include <QList>
#include <QString>

class HtmlDocument;

// A diagram's (or matrix's) picture on a page: the IMG named "ZUN_" + the
// view's page base name, its map named the same + "_MAP", both inside an own
// element bound to the view with the key "dg_image", so that Update Document
// renews them. Names are compared without regard to case.

// What goes away when a view's picture is placed anew: each picture of that
// name (with the own picture element around it, when it stands in one) and
// each map of the map name, outermost elements only.
QList<HtmlElement> DiagramPictureRemovals(const HtmlDocument &page, const QString &pictureName,
                                          const QString &mapName);
// How many pictures of that name the page has.
int DiagramPictureCount(const HtmlDocument &page, const QString &pictureName);

// The names of the view's picture and map.
QString DiagramPictureName(const CDictObj *view);
QString DiagramMapName(const CDictObj *view);

// Writes the view's picture file into the site's picture folder and gives
// the bound group (own element, IMG with NAME, USEMAP and SRC relative to the
// page's folder, MAP). False with the reason when no picture could be made.
bool DiagramPictureGroup(const ObjectDataContext &context, const CDictObj *view, QString *html,
                         QString *error);
