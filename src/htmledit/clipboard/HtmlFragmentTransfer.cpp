#include "HtmlFragmentTransfer.h"

#include "DocumentReferences.h"
#include "HtmlEditSelection.h"
#include "HtmlSurfaceIds.h"
#include "ImageMapLookup.h"
#include "OwnElementTag.h"

#include <AtrMarkup.h>
#include <HtmlDocument.h>
#include <HtmlParser.h>
#include <HtmlText.h>
#include <ObjectLinkTag.h>

#include <libxml/tree.h>

#include <QFileInfo>
#include <QSet>

#include <memory>

namespace {

// A fragment as the content of a page's body of its own, where it can be
// cleaned and rewritten without touching any real page.
std::unique_ptr<HtmlDocument> scratchPage(const QString &html)
{
    return HtmlDocument::fromBytes(
        QByteArrayLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + html.toUtf8()
        + QByteArrayLiteral("</body></html>"));
}

QString localNameOf(const xmlNode *node)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1).toLower();
}

// Elements of a page's head, those that embed other documents or programs,
// and animations (which can set a link's target to a script): nothing a
// piece of content brings along.
bool isForeignContainer(const QString &name)
{
    static const QSet<QString> names{
        QStringLiteral("script"),   QStringLiteral("noscript"), QStringLiteral("style"),
        QStringLiteral("meta"),     QStringLiteral("link"),     QStringLiteral("base"),
        QStringLiteral("title"),    QStringLiteral("iframe"),   QStringLiteral("frame"),
        QStringLiteral("frameset"), QStringLiteral("object"),   QStringLiteral("embed"),
        QStringLiteral("applet"),   QStringLiteral("animate"),  QStringLiteral("set"),
    };
    return names.contains(name);
}

// A value as a browser reads it as a URL: control characters and tabs or
// line breaks anywhere are not part of it (the serialiser drops the first
// and browsers skip the second), blanks at its ends neither.
QString asBrowsersUrl(const QString &value)
{
    QString url;
    url.reserve(value.size());
    for (const QChar c : value) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            url.append(c);
    }
    return url.trimmed();
}

bool isScriptReference(const QString &value)
{
    const QString url = asBrowsersUrl(value);
    return url.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)
           || url.startsWith(QLatin1String("vbscript:"), Qt::CaseInsensitive);
}

// Drops the inline styles, event attributes and script references of an
// element; true when it carries no attribute afterwards.
bool cleanAttributes(xmlNodePtr element)
{
    xmlAttrPtr attribute = element->properties;
    while (attribute) {
        xmlAttrPtr next = attribute->next;
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char *>(attribute->name)).toLower();
        xmlChar *raw = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
        const QString value = QString::fromUtf8(reinterpret_cast<const char *>(raw));
        xmlFree(raw);
        // The surface's own copy carries its element ids: they name elements
        // of the page copied from, never of the page pasted into.
        if (name == QLatin1String("style") || name.startsWith(QLatin1String("on"))
            || name == QLatin1String(HtmlSurfaceIds::Attribute) || isScriptReference(value))
            xmlRemoveProp(attribute);
        attribute = next;
    }
    return element->properties == nullptr;
}

// Comments and processing instructions under the node. A browser may end
// one where the parser here did not (`<!-->` and `<!--->` close at once for
// it), so that the markup written inside comes alive once the page is saved:
// nothing of another program's copy needs them.
void collectMarkupNotShown(xmlNodePtr node, QList<xmlNodePtr> &found)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_COMMENT_NODE || child->type == XML_PI_NODE)
            found.append(child);
        else if (child->type == XML_ELEMENT_NODE)
            collectMarkupNotShown(child, found);
    }
}

