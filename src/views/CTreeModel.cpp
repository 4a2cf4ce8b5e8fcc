/*
 * Presents a project document to Qt views as a tree whose levels are made when first opened.
 * FillTree makes the root and one group per eligible type, holding just object ids; fillNode later
 * turns an item into its diagrams, relations, symbols or relation ends. Nodes hold object ids, and
 * m_byObject and m_byVia lead from an object, or from the relation or symbol that brought an item
 * in, back to the nodes. NoteChangedObject and RemoveObject use them to patch what has been made,
 * leaving unopened items to read the document later. Drops are judged by checkDrop both during the
 * drag and at the drop, then become new relations, a flow relation's missing end, or a run of the
 * drop dialog.
 */
#include "CTreeModel.h"

#include "CMatObj.h"
#include "CDlgDelete.h"
#include "ObjDragData.h"
#include "TreeIcons.h"
#include "TreeItemText.h"
#include "TreeTypeIds.h"

#include "CDiagRelLine.h"
#include "CDictVwObjType.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"
#include "CDiagRelSim.h"

#include "AtrId.h"
#include "CDiagObjType.h"
#include "CDiagRelRectType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CMatObjType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "NumberedMessages.h"
#include "TypeDictionary.h"
#include "UndoTransaction.h"

#include <QIcon>
#include <QMimeData>

#include <algorithm>
#include <unordered_map>

namespace {

// The ends of a relation as attributes.

using Kind = TreeNode::Kind;
using Via = TreeNode::Via;

// Types with a group under the root: diagram, matrix and dictionary-object
// types, except those shown through their relation (type code 3) and the
// process elements that never stand alone.
bool isGroupType(const CObjType *type)
{
    if (!type->isKindOf(CDictObjType::staticClass()))
        return false;
    // A view type gets past this test only as a diagram or matrix type; other view types have no
    // group of their own.
    if (type->isKindOf(CDictVwObjType::staticClass())
        && !type->isKindOf(CDiagObjType::staticClass())
        && !type->isKindOf(CMatObjType::staticClass()))
        return false;
    if (type->m_typeCode == 3)
        return false;
    switch (type->m_id) {
    case 20:
    case 30:
    case 31:
    case 33:
    case 99:
        return false;
    default:
        return true;
    }
}

// The object an item under a relation group shows for the relation: the end
// away from the owner, or the intermediate object for the flow relations.
CDictObj *shownEnd(const CDictRel *rel, bool ownerIsSource)
{
    if (TreeTypeIds::isFlowRelation(rel->typeId()))
        return rel->m_intermediate;
    // Either result can be null. makeObjectNode then makes a NoObject item with object id 0, so
    // the relation still has its line in the tree.
    return ownerIsSource ? rel->m_target : rel->m_source;
}

} // namespace

// Finds which of the owner's relation groups a relation belongs to. The result is the very pointer
// held in the owner type's list, so callers can compare it with a group's type directly. Null
// means that the relation has no place under this owner: the end is missing, its type is not a
// CDictObjType, or no listed type matches.
CDictRelType *CTreeModel::groupTypeOf(const CDictRel *rel, bool ownerIsSource)
{
    const CDictObj *owner = ownerIsSource ? rel->m_source : rel->m_target;
    const auto *ownerType =
        owner ? dynamic_cast<const CDictObjType *>(owner->m_type.get()) : nullptr;
    if (!ownerType)
        return nullptr;
    const auto &relTypes = ownerIsSource ? ownerType->m_refRelTypes : ownerType->m_isRefRelTypes;
    // Its own type first: a relation of a generic type (a flow between flow
    // objects) may count as one of the owner's types too.
    for (CDictRelType *relType : relTypes) {
        if (relType && relType == rel->m_type)
            return relType;
    }
    // The first match wins, so a relation lands in a single group per side even when several
    // listed types would accept it.
    for (CDictRelType *relType : relTypes) {
        if (RelCountsAsType(rel, relType))
            return relType;
    }
    return nullptr;
}

namespace {

// Such a line has no item in the tree, so both NoteChangedObject and RemoveObject turn it away
// early.
bool isLineWithoutRelation(const CObj *obj)
{
    return obj->isKindOf(CDiagRelLine::staticClass()) && !obj->GetShownElement();
}

} // namespace

CTreeModel::CTreeModel(CProjDoc *doc, QObject *parent)
    : QAbstractItemModel(parent), m_doc(doc), m_invisibleRoot(std::make_unique<TreeNode>())
{
    // Marked filled because its child is put in by FillTree; findChild would otherwise try to fill
    // it like an ordinary item.
    m_invisibleRoot->filled = true;
}

CTreeModel::~CTreeModel() = default;

// --- building ---------------------------------------------------------------------------

void CTreeModel::FillTree()
{
    // The reset makes views drop their indexes, which point straight at nodes about to be deleted.
    beginResetModel();
    m_invisibleRoot->children.clear();
    // Both tables hold raw pointers into the tree just cleared, so they have to be emptied along
    // with it.
    m_byObject.clear();
    m_byVia.clear();
    ++m_counters.fillTree;

    auto root = std::make_unique<TreeNode>();
    root->kind = Kind::Root;
    root->type = FindObjTypeById(TreeTypeIds::Project);
    root->filled = true;
    TreeNode *rootNode = root.get();
    adopt(m_invisibleRoot.get(), std::move(root));

    QHash<const CObjType *, TreeNode *> groups;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (!isGroupType(type.get()))
            continue;
        auto group = makeGroupNode(type.get(), Via::None);
        // makeGroupNode marks groups as filled, which suits those made together with their
        // members. A top-level group has only pending ids yet, so it must be opened to get its
        // items.
        group->filled = false;
        groups.insert(type.get(), group.get());
        adopt(rootNode, std::move(group));
    }
    if (m_doc) {
        for (const auto &obj : m_doc->GetObjList()) {
            // One pass over the document hands each object's id to the group of its type. An
            // object whose type has no group is skipped and can appear only under other items.
            if (TreeNode *group = groups.value(obj->m_type))
                group->pending.push_back(obj->m_id);
        }
    }
    endResetModel();
}

