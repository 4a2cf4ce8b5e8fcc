// Keeping a list of the project tree in order by name when an item's name
// changes.
#include "CTreeModel.h"

#include "TreeItemText.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

int compareNames(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

void CTreeModel::keepInOrder(TreeNode *item)
{
    // Only groups list their items sorted (a relation's two ends are not).
    TreeNode *parent = item->parent;
    if (!parent || parent->kind != TreeNode::Kind::Type || parent->children.size() < 2)
        return;
    auto &children = parent->children;
    const int row = item->row;
    const int count = int(children.size());
    const QString name = TreeItemText::sortName(m_doc, *item);
    const auto nameAt = [&](int i) { return TreeItemText::sortName(m_doc, *children[size_t(i)]); };

    // Still in place between its neighbours, in one direction or the other:
    // the usual case, which reads two names only.
    const int before = row > 0 ? compareNames(nameAt(row - 1), name) : 0;
    const int after = row + 1 < count ? compareNames(name, nameAt(row + 1)) : 0;
    if ((before <= 0 && after <= 0) || (before >= 0 && after >= 0))
        return;

    // The order of the others: ascending (as filled), descending (after Sort
    // descending), or the user's own, which is kept.
    std::vector<QString> others;
    others.reserve(size_t(count - 1));
    for (int i = 0; i < count; ++i) {
        if (i != row)
            others.push_back(nameAt(i));
    }
    bool ascending = true, descending = true;
    for (size_t i = 1; i < others.size(); ++i) {
        const int order = compareNames(others[i - 1], others[i]);
        ascending = ascending && order <= 0;
        descending = descending && order >= 0;
    }
    if (!ascending && !descending)
        return;
    int place = 0; // among the others
    while (place < int(others.size())) {
        const int order = compareNames(others[size_t(place)], name);
        if (ascending ? order > 0 : order < 0)
            break;
        ++place;
    }
    if (place == row)
        return;

    const QModelIndex parentIndex = indexOf(parent);
    if (!beginMoveRows(parentIndex, row, row, parentIndex, place > row ? place + 1 : place))
        return;
    std::unique_ptr<TreeNode> moved = std::move(children[size_t(row)]);
    children.erase(children.begin() + row);
    children.insert(children.begin() + place, std::move(moved));
    for (int i = std::min(row, place); i <= std::max(row, place); ++i)
        children[size_t(i)]->row = i;
    endMoveRows();
}
