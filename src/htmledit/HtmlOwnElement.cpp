/*
 * Climbs from a page element to the nearest ATR element and turns the link in its markup into a
 * project object.
 */
#include "HtmlOwnElement.h"

#include <HtmlText.h>
#include <ObjectLinkTag.h>

#include <ExchangeLookups.h>

namespace HtmlOwnElement {

HtmlElement around(HtmlElement element)
{
    while (!element.isNull() && element.tagName() != QLatin1String("ATR"))
        element = element.parent();
    return element;
}

CDictObj *objectOf(const CProjDoc *doc, const HtmlElement &atr)
{
    if (!doc || atr.isNull())
        return nullptr;
    QString outer = atr.outerHtml();
    StripXmlProlog(outer);
    ObjectLink link;
    CObjType *type = ParseObjectLinkTag(outer, link);
    // The lookup's status is dropped, so callers get the same null whatever the reason.
    int status = 0;
    return type ? FindImportTarget(doc, type, QString(), link.number, link.key, &status) : nullptr;
}

} // namespace HtmlOwnElement
