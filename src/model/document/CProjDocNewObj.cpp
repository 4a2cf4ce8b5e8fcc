// New objects of the eight fixed types the Insert menu offers, and the prompt
// that asks the user for a new object.

#include "CProjDoc.h"
#include "MessageIds.h"
#include "UndoTransaction.h"

#include "CAtrType.h"
#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CObjType.h"
#include "ProjectServices.h"
#include "SelObjRequest.h"
#include "TypeId.h"

#include "NumberedMessages.h"
#include "PathUtil.h"

#include <exception>

namespace {
constexpr int32_t SiteFolderAtr = 1106;

// The object types of commands 33224-33231, in command order.
constexpr int32_t kindTypes[] = {2, 101, 32, 1, 3, 4, 35, 142};

enum : uint32_t {
    MsgTakenTheOnlyOne = 4,
    MsgNoneToChoose = 5,
    MsgCreated = 7
};
} // namespace

// The range test guards the table index, so the table needs one entry per command, in command
// order. The third command has offset 2 and gives type 32; a command outside the range gives 0.
int32_t CProjDoc::ObjTypeOfCommand(int command)
{
    if (command < CmdNewActivity || command > CmdNewSite)
        return 0;
    return kindTypes[command - CmdNewActivity];
}

namespace {

// True without a symbol, for a symbol whose type is not a CDiagRelType, and for a CDiagRelType of
// kind 1. Only the other kinds make the user choose.
bool takesTheOnlyOneUnasked(const CObj *symbol)
{
    const auto *symbolType = symbol ? dynamic_cast<const CDiagRelType *>(symbol->type()) : nullptr;
    return !symbolType || symbolType->m_kind == 1;
}

// An existing object for the request, or a new one with the name it gives.
CDictObj *selectOrCreate(CProjDoc *doc, bool showDialog, int *status, CObjType *type,
                         SelObjRequest &request, CObj *symbol)
{
    // The status works both ways: on entry a value within the mode range replaces the request's
    // mode, on return it says 1 for a new object and 2 for an existing one. After a cancel it
    // keeps its entry value.
    if (status && *status >= SelObjRequest::NewOnly && *status <= SelObjRequest::NewOrExisting)
        request.mode = *status;
    if (request.allowedTypes.empty())
        request.allowedTypes.push_back(type);
    if (request.mode == SelObjRequest::ExistingOnly) {
        CObj *one = nullptr;
        const int count = request.CountEligibleObjs(doc, &one);
        if (count == 0) {
            ShowMsg(MsgNoneToChoose, 0, true, true);
            return nullptr;
        }
        // The only candidate is taken without asking, unless the new symbol
        // is of a special kind: then the user sees what it is to show.
        if (count == 1 && takesTheOnlyOneUnasked(symbol)) {
            request.result = one;
            ShowMsg(MsgTakenTheOnlyOne, 0, true, true);
        }
    }
    ProjectServices *services = ProjectServices::installed();
    // A result already in the request, set by the caller or by the single candidate above,
    // suppresses the dialog.
    const bool ask = showDialog && type->m_id != TypeId::TextBlock && !request.result;
    if (ask && services && !services->selectOrCreateObj(doc, request)) {
        ShowMsg(MessageId::Cancelled, 0, true, true);
        return nullptr;
    }
    // A chosen object wins whatever the mode is; the mode matters only when there is no result.
    if (auto *chosen = dynamic_cast<CDictObj *>(request.result)) {
        if (status)
            *status = 2;
        return chosen;
    }
    // Reached when several candidates exist but nobody chose, for example three candidates with
    // showDialog false. This mode must not fall through to the creation below.
    if (request.mode == SelObjRequest::ExistingOnly) {
        ShowMsg(MessageId::Cancelled, 0, true, true);
        return nullptr;
    }
    auto *obj = new CDictObj(doc, type, request.name, symbol);
    if (status)
        *status = 1;
    ShowMsg(MsgCreated, 0, true, true);
    return obj;
}

} // namespace

