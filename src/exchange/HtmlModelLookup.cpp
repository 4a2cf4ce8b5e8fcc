/*
 * Finds the model object behind an element of a page. An own element, either the given one or the
 * nearest around it, takes precedence, and the type and key in its HTML lead to the object. Only
 * an image with no own element around it is looked up by its NAME.
 */
#include "HtmlModelLookup.h"

#include "HtmlText.h"
#include "ObjectLinkTag.h"

#include "CDictObjType.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"
#include "ObjLookups.h"

namespace {

const char *const PicturePrefix = "ZUN_";

// Always answers null, so that a failing step can set the reason and return in one statement.
CObj *fail(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
    return nullptr;
}

} // namespace

HtmlElement GetParentElWithTag(const HtmlElement &element, const QString &tag)
{
    for (HtmlElement up = element; !up.isNull(); up = up.parent()) {
        if (up.tagName().compare(tag, Qt::CaseInsensitive) == 0)
            return up;
    }
    return HtmlElement();
}

CObj *GetDcOFromHTMLEl(const CProjDoc *doc, const HtmlElement &element, HtmlElement *atrElement,
                       QString *elementHtml, QString *errorText)
{
    // Set first and overwritten by a failing step, so success needs no assignment of its own.
    if (errorText)
        *errorText = QStringLiteral("No Error");
    if (element.isNull())
        return fail(
            errorText,
            QStringLiteral("No object to translate to a corresponding Kalvenorium-object!"));

    const QString tag = element.tagName();
    // tagName drops the prefix, so "atr" also matches an element written as zun:atr.
    HtmlElement own = tag.compare(QLatin1String("atr"), Qt::CaseInsensitive) == 0
                          ? element
                          : GetParentElWithTag(element, QStringLiteral("atr"));
    if (own.isNull()) {
        // From here to the return of the picture's object, `atrElement` and `elementHtml` are not
        // written; a caller that reads them must have initialised them.
        if (tag.compare(QLatin1String("IMG"), Qt::CaseInsensitive) != 0)
            return fail(errorText, QStringLiteral("Unable to find a corresponding "
                                                  "Kalvenorium-object for Object with tag '%1'!")
                                       .arg(tag));
        const QString name = element.attribute(QStringLiteral("NAME"));
        if (name.isEmpty())
            return fail(errorText, QStringLiteral("Requested Object has no name!"));
        if (!name.startsWith(QLatin1String(PicturePrefix), Qt::CaseInsensitive))
            return fail(
                errorText,
                QStringLiteral("Image with name '%1' is not a Kalvenorium-object!").arg(name));
        // The 4 is the length of PicturePrefix and must change with it: "ZUN_Orders" is looked up
        // as "Orders".
        CDictObj *obj = FindObjByHtmlName(doc, name.mid(4));
        if (!obj)
            return fail(errorText, QStringLiteral("Image with name '%1' has no corresponding "
                                                  "Kalvenorium-object!")
                                       .arg(name));
        // The lookup by name can answer an object of another kind, which is refused here because
        // the NAME has to stand for a diagram or matrix.
        if (!dynamic_cast<CDictVwObj *>(obj))
            return fail(errorText, QStringLiteral("Image with name '%1' does not correspond to a "
                                                  "Kalvenorium-Diagram or Matrix!")
                                       .arg(name));
        return obj;
    }

    QString html = own.outerHtml();
    StripXmlProlog(html);
    // Handed out before the object is looked up, so the caller has the element and its HTML even
    // when its type or key leads nowhere.
    if (atrElement)
        *atrElement = own;
    if (elementHtml)
        *elementHtml = html;
    if (html.isEmpty())
        return nullptr;
    ObjectLink link;
    CObjType *type = ParseObjectLinkTag(html, link);
    // A dynamic_cast of null is null, so an unknown type and one that is no CDictObjType fail in
    // the same way.
    if (!dynamic_cast<CDictObjType *>(type))
        return fail(errorText, QStringLiteral("Object-attribute 'objtype' could not be translated "
                                              "in an appropriate Kalvenorium-ObjectType!"));
    // The tag's number goes into the search together with its key, though the message below names
    // only the type and the key.
    CDictObj *obj = FindObjByKey(doc, type, link.key, link.number);
    if (!obj)
        return fail(errorText, QStringLiteral("Object with ObjType '%1' and ID '%2' has no "
                                              "corresponding Kalvenorium-object!")
                                   .arg(link.typeName, link.key));
    return obj;
}