std::unique_ptr<TreeNode> CTreeModel::makeGroupNode(const CObjType *type, Via via)
{
    auto node = std::make_unique<TreeNode>();
    node->kind = Kind::Type;
    node->type = type;
    node->via = via;
    node->filled = true;
    ++m_counters.itemsMade;
    return node;
}

// Makes an item that refers to its object by id. The via and viaId record what brought it here, so
// that removing that relation or symbol can find the item again. A null object gives a NoObject
// item that keeps its viaId.
std::unique_ptr<TreeNode> CTreeModel::makeObjectNode(CObj *obj, Via via, int32_t viaId,
                                                     bool expandable)
{
    auto node = std::make_unique<TreeNode>();
    node->kind = obj ? Kind::Object : Kind::NoObject;
    node->objId = obj ? obj->m_id : 0;
    node->via = via;
    node->viaId = viaId;
    node->expandable = obj && expandable && obj->typeId() != TreeTypeIds::Site;
    // An item that cannot expand counts as filled from the start, so canFetchMore turns the view
    // away.
    node->filled = !node->expandable;
    ++m_counters.itemsMade;
    return node;
}

// Appends without telling the views, so it is for use inside a model reset or on a staging node.
// The row is the position at the time of adoption, which means that nodes must arrive in their
// final order.
void CTreeModel::adopt(TreeNode *parent, std::unique_ptr<TreeNode> child)
{
    child->parent = parent;
    child->row = int(parent->children.size());
    registerNode(child.get());
    parent->children.push_back(std::move(child));
}

void CTreeModel::adoptGroup(TreeNode *parent, std::unique_ptr<TreeNode> group,
                            std::vector<std::unique_ptr<TreeNode>> &members)
{
    // Sorting comes before adoption because adopt numbers the rows as the members arrive.
    sortNodes(members, false);
    // The plain pointer is taken before ownership moves; the node itself stays at the same
    // address.
    TreeNode *groupNode = group.get();
    adopt(parent, std::move(group));
    for (auto &member : members)
        adopt(groupNode, std::move(member));
}

// An object item shown through a relation or symbol goes into both tables, a NoObject item only
// into m_byVia. Groups are in neither, since their via is None or marks a side. unregisterTree has
// to undo exactly this.
void CTreeModel::registerNode(TreeNode *node)
{
    if (node->kind == Kind::Object)
        m_byObject.insert(node->objId, node);
    if (node->via == Via::Relation || node->via == Via::Symbol)
        m_byVia.insert(node->viaId, node);
}

// Takes the whole subtree out of the tables and must run before the nodes are deleted, or the
// tables would keep dangling pointers. Removing by key and value leaves other items of the same
// object registered.
void CTreeModel::unregisterTree(TreeNode *node)
{
    for (const auto &child : node->children)
        unregisterTree(child.get());
    if (node->kind == Kind::Object)
        m_byObject.remove(node->objId, node);
    if (node->via == Via::Relation || node->via == Via::Symbol)
        m_byVia.remove(node->viaId, node);
}

// Reorders only the owning pointers. The nodes' row numbers are not touched, so the caller either
// adopts the nodes afterwards or renumbers them, as sortChildren does.
void CTreeModel::sortNodes(std::vector<std::unique_ptr<TreeNode>> &nodes, bool descending) const
{
    std::vector<std::pair<QString, std::unique_ptr<TreeNode>>> keyed;
    keyed.reserve(nodes.size());
    // Each name is built once here instead of at every comparison. std::move is just a cast, so
    // sortName still reads a live node before the pointer is taken over.
    for (auto &node : nodes)
        keyed.emplace_back(TreeItemText::sortName(m_doc, *node), std::move(node));
    // The descending order tests for greater instead of reversing the result, so items with equal
    // names keep their relative order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto &a, const auto &b) {
        const int order = TreeItemText::compareSortNames(a.first, b.first);
        return descending ? order > 0 : order < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        nodes[i] = std::move(keyed[i].second);
}

void CTreeModel::fill(const QModelIndex &index)
{
    TreeNode *n = node(index);
    if (!n || n->filled)
        return;
    fillNode(n);
}

// Makes the children of an item on first opening, choosing by what it stands for: a type group, a
// diagram, a relation or another dictionary object. If the object is not found, the item simply
// ends up without children.
void CTreeModel::fillNode(TreeNode *n)
{
    // Set before any signal goes out, so a view that reacts by asking canFetchMore is told no and
    // the item is not filled twice.
    n->filled = true;
    ++m_counters.fillChildren;
    // The children are made apart and go in with one insertion, so that no
    // view sees a half-made list.
    TreeNode staging;
    if (n->kind == Kind::Type) {
        fillTypeGroup(n, &staging);
    } else if (CObj *obj = TreeItemText::object(m_doc, *n)) {
        if (obj->isKindOf(CDictVwObj::staticClass()))
            fillDiagram(&staging, obj);
        else if (obj->isKindOf(CDictRel::staticClass()))
            fillRelation(&staging, obj);
        else if (obj->isKindOf(CDictObj::staticClass()))
            fillDictObj(&staging, static_cast<CDictObj *>(obj));
    }
    const QModelIndex parentIndex = indexOf(n);
    if (staging.children.empty()) {
        // The expand button goes.
        Q_EMIT dataChanged(parentIndex, parentIndex);
        return;
    }
    // The groups in staging already hold their members, so a whole level with its groups' contents
    // enters under this one signal.
    beginInsertRows(parentIndex, 0, int(staging.children.size()) - 1);
    for (auto &child : staging.children) {
        // adopt had set the staging node as parent, and that node ends with this call. The row
        // numbers can stay, since an unfilled item had no children before these.
        child->parent = n;
        n->children.push_back(std::move(child));
    }
    endInsertRows();
}

