/*
 * Takes the nearest atr element above the control, searching from the control's parent, and cuts
 * its serialised markup after the first tag's end.
 */
#include "OwnElementTag.h"

#include <HtmlModelLookup.h>
#include <HtmlTagScan.h>
#include <HtmlText.h>

QString GetZunTagNodig(const HtmlElement &control)
{
    if (control.isNull())
        return QString();
    const HtmlElement own = GetParentElWithTag(control.parent(), QStringLiteral("atr"));
    if (own.isNull())
        return QString();
    QString html = own.outerHtml();
    StripXmlProlog(html);
    const qsizetype end = FindTagEnd(html, 0);
    return end < 0 ? QString() : html.left(end + 1);
}
