#pragma once

#include <QString>

class CObj;
class CObjType;
class CProjDoc;
struct TreeNode;

// What a tree item shows and stands for: its text, its image, the object it
// holds and the subject the commands act on. Every answer is read from the
// model when asked; nothing is cached in the item.
namespace TreeItemText {

// Item texts are cut to this many characters.
constexpr int MaxLength = 60;

// The first MaxLength characters of text (never past its end, never splitting
// a surrogate pair).
QString cut(const QString &text);

// The item's text, cut.
QString text(const CProjDoc *doc, const TreeNode &node);
// The name the sort commands compare: an object's display name, a type's
// name, empty for an item without object.
QString sortName(const CProjDoc *doc, const TreeNode &node);
// How two sort names compare (< 0, 0, > 0): without regard to case.
int compareSortNames(const QString &a, const QString &b);
// The image number: the type's image + 1 (of the relation's type for an item
// without object), 0 when there is neither.
int image(const CProjDoc *doc, const TreeNode &node);

// The project object the item holds, or null (types, the root, a missing one).
CObj *object(const CProjDoc *doc, const TreeNode &node);
// The relation or symbol through which the item was reached, or null.
CObj *via(const CProjDoc *doc, const TreeNode &node);
// The type the item holds (root and group items), or null.
const CObjType *type(const TreeNode &node);
// What the commands act on: the object, except that an item reached through a
// relation stands for the relation (type 38 to an object of type 33, and
// types 56 and 139, keep the object unless it is a flow of type 34 or 41).
CObj *subject(const CProjDoc *doc, const TreeNode &node);

} // namespace TreeItemText
