#pragma once

class PasteNumbering;

// After a paste: each copied application (object type 33) keeps the
// relations its original has to objects that were not copied with it. The
// object at the far end is found in the target project by its key (in the
// same project that is the object itself; one copied along is taken as its
// copy), and a new relation of the same type joins it to the copy where the
// new-relation check allows it; where it does not, or nothing carries the
// key there, the relation is left out without a message.
void KeepPastedReferences(const PasteNumbering &numbering);
