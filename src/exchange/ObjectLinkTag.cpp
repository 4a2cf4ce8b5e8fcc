/*
 * Reads the attributes of an own element's tag into an ObjectLink, unescaping each value, and
 * looks up the type by the upper-cased short code.
 */
#include "ObjectLinkTag.h"

#include "HtmlTagScan.h"
#include "HtmlText.h"

#include "CObjType.h"

CObjType *ParseObjectLinkTag(const QString &tag, ObjectLink &link)
{
    const QString name = QStringLiteral("atr");
    // The values stand escaped in the page.
    auto read = [&](const char *atr) {
        return HtmlUnescape(GetTagAttr(tag, name, QLatin1String(atr)));
    };
    link.typeName = read("objtype").toUpper();
    link.atrType = read("atrtype");
    link.idText = read("extid_num");
    link.key = read("extid_str");
    bool ok = false;
    // Text such as "12a" or a number too large for an int gives 0; idText keeps what was written.
    link.number = link.idText.trimmed().toInt(&ok, 10);
    if (!ok)
        link.number = 0;
    return FindObjTypeByName(link.typeName);
}
