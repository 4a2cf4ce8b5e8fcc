#include "HtmlTreeTransaction.h"

#include "HtmlSubDoc.h"

#include <HtmlElement.h>

#include <libxml/tree.h>

#include <QSet>

#include <utility>

QList<_xmlNode *> HtmlTreeTransaction::parentsOf(const QList<HtmlElement> &elements)
{
    QList<_xmlNode *> parents;
    for (const HtmlElement &element : elements)
        parents.append(element.parent().node());
    return parents;
}

bool HtmlTreeTransaction::step(HtmlSubDoc &sub, _xmlNode *scope,
                               const std::function<bool()> &change)
{
    return step(sub, QList<_xmlNode *>{scope}, change);
}

bool HtmlTreeTransaction::step(HtmlSubDoc &sub, const QList<_xmlNode *> &scopes,
                               const std::function<bool()> &change)
{
    if (scopes.count(nullptr) == scopes.size())
        return false;
    // Elements made by earlier steps get their numbers before the scopes are
    // kept, so that their states name every element.
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    struct Kept
    {
        uint64_t id;
        HtmlSurfaceIds::ElementState before;
    };
    QList<Kept> kept;
    QSet<uint64_t> ids;
    for (_xmlNode *scope : scopes) {
        if (!scope)
            continue;
        const uint64_t id = HtmlSurfaceIds::idOf(scope);
        if (!ids.contains(id)) {
            ids.insert(id);
            kept.append({id, HtmlSurfaceIds::stateOf(*sub.tree, scope)});
        }
    }
    if (kept.isEmpty())
        return false;
    const bool changed = change();
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    const auto within = [&ids](const _xmlNode *node) {
        for (const _xmlNode *up = node->parent; up; up = up->parent) {
            if (ids.contains(HtmlSurfaceIds::idOf(up)))
                return true;
        }
        return false;
    };
    // Many scopes are found again in one walk of the tree.
    const QHash<uint64_t, _xmlNode *> found =
        kept.size() > 8 ? HtmlSurfaceIds::index(*sub.tree) : QHash<uint64_t, _xmlNode *>();
    QList<HtmlEditUndo::Unit> units;
    for (const Kept &scope : std::as_const(kept)) {
        _xmlNode *after =
            kept.size() > 8 ? found.value(scope.id) : HtmlSurfaceIds::find(*sub.tree, scope.id);
        if (!after || within(after))
            continue;
        HtmlSurfaceIds::ElementState now = HtmlSurfaceIds::stateOf(*sub.tree, after);
        if (now == scope.before)
            continue;
        if (!changed)
            HtmlSurfaceIds::applyState(*sub.tree, after, scope.before, &sub.nextId);
        else
            units.append({sub.path, scope.id, scope.before, std::move(now)});
    }
    m_units.append(units);
    return !units.isEmpty();
}

void HtmlTreeTransaction::rollback(const std::function<HtmlSubDoc *(const QString &path)> &subOf)
{
    for (auto unit = m_units.crbegin(); unit != m_units.crend(); ++unit) {
        HtmlSubDoc *sub = subOf(unit->document);
        if (!sub)
            continue;
        if (_xmlNode *node = HtmlSurfaceIds::find(*sub->tree, unit->element))
            HtmlSurfaceIds::applyState(*sub->tree, node, unit->before, &sub->nextId);
    }
    m_units.clear();
}

QList<HtmlEditUndo::Unit> HtmlTreeTransaction::take()
{
    return std::exchange(m_units, {});
}
