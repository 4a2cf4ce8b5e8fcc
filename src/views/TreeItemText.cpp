/*
 * Works out what one tree item shows and what commands act on, from a node and the project
 * document. Nodes carry ids, so object() and via() look the project objects up on every call, and
 * the other functions build on those two. text() picks by node kind: the project name, a group's
 * type text, a placeholder for a missing intermediate object, or the object's own text, whose form
 * depends on its type and on the relation it was reached through. Nothing is kept between calls.
 */
#include "TreeItemText.h"

#include "TreeNode.h"
#include "TreeTypeIds.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "VarConv.h"

using namespace TreeTypeIds;

namespace {

QString typeName(const CObjType *type)
{
    return type ? type->m_name : QString();
}

QString displayName(const CObj *obj)
{
    return obj ? obj->GetDisplayName(1) : QString();
}

// A relation end as the text of an intermediate object shows it: its name and,
// when its type has one, the type's name in brackets.
QString endText(const CDictObj *end)
{
    if (!end)
        return QString();
    QString text = displayName(end);
    const QString name = typeName(end->m_type);
    if (!name.isEmpty())
        text += QStringLiteral(" (") + name + QLatin1Char(')');
    return text;
}

// The value text of the relation's role attribute (its domain value's text):
// the relation's own, or its intermediate object's (a participation's role
// is held by the participation object).
QString roleText(const CObj *rel)
{
    const CObj *holder = rel;
    const auto *dictRel = dynamic_cast<const CDictRel *>(rel);
    // The intermediate object takes over only when the relation's type is known and lacks the role
    // attribute. A relation without a type, or without an intermediate object, is asked itself.
    if (dictRel && dictRel->m_intermediate && rel->m_type && !rel->m_type->findAtr(AtrId::Role))
        holder = dictRel->m_intermediate;
    const CAtrType *atr = ObjAtr(holder, AtrId::Role);
    if (!atr)
        return QString();
    Variant value;
    holder->GetAtrValue(atr, value);
    // Starts at 0 so that the lookup below has a defined number even if the conversion stores
    // nothing.
    int32_t number = 0;
    VarToLong(value, number);
    return GetAtrTypeValText(atr, atr->FindValByNum(number));
}

// The object that stands for a relation: its name, then the first relation it
// carries as "source (type) role target (type)"; under a product group only the
// end that is not the group's object is shown after the role.
QString intermediateText(const CProjDoc *doc, const TreeNode &node, const CDictObj *obj)
{
    QString text = displayName(obj);
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    // With no carried relation only the name is left, and trimmed() takes off the space added
    // above.
    if (obj->m_carried.empty())
        return text.trimmed();
    const CDictRel *rel = obj->m_carried.front();
    const CDictRelType *relType = rel->relType();
    const QString role = relType ? relType->m_relName : QString();
    const TreeNode *group = node.parent;
    // The short form needs the node to sit directly under a relation group of type 39 or 43;
    // elsewhere both ends are shown.
    if (group && group->kind == TreeNode::Kind::Type && group->isRelationGroup() && group->type
        && (group->type->m_id == RelProduct || group->type->m_id == RelProductAlt)) {
        const CObj *owner = group->parent ? TreeItemText::object(doc, *group->parent) : nullptr;
        // The ends are compared by address with the group's object: a relation from A to B shows B
        // under A, and A under B.
        const CDictObj *other = rel->m_source == owner ? rel->m_target : rel->m_source;
        return text + role + QLatin1Char(' ') + endText(other);
    }
    return text + endText(rel->m_source) + QLatin1Char(' ') + role + QLatin1Char(' ')
           + endText(rel->m_target);
}

QString objectText(const CProjDoc *doc, const TreeNode &node, const CObj *obj)
{
    // Tested before the CDictObj check, so a relation gives its plain name whether or not it would
    // pass that check.
    if (obj->isKindOf(CDictRel::staticClass()))
        return displayName(obj);
    if (!obj->isKindOf(CDictObj::staticClass()))
        return QStringLiteral("Not found");
    const auto *dictObj = static_cast<const CDictObj *>(obj);
    // Type code 3 marks the objects that stand for a relation. They take their text from what they
    // carry, whatever node.via says.
    if (obj->m_type && obj->m_type->m_typeCode == 3)
        return intermediateText(doc, node, dictObj);

    QString text = displayName(obj);
    const CObj *via = TreeItemText::via(doc, node);
    // Only an item reached through a relation gets a suffix; a symbol, or a viaId that finds
    // nothing, leaves the plain name. The class test also makes the cast below valid.
    if (node.via != TreeNode::Via::Relation || !via || !via->isKindOf(CDictRel::staticClass()))
        return text;
    const auto *rel = static_cast<const CDictRel *>(via);
    const int32_t relTypeId = rel->typeId();
    // An object X of type T reads "X (T) role" for a participation, "X (source T)" or "X
    // (destination T)" for a flow, and "X (T)" for a CDictVwObj under another relation.
    if (relTypeId == RelParticipant) {
        text += QStringLiteral(" (") + typeName(obj->m_type) + QStringLiteral(") ") + roleText(rel);
    } else if (isFlowRelation(relTypeId)) {
        text +=
            rel->m_source == obj ? QStringLiteral(" (source ") : QStringLiteral(" (destination ");
        text += typeName(obj->m_type) + QLatin1Char(')');
    } else if (obj->isKindOf(CDictVwObj::staticClass())) {
        text += QStringLiteral(" (") + typeName(obj->m_type) + QLatin1Char(')');
    }
    return text;
}

QString groupText(const TreeNode &node)
{
    if (!node.isRelationGroup())
        return typeName(node.type);
    const auto *relType = dynamic_cast<const CDictRelType *>(node.type);
    if (!relType)
        return typeName(node.type);
    // The side decides both parts: a source group pairs m_relName with the type in m_isRef, a
    // target group m_name2 with m_ref. With "uses" and a type "Site" the result is "uses (Site)".
    const bool source = node.via == TreeNode::Via::SourceGroup;
    const QString role = source ? relType->m_relName : relType->m_name2;
    const CObjType *other = source ? static_cast<const CObjType *>(relType->m_isRef)
                                   : static_cast<const CObjType *>(relType->m_ref);
    return role + QStringLiteral(" (") + typeName(other) + QLatin1Char(')');
}

} // namespace