// A browser's copy: what its author did not write goes, and what would act
// in the page.
void cleanForeignHtml(const HtmlElement &body)
{
    QList<xmlNodePtr> hidden;
    collectMarkupNotShown(body.node(), hidden);
    for (xmlNodePtr node : std::as_const(hidden)) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
    QList<xmlNodePtr> dropped;
    QList<xmlNodePtr> bareSpans;
    ForEachHtmlElement(body.node()->children, [&](xmlNodePtr element) {
        const QString name = localNameOf(element);
        if (isForeignContainer(name)) {
            dropped.append(element);
            return;
        }
        if (cleanAttributes(element) && name == QLatin1String("span"))
            bareSpans.append(element);
    });
    // Spans first, innermost first: one inside a dropped element goes with
    // it, and no span is looked at after a node around it was freed.
    for (auto it = bareSpans.crbegin(); it != bareSpans.crend(); ++it)
        HtmlEditSelect::unwrap(*it);
    // Innermost first, so that no node is freed while another still names it.
    for (auto it = dropped.crbegin(); it != dropped.crend(); ++it) {
        bool inside = false;
        for (xmlNodePtr up = (*it)->parent; up && !inside; up = up->parent)
            inside = dropped.contains(up);
        if (!inside) {
            xmlUnlinkNode(*it);
            xmlFreeNode(*it);
        }
    }
}

bool bindsDiagramPicture(const QString &ownTag)
{
    if (ownTag.isEmpty())
        return false;
    ObjectLink link;
    ParseObjectLinkTag(ownTag, link);
    return link.atrType.compare(QLatin1String("dg_image"), Qt::CaseInsensitive) == 0;
}

QString withoutProlog(QString html)
{
    StripXmlProlog(html);
    return html;
}

} // namespace

HtmlFragment HtmlFragmentOfSelection(const HtmlDocument &doc, const QString &path,
                                     const HtmlEditSelection &selection)
{
    HtmlFragment fragment;
    fragment.folder = QFileInfo(path).path();
    fragment.html = HtmlEditSelect::spanHtml(doc, HtmlEditSelect::span(doc, selection));
    if (fragment.isEmpty())
        return fragment;
    const std::unique_ptr<HtmlDocument> copied = scratchPage(fragment.html);
    if (!copied)
        return fragment;
    fragment.keep = SchemeReferences({copied->body()}, fragment.folder);
    // The maps of the copied pictures that the copy does not hold itself.
    QStringList used;
    for (const HtmlElement &img : copied->tags(QStringLiteral("img"))) {
        const QString name = UsedMapName(img);
        if (!name.isEmpty() && !used.contains(name, Qt::CaseInsensitive)
            && MapsNamed(*copied, name).isEmpty())
            used.append(name);
    }
    for (const QString &name : std::as_const(used)) {
        if (const HtmlElement map = MapsNamed(doc, name).value(0); !map.isNull())
            fragment.maps.append({name, withoutProlog(map.outerHtml())});
    }
    if (selection.type == HtmlEditSelection::Control)
        fragment.ownTag =
            GetZunTagNodig(HtmlElement(HtmlEditSelect::selectedElement(doc, selection)));
    return fragment;
}

PreparedHtmlFragment PrepareHtmlFragment(const HtmlFragment &fragment, const QString &targetPath,
                                         const QString &siteRoot)
{
    PreparedHtmlFragment prepared;
    const std::unique_ptr<HtmlDocument> content = scratchPage(fragment.html);
    if (fragment.isEmpty() || !content || content->body().isNull())
        return prepared;
    // A scratch page needs no undo: one unit for all of its changes.
    const HtmlDocument::ChangeGroup contentChanges(*content);
    if (!fragment.fromPage())
        cleanForeignHtml(content->body());
    ReferenceMove move;
    move.fromFolder = fragment.folder;
    move.toFolder = QFileInfo(targetPath).path();
    move.fileName = QFileInfo(targetPath).fileName();
    move.keep = fragment.keep;
    move.root = siteRoot;
    prepared.referencesOutside = MoveReferences({content->body()}, move);
    prepared.html = content->body().innerHtml();

    QString maps;
    for (const HtmlFragmentMap &map : fragment.maps)
        maps += map.html;
    const std::unique_ptr<HtmlDocument> mapPage = maps.isEmpty() ? nullptr : scratchPage(maps);
    if (mapPage && !mapPage->body().isNull()) {
        const HtmlDocument::ChangeGroup mapChanges(*mapPage);
        prepared.referencesOutside += MoveReferences({mapPage->body()}, move);
        for (const HtmlElement &map : mapPage->tags(QStringLiteral("map"))) {
            prepared.mapNames.append(map.attribute(QStringLiteral("name")));
            prepared.html += withoutProlog(map.outerHtml());
        }
    }
    if (bindsDiagramPicture(fragment.ownTag))
        prepared.html = fragment.ownTag + prepared.html + MakeAtrEndTag();
    return prepared;
}
