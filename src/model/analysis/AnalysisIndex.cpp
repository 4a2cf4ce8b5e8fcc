#include "AnalysisIndex.h"

#include "CDictVwObj.h"

#include "AnalysisContext.h"

#include "CDictObj.h"
#include "CProjDoc.h"

#include "HeapGrowthAdvice.h"

#include <algorithm>

AnalysisIndex &AnalysisIndex::of(const AnalysisContext &ctx)
{
    if (!ctx.index)
        ctx.index.reset(new AnalysisIndex(ctx));
    return *ctx.index;
}

AnalysisIndex::AnalysisIndex(const AnalysisContext &ctx) : m_doc(ctx.doc) {}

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
        m_positions =
            groupPositions<const CObj *>(m_doc, [](const CObj *obj, auto add) { add(obj); });
    return m_positions->of(obj);
}

namespace {
// What the walk asks of each object's class, asked once for each class: a
// project has a few classes and hundreds of thousands of objects.
class ClassKinds
{
public:
    struct Kinds
    {
        bool view;
        bool dictObj;
    };
    Kinds of(const CObj *obj)
    {
        const RuntimeClass *cls = obj->runtimeClass();
        for (const auto &[known, kinds] : m_known) {
            if (known == cls)
                return kinds;
        }
        const Kinds kinds{obj->isKindOf(CDictVwObj::staticClass()),
                          obj->isKindOf(CDictObj::staticClass())};
        m_known.emplace_back(cls, kinds);
        return kinds;
    }

private:
    std::vector<std::pair<const RuntimeClass *, Kinds>> m_known;
};
} // namespace

void AnalysisIndex::indexObjects() const
{
    // One walk over the list finds the views and the keys: each object is
    // read once, each key hashed once.
    const CProjDoc::ObjList &list = m_doc ? m_doc->GetObjList() : noObjects();
    m_views.emplace();
    SharedKeys &keys = m_keys.emplace(list);
    ClassKinds classes;
    for (size_t i = 0; i < list.size(); ++i) {
        if ((i & 255) == 0)
            HeapGrowthAdvice::poll();
        const CObj *obj = list[i].get();
        const ClassKinds::Kinds kinds = classes.of(obj);
        if (kinds.view)
            m_views->push_back(static_cast<const CDictVwObj *>(obj));
        if (kinds.dictObj && obj->type())
            keys.add(static_cast<const CDictObj *>(obj), i);
    }
    keys.finish();
}

bool AnalysisIndex::sharesKey(const CObj *obj, int position, SharedKeys::Kind kind,
                              bool afterOnly) const
{
    if (!m_keys)
        indexObjects();
    return m_keys->shared(obj, position, kind, afterOnly);
}

const std::vector<const CDictVwObj *> &AnalysisIndex::views() const
{
    if (!m_views)
        indexObjects();
    return *m_views;
}

bool AnalysisIndex::shownByTemplateLine(const CObj *obj) const
{
    if (!m_shownByLines) {
        std::vector<const CObj *> &shown = m_shownByLines.emplace();
        // A symbol's lines show its element and about as many related
        // objects: room for those at once, not grown by copying.
        std::size_t symbols = 0;
        for (const CDictVwObj *view : views())
            symbols += view->m_elements.size();
        shown.reserve(symbols * 2);
        for (const CDictVwObj *view : views())
            view->CollectShownObjs(shown);
        std::sort(shown.begin(), shown.end());
        shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    }
    return std::binary_search(m_shownByLines->begin(), m_shownByLines->end(), obj);
}
