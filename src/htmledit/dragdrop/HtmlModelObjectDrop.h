#pragma once

#include <QList>

class CDictObj;
class CHtmlEditViewZun2;
class QMimeData;

// Model objects dragged from the program's other views (the tree, the
// lists, the diagrams) onto a page: the Insert Object-data dialog puts their
// data at the drop point.
namespace HtmlModelObjectDrop {

// The drop as the opener of Insert Object-data.
enum : int {
    CmdDropObjects = 33139
};

// The dragged objects when the page may take them, else none: the page
// belongs to a site of the project they come from (a drag of another
// project or program names nothing here), and every object is a diagram or
// matrix, or an object of a type that does not stand for a relation.
QList<const CDictObj *> DroppableObjects(const CHtmlEditViewZun2 &view, const QMimeData *data);

// Opens Insert Object-data on the objects at the selection (the drop
// point); inside an attribute element message 125 is shown instead. False
// when nothing was inserted.
bool DropObjects(CHtmlEditViewZun2 &view, const QList<const CDictObj *> &objects);

} // namespace HtmlModelObjectDrop
