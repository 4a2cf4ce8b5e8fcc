// The tree's Delete, Copy, Cut and Paste: on the selected item's element.
#include "CTreeVw.h"

#include "TreeItemText.h"
#include "TreeNode.h"
#include "CTreeModel.h"

#include "PasteObjects.h"
#include "ProgramClipboard.h"

#include "CDictObj.h"
#include "CProjDoc.h"

#include <CommandId.h>

#include <algorithm>

void CTreeVw::registerEditCommands()
{
    const auto subject = [this]() -> CObj * {
        const TreeNode *n = currentNode();
        return n ? TreeItemText::subject(projDoc(), *n) : nullptr;
    };
    // Answers false without a document, so the handlers guarded by it can use projDoc() unchecked.
    const auto writable = [this] { return projDoc() && !projDoc()->IsReadOnly(); };
    onGuardedCommand(
        CommandId::EditClear, [writable, subject] { return writable() && subject(); },
        [this, subject] { projDoc()->DeleteWithDialog({subject()}, CommandId::EditClear); });
    // Delete, Cut and Copy share DeleteWithDialog(); the command id tells them apart, and Cut and
    // Copy add the clipboard format. The subject is looked up again when the command runs.
    onGuardedCommand(
        CommandId::EditCut, [writable, subject] { return writable() && subject(); },
        [this, subject] {
            projDoc()->DeleteWithDialog({subject()}, CommandId::EditCut,
                                        ProgramClipboard::objListFormat());
        });
    // Copy does not ask for a writable document, so it also works in a read-only one.
    onGuardedCommand(
        CommandId::EditCopy, [subject] { return subject() != nullptr; },
        [this, subject] {
            projDoc()->DeleteWithDialog({subject()}, CommandId::EditCopy,
                                        ProgramClipboard::objListFormat());
        });
    // Paste depends on the held objects and the document, not on the selected item.
    onGuardedCommand(
        CommandId::EditPaste, [this] { return CanPasteHeldObjects(projDoc()); },
        [this] { PasteHeldObjects(projDoc()); });
}
