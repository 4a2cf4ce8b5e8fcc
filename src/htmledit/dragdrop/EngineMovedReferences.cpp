/*
 * Rewrites, in an element and its descendants, the attribute values that begin with the surface's
 * own scheme and host, so that they become references relative to a document. Attributes are
 * picked by their value, not by their name. Each address goes through a helper, and an empty
 * answer from it leaves the attribute as it stands. The counts of the nested calls add up to the
 * result.
 */
#include "EngineMovedReferences.h"

#include "DocumentReferences.h"
#include "HtmlEditEngine.h"

#include <libxml/tree.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The reference an address of the surface stands for, relative to the
// document; empty when the address leaves the surface's root.
QString relativeReference(const QUrl &address, const HtmlSurfaceSource &source,
                          const QString &documentPath)
{
    const QString path = HtmlEditEngine::pathOfUrl(source, address.path());
    if (path.isEmpty())
        return QString();
    QString reference;
    // A link into the document itself gets no path part. For the document /s/a/x.htm, the address
    // of /s/a/x.htm#top becomes "#top", while that of /s/b/y.htm#top starts from the relative path
    // ../b/y.htm.
    if (!(address.hasFragment() && QFileInfo(path) == QFileInfo(documentPath)))
        reference = WrittenReference(QDir(QFileInfo(documentPath).path()).relativeFilePath(path));
    if (address.hasQuery())
        reference += QLatin1Char('?') + address.query(QUrl::FullyEncoded);
    if (address.hasFragment())
        reference += QLatin1Char('#') + address.fragment(QUrl::FullyEncoded);
    return reference;
}

} // namespace

int RelativeEngineReferences(_xmlNode *element, const HtmlSurfaceSource &source,
                             const QString &host, const QString &documentPath)
{
    if (!element || host.isEmpty())
        return 0;
    // The closing slash belongs to the prefix: without it host "1" would also match addresses of
    // host "12".
    const QString prefix =
        QString::fromLatin1(HtmlEditEngine::Scheme) + QStringLiteral("://") + host + u'/';
    int rewritten = 0;
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        // The returned string is a copy of its own and has to be freed, which happens once the
        // QString holds the text. A null result becomes an empty value and fails the prefix test.
        xmlChar *raw = xmlNodeListGetString(element->doc, attribute->children, 1);
        const QString value = QString::fromUtf8(reinterpret_cast<const char *>(raw)).trimmed();
        xmlFree(raw);
        if (!value.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString reference = relativeReference(QUrl(value), source, documentPath);
        if (reference.isEmpty())
            continue;
        xmlSetProp(element, attribute->name,
                   reinterpret_cast<const xmlChar *>(reference.toUtf8().constData()));
        ++rewritten;
    }
    for (xmlNode *child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            rewritten += RelativeEngineReferences(child, source, host, documentPath);
    }
    return rewritten;
}
