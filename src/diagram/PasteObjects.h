#pragma once

#include <vector>

class CDiagObj;
class CObj;
class CObjType;
class CProjDoc;
class SymbolView;

// What a paste inserts and where.
struct PasteRequest
{
    std::vector<CObj *> held;    // the held elements (alive, or kept by undo records)
    int missing = 0;             // held elements found nowhere any more
    CProjDoc *target = nullptr;  // the project pasted into
    CDiagObj *diagram = nullptr; // the diagram pasted into, or none
    SymbolView *view = nullptr;  // its view: the paste point is its top-left corner
    // A relation to make between the pasted object and this element (drops
    // onto an object): the relation type, and whether the element is its source.
    CObj *relationEnd = nullptr;
    CObjType *relationType = nullptr;
    bool direction = false;
};

// Inserts the held elements of the source project into the target, inside
// the caller's undo transaction: objects are copied into the target project
// (or related to the element dropped on), diagrams and matrices copied with the objects
// and relations they show (PasteDiagram), and held rectangle symbols placed on the target diagram
// from its view's top-left corner (720 units in), each next one 50 units right and down; copied
// applications keep their relations (KeepPastedReferences). False (the
// caller undoes its transaction) when held elements are gone
// ("Sorry, the data on the clipboard has been deleted ...") or a relation is
// refused.
bool PasteObjects(CProjDoc *source, PasteRequest &request);

// The Paste of the project views (tree and object list), which paste no
// symbols: whether the clipboard holds this running program's elements of
// an open project (this one or another) and all of them are dictionary
// objects, diagrams or matrices; the document must be writable.
bool CanPasteHeldObjects(const CProjDoc *doc);
// Pastes the held elements into the project (and the diagram of the view,
// when given) in one undo step; nothing while the document is busy, and the
// step is undone when the paste fails. Whether it pasted.
bool PasteHeldObjects(CProjDoc *doc, CDiagObj *diagram = nullptr, SymbolView *view = nullptr);
