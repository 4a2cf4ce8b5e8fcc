#pragma once

#include "TreeNode.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <memory>

class CDictObj;
class CDictRel;
class CDictRelType;
class CObj;
class CObjType;
class CProjDoc;

// The item model of the project tree: the project, its object, diagram and
// matrix types, under each type the project's objects of that type, under an
// object its diagrams and its relations grouped by relation type, under a
// diagram the objects placed on it grouped by symbol type.
//
// Children are made when an item is first opened (fetchMore); a type group
// keeps only the ids of its objects until then, so a project of any size opens
// with the top level alone. Texts are asked of the model each time they are
// shown. Changes of the document come in through NoteChangedObject and
// RemoveObject, which touch only the items of the object concerned.
class CTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        ImageRole = Qt::UserRole + 1,
        SortNameRole
    };

    // What the model made, for tests and measurements.
    struct Counters
    {
        int fillTree = 0;     // whole rebuilds
        int fillChildren = 0; // items opened for the first time
        int itemsMade = 0;
    };

    explicit CTreeModel(CProjDoc *doc, QObject *parent = nullptr); // doc not owned
    ~CTreeModel() override;

    CProjDoc *document() const { return m_doc; }
    const Counters &counters() const { return m_counters; }

    // Builds the top level anew: the root, one group per eligible type, and
    // under each the ids of its objects (their items are made when opened).
    void FillTree();

    // The item of an index (null for the invalid index) and back.
    TreeNode *node(const QModelIndex &index) const;
    QModelIndex indexOf(const TreeNode *node) const;
    QModelIndex rootIndex() const;
    // Makes the item's children when it has none yet.
    void fill(const QModelIndex &index);

    // The first child whose test passes, after filling parent; invalid when none.
    QModelIndex findChild(const QModelIndex &parent,
                          const std::function<bool(const TreeNode &)> &test);
    QModelIndex findTypeChild(const QModelIndex &parent, const CObjType *type, TreeNode::Via via);
    QModelIndex findObjectChild(const QModelIndex &parent, int32_t objId, int32_t viaId = 0);

    // The relation-type group of the owner end's item that lists the relation:
    // its own type, or for a relation of a generic type the owner's type that
    // it counts as (the one between its ends' types). Null when none does.
    static CDictRelType *groupTypeOf(const CDictRel *rel, bool ownerIsSource);

    // A new or changed object gets its items: a new object goes under its
    // group, a relation or symbol under the opened items of its ends; items
    // that exist have their texts refreshed. 0 for objects the tree never
    // shows (hidden types, lines without relation), else 1.
    int NoteChangedObject(CObj *obj);
    // Removes every item of the object and every item reached through it (a
    // relation or symbol). 1 when one was removed.
    int RemoveObject(CObj *obj);
    // Asks the view to fetch every shown text again (nothing is rebuilt).
    void refreshTexts();

    // Sorts the children of an item by display name, case-insensitive.
    void sortChildren(const QModelIndex &parent, bool descending);

    // What a drop does: the dragged objects become related to owner through
    // relType (direction 1: owner is the source); without relType, owner is
    // a flow or communication object and the one dragged object becomes the
    // missing end of the relation it stands for (made by the model itself,
    // never through the drop hook).
    struct DropTarget
    {
        CDictObj *owner = nullptr;
        int direction = 0;
        CDictRelType *relType = nullptr;
    };

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

Q_SIGNALS:
    // A drop made its relations; the view selects the target item.
    void dropDone(const QModelIndex &target);

private:
    // show: a refused flow drop shows its message, else leaves it pending.
    bool checkDrop(const QMimeData *data, const QModelIndex &parent, DropTarget *target,
                   CProjDoc **source, std::vector<CObj *> *objects, bool show) const;
    // The flow or communication object whose item target is, or is under;
    // null when a drop onto target is no such case.
    CDictObj *flowOfItem(const TreeNode *target) const;
    // Whether the dragged objects may go into the flow's relation: one object,
    // the relation lacking an end, the object's type fitting that end of the
    // relation's type, and with the relation's other end known, the relation
    // as it would be passing ValidateNewRel.
    bool flowDropFits(CDictObj *flow, const std::vector<CObj *> &objects, bool show) const;
    void fillNode(TreeNode *node);
    void fillTypeGroup(TreeNode *group, TreeNode *into);
    void fillDictObj(TreeNode *node, CDictObj *obj);
    void fillDiagram(TreeNode *node, CObj *diagram);
    void fillRelation(TreeNode *node, CObj *rel);
    std::unique_ptr<TreeNode> makeObjectNode(CObj *obj, TreeNode::Via via, int32_t viaId,
                                             bool expandable);
    std::unique_ptr<TreeNode> makeGroupNode(const CObjType *type, TreeNode::Via via);
    void adopt(TreeNode *parent, std::unique_ptr<TreeNode> child);
    // Adds a group with its members, sorted.
    void adoptGroup(TreeNode *parent, std::unique_ptr<TreeNode> group,
                    std::vector<std::unique_ptr<TreeNode>> &members);
    void sortNodes(std::vector<std::unique_ptr<TreeNode>> &nodes, bool descending) const;
    // Inserts into an opened item at its sorted place (or at the end), telling the view.
    void insertSorted(TreeNode *parent, std::unique_ptr<TreeNode> child, bool sorted = true);
    // Moves the one item of a group's list whose name left the list's order
    // by name (either way) to its place; a list in order, or in the user's
    // own order, stays as it is.
    void keepInOrder(TreeNode *parent);
    void removeNode(TreeNode *node);
    void registerNode(TreeNode *node);
    void unregisterTree(TreeNode *node);
    void noteRelation(CObj *rel);
    void noteSymbol(CObj *symbol);
    void noteTopLevel(CObj *obj);
    bool hasItemUnder(const TreeNode *parent, int32_t objId, int32_t viaId) const;
    QList<TreeNode *> openedItemsOf(int32_t objId) const;

    CProjDoc *m_doc;                            // not owned
    std::unique_ptr<TreeNode> m_invisibleRoot;  // owned; its one child is the root item
    QMultiHash<int32_t, TreeNode *> m_byObject; // items by object id
    QMultiHash<int32_t, TreeNode *> m_byVia;    // items by relation or symbol id
    Counters m_counters;
};
