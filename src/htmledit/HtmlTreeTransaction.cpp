#include "HtmlTreeTransaction.h"

#include "HtmlSubDoc.h"

#include <HtmlDocument.h>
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

struct HtmlTreeTransaction::Kept
{
    uint64_t id;
    HtmlSurfaceIds::ElementState before;
};

// Keeps the outermost scope around each element that is about to change,
// once, before its first change: a scope within another is in that one's
// unit, so the outer one's state comes before any change inside it.
class HtmlTreeTransaction::Watcher : public HtmlDocument::ChangeWatcher
{
public:
    Watcher(HtmlDocument &doc, const QSet<uint64_t> &scopes, QList<Kept> &kept,
            QSet<uint64_t> &keptIds)
        : m_doc(doc), m_scopes(scopes), m_kept(kept), m_keptIds(keptIds)
    {
        m_previous = m_doc.setChangeWatcher(this);
    }
    ~Watcher() { m_doc.setChangeWatcher(m_previous); }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    void aboutToChange(_xmlNode *element) override
    {
        _xmlNode *outermost = nullptr;
        for (_xmlNode *up = element; up; up = up->parent) {
            if (up->type == XML_ELEMENT_NODE && m_scopes.contains(HtmlSurfaceIds::idOf(up)))
                outermost = up;
        }
        if (!outermost)
            return;
        const uint64_t id = HtmlSurfaceIds::idOf(outermost);
        if (m_keptIds.contains(id))
            return;
        m_keptIds.insert(id);
        m_kept.append({id, HtmlSurfaceIds::stateOf(m_doc, outermost)});
    }

private:
    HtmlDocument &m_doc;
    const QSet<uint64_t> &m_scopes;
    QList<Kept> &m_kept;
    QSet<uint64_t> &m_keptIds;
    HtmlDocument::ChangeWatcher *m_previous = nullptr;
};

bool HtmlTreeTransaction::step(HtmlSubDoc &sub, const QList<_xmlNode *> &scopes,
                               const std::function<bool()> &change)
{
    if (scopes.count(nullptr) == scopes.size())
        return false;
    // Elements made by earlier steps get their numbers before the scopes are
    // kept, so that their states name every element.
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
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
    return finish(sub, kept, ids, change());
}

bool HtmlTreeTransaction::stepAsAnnounced(HtmlSubDoc &sub, const QList<_xmlNode *> &scopes,
                                          const std::function<bool()> &change)
{
    if (scopes.count(nullptr) == scopes.size())
        return false;
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    QSet<uint64_t> ids;
    for (_xmlNode *scope : scopes) {
        if (scope)
            ids.insert(HtmlSurfaceIds::idOf(scope));
    }
    QList<Kept> kept;
    QSet<uint64_t> keptIds;
    bool changed = false;
    {
        const Watcher watcher(*sub.tree, ids, kept, keptIds);
        changed = change();
    }
    return finish(sub, kept, keptIds, changed);
}

bool HtmlTreeTransaction::finish(HtmlSubDoc &sub, const QList<Kept> &kept,
                                 const QSet<uint64_t> &ids, bool changed)
{
    if (kept.isEmpty())
        return false;
    // Many scopes are found again in one walk of the tree, the one that
    // numbers the elements the change made.
    const bool many = kept.size() > 8;
    QHash<uint64_t, _xmlNode *> found;
    if (many)
        found = HtmlSurfaceIds::assignAndIndex(*sub.tree, &sub.nextId);
    else
        HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    const auto within = [&ids](const _xmlNode *node) {
        for (const _xmlNode *up = node->parent; up; up = up->parent) {
            if (ids.contains(HtmlSurfaceIds::idOf(up)))
                return true;
        }
        return false;
    };
    // The units go into one block of their final size: grown step by step,
    // then copied into the transaction's list, a large operation (thousands
    // of units) wrote three times their size in fresh memory.
    QList<HtmlEditUndo::Unit> units;
    units.reserve(kept.size());
    for (const Kept &scope : kept) {
        _xmlNode *after = many ? found.value(scope.id) : HtmlSurfaceIds::find(*sub.tree, scope.id);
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
    const bool any = !units.isEmpty();
    if (m_units.isEmpty()) {
        if (units.size() < units.capacity() / 2)
            units.squeeze();
        m_units = std::move(units);
    } else {
        m_units.append(std::move(units));
    }
    return any;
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
