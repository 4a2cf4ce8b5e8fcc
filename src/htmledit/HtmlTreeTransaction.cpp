#include "HtmlTreeTransaction.h"

#include "HtmlSubDoc.h"

#include <utility>

bool HtmlTreeTransaction::step(HtmlSubDoc &sub, _xmlNode *scope,
                               const std::function<bool()> &change)
{
    if (!scope)
        return false;
    // Elements made by earlier steps get their numbers before the scope is
    // kept, so that its state names every element.
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    const uint64_t id = HtmlSurfaceIds::idOf(scope);
    const HtmlSurfaceIds::ElementState before = HtmlSurfaceIds::stateOf(*sub.tree, scope);
    if (!change())
        return false;
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    _xmlNode *after = HtmlSurfaceIds::find(*sub.tree, id);
    if (!after)
        return false;
    const HtmlSurfaceIds::ElementState now = HtmlSurfaceIds::stateOf(*sub.tree, after);
    if (now == before)
        return false;
    m_units.append({sub.path, id, before, now});
    return true;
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
