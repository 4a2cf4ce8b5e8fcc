#include "TargetDeletion.h"

#include <CDictObj.h>
#include <CProjDoc.h>

#include <Prompt.h>

int DeleteTargetObjects(CProjDoc *doc, const std::vector<CDictObj *> &objects)
{
    if (!doc || objects.empty())
        return 0;
    const QString question = objects.size() == 1
        ? QStringLiteral("Delete '%1' from the target-project?").arg(objects.front()->GetDisplayName(4))
        : QStringLiteral("Delete %1 objects from the target-project?").arg(objects.size());
    if (Prompt::current().messageBox(question, MsgBox::YesNo | MsgBox::IconQuestion, 0) != MsgBox::IdYes)
        return 0;
    int deleted = 0;
    for (CDictObj *obj : objects) {
        // A cascade may have taken an object of the batch already.
        if (!doc->ContainsObj(obj))
            continue;
        obj->Delete(CObj::DeleteUndo, doc, true);
        ++deleted;
    }
    return deleted;
}