// Takes one of three routes: a site with its folder, a choice steered by the request, or a plain
// new object with a prompted name. The site route comes first, so a request passed for a site is
// ignored.
CDictObj *PromptNewDictObj(CProjDoc *doc, bool showDialog, int *status, CObjType *type,
                           SelObjRequest *request, CObj *symbol)
{
    if (!doc || !type || doc->IsBusy())
        return nullptr;
    if (type->m_id == TypeId::Site) {
        // Proposes one past the type's counter, so a counter of 4 proposes 5.
        const int32_t number = doc->GetTypeCounter(type, false) + 1;
        QString name = MakeDefaultObjName(type, number);
        // The site's folder is named after it, so it is always proposed with
        // a name: the type's own when its name attribute has no default.
        if (name.isEmpty())
            name = type->m_name + QString::number(number);
        QString folder = doc->lastSiteFolder();
        if (ProjectServices *services = ProjectServices::installed()) {
            // The service is called even when no dialog is wanted, as it may still fill in name
            // and folder; its refusal counts only when the dialog was shown.
            const bool ok = services->promptNewSite(doc, showDialog, &name, &folder);
            if (showDialog && !ok)
                return nullptr;
        } else {
            folder = JoinPath(folder, name);
        }
        auto *site = new CDictObj(doc, type, name);
        if (const CAtrType *atr = ObjAtr(site, SiteFolderAtr))
            site->SetAtrValue(CObj::SetNoUndo, doc, atr, Variant::fromString(folder));
        // The next site is proposed beside this one.
        QString parent;
        SplitPath(folder, &parent, nullptr);
        doc->setLastSiteFolder(parent);
        // Only the first site becomes the document's current one; later sites leave that choice
        // alone.
        if (!doc->GetSite())
            doc->SetSite(site);
        if (status)
            *status = 1;
        ShowMsg(MsgCreated, 0, true, true);
        return site;
    }
    if (request)
        return selectOrCreate(doc, showDialog, status, type, *request, symbol);
    QString name;
    ProjectServices *services = ProjectServices::installed();
    if (showDialog && services && !services->promptNewObjName(doc, type, &name)) {
        ShowMsg(MessageId::Cancelled, 0, true, true);
        return nullptr;
    }
    auto *obj = new CDictObj(doc, type, name);
    if (status)
        *status = 1;
    ShowMsg(MsgCreated, 0, true, true);
    return obj;
}

// The object the relation starts from is excluded, so it cannot be picked as its own partner. The
// null status leaves the request's mode as set here.
CDictObj *PromptRelatedDictObj(CProjDoc *doc, CObjType *type, const CDictObj *from)
{
    SelObjRequest request;
    request.mode = SelObjRequest::NewOrExisting;
    if (from)
        request.excludedList.push_back(from);
    return PromptNewDictObj(doc, true, nullptr, type, &request);
}

CObj *CProjDoc::NewObjectOfKind(int command, bool show)
{
    CObjType *type = FindObjTypeById(ObjTypeOfCommand(command));
    // An unknown command arrives here as type 0 and ends without a message if no such type is
    // found.
    if (!type || IsReadOnly())
        return nullptr;
    // Opened before the prompt so that everything done there belongs to one transaction, which a
    // cancel or an exception can take back as a whole.
    UndoTransaction trx(this);
    if (trx.refused())
        return nullptr;
    ResetMsg();
    try {
        // No request is passed on, so this starting value is never read as a selection mode.
        int status = 1;
        CDictObj *obj = PromptNewDictObj(this, true, &status, type);
        if (!obj) {
            trx.undoOwn();
            ShowPendingMsg();
            return nullptr;
        }
        if (show) {
            // Activation runs while the transaction is still open, so a standard exception thrown
            // by it also undoes the new object.
            if (ProjectServices *services = ProjectServices::installed())
                services->activateObject(this, obj);
        }
        ShowPendingMsg();
        trx.end();
        return obj;
    } catch (const std::exception &) {
        trx.undoOwn();
        ShowMsg(MessageId::Unexpected);
        return nullptr;
    }
}
