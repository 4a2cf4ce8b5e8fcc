#include "TargetDeletion.h"

#include <BusyFunctionDeletion.h>
#include <CDictObj.h>
#include <CProjDoc.h>

#include <CommandId.h>

int DeleteTargetObjects(CProjDoc *doc, const std::vector<CDictObj *> &objects)
{
    if (!doc)
        return 0;
    std::vector<CObj *> batch;
    for (CDictObj *obj : objects) {
        if (doc->ContainsObj(obj))
            batch.push_back(obj);
    }
    if (batch.empty())
        return 0;
    // The import is the busy function on the target: the dialog's deletion
    // is one of its steps.
    {
        const BusyFunctionDeletion ownStep(doc);
        doc->DeleteWithDialog(batch, CommandId::EditClear);
    }
    // A deleted object stays with its undo record, so its address is not
    // taken by another meanwhile.
    int deleted = 0;
    for (CObj *obj : batch)
        deleted += doc->ContainsObj(obj) ? 0 : 1;
    return deleted;
}
