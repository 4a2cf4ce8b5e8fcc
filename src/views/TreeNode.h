#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CObjType;

// One item of the project tree. Items name project objects by id (resolved
// through the document each time they are read), so an item whose object went
// away shows "Not found" instead of following a stale address. Types come from
// the type dictionary, which outlives every open project.
struct TreeNode
{
    enum class Kind : uint8_t {
        Root,     // the project; its type is the project type
        Type,     // a group item: an object, diagram, relation or symbol's object type
        Object,   // a project object (objId)
        NoObject, // a relation shown by its missing intermediate object
    };
    // How the item was reached from its parent (the second field of its data).
    enum class Via : uint8_t {
        None,
        SourceGroup, // relation-type group: the parent object is the relations' source
        TargetGroup, // relation-type group: the parent object is the relations' target
        Relation,    // viaId is the relation through which the object was reached
        Symbol,      // viaId is the symbol that places the object on the parent diagram
    };

    Kind kind = Kind::Object;
    Via via = Via::None;
    const CObjType *type = nullptr; // Root, Type: the type the item stands for
    int32_t objId = 0;              // Object: the project object
    int32_t viaId = 0;              // Relation, Symbol: the relation or symbol
    bool expandable = false;        // shows an expand button before it is filled
    bool filled = false;            // children made (or known to be none)
    bool descending = false;        // children last sorted in descending order

    TreeNode *parent = nullptr;                      // not owned
    int row = 0;                                     // position among the parent's children
    std::vector<std::unique_ptr<TreeNode>> children; // owned
    // Type groups not opened yet: ids of the objects that will get items.
    std::vector<int32_t> pending;

    bool isRelationGroup() const { return via == Via::SourceGroup || via == Via::TargetGroup; }
    bool hasChildrenToShow() const
    {
        return filled ? !children.empty() : (expandable || !pending.empty());
    }
};
