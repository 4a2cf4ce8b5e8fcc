#pragma once

#include <QString>
#include <QStringList>

// The clickable areas of a diagram or matrix picture as an image map: an HTML
// MAP element for a generated page, or the `maps` element of the object's XML
// document. The areas are read from the shapes, coordinates and links in step;
// the map has as many areas as the shortest of the three lists.
//
// HTML form: coordinates are "left,top,right,bottom" in picture pixels and
// links the areas' targets; every text is escaped into its quoted attribute.
// With menus each area also calls showMenu with its entry of `menuArgs` (at
// least as many as areas) and a last area over `pictureCoords` hides the menu.
//
// XML form: one `map` element per area with its dg_shape, followed by the
// coordinates and link texts as they stand: those are ready attribute texts
// (" dg_left=\"..\"" and so on) that the area writers build with XmlAttr. The
// map name, menus and picture coordinates are not used.
QString WriteImageMap(bool xml, const QString &mapName, const QStringList &shapes,
                      const QStringList &coords, const QStringList &links,
                      const QStringList &menuArgs, bool withMenus, const QString &pictureCoords);
