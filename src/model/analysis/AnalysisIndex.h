#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

class CObj;
class CObjType;
struct AnalysisContext;

// The lookups the checks of one analysis run share over the document's
// object list, so that the duplicate tests cost one pass, not one pass for
// every object: where each object stands in the list, where each id, each
// address and each (type, name / number / key) stands.
class CDictVwObj;

class AnalysisIndex
{
public:
    enum Key { Name, Number, KeyText };

    // The context's index, made on first use from its document's list.
    static AnalysisIndex &of(const AnalysisContext &ctx);

    // The object's position in the list, -1 when it is not there.
    int positionOf(const CObj *obj) const;
    // The positions of the objects with that id, and of that address, in order.
    const std::vector<int> &positionsOfId(int32_t id) const;
    const std::vector<int> &positionsOfObj(const CObj *obj) const;
    // The positions of the objects of the type with that name (number, key).
    const std::vector<int> &positionsOfKey(const CObjType *type, Key key,
                                           const QString &value) const;

    // The diagrams and matrices of the list, in its order.
    const std::vector<const CDictVwObj *> &views() const { return m_views; }
    // Whether a text line of some diagram or matrix shows the object; the
    // views are asked once, on the first question of the run.
    bool shownByTemplateLine(const CObj *obj) const;

    // Whether another position than `own` is in the list; with afterOnly,
    // one after it.
    static bool hasOther(const std::vector<int> &positions, int own, bool afterOnly);

private:
    explicit AnalysisIndex(const AnalysisContext &ctx);

    struct KeyOf
    {
        const CObjType *type;
        int key;
        QString value;
        friend bool operator==(const KeyOf &, const KeyOf &) = default;
        friend size_t qHash(const KeyOf &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.type, k.key, k.value);
        }
    };

    QHash<const CObj *, std::vector<int>> m_positions;
    QHash<int32_t, std::vector<int>> m_ids;
    QHash<KeyOf, std::vector<int>> m_keys;
    std::vector<const CDictVwObj *> m_views;
    mutable std::optional<std::unordered_set<const CObj *>> m_shownByLines;
};
