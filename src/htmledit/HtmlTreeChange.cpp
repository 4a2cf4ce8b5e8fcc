/*
 * Records a change to one or more document trees as a single undo operation, or takes it back. An
 * element is watched before it is changed, which saves its state; commit then compares the saved
 * states with the present ones, and rollback puts them back. Both empty the lists, so the object
 * can serve another change.
 */
#include "HtmlTreeChange.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlSubDoc.h"

#include <HtmlParser.h>

#include <libxml/tree.h>

#include <QHash>

QString HtmlTreeChange::keyOf(const HtmlSubDoc *sub, uint64_t element)
{
    // Each document counts its numbers from its own nextId, so the path keeps element 12 of two
    // documents apart.
    return sub->path + QLatin1Char('#') + QString::number(element);
}

void HtmlTreeChange::watch(HtmlSubDoc &sub, const HtmlElement &element)
{
    if (element.isNull())
        return;
    if (!HtmlSurfaceIds::idOf(element.node()))
        HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    const uint64_t id = HtmlSurfaceIds::idOf(element.node());
    const QString key = keyOf(&sub, id);
    // The first state saved is the one to return to; watching again after a change must not
    // replace it.
    if (m_keys.contains(key))
        return;
    m_keys.insert(key);
    // Keeps a pointer to sub, which must live until commit or rollback.
    m_watched.append({&sub, id, HtmlSurfaceIds::stateOf(*sub.tree, element.node())});
}

void HtmlTreeChange::watchParents(HtmlSubDoc &sub, const QList<HtmlElement> &elements)
{
    for (const HtmlElement &element : elements)
        watch(sub, element.parent());
}

// If a list and an item in it are both watched, only the list gives a unit, as its state covers
// the item.
bool HtmlTreeChange::outermost(const Watched &watched, const _xmlNode *node) const
{
    for (const _xmlNode *up = node->parent; up; up = up->parent) {
        if (m_keys.contains(keyOf(watched.sub, HtmlSurfaceIds::idOf(up))))
            return false;
    }
    return true;
}

bool HtmlTreeChange::commit()
{
    // The watched elements of each document, found in one walk of its tree.
    QHash<HtmlSubDoc *, QHash<uint64_t, _xmlNode *>> nodes;
    for (const Watched &watched : std::as_const(m_watched)) {
        if (nodes.contains(watched.sub))
            continue;
        // Elements the change brought in need numbers before they are looked up and their states
        // are taken.
        HtmlSurfaceIds::assign(*watched.sub->tree, &watched.sub->nextId);
        QHash<uint64_t, _xmlNode *> &found = nodes[watched.sub];
        ForEachHtmlElement(watched.sub->tree->xmlDocument()->children, [&found](_xmlNode *node) {
            found.insert(HtmlSurfaceIds::idOf(node), node);
        });
    }
    QList<HtmlEditUndo::Unit> units;
    for (const Watched &watched : std::as_const(m_watched)) {
        const _xmlNode *node = nodes[watched.sub].value(watched.element);
        // An element replaced with what was around it is in its parent's unit.
        if (!node || !outermost(watched, node))
            continue;
        HtmlSurfaceIds::ElementState after = HtmlSurfaceIds::stateOf(*watched.sub->tree, node);
        if (after == watched.before)
            continue;
        units.append({watched.sub->path, watched.element, watched.before, std::move(after)});
    }
    m_watched.clear();
    m_keys.clear();
    if (units.isEmpty())
        return false;
    m_view.recordOperation(units);
    return true;
}

void HtmlTreeChange::rollback()
{
    // Backwards, because a later state may have been saved after earlier changes; the oldest state
    // is put back last and prevails.
    for (qsizetype i = m_watched.size() - 1; i >= 0; --i) {
        const Watched &watched = m_watched.at(i);
        _xmlNode *node = HtmlSurfaceIds::find(*watched.sub->tree, watched.element);
        if (node)
            HtmlSurfaceIds::applyState(*watched.sub->tree, node, watched.before,
                                       &watched.sub->nextId);
    }
    m_watched.clear();
    m_keys.clear();
}