void CTreeModel::fillTypeGroup(TreeNode *group, TreeNode *into)
{
    std::vector<std::unique_ptr<TreeNode>> nodes;
    nodes.reserve(group->pending.size());
    for (int32_t id : group->pending) {
        // An id whose object has since left the document is passed over.
        if (CObj *obj = m_doc ? m_doc->FindObjInListById(id) : nullptr)
            nodes.push_back(makeObjectNode(obj, Via::None, 0, true));
    }
    // From here on the children say who is in the group; noteTopLevel looks at pending only while
    // the group is unfilled.
    group->pending.clear();
    group->pending.shrink_to_fit();
    sortNodes(nodes, false);
    for (auto &node : nodes)
        adopt(into, std::move(node));
}

// Lists first the diagrams that show the object, then its relations, each in a group by type. A
// group is added even when it has no members, which gives noteSymbol and noteRelation a place to
// insert later ones.
void CTreeModel::fillDictObj(TreeNode *n, CDictObj *obj)
{
    const auto *objType = dynamic_cast<const CDictObjType *>(obj->m_type.get());
    if (!objType)
        return;
    // The diagrams the object is placed on, under the diagram types that can show it.
    std::vector<const CObjType *> diagramTypes;
    for (const CDiagRelType *symbolType : objType->m_symbolTypes) {
        const CObjType *diagramType = symbolType ? symbolType->m_diagType : nullptr;
        // Several symbol types may belong to one diagram type, which should still get a single
        // group.
        if (diagramType
            && std::find(diagramTypes.begin(), diagramTypes.end(), diagramType)
                   == diagramTypes.end())
            diagramTypes.push_back(diagramType);
    }
    for (const CObjType *diagramType : diagramTypes) {
        auto group = makeGroupNode(diagramType, Via::None);
        std::vector<std::unique_ptr<TreeNode>> nodes;
        for (CObj *symbol : obj->symbols()) {
            CObj *diagram = symbol ? symbol->GetHoldingView() : nullptr;
            // The diagram is listed once per symbol. An object placed by symbols 40 and 41 on the
            // same diagram gives two items there, told apart by their via id.
            if (diagram && diagram->m_type == diagramType)
                nodes.push_back(makeObjectNode(diagram, Via::Symbol, symbol->m_id, true));
        }
        adoptGroup(n, std::move(group), nodes);
    }
    // Relations by type, first those the object is the source of, then the target.
    for (int pass = 0; pass < 2; ++pass) {
        // A relation from an object to itself is met in both passes and so appears on both sides.
        const bool source = pass == 0;
        const auto &relTypes = source ? objType->m_refRelTypes : objType->m_isRefRelTypes;
        const auto &relations = source ? obj->m_outgoing : obj->m_incoming;
        // Each relation's group, asked once: the groups are many and so may
        // the relations be.
        std::unordered_map<const CDictRelType *, std::vector<CDictRel *>> byGroup;
        for (CDictRel *rel : relations) {
            if (!rel)
                continue;
            if (const CDictRelType *groupType = groupTypeOf(rel, source))
                byGroup[groupType].push_back(rel);
        }
        // The walk goes over the type's list and not over byGroup, which has no fixed order and
        // lacks the types without relations.
        for (CDictRelType *relType : relTypes) {
            if (!relType)
                continue;
            auto group = makeGroupNode(relType, source ? Via::SourceGroup : Via::TargetGroup);
            std::vector<std::unique_ptr<TreeNode>> nodes;
            if (const auto members = byGroup.find(relType); members != byGroup.end()) {
                for (CDictRel *rel : members->second)
                    nodes.push_back(
                        makeObjectNode(shownEnd(rel, source), Via::Relation, rel->m_id, true));
            }
            adoptGroup(n, std::move(group), nodes);
        }
    }
}

// Gives the diagram one group per rectangle symbol type, holding the objects those symbols show.
// Line symbols get no group, but can add the intermediate object of their relation to one.
void CTreeModel::fillDiagram(TreeNode *n, CObj *diagram)
{
    const auto *diagramType = dynamic_cast<const CDictVwObjType *>(diagram->m_type.get());
    if (!diagramType)
        return;
    const auto *view = static_cast<const CDictVwObj *>(diagram);
    for (const CDiagRelType *symbolType : diagramType->m_diagSymbolTypes) {
        if (!symbolType || !symbolType->isKindOf(CDiagRelRectType::staticClass()))
            continue;
        const CObjType *groupType = symbolType->m_dictType;
        auto group = makeGroupNode(groupType, Via::None);
        std::vector<std::unique_ptr<TreeNode>> nodes;
        for (CObj *symbol : view->m_elements) {
            if (!symbol)
                continue;
            CDict *shown = symbol->GetShownElement();
            if (!shown)
                continue;
            // A rectangle counts only for its exact symbol type, and the item remembers the symbol
            // that brought it.
            if (symbol->m_type == symbolType) {
                nodes.push_back(makeObjectNode(shown, Via::Symbol, symbol->m_id, true));
            } else if (symbol->isKindOf(CDiagRelLine::staticClass())
                       && shown->isKindOf(CDictRel::staticClass())) {
                // A line whose relation has an intermediate object puts that object into the group
                // of its type. The via is the relation's id and not the line's; noteSymbol has to
                // use the same pair, or hasItemUnder would miss the item and add it twice.
                CDictObj *third = static_cast<CDictRel *>(shown)->m_intermediate;
                if (third && groupType && third->m_type == groupType)
                    nodes.push_back(makeObjectNode(third, Via::Relation, shown->m_id, true));
            }
        }
        adoptGroup(n, std::move(group), nodes);
    }
}

