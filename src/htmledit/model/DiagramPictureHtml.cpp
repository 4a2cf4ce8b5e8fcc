/*
 * Finds the places where a view's diagram picture stands on a page and builds the markup of a new
 * one. The page is searched by the names that DiagramPictureName and DiagramMapName derive from
 * the view. For a new picture, one field list passes through three steps: it is set up with the
 * picture's key, given its value by WriteObjectXml and used by FillAtrTags to fill an empty bound
 * element.
 */
#include "DiagramPictureHtml.h"

#include "ImageMapLookup.h"

#include <AtrMarkup.h>
#include <AttrList.h>
#include <HtmlDocument.h>
#include <HtmlModelLookup.h>
#include <ObjectXml.h>

#include <CDictObj.h>

#include <QDir>

namespace {

const QString PictureKey = QStringLiteral("dg_image");

bool sameName(const HtmlElement &element, const QString &name)
{
    return element.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0;
}

bool within(const HtmlElement &element, const QList<HtmlElement> &outer)
{
    for (HtmlElement up = element.parent(); !up.isNull(); up = up.parent()) {
        if (outer.contains(up))
            return true;
    }
    return false;
}

} // namespace

QString DiagramPictureName(const CDictObj *view)
{
    return QStringLiteral("ZUN_") + PageBaseName(view);
}

QString DiagramMapName(const CDictObj *view)
{
    return DiagramPictureName(view) + QStringLiteral("_MAP");
}

int DiagramPictureCount(const HtmlDocument &page, const QString &pictureName)
{
    int count = 0;
    for (const HtmlElement &img : page.tags(QStringLiteral("IMG")))
        count += sameName(img, pictureName) ? 1 : 0;
    return count;
}

QList<HtmlElement> DiagramPictureRemovals(const HtmlDocument &page, const QString &pictureName,
                                          const QString &mapName)
{
    QList<HtmlElement> candidates;
    for (const HtmlElement &img : page.tags(QStringLiteral("IMG"))) {
        if (!sameName(img, pictureName))
            continue;
        // An own picture element left empty would bring the picture back
        // at the next Update Document: it goes with its picture.
        const HtmlElement own = GetParentElWithTag(img, QStringLiteral("atr"));
        const bool pictureElement =
            !own.isNull()
            && own.attribute(QStringLiteral("atrtype")).compare(PictureKey, Qt::CaseInsensitive)
                   == 0;
        candidates.append(pictureElement ? own : img);
    }
    // Maps count only when a picture of the name was found, so a map standing alone stays on the
    // page.
    if (!candidates.isEmpty())
        candidates += MapsNamed(page, mapName);
    QList<HtmlElement> removals;
    for (const HtmlElement &element : candidates) {
        // Two pictures in one own element enter that element twice, and a map inside it is covered
        // by it already. Dropping repeats and nested elements leaves each removal independent of
        // the others.
        if (!removals.contains(element) && !within(element, candidates))
            removals.append(element);
    }
    return removals;
}

bool DiagramPictureGroup(const ObjectDataContext &context, const CDictObj *view, QString *html,
                         QString *error)
{
    if (!view)
        return false;
    AttrList fields;
    SetListAttr(fields, PictureKey, QString(), 0, 0, true, false);
    QDir().mkpath(context.pictureFolder);
    QString reason;
    if (!WriteObjectXml(FieldArgs(context, view, &fields, true, true), &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const AttrListEntry *picture = FindListAttr(fields, PictureKey);
    // Success of WriteObjectXml does not promise a picture: a field without a value is a failure
    // too, with a message of its own.
    if (!picture || picture->value.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 has nothing to draw.").arg(view->GetDisplayName(4));
        return false;
    }
    QString group =
        MakeAtrStartTag(view, view->type(), PictureKey, QString(), true) + MakeAtrEndTag();
    // The caller's string is assigned only after this step, so a failure above leaves it
    // untouched.
    FillAtrTags(view, group, fields, true, context.site, false);
    *html = group;
    return true;
}
