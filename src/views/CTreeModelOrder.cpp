// Keeping a list of the project tree in order by name when an item's name
// changes.
#include "CTreeModel.h"

#include "TreeItemText.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Whether the names stand in order one way, leaving out the one at `skip`.
bool inOrderWithout(const std::vector<QString> &names, int skip, bool descending)
{
    const QString *previous = nullptr;
    for (int i = 0; i < int(names.size()); ++i) {
        if (i == skip)
            continue;
        if (previous) {
            const int order = TreeItemText::compareSortNames(*previous, names[size_t(i)]);
            if (descending ? order < 0 : order > 0)
                return false;
        }
        previous = &names[size_t(i)];
    }
    return true;
}

// The first place where two neighbours break the order, or -1.
int firstBreak(const std::vector<QString> &names, bool descending)
{
    for (int i = 1; i < int(names.size()); ++i) {
        const int order = TreeItemText::compareSortNames(names[size_t(i - 1)], names[size_t(i)]);
        if (descending ? order < 0 : order > 0)
            return i;
    }
    return -1;
}

} // namespace

void CTreeModel::keepInOrder(TreeNode *parent)
{
    // Only groups list their items sorted (a relation's two ends are not).
    if (!parent || parent->kind != TreeNode::Kind::Type || parent->children.size() < 2)
        return;
    auto &children = parent->children;
    std::vector<QString> names;
    names.reserve(children.size());
    for (const auto &child : children)
        names.push_back(TreeItemText::sortName(m_doc, *child));

    // In order (ascending as filled, descending after Sort descending): the
    // usual case.
    const bool descending = parent->descending;
    const int at = firstBreak(names, descending);
    if (at < 0)
        return;

    // One item out of a list that the others keep in order goes to its place;
    // a list in the user's own order stays.
    for (const int row : {at - 1, at}) {
        if (!inOrderWithout(names, row, descending))
            continue;
        int place = 0; // among the others
        for (int i = 0; i < int(names.size()); ++i) {
            if (i == row)
                continue;
            const int order = TreeItemText::compareSortNames(names[size_t(i)], names[size_t(row)]);
            if (descending ? order < 0 : order > 0)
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
        return;
    }
}
