/*
 * Wraps a fragment of HTML in a UTF-8 page, has it parsed into a libxml2 tree and walks the
 * elements until one of them can be described as active. Attribute values go through schemeOf
 * first, so a disguised address is compared in the form a browser would act on. An empty
 * description means that nothing was found or that no page came out of the parser. requireInert
 * turns any other description into an abort.
 */
#include "ActiveMarkup.h"

#include "HtmlDocument.h"
#include "HtmlElement.h"
#include "HtmlParser.h"

#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A browser takes leading and trailing C0 controls and spaces off an
// address and every tab and line break out of it before it reads the scheme.
QString schemeOf(const QString &value)
{
    QString address;
    for (const QChar c : value) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            address += c;
    }
    // Trimming comes after the tabs and line breaks are out, so a space that stood behind a tab
    // still counts as leading.
    qsizetype start = 0;
    while (start < address.size() && address[start].unicode() <= 0x20)
        ++start;
    const qsizetype colon = address.indexOf(u':', start);
    // " Java<tab>Script:go()" has become " JavaScript:go()": start is 1, the colon is at 11, and
    // the ten characters between give "javascript". Without a colon the result is empty and
    // matches no scheme.
    return colon < 0 ? QString() : address.mid(start, colon - start).toLower();
}

QString utf8Of(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

} // namespace

namespace Fuzz {

QString activeMarkupIn(const QString &html)
{
    const std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
            .arg(html)
            .toUtf8());
    if (!page)
        return QString();
    QString found;
    ForEachHtmlElement(page->documentElement().node(), [&](xmlNodePtr element) {
        // Elements after the first finding are passed over, so the report names the earliest one.
        if (!found.isEmpty())
            return;
        const QString name = utf8Of(element->name).toLower();
        if (name == QLatin1String("script")) {
            found = QStringLiteral("a script element");
            return;
        }
        for (xmlAttrPtr attr = element->properties; attr && found.isEmpty(); attr = attr->next) {
            const QString attribute = utf8Of(attr->name).toLower();
            // libxml2 allocates this text for the caller, so it is copied into a QString and then
            // released with xmlFree.
            xmlChar *text = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
            const QString value = utf8Of(text);
            xmlFree(text);
            const QString scheme = schemeOf(value);
            // The name alone decides here: "onclick" is reported even with an empty value.
            if (attribute.startsWith(QLatin1String("on")))
                found = QStringLiteral("the handler %1 of %2").arg(attribute, name);
            else if (scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript"))
                found = QStringLiteral("the script address %1=\"%2\" of %3")
                            .arg(attribute, value, name);
        }
    });
    return found;
}

void requireInert(const QString &html, const char *what)
{
    const QString found = activeMarkupIn(html);
    if (found.isEmpty())
        return;
    std::fprintf(stderr, "fuzz: %s keeps %s:\n%s\n", what, qPrintable(found), qPrintable(html));
    std::abort();
}

} // namespace Fuzz
