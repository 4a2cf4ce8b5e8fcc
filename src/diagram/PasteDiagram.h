#pragma once

class CDictVwObj;
class CProjDoc;
class PasteNumbering;

// Pastes a held diagram or matrix into a project, inside the caller's undo
// transaction: the objects and relations behind its symbols (with the root,
// the ends of every relation shown, the ties of annotated products to the
// flows shown, on a tree the structure relations between them, and in a
// matrix the relations in its cells) are copied into the target, each
// relation joined to the copies of its ends, and a new diagram (matrix) of
// the same type and settings holds copies of its symbols (rows and columns)
// showing the copies, its lines between the copied rectangles.
//
// A diagram that was cut from its own project (alive only in the undo list)
// moves: the elements still in that project are shown as they are, not
// copied. The copies are numbered by the paste's numbering (PasteNumbering).
// The new diagram (matrix), or null when it could not be made.
CDictVwObj *PasteDiagram(CProjDoc *source, PasteNumbering &numbering, CDictVwObj *held);