// Shows the source, then the target; a missing end leaves no item. The ends cannot be expanded, so
// the branch stops here.
void CTreeModel::fillRelation(TreeNode *n, CObj *relObj)
{
    const auto *rel = static_cast<const CDictRel *>(relObj);
    for (CDictObj *end : {rel->m_source, rel->m_target}) {
        if (end)
            adopt(n, makeObjectNode(end, Via::None, 0, false));
    }
}

// --- changes ------------------------------------------------------------------------

QList<TreeNode *> CTreeModel::openedItemsOf(int32_t objId) const
{
    // The result is a separate list because callers insert nodes while walking it, and that
    // changes m_byObject under any iterator. Unfilled items are left out: they read the present
    // state when they are opened.
    QList<TreeNode *> opened;
    for (auto it = m_byObject.constFind(objId); it != m_byObject.cend() && it.key() == objId;
         ++it) {
        if (it.value()->filled)
            opened.append(it.value());
    }
    return opened;
}

// Both ids are needed, since one object may stand in a group several times: object 12 placed by
// symbols 40 and 41 is two different items. A missing end is asked for with object id 0.
bool CTreeModel::hasItemUnder(const TreeNode *parent, int32_t objId, int32_t viaId) const
{
    return std::any_of(parent->children.begin(), parent->children.end(), [&](const auto &child) {
        return child->objId == objId && child->viaId == viaId;
    });
}

// Puts one new item into a list the views already show, with the proper row signals. Unsorted, it
// goes to the end.
void CTreeModel::insertSorted(TreeNode *parent, std::unique_ptr<TreeNode> child, bool sorted)
{
    int row = int(parent->children.size());
    if (sorted) {
        const QString name = TreeItemText::sortName(m_doc, *child);
        // upper_bound needs the list in ascending name order and lands after equal names: a new C
        // in A, C, C, D goes to row 3, before D.
        const auto at = std::upper_bound(parent->children.begin(), parent->children.end(), name,
                                         [this](const QString &key, const auto &item) {
                                             return TreeItemText::compareSortNames(
                                                        key, TreeItemText::sortName(m_doc, *item))
                                                    < 0;
                                         });
        row = int(at - parent->children.begin());
    }
    beginInsertRows(indexOf(parent), row, row);
    child->parent = parent;
    registerNode(child.get());
    parent->children.insert(parent->children.begin() + row, std::move(child));
    // Everything from the new item on has shifted by one, and indexOf relies on the stored row.
    for (size_t i = size_t(row); i < parent->children.size(); ++i)
        parent->children[i]->row = int(i);
    endInsertRows();
}

// Brings the tree up to date with a new or changed object. Symbols go to noteSymbol, relations to
// noteRelation, and other dictionary objects have their items repainted or are added under their
// type. Returns 0 when there is no tree yet or the object is of a sort it does not follow, else 1,
// even if no item had to change.
int CTreeModel::NoteChangedObject(CObj *obj)
{
    if (!obj || m_invisibleRoot->children.empty())
        return 0;
    // Diagrams and matrices carry kind 2 too, yet they are the very items the
    // tree lists under their type: only other elements of these kinds are
    // left out. The type tells, since the object may still be under
    // construction when it is announced.
    if (const CObjType *type = obj->m_type) {
        const int32_t code = type->m_typeCode;
        const bool viewed = dynamic_cast<const CDictVwObjType *>(type) != nullptr;
        if ((code == 2 && !viewed) || code == 6 || code == 7 || code == 8)
            return 0;
    }
    if (isLineWithoutRelation(obj))
        return 0;
    // Being held by a view and showing an element is what marks a symbol here. It is the pairing
    // of the two that matters to the tree, not the symbol itself.
    if (obj->GetHoldingView() && obj->GetShownElement()) {
        noteSymbol(obj);
        return 1;
    }
    if (obj->isKindOf(CDictRel::staticClass())) {
        noteRelation(obj);
        return 1;
    }
    if (!obj->isKindOf(CDictObj::staticClass()))
        return 0;
    // Items the object has already: only their texts change.
    bool shown = false;
    for (auto it = m_byObject.constFind(obj->m_id);
         it != m_byObject.cend() && it.key() == obj->m_id; ++it) {
        const QModelIndex index = indexOf(it.value());
        Q_EMIT dataChanged(index, index);
        keepInOrder(it.value()->parent);
        shown = true;
    }
    // No item means that the object is new or waits in an unopened group; noteTopLevel tells the
    // two apart.
    if (!shown)
        noteTopLevel(obj);
    return 1;
}

void CTreeModel::noteTopLevel(CObj *obj)
{
    // The caller has made sure that the tree is built, so the invisible root has its one child.
    TreeNode *root = m_invisibleRoot->children.front().get();
    for (const auto &group : root->children) {
        if (group->type != obj->m_type)
            continue;
        if (!group->filled) {
            if (std::find(group->pending.begin(), group->pending.end(), obj->m_id)
                == group->pending.end()) {
                // Asked before the id is added: only a group that goes from empty to non-empty
                // needs a repaint, to gain its expand button.
                const bool first = !group->hasChildrenToShow();
                group->pending.push_back(obj->m_id);
                if (first) {
                    const QModelIndex index = indexOf(group.get());
                    Q_EMIT dataChanged(index, index);
                }
            }
        } else if (!hasItemUnder(group.get(), obj->m_id, 0)) {
            insertSorted(group.get(), makeObjectNode(obj, Via::None, 0, true));
        }
        // FillTree makes one group per type, so the search ends at the first match.
        return;
    }
}

