#pragma once

#include <QByteArray>

class CDiagRel;
class CObj;
class CDictVwObj;
class CProjDoc;
class ObjKeyIndex;

// An embedded item's own record as bytes (null when it has none or it
// cannot be written): two items are the same when their records are.
QByteArray EmbeddedItemBytes(const CDiagRel *symbol);

// With copyDates, the copy takes the creation and modification dates of
// the element it was made from.
void TakeDates(CObj *copy, const CObj *from, bool copyDates);

// Takes every symbol off a diagram or matrix of the target project, inside
// the open transaction. Only symbols go: the objects they show stay.
void RemoveLayout(CProjDoc *doc, CDictVwObj *view);

// Copies the source's layout into the target diagram or matrix, inside the
// open transaction. Rectangles and embedded items come first, bound to their
// objects' counterparts (an object without one is copied into the target
// and entered into targetIndex); then the lines, bound to the counterpart
// relation when there is one and attached only to rectangles copied here, so
// that nothing of the target refers into the source project.
void CopyLayout(const CDictVwObj *source, CDictVwObj *target, CProjDoc *doc,
                ObjKeyIndex &targetIndex, bool copyDates);
