/*
 * Decides which dragged model objects a page can take and hands them to the insertion of object
 * data. The same check serves the drag, for its effect, and the drop, which looks the objects up
 * again.
 */
#include "HtmlModelObjectDrop.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlModelCommands.h"

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CDictVwObj.h>
#include <CProjDoc.h>

#include <ObjDragData.h>

namespace HtmlModelObjectDrop {

namespace {

// Objects of a type of class 3 stand for relations (flows and the like):
// there is no data of their own to put into a page.
constexpr int32_t RelationObjectClass = 3;

bool droppable(const CObj *obj)
{
    // Views of the model pass without a look at their type. A null object, from an id the project
    // does not know, fails both casts and is refused.
    if (dynamic_cast<const CDictVwObj *>(obj))
        return true;
    const auto *dictObj = dynamic_cast<const CDictObj *>(obj);
    const auto *type = dictObj ? dynamic_cast<const CDictObjType *>(dictObj->type()) : nullptr;
    return type && type->m_typeCode != RelationObjectClass;
}

} // namespace

QList<const CDictObj *> DroppableObjects(const CHtmlEditViewZun2 &view, const QMimeData *data)
{
    CProjDoc *doc = view.projDoc();
    if (!doc || !view.site())
        return {};
    const ObjDragData::Decoded dragged = ObjDragData::decode(data);
    // Ids mean something only within their own project, so the drag must come from this process
    // and from the very project object this view belongs to.
    if (!dragged.valid || !dragged.thisProcess || dragged.source != doc)
        return {};
    QList<const CDictObj *> objects;
    for (const int32_t id : dragged.objIds) {
        const CObj *obj = doc->FindObjInListById(id);
        // One unfit object refuses them all: two entities and a relation give an empty list, not
        // the two entities.
        if (!droppable(obj))
            return {};
        objects.append(static_cast<const CDictObj *>(obj));
    }
    return objects;
}

bool DropObjects(CHtmlEditViewZun2 &view, const QList<const CDictObj *> &objects)
{
    // The list can be empty even after an accepted drag, as the project may have changed before
    // the drop point was known.
    if (objects.isEmpty() || !view.site())
        return false;
    return HtmlModelCommands::InsertObjectData(view, CmdDropObjects, objects);
}

} // namespace HtmlModelObjectDrop