// Adds the relation to items already opened, following the rules fillDictObj uses: the same
// groups, shown end and via. It runs once with the source as owner and once with the target.
void CTreeModel::noteRelation(CObj *relObj)
{
    auto *rel = static_cast<CDictRel *>(relObj);
    for (int pass = 0; pass < 2; ++pass) {
        const bool source = pass == 0;
        CDictObj *owner = source ? rel->m_source : rel->m_target;
        if (!owner)
            continue;
        const Via groupVia = source ? Via::SourceGroup : Via::TargetGroup;
        // Matching by this pointer works because fillDictObj made its groups from the same type
        // list.
        const CDictRelType *groupType = groupTypeOf(rel, source);
        if (!groupType)
            continue;
        for (TreeNode *item : openedItemsOf(owner->m_id)) {
            for (const auto &group : item->children) {
                if (group->kind != Kind::Type || group->via != groupVia || group->type != groupType)
                    continue;
                CDictObj *end = shownEnd(rel, source);
                if (!hasItemUnder(group.get(), end ? end->m_id : 0, rel->m_id))
                    insertSorted(group.get(), makeObjectNode(end, Via::Relation, rel->m_id, true));
            }
        }
    }
}

// A symbol joins two things, so an item may be due in two places: the placed object under its
// diagram, and the diagram under the placed object. Only opened items are touched.
void CTreeModel::noteSymbol(CObj *symbol)
{
    CObj *diagram = symbol->GetHoldingView();
    CDict *shown = symbol->GetShownElement();
    const bool line = symbol->isKindOf(CDiagRelLine::staticClass());
    CObj *placed = shown;
    int32_t viaId = symbol->m_id;
    Via via = Via::Symbol;
    if (line) {
        if (!shown->isKindOf(CDictRel::staticClass()))
            return;
        // A line matters here only through its relation's intermediate object; without one there
        // is nothing to add.
        placed = static_cast<CDictRel *>(shown)->m_intermediate;
        if (!placed)
            return;
        // The same via and id that fillDiagram gives such an item, so the test for duplicates
        // recognises it.
        via = Via::Relation;
        viaId = shown->m_id;
    } else if (!symbol->isKindOf(CDiagRelRect::staticClass())) {
        return;
    }
    // Under the opened items of the diagram: the symbol group of the placed type.
    for (TreeNode *item : openedItemsOf(diagram->m_id)) {
        for (const auto &group : item->children) {
            if (group->kind != Kind::Type || group->type != placed->m_type)
                continue;
            if (!hasItemUnder(group.get(), placed->m_id, viaId))
                insertSorted(group.get(), makeObjectNode(placed, via, viaId, true));
            break;
        }
    }
    // fillDictObj finds diagrams through the object's own symbols, and here the symbol belongs to
    // the relation, so no diagram is listed under the intermediate object.
    if (line)
        return;
    // Under the opened items of the placed object: the group of the diagram's type.
    for (TreeNode *item : openedItemsOf(placed->m_id)) {
        for (const auto &group : item->children) {
            if (group->kind != Kind::Type || group->via != Via::None
                || group->type != diagram->m_type)
                continue;
            if (!hasItemUnder(group.get(), diagram->m_id, symbol->m_id))
                insertSorted(group.get(), makeObjectNode(diagram, Via::Symbol, symbol->m_id, true));
            break;
        }
    }
}

// Takes out the items that stand for the object and those it brought in as a relation or symbol.
// Deleting relation 7, for instance, also removes the items with via id 7 under its two ends.
// Returns 1 if an item or a pending id went.
int CTreeModel::RemoveObject(CObj *obj)
{
    if (!obj || m_invisibleRoot->children.empty())
        return 0;
    if (obj->isKindOf(CDiagRelOle::staticClass()) || isLineWithoutRelation(obj))
        return 0;
    if (obj->isKindOf(CDiagRelSim::staticClass()) && !(obj->m_type && obj->m_type->m_typeCode == 2))
        return 0;
    int removed = 0;
    for (QMultiHash<int32_t, TreeNode *> *hash : {&m_byObject, &m_byVia}) {
        for (;;) {
            // Looked up afresh each time, because removeNode drops a whole subtree from both
            // tables and may take further entries of this id with it. The node found is itself
            // unregistered, so the loop comes to an end.
            const auto it = hash->constFind(obj->m_id);
            if (it == hash->cend())
                break;
            removeNode(it.value());
            removed = 1;
        }
    }
    // A group not opened yet only drops the id.
    TreeNode *root = m_invisibleRoot->children.front().get();
    for (const auto &group : root->children) {
        if (group->filled || group->type != obj->m_type)
            continue;
        const auto at = std::find(group->pending.begin(), group->pending.end(), obj->m_id);
        if (at != group->pending.end()) {
            group->pending.erase(at);
            removed = 1;
            // The last id has gone, so the view must repaint the group without its expand button.
            if (group->pending.empty()) {
                const QModelIndex index = indexOf(group.get());
                Q_EMIT dataChanged(index, index);
            }
        }
    }
    return removed;
}

