// Deleting, cutting and copying a selection through the delete dialog, the
// log of a deletion, and the "List" and "Find" commands.
#include "CProjDoc.h"

#include "BusyFunctionDeletion.h"
#include "CDict.h"
#include "CObj.h"
#include "CUndoInfo.h"
#include "EditService.h"
#include "ProjViewClient.h"
#include "TypeId.h"

#include "COutputBar.h"
#include "NumberedMessages.h"

#include <CommandId.h>
#include <Prompt.h>
#include <View.h>

namespace {

// A symbol standing for a diagram (a diagram shown on another), or an
// embedded item without a dictionary element: never asked about.
bool passedOver(const CObj *element)
{
    if (!element->GetHoldingView())
        return false;
    const CObj *shown = element->GetShownElement();
    return !shown || shown->IsDiagram();
}

} // namespace

bool CProjDoc::IsBusyWithFunction() const
{
    const COutputBar *bar = COutputBar::current();
    return m_busy || (bar && bar->IsBusyFor(this) && !BusyFunctionDeletion::active(this));
}

int CProjDoc::DeleteWithDialog(const std::vector<CObj *> &elements, int command,
                               const QString &clipboardFormat)
{
    EditService *service = EditService::installed();
    if (!service)
        return 0;
    const bool copy = command == CommandId::EditCopy;
    if (IsReadOnly() && !copy)
        return 0;
    DeleteRequest request;
    request.command = command;
    request.clipboardFormat = clipboardFormat;
    request.elements = elements;
    if (copy) {
        request.ask = false;
        return service->runDeleteDialog(this, request);
    }
    // A deletion while a busy function works on the project would be
    // refused by the dialog after the user agreed; say so at once.
    if (IsBusyWithFunction()) {
        Prompt::current().messageBox(
            QStringLiteral("A backgroundprocess is still busy! Nothing has been deleted."),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        return 0;
    }
    bool needsAnswer = false;
    bool site = false;
    for (CObj *element : elements) {
        if (!element || passedOver(element) || !element->type())
            continue;
        needsAnswer = true;
        if (element->typeId() != TypeId::Site)
            continue;
        for (View *view : views()) {
            const auto *client = dynamic_cast<ProjViewClient *>(view);
            if (client
                && (client->projViewKind() == ProjViewClient::KindSiteFolder
                    || client->projViewKind() == ProjViewClient::KindHtmlEditor)) {
                ShowMsg2(126, Variant::fromString(QStringLiteral("Site or EditView")),
                         Variant::fromString(QString()));
                return 0;
            }
        }
        site = true;
    }
    if (site)
        ShowMsg(127);
    request.ask = needsAnswer;
    return service->runDeleteDialog(this, request);
}

void CProjDoc::LogDeletedObjects(COutputBar *bar, int32_t trxId) const
{
    if (!bar)
        return;
    for (auto it = undoList().rbegin(); it != undoList().rend(); ++it) {
        const CUndoInfo &rec = **it;
        if (rec.m_trxId != trxId)
            break;
        if (rec.m_kind != CUndoInfo::KindDeleted)
            continue;
        if (const CObj *obj = rec.ownedObject())
            bar->AddLine(QStringLiteral("Deleted ") + obj->GetDisplayName(1), 0);
    }
}

bool CProjDoc::OnListFind()
{
    EditService *service = EditService::installed();
    return service && service->listFind(this);
}
