#include "AnalysisIndex.h"

#include "CDictVwObj.h"

#include "AnalysisContext.h"

#include "CDictObj.h"
#include "CProjDoc.h"

#include <algorithm>

AnalysisIndex &AnalysisIndex::of(const AnalysisContext &ctx)
{
    if (!ctx.index)
        ctx.index.reset(new AnalysisIndex(ctx));
    return *ctx.index;
}

AnalysisIndex::AnalysisIndex(const AnalysisContext &ctx)
    : m_doc(ctx.doc)
{
}

namespace {
const CProjDoc::ObjList &noObjects()
{
    static const CProjDoc::ObjList empty;
    return empty;
}

// Groups the positions of the list by what `keysOf` gives each object.
template <class Key, class KeysOf>
PositionGroups<Key> groupPositions(const CProjDoc *doc, KeysOf keysOf)
{
    const CProjDoc::ObjList &list = doc ? doc->GetObjList() : noObjects();
    PositionGroups<Key> groups;
    groups.reserve(qsizetype(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        keysOf(list[i].get(), [&groups, i](const Key &key) { groups.add(key, int(i)); });
    groups.finish();
    return groups;
}
} // namespace

int AnalysisIndex::positionOf(const CObj *obj) const
{
    const std::span<const int> positions = positionsOfObj(obj);
    return positions.empty() ? -1 : positions.front();
}

std::span<const int> AnalysisIndex::positionsOfId(int32_t id) const
{
    if (!m_ids)
        m_ids = groupPositions<int32_t>(m_doc, [](const CObj *obj, auto add) { add(obj->id()); });
    return m_ids->of(id);
}

std::span<const int> AnalysisIndex::positionsOfObj(const CObj *obj) const
{
    if (!m_positions)
        m_positions = groupPositions<const CObj *>(m_doc, [](const CObj *obj, auto add) { add(obj); });
    return m_positions->of(obj);
}

std::span<const int> AnalysisIndex::positionsOfKey(const CObjType *type, Key key,
                                                  const QString &value) const
{
    if (!m_keys) {
        m_keys = groupPositions<KeyOf>(m_doc, [](const CObj *obj, auto add) {
            if (!obj->isKindOf(CDictObj::staticClass()) || !obj->type())
                return;
            const auto *dict = static_cast<const CDictObj *>(obj);
            if (!dict->m_name.isEmpty())
                add({obj->type(), Name, dict->m_name});
            if (dict->m_number != 0)
                add({obj->type(), Number, QString::number(dict->m_number)});
            if (!dict->m_key.isEmpty())
                add({obj->type(), KeyText, dict->m_key});
        });
    }
    return m_keys->of(KeyOf{type, int(key), value});
}

const std::vector<const CDictVwObj *> &AnalysisIndex::views() const
{
    if (!m_views) {
        m_views.emplace();
        if (m_doc) {
            for (const auto &obj : m_doc->GetObjList()) {
                if (obj->isKindOf(CDictVwObj::staticClass()))
                    m_views->push_back(static_cast<const CDictVwObj *>(obj.get()));
            }
        }
    }
    return *m_views;
}

bool AnalysisIndex::shownByTemplateLine(const CObj *obj) const
{
    if (!m_shownByLines) {
        m_shownByLines.emplace();
        for (const CDictVwObj *view : views())
            view->CollectShownObjs(*m_shownByLines);
    }
    return m_shownByLines->count(obj) != 0;
}

bool AnalysisIndex::hasOther(std::span<const int> positions, int own, bool afterOnly)
{
    if (afterOnly)
        return !positions.empty() && positions.back() > own;
    return std::any_of(positions.begin(), positions.end(), [own](int p) { return p != own; });
}