// Deletes the node and everything under it, so the caller's pointer is dead afterwards. Parent and
// row are copied first for that reason.
void CTreeModel::removeNode(TreeNode *n)
{
    TreeNode *parent = n->parent;
    const int row = n->row;
    beginRemoveRows(indexOf(parent), row, row);
    // Has to happen while the subtree still exists, since it walks the nodes to find their table
    // entries.
    unregisterTree(n);
    parent->children.erase(parent->children.begin() + row);
    for (size_t i = size_t(row); i < parent->children.size(); ++i)
        parent->children[i]->row = int(i);
    endRemoveRows();
}

// Walks the made part of the tree with a stack of its own instead of recursion. Unopened items
// have no children and cost no signal.
void CTreeModel::refreshTexts()
{
    // One signal per opened list of children: the view asks their texts again.
    std::vector<TreeNode *> stack{m_invisibleRoot.get()};
    while (!stack.empty()) {
        TreeNode *n = stack.back();
        stack.pop_back();
        if (n->children.empty())
            continue;
        const QModelIndex parent = indexOf(n);
        Q_EMIT dataChanged(index(0, 0, parent), index(int(n->children.size()) - 1, 0, parent),
                           {Qt::DisplayRole, Qt::DecorationRole});
        // A name changed in the transaction may have left its list's order.
        keepInOrder(n);
        for (const auto &child : n->children)
            stack.push_back(child.get());
    }
}

// Reorders one list while selections and expanded items in the views stay with their nodes. This
// is a layout change and not a reset, so persistent indexes have to be carried over by hand.
void CTreeModel::sortChildren(const QModelIndex &parentIndex, bool descending)
{
    TreeNode *parent = node(parentIndex);
    if (!parent || parent->children.size() < 2)
        return;
    Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)},
                                  QAbstractItemModel::VerticalSortHint);
    // Read after the announcement, because views may create persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<QModelIndex, TreeNode *>> tracked;
    for (const QModelIndex &index : before) {
        // Only direct children change rows. Deeper indexes keep their own row and node pointer, so
        // they remain right.
        if (index.parent() == parentIndex)
            tracked.emplace_back(index, node(index));
    }
    sortNodes(parent->children, descending);
    parent->descending = descending;
    for (size_t i = 0; i < parent->children.size(); ++i)
        parent->children[i]->row = int(i);
    // Sorting moved the owning pointers but not the nodes, so each tracked node now tells its new
    // row: an item that went from row 3 to row 0 gets its old index replaced by one for row 0.
    for (const auto &[oldIndex, item] : tracked)
        changePersistentIndex(oldIndex, createIndex(item->row, 0, item));
    Q_EMIT layoutChanged({QPersistentModelIndex(parentIndex)},
                         QAbstractItemModel::VerticalSortHint);
}

// --- lookups ------------------------------------------------------------------------

TreeNode *CTreeModel::node(const QModelIndex &index) const
{
    // An index carries its node's address, so it is good only as long as that node exists.
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
}

QModelIndex CTreeModel::indexOf(const TreeNode *n) const
{
    // Qt stands for the top of a model with an invalid index, so the invisible root is never
    // handed out as an item.
    if (!n || n == m_invisibleRoot.get())
        return {};
    return createIndex(n->row, 0, const_cast<TreeNode *>(n));
}

QModelIndex CTreeModel::rootIndex() const
{
    return m_invisibleRoot->children.empty() ? QModelIndex()
                                             : indexOf(m_invisibleRoot->children.front().get());
}

// Returns the first child that passes the test, or an invalid index. It fills the parent first if
// need be, so a search can go down into levels no view has opened. An invalid parent index means
// the top level.
QModelIndex CTreeModel::findChild(const QModelIndex &parentIndex,
                                  const std::function<bool(const TreeNode &)> &test)
{
    TreeNode *parent = parentIndex.isValid() ? node(parentIndex) : m_invisibleRoot.get();
    if (!parent)
        return {};
    if (!parent->filled)
        fillNode(parent);
    for (const auto &child : parent->children) {
        if (test(*child))
            return indexOf(child.get());
    }
    return {};
}

QModelIndex CTreeModel::findTypeChild(const QModelIndex &parent, const CObjType *type, Via via)
{
    if (!type)
        return {};
    return findChild(parent, [&](const TreeNode &n) {
        return n.kind == Kind::Type && n.type == type && n.via == via;
    });
}

QModelIndex CTreeModel::findObjectChild(const QModelIndex &parent, int32_t objId, int32_t viaId)
{
    return findChild(parent, [&](const TreeNode &n) {
        // A via id of 0 accepts the object whatever brought it here; another value picks one of
        // several items of the same object.
        return n.kind == Kind::Object && n.objId == objId && (viaId == 0 || n.viaId == viaId);
    });
}

// --- QAbstractItemModel --------------------------------------------------------------

QModelIndex CTreeModel::index(int row, int column, const QModelIndex &parentIndex) const
{
    const TreeNode *parent = parentIndex.isValid() ? node(parentIndex) : m_invisibleRoot.get();
    if (column != 0 || row < 0 || !parent || row >= int(parent->children.size()))
        return {};
    return createIndex(row, 0, parent->children[size_t(row)].get());
}