namespace TreeItemText {

QString cut(const QString &text)
{
    if (text.size() <= MaxLength)
        return text;
    int length = MaxLength;
    // If the 60th character is a high surrogate, its other half would be cut off as the 61st, so
    // the text ends at 59.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString text(const CProjDoc *doc, const TreeNode &node)
{
    switch (node.kind) {
    case TreeNode::Kind::Root:
        return cut(doc ? doc->projectName() : QString());
    case TreeNode::Kind::Type:
        return cut(groupText(node));
    case TreeNode::Kind::NoObject: {
        Variant value;
        if (doc)
            doc->GetAtrValue(FindAtrTypeById(CProjDoc::AtrNoObjectText, nullptr), value);
        // The project can hold its own wording for this item; the fixed text steps in when that is
        // empty.
        const QString text = VarToString(value);
        return cut(text.isEmpty() ? QStringLiteral("<No Object specified>") : text);
    }
    case TreeNode::Kind::Object:
        break;
    }
    const CObj *obj = object(doc, node);
    return cut(obj ? objectText(doc, node, obj) : QStringLiteral("Not found"));
}

QString sortName(const CProjDoc *doc, const TreeNode &node)
{
    // Objects compare by their full display name, without suffix or cut, so names that differ only
    // after 60 characters still sort apart. Root and group items use the cut text.
    if (node.kind == TreeNode::Kind::Object) {
        const CObj *obj = object(doc, node);
        return obj ? displayName(obj) : QString();
    }
    if (node.kind == TreeNode::Kind::NoObject)
        return QString();
    return text(doc, node);
}

int compareSortNames(const QString &a, const QString &b)
{
    // Names that differ only in case compare as equal, so their order is left to the sort that
    // calls this.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

int image(const CProjDoc *doc, const TreeNode &node)
{
    // Root and group items keep node.type. The other kinds replace it, with null when the lookup
    // fails, so a missing object gives 0, while a type with m_image 4 gives 5.
    const CObjType *itemType = node.type;
    if (node.kind == TreeNode::Kind::Object) {
        const CObj *obj = object(doc, node);
        itemType = obj ? obj->m_type : nullptr;
    } else if (node.kind == TreeNode::Kind::NoObject) {
        const CObj *rel = via(doc, node);
        itemType = rel ? rel->m_type : nullptr;
    }
    return itemType ? itemType->m_image + 1 : 0;
}

CObj *object(const CProjDoc *doc, const TreeNode &node)
{
    if (node.kind != TreeNode::Kind::Object || !doc)
        return nullptr;
    return doc->FindObjInListById(node.objId);
}

CObj *via(const CProjDoc *doc, const TreeNode &node)
{
    if ((node.via != TreeNode::Via::Relation && node.via != TreeNode::Via::Symbol) || !doc)
        return nullptr;
    return doc->FindObjInListById(node.viaId);
}

const CObjType *type(const TreeNode &node)
{
    return node.kind == TreeNode::Kind::Root || node.kind == TreeNode::Kind::Type ? node.type
                                                                                  : nullptr;
}

CObj *subject(const CProjDoc *doc, const TreeNode &node)
{
    CObj *obj = object(doc, node);
    // Items reached through a symbol, a group or nothing stand for their object, which may be
    // null.
    if (node.via != TreeNode::Via::Relation)
        return obj;
    CObj *rel = via(doc, node);
    if (!rel)
        return obj;
    if (!obj)
        return rel;
    const int32_t relTypeId = rel->typeId();
    const int32_t objTypeId = obj->typeId();
    if (relTypeId == RelInfoSystem && objTypeId == Application)
        return obj;
    // Relation type 56 leading to an object of type 142 gives the object; leading to one of type
    // 34 it gives the relation.
    if (isFlowRelation(relTypeId) && !isFlowObject(objTypeId))
        return obj;
    return rel;
}

} // namespace TreeItemText
