#include "AnalysisIndex.h"

#include "CDictVwObj.h"

#include "AnalysisContext.h"

#include "CDictObj.h"
#include "CProjDoc.h"

#include <algorithm>

namespace {
const std::vector<int> &none()
{
    static const std::vector<int> empty;
    return empty;
}
} // namespace

AnalysisIndex &AnalysisIndex::of(const AnalysisContext &ctx)
{
    if (!ctx.index)
        ctx.index.reset(new AnalysisIndex(ctx));
    return *ctx.index;
}

AnalysisIndex::AnalysisIndex(const AnalysisContext &ctx)
{
    if (!ctx.doc)
        return;
    const CProjDoc::ObjList &list = ctx.doc->GetObjList();
    m_positions.reserve(qsizetype(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const CObj *obj = list[i].get();
        const int pos = int(i);
        m_positions[obj].push_back(pos);
        m_ids[obj->id()].push_back(pos);
        if (obj->isKindOf(CDictVwObj::staticClass()))
            m_views.push_back(static_cast<const CDictVwObj *>(obj));
        if (!obj->isKindOf(CDictObj::staticClass()) || !obj->type())
            continue;
        const auto *dict = static_cast<const CDictObj *>(obj);
        if (!dict->m_name.isEmpty())
            m_keys[{obj->type(), Name, dict->m_name}].push_back(pos);
        if (dict->m_number != 0)
            m_keys[{obj->type(), Number, QString::number(dict->m_number)}].push_back(pos);
        if (!dict->m_key.isEmpty())
            m_keys[{obj->type(), KeyText, dict->m_key}].push_back(pos);
    }
}

bool AnalysisIndex::shownByTemplateLine(const CObj *obj) const
{
    if (!m_shownByLines) {
        m_shownByLines.emplace();
        for (const CDictVwObj *view : m_views)
            view->CollectShownObjs(*m_shownByLines);
    }
    return m_shownByLines->count(obj) != 0;
}

int AnalysisIndex::positionOf(const CObj *obj) const
{
    const auto it = m_positions.constFind(obj);
    return it == m_positions.constEnd() ? -1 : it->front();
}

const std::vector<int> &AnalysisIndex::positionsOfId(int32_t id) const
{
    const auto it = m_ids.constFind(id);
    return it == m_ids.constEnd() ? none() : *it;
}

const std::vector<int> &AnalysisIndex::positionsOfObj(const CObj *obj) const
{
    const auto it = m_positions.constFind(obj);
    return it == m_positions.constEnd() ? none() : *it;
}

const std::vector<int> &AnalysisIndex::positionsOfKey(const CObjType *type, Key key,
                                                     const QString &value) const
{
    const auto it = m_keys.constFind(KeyOf{type, int(key), value});
    return it == m_keys.constEnd() ? none() : *it;
}

bool AnalysisIndex::hasOther(const std::vector<int> &positions, int own, bool afterOnly)
{
    if (afterOnly)
        return !positions.empty() && positions.back() > own;
    return std::any_of(positions.begin(), positions.end(), [own](int p) { return p != own; });
}