QModelIndex CTreeModel::parent(const QModelIndex &child) const
{
    const TreeNode *n = node(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

// Counts the children made so far. An unopened item reports 0 rows while hasChildren can still say
// yes, and that difference is what leads a view to call fetchMore.
int CTreeModel::rowCount(const QModelIndex &parentIndex) const
{
    const TreeNode *parent = parentIndex.isValid() ? node(parentIndex) : m_invisibleRoot.get();
    return parent ? int(parent->children.size()) : 0;
}

int CTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool CTreeModel::hasChildren(const QModelIndex &parentIndex) const
{
    const TreeNode *parent = parentIndex.isValid() ? node(parentIndex) : m_invisibleRoot.get();
    return parent && parent->hasChildrenToShow();
}

bool CTreeModel::canFetchMore(const QModelIndex &parentIndex) const
{
    const TreeNode *parent = node(parentIndex);
    return parent && !parent->filled;
}

void CTreeModel::fetchMore(const QModelIndex &parentIndex)
{
    fill(parentIndex);
}

QVariant CTreeModel::data(const QModelIndex &index, int role) const
{
    const TreeNode *n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Texts and images are worked out at each request and not stored in the node, so a
        // dataChanged signal is enough to show a new name.
        return TreeItemText::text(m_doc, *n);
    case Qt::DecorationRole:
        return TreeIcons::icon(TreeItemText::image(m_doc, *n));
    case ImageRole:
        return TreeItemText::image(m_doc, *n);
    case SortNameRole:
        return TreeItemText::sortName(m_doc, *n);
    default:
        return {};
    }
}

Qt::ItemFlags CTreeModel::flags(const QModelIndex &index) const
{
    const TreeNode *n = node(index);
    // The empty space around the items takes drops as well, since objects of another project need
    // no target item.
    if (!n)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CObj *obj = TreeItemText::object(m_doc, *n);
    // The root, groups and NoObject items stand for no dictionary object and so cannot be dragged;
    // mimeData makes the same test.
    if (obj && obj->isKindOf(CDictObj::staticClass()))
        flags |= Qt::ItemIsDragEnabled;
    if (m_doc && !m_doc->IsReadOnly())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList CTreeModel::mimeTypes() const
{
    return {ObjDragData::mimeType()};
}

QMimeData *CTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // Only a dictionary object is dragged, and one at a time.
    for (const QModelIndex &index : indexes) {
        const TreeNode *n = node(index);
        const CObj *obj = n ? TreeItemText::object(m_doc, *n) : nullptr;
        if (obj && obj->isKindOf(CDictObj::staticClass()))
            return ObjDragData::encode(m_doc, {obj->m_id});
    }
    // Without data the view starts no drag.
    return nullptr;
}

Qt::DropActions CTreeModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions CTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

// Decides whether a drop is possible and what it would do, without changing anything. The target
// comes back in one of three forms that dropMimeData tells apart: no owner for another project's
// objects, an owner without relation type for a flow, or owner, direction and type for new
// relations. Objects are appended, so the list should come in empty, and after a refusal the
// outputs may be partly set.
bool CTreeModel::checkDrop(const QMimeData *data, const QModelIndex &parentIndex,
                           DropTarget *target, CProjDoc **source, std::vector<CObj *> *objects,
                           bool show) const
{
    if (!m_doc || m_doc->IsReadOnly())
        return false;
    const ObjDragData::Decoded dragged = ObjDragData::decode(data);
    // Data of another running program, or of a project closed since, names
    // nothing here.
    if (!dragged.valid || !dragged.thisProcess || !dragged.source || dragged.objIds.empty())
        return false;
    // One id that cannot be found refuses the whole drop, so it is never carried out in part.
    for (int32_t id : dragged.objIds) {
        CObj *obj = dragged.source->FindObjInListById(id);
        if (!obj)
            return false;
        objects->push_back(obj);
    }
    *source = dragged.source;
    if (dragged.source != m_doc) {
        // Objects, diagrams and matrices of another project are copied by
        // the drop dialog; relations never.
        for (const CObj *obj : *objects) {
            if (!obj->isKindOf(CDictObj::staticClass()))
                return false;
        }
        *target = DropTarget{nullptr, 0, nullptr};
        return true;
    }
    const TreeNode *group = node(parentIndex);
    // Flows are tried before relation groups. Once an item leads to a flow, that flow's answer is
    // final.
    if (CDictObj *flow = flowOfItem(group)) {
        if (!flowDropFits(flow, *objects, show))
            return false;
        *target = DropTarget{flow, 0, nullptr};
        return true;
    }
    if (!group || group->kind != Kind::Type || !group->isRelationGroup() || !group->parent)
        return false;
    CObj *ownerObj = TreeItemText::object(m_doc, *group->parent);
    auto *relType = dynamic_cast<CDictRelType *>(const_cast<CObjType *>(group->type));
    if (!ownerObj || !relType || !ownerObj->isKindOf(CDictObj::staticClass()))
        return false;
    auto *owner = static_cast<CDictObj *>(ownerObj);
    // Direction 1 means that the owner will be the source and the dropped object the target; 0 is
    // the reverse.
    const int direction = group->via == Via::SourceGroup ? 1 : 0;
    for (CObj *obj : *objects) {
        if (obj == owner || !obj->isKindOf(CDictObj::staticClass()))
            return false;
        // Each object must be allowed on its own, and the first refusal ends the matter for the
        // lot.
        if (!ValidateNewRel(m_doc, owner, direction, static_cast<CDictObj *>(obj), relType, nullptr,
                            false))
            return false;
    }
    *target = DropTarget{owner, direction, relType};
    return true;
}

CDictObj *CTreeModel::flowOfItem(const TreeNode *target) const
{
    // A drop on a relation group asks for a new relation, even under a flow's item, so it is left
    // to checkDrop.
    if (!target || target->isRelationGroup())
        return nullptr;
    // The flow's own item, or an item under it.
    CObj *flow = TreeItemText::object(m_doc, *target);
    // Looks a single level up: a child of the flow's item still leads to the flow, but a
    // grandchild does not unless its own parent is a flow.
    if (!flow || !TreeTypeIds::isFlowObject(flow->typeId()))
        flow = target->parent ? TreeItemText::object(m_doc, *target->parent) : nullptr;
    if (!flow || !TreeTypeIds::isFlowObject(flow->typeId())
        || !flow->isKindOf(CDictObj::staticClass()))
        return nullptr;
    return static_cast<CDictObj *>(flow);
}

namespace {

// Whether an object of the type may be the source (else the target) of a
// relation of the type; for a generic type, of a type standing for it.
bool fitsEnd(const CDictRelType *relType, const CObjType *objType, bool asSource)
{
    const auto endOf = [asSource](const CDictRelType *type) -> const CObjType * {
        return asSource ? type->m_ref : type->m_isRef;
    };
    if (!RelTypeRules::isGeneric(relType))
        return endOf(relType) == objType;
    // A generic type says nothing about its ends itself. One member type that names it as its
    // single list item and has the object's type at the wanted end is enough.
    for (const auto &candidate : TypeDictionary::current().ObjTypeList) {
        const auto *member = dynamic_cast<const CDictRelType *>(candidate.get());
        if (member && member->GetSingleListItem() == relType && endOf(member) == objType)
            return true;
    }
    return false;
}

// The end a drop onto the flow's relation sets: its source while it has
// none, else its target.
const CAtrType *missingEnd(const CDictRel *rel)
{
    // Meant for a relation that lacks at least one end; with both set it would name the target.
    // flowDropFits rules that case out before calling.
    return ObjAtr(rel, rel->m_source ? AtrId::Target : AtrId::Source);
}

} // namespace

// Tests whether the dropped object can become the missing end of the first relation the flow
// carries. dropMimeData takes the same relation, so what is tested is what gets changed.
bool CTreeModel::flowDropFits(CDictObj *flow, const std::vector<CObj *> &objects, bool show) const
{
    CDictRel *rel = flow->m_carried.empty() ? nullptr : flow->m_carried.front();
    // One object, into a relation that still lacks an end.
    if (!rel || !rel->relType() || (rel->m_source && rel->m_target) || objects.size() != 1
        || !missingEnd(rel))
        return false;
    CObj *obj = objects.front();
    if (obj == flow || !obj->isKindOf(CDictObj::staticClass()))
        return false;
    auto *end = static_cast<CDictObj *>(obj);
    CDictRelType *relType = rel->relType();
    // With one end present the future pair is complete and gets the full check. If the source is
    // set, the dropped object stands in as target, otherwise as source.
    if (rel->m_source || rel->m_target) {
        // The relation as it would be, its present self passed over.
        CDictObj *source = rel->m_source ? rel->m_source.get() : end;
        CDictObj *target = rel->m_source ? end : rel->m_target.get();
        return ValidateNewRel(m_doc, source, 1, target, relType, rel, show) != 0;
    }
    // With no ends yet there is no pair to validate, so only the object's type is compared with
    // what the source may be. The source is right here because missingEnd fills it first.
    if (!fitsEnd(relType, end->m_type, true)) {
        ShowNumberedMessage(9, Variant(), Variant(), Variant(), 0, true, !show);
        return false;
    }
    return true;
}

bool CTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                 const QModelIndex &parent) const
{
    // The outputs are thrown away; just the answer counts. Row and column are ignored, so a drop
    // is judged by the item under it.
    DropTarget target;
    CProjDoc *source = nullptr;
    std::vector<CObj *> objects;
    // Asked while the drag moves: a refusal's message is only left pending.
    return checkDrop(data, parent, &target, &source, &objects, false);
}

