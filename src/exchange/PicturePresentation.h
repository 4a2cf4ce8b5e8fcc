#pragma once

#include "HtmlElement.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

// What the user set on a diagram picture of a page (its shown size, its
// alternative text, alignment, border, spacing, title, style and the like),
// kept when the picture is renewed from its diagram: the model gives only
// the picture's file, its name, its map and its natural size.
struct PicturePresentation
{
    bool found = false;
    // The picture's attributes in their order, as written; of those the
    // model gives only the place counts.
    QList<QPair<QString, QString>> attributes;
    // WIDTH and HEIGHT as written, where the picture has them.
    bool hasWidth = false;
    bool hasHeight = false;
    QString width;
    QString height;
};

// The presentation of the picture of that NAME (ignoring case): `within`
// itself or the first such picture inside it.
PicturePresentation PicturePresentationOf(const HtmlElement &within, const QString &pictureName);

// The renewed HTML of a picture (and its map) with the kept presentation
// put back. A shown size the user chose stays as it was while the picture
// keeps its natural size, and follows it in the same proportion when the
// diagram's picture grows or shrinks (`naturalBefore`: the picture file's
// size before it was written anew; invalid when unknown: the size is then
// taken as unchanged). A size the user never changed (the natural one)
// follows the new picture. The map's areas are scaled from the natural size
// to the size shown. HTML without that picture is answered as it is.
QString KeepPicturePresentation(const QString &html, const QString &pictureName,
                                const PicturePresentation &kept, const QSize &naturalBefore);
