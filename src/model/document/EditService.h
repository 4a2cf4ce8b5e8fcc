#pragma once

#include <InstalledService.h>

#include <QString>

#include <vector>

class CObj;
class CObjType;
class CProjDoc;

// One run of the delete dialog: what is deleted, cut, copied or dropped, and
// how. The elements are model objects, relations, diagrams, matrices and
// symbols of the document.
struct DeleteRequest
{
    int command = 0;         // 57632 delete, 57635 cut, 57634 copy, 57645/57646 drop
    QString clipboardFormat; // the program's clipboard format to copy into; empty: none
    std::vector<CObj *> elements;
    bool ask = true; // false: no question, the operation runs at once
    // A drop: the element dropped on, the direction and the relation type to
    // make between it and the dropped object (none: insert only).
    CObj *dropTarget = nullptr;
    bool direction = false;
    CObjType *relType = nullptr;
};

// What the project document asks of the editing layers above it: the delete
// dialog with its execution and clipboard step (it knows the symbols), the
// selection criteria and the object list of the "List" and "Find" commands,
// and forgetting what was kept for a document that closes. The shell installs
// the implementation at start-up.
class EditService : public InstalledService<EditService>
{
public:
    virtual ~EditService() = default;

    // Runs the dialog (or, without ask, the operation at once). 1 when it
    // ran to its end, 0 when it was cancelled or did nothing.
    virtual int runDeleteDialog(CProjDoc *doc, DeleteRequest &request) = 0;
    // The document's criteria dialog (made on first use and kept); on OK the
    // list view is refreshed and activated, or made. False when cancelled.
    virtual bool listFind(CProjDoc *doc) = 0;
    // Whether the document has an object list view open.
    virtual bool hasListView(const CProjDoc *doc) = 0;
    // The objects of that list view's rows, in row order (none without one).
    virtual std::vector<CObj *> listViewRows(const CProjDoc *doc) = 0;
    // The document goes: the held clipboard list and what the views kept
    // for it go too.
    virtual void forgetDocument(CProjDoc *doc) = 0;
};
