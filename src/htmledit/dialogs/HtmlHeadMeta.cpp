#include "HtmlHeadMeta.h"

#include <HtmlDocument.h>

#include <libxml/tree.h>

namespace HtmlHeadMeta {

namespace {

Meta metaOf(const HtmlElement &element)
{
    return {element.attribute(QStringLiteral("name")),
            element.attribute(QStringLiteral("http-equiv")),
            element.attribute(QStringLiteral("content"))};
}

bool listed(const Meta &meta)
{
    return !meta.name.isEmpty() || !meta.httpEquiv.isEmpty();
}

QString describe(const Meta &meta)
{
    return QStringLiteral("'%1 %2 %3'!").arg(meta.name, meta.httpEquiv, meta.content);
}

void setIfAny(xmlNode *node, const char *name, const QString &value)
{
    if (!value.isEmpty())
        xmlSetProp(node, BAD_CAST name, BAD_CAST value.toUtf8().constData());
}

} // namespace

bool IsProtected(const QString &value)
{
    const QString upper = value.trimmed().toUpper();
    return upper == QLatin1String("CONTENT-TYPE") || upper == QLatin1String("GENERATOR");
}

QList<Meta> Read(const HtmlDocument &doc)
{
    QList<Meta> metas;
    for (const HtmlElement &element : doc.tags(QStringLiteral("meta"))) {
        const Meta meta = metaOf(element);
        if (listed(meta))
            metas.append(meta);
    }
    return metas;
}

xmlNode *Head(const HtmlDocument &doc)
{
    const QList<HtmlElement> heads = doc.tags(QStringLiteral("head"));
    return heads.isEmpty() ? nullptr : heads.first().node();
}

bool Apply(HtmlDocument &doc, const QList<Meta> &found, const QList<Meta> &rows, QString *error)
{
    // A row equal to an element found keeps that element.
    QList<Meta> toRemove = found;
    QList<Meta> toAdd;
    for (const Meta &row : rows) {
        const qsizetype kept = toRemove.indexOf(row);
        if (kept >= 0)
            toRemove.removeAt(kept);
        else
            toAdd.append(row);
    }
    xmlNode *head = Head(doc);
    if (!head && (!toRemove.isEmpty() || !toAdd.isEmpty())) {
        *error = QStringLiteral("Error ");
        for (const Meta &meta : toRemove)
            *error += QStringLiteral("removing ") + describe(meta);
        for (const Meta &meta : toAdd)
            *error += QStringLiteral("adding ") + describe(meta);
        return false;
    }
    QList<xmlNode *> gone;
    for (const HtmlElement &element : doc.tags(QStringLiteral("meta"))) {
        const qsizetype index = toRemove.indexOf(metaOf(element));
        if (index >= 0) {
            toRemove.removeAt(index);
            gone.append(element.node());
        }
    }
    for (xmlNode *node : gone) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
    for (const Meta &meta : toAdd) {
        xmlNode *node = xmlNewDocNode(head->doc, nullptr, BAD_CAST "meta", nullptr);
        setIfAny(node, "name", meta.name);
        setIfAny(node, "http-equiv", meta.httpEquiv);
        setIfAny(node, "content", meta.content);
        xmlAddChild(head, node);
    }
    return true;
}

} // namespace HtmlHeadMeta