bool CTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                              const QModelIndex &parent)
{
    DropTarget target;
    CProjDoc *source = nullptr;
    std::vector<CObj *> objects;
    // Checked again rather than relying on the answer given during the drag, now with messages
    // shown and the outputs kept for use below.
    if (!checkDrop(data, parent, &target, &source, &objects, true))
        return false;
    // A changed flow takes its items away and back: the target may go.
    const QPersistentModelIndex targetItem(parent);
    bool done = false;
    if (source != m_doc) {
        // The drop dialog says what is copied from where, and copies.
        DeleteRequest request;
        request.command = CDlgDelete::CmdDrop;
        request.elements = objects;
        CDlgDelete dialog(m_doc, request);
        dialog.setDropSource(source);
        dialog.run();
        return false;
    }
    // An owner without a relation type is how checkDrop marks a flow, and flowDropFits has made
    // sure that it carries a relation and that exactly one object came.
    if (target.owner && !target.relType) {
        // Onto a flow, here and as one step even with the dialog bound: the
        // object becomes the relation's missing end; its lines stay where they are.
        CDictRel *rel = target.owner->m_carried.front();
        UndoTransaction trx(m_doc);
        if (trx.refused())
            return false;
        // The end is set by writing the object's id into the relation's source or target
        // attribute. A result of 0 leaves done false, so no dropDone follows.
        done = rel->SetAtrValue(CObj::SetUndo, m_doc, missingEnd(rel),
                                Variant::fromLong(objects.front()->m_id))
               != 0;
    } else {
        // The relations are made here, as one step (the action-log dialog
        // comes with the data exchange).
        UndoTransaction trx(m_doc);
        if (trx.refused())
            return false;
        for (CObj *obj : objects) {
            auto *other = static_cast<CDictObj *>(obj);
            // With direction 1, dropping B on a group of A makes a relation from A to B; with 0 it
            // runs from B to A.
            CDictObj *from = target.direction == 1 ? target.owner : other;
            CDictObj *to = target.direction == 1 ? other : target.owner;
            new CDictRel(m_doc, target.relType, nullptr, from, to);
        }
        done = true;
    }
    // The transaction has gone out of scope by now. If the target's row was removed on the way,
    // the persistent index has become invalid and nothing is announced.
    if (done && targetItem.isValid())
        Q_EMIT dropDone(targetItem);
    // The dragged objects stay where they are: nothing for the source to remove.
    return false;
}
