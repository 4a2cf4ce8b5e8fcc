// Services of the project document that every other part uses: the data
// folders, lookups by key, the change notice to the views, the property
// window, the selected object and the list of check messages.

#include "CProjDoc.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CObjType.h"
#include "ProjViewClient.h"
#include "ProjectServices.h"

#include "PathUtil.h"
#include "VarConv.h"

#include <ChildFrame.h>
#include <View.h>

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {

// The element last shown in the property window, and its document.
struct ShownProps
{
    // Plain pointers that own nothing; a document must call forgetShownProps before it goes, or
    // they would dangle.
    SerialObject *obj = nullptr;
    CProjDoc *doc = nullptr;
    const CObjType *editedType = nullptr;
};

// One record for the whole program, created on first use and shared by all documents, which is why
// it also notes the document.
ShownProps &shownProps()
{
    static ShownProps shown;
    return shown;
}

ProjViewClient *clientOf(View *view)
{
    return dynamic_cast<ProjViewClient *>(view);
}

// Relies on the order of the kind constants: a kind placed between these two gets the change
// notices of UpdateViews.
bool isModelKind(int kind)
{
    return kind >= ProjViewClient::KindDiagram && kind <= ProjViewClient::KindProperty;
}

} // namespace

// ---- Folders ----------------------------------------------------------------

void CProjDoc::SetDataFolders(const QString &projectFolder)
{
    m_dataFolder = JoinPath(projectFolder, QStringLiteral("datafile"));
    m_sitesFolder = JoinPath(projectFolder, QStringLiteral("sites"));
}

// Takes the folder from the document's path, so C:/work/a.prj leads to C:/work/datafile and
// C:/work/sites. A document without a path passes on an empty folder.
void CProjDoc::SetDataFolders()
{
    QString folder;
    if (!GetPathName().isEmpty())
        folder = QFileInfo(GetPathName()).absolutePath();
    SetDataFolders(folder);
}

// The sites folder serves until PromptNewDictObj has stored the parent folder of a created site.
QString CProjDoc::lastSiteFolder() const
{
    return m_lastSiteFolder.isEmpty() ? m_sitesFolder : m_lastSiteFolder;
}

// ---- Change notice ------------------------------------------------------------

View *CProjDoc::propertyView() const
{
    for (View *view : views()) {
        ProjViewClient *client = clientOf(view);
        // A view returned from here has passed the cast, which is why callers use clientOf on it
        // without a null test.
        if (client && client->projViewKind() == ProjViewClient::KindProperty)
            return view;
    }
    return nullptr;
}

// The properties hint goes to the property window alone, even if that is the sender. Other hints
// go to the model views except the sender. The result tells whether at least one view reported a
// change.
bool CProjDoc::UpdateViews(View *sender, int hint, SerialObject *obj)
{
    if (hint == HintProperties) {
        View *view = propertyView();
        return view && clientOf(view)->UpdateIfDirty(sender, hint, obj);
    }
    bool changed = false;
    // A copy: a view's update may open or close views.
    const QList<View *> list = views();
    for (View *view : list) {
        // An earlier update may have closed this view, so membership is tested before the pointer
        // is used; casting a deleted view would be undefined.
        if (view == sender || !views().contains(view))
            continue;
        ProjViewClient *client = clientOf(view);
        // The call stands left of the || so that it still runs once changed is true; the other way
        // round, views after the first change would be skipped.
        if (client && isModelKind(client->projViewKind()))
            changed = client->UpdateIfDirty(sender, hint, obj) || changed;
    }
    return changed;
}

// ---- Property window ----------------------------------------------------------

SerialObject *CProjDoc::shownPropsObj()
{
    return shownProps().obj;
}
CProjDoc *CProjDoc::shownPropsDoc()
{
    return shownProps().doc;
}
void CProjDoc::setEditedType(const CObjType *type)
{
    shownProps().editedType = type;
}

void CProjDoc::forgetShownProps()
{
    // The record may belong to another document by now, and then it must stay.
    if (shownProps().doc == this) {
        shownProps().obj = nullptr;
        shownProps().doc = nullptr;
    }
}

// The element is recorded before the window is looked for, so shownPropsObj reports it even if no
// window can be opened. Unlike SyncProps, this opens a missing window and brings its frame to the
// front.
void CProjDoc::ShowProps(SerialObject *obj, int context, int flags)
{
    shownProps().obj = obj;
    shownProps().doc = this;
    View *view = propertyView();
    bool opened = false;
    if (!view) {
        ProjectServices *services = ProjectServices::installed();
        view = services ? services->openPropertyView(this) : nullptr;
        opened = view != nullptr;
    }
    ProjViewClient *client = clientOf(view);
    if (!client)
        return;
    // Only a window opened by this call gets the context; one already open keeps its own.
    if (opened)
        client->SetContext(context);
    client->ShowObject(obj, flags | ProjViewClient::ShowForced);
    if (ChildFrame *frame = view->GetParentFrame())
        frame->ActivateFrame();
}

bool CProjDoc::CommitPropertyInput()
{
    View *view = propertyView();
    // Without a property window there is no input to commit, which counts as success;
    // RefreshPropertyInput answers false in that case.
    return !view || clientOf(view)->CommitControls();
}

bool CProjDoc::RefreshPropertyInput()
{
    View *view = propertyView();
    return view && clientOf(view)->RefreshControls();
}

// Follows a selection in a window that is already open and never opens one. When it returns early,
// the recorded element stays as it was.
void CProjDoc::SyncProps(SerialObject *obj, int flags)
{
    if (!m_syncProps)
        return;
    View *view = propertyView();
    if (!view)
        return;
    // An object type is shown only while it is the one being edited. A null obj passes this test
    // and reaches the window.
    if (obj && obj->isKindOf(CObjType::staticClass()) && obj != shownProps().editedType)
        return;
    shownProps().obj = obj;
    shownProps().doc = this;
    clientOf(view)->ShowObject(obj, flags);
}

void CProjDoc::RefreshPropsOfDiagram(const CObj *diagram)
{
    View *view = propertyView();
    if (!view || !diagram)
        return;
    ProjViewClient *client = clientOf(view);
    SerialObject *shown = client->shownObject();
    if (!shown || !shown->isKindOf(CObj::staticClass()))
        return;
    auto *obj = static_cast<CObj *>(shown);
    // Refreshes only if the shown object is held by this very diagram; other contents are left
    // alone.
    if (obj->GetHoldingView() == diagram)
        client->UpdateIfDirty(nullptr, HintProperties, obj);
}

// ---- Selected object ------------------------------------------------------------

CObj *CProjDoc::GetSelectedObj(bool activeView) const
{
    ProjectServices *services = ProjectServices::installed();
    return services ? services->selectedObj(this, activeView) : nullptr;
}

// ---- Check messages -------------------------------------------------------------

int CProjDoc::AddCheckMessage(int32_t lineNr, int32_t msgNr, int32_t code1, int32_t code2,
                              int32_t objId, int32_t obj2Id, const QString &text1,
                              const QString &text2, int32_t value1, int32_t value2, int32_t value3)
{
    // An analysis of a large project files tens of thousands of records:
    // they come from the run's blocks, not one allocation each.
    std::shared_ptr<CCheckMsg> msg = m_checkMsgBlocks.make();
    msg->lineNr = lineNr;
    msg->msgNr = msgNr;
    msg->code1 = code1;
    msg->code2 = code2;
    msg->objId = objId;
    msg->obj2Id = obj2Id;
    msg->text1 = text1;
    msg->text2 = text2;
    msg->value1 = value1;
    msg->value2 = value2;
    msg->value3 = value3;
    m_checkMsgs.push_back(std::move(msg));
    // The index of the new record, 0 for the first. It holds only until an earlier record is
    // removed.
    return int(m_checkMsgs.size()) - 1;
}

void CProjDoc::ClearCheckMessages()
{
    // The list releases its records before the blocks they were made from start over.
    m_checkMsgs.clear();
    m_checkMsgBlocks.restart();
    m_chosenMsg = -1;
}

void CProjDoc::RemoveCheckMessage(const CCheckMsg *msg)
{
    // The choice is kept as an index, which shifts on removal, so the record is remembered first
    // and looked up again afterwards. With 3 chosen, removing entry 1 moves the choice to 2;
    // removing the chosen record itself leaves -1.
    const CCheckMsg *chosen = chosenMessage();
    std::erase_if(m_checkMsgs, [msg](const auto &entry) { return entry.get() == msg; });
    m_chosenMsg = -1;
    for (size_t i = 0; chosen && i < m_checkMsgs.size(); ++i)
        if (m_checkMsgs[i].get() == chosen)
            m_chosenMsg = int(i);
}

void CProjDoc::ExpectCheckMessages(std::size_t count)
{
    m_checkMsgs.reserve(m_checkMsgs.size() + count);
    m_checkMsgBlocks.expect(count);
}

const CProjDoc::CCheckMsg *CProjDoc::chosenMessage() const
{
    if (m_chosenMsg < 0 || m_chosenMsg >= int(m_checkMsgs.size()))
        return nullptr;
    return m_checkMsgs[size_t(m_chosenMsg)].get();
}

// ---- Lookups ----------------------------------------------------------------------

QString MakeDefaultObjName(const CObjType *type, int32_t number)
{
    // Empty when the type has no name attribute, no default for it or an empty default. A default
    // of "Unit" with number 5 gives "Unit5", and number 0 gives the bare "Unit".
    const CAtrType *atr = FindAtrTypeByKind(CAtrType::MetaName, type);
    Variant value;
    int32_t defType = 0;
    if (!atr || !GetObjTypeAtrDefault(type, atr, value, defType))
        return QString();
    const QString base = VarToString(value);
    if (base.isEmpty())
        return QString();
    return number ? base + QString::number(number) : base;
}

CDictObj *FindObjByKey(const CProjDoc *doc, const CObjType *type, const QString &key,
                       int32_t number)
{
    if (!doc || !type || !type->isKindOf(CDictObjType::staticClass()))
        return nullptr;
    // The type decides what identifies its objects: numbered types ignore the key unless number is
    // -1, the others ignore the number.
    const bool byNumber = type->TestFlag20OrNot40();
    if (byNumber) {
        // Text that is not a number converts to 0 and is refused below, so "12" searches for 12
        // and "abc" finds nothing.
        if (number == -1)
            number = int32_t(std::atol(key.toLatin1().constData()));
        if (number < 1)
            return nullptr;
    } else if (key.isEmpty()) {
        return nullptr;
    }
    for (const auto &obj : doc->GetObjList()) {
        if (obj->type() != type || !obj->isKindOf(CDictObj::staticClass()))
            continue;
        auto *dictObj = static_cast<CDictObj *>(obj.get());
        if (byNumber ? dictObj->m_number == number : dictObj->key() == key)
            return dictObj;
    }
    return nullptr;
}

CDictRel *FindDictRel(const CObjType *relType, const CDictObj *source, const CDictObj *target,
                      const CDictObj *intermediate)
{
    // Ends are compared exactly, nulls included: without an intermediate only a relation that has
    // none matches. The lists below merely supply candidates, so with all three ends null nothing
    // is found.
    const auto matches = [&](const CDictRel *rel) {
        return rel->type() == relType && rel->m_source == source && rel->m_target == target
               && rel->m_intermediate == intermediate;
    };
    if (intermediate) {
        for (CDictRel *rel : intermediate->m_carried) {
            if (matches(rel))
                return rel;
        }
    }
    if (source) {
        for (CDictRel *rel : source->m_outgoing) {
            if (matches(rel))
                return rel;
        }
    }
    if (target) {
        for (CDictRel *rel : target->m_incoming) {
            if (matches(rel))
                return rel;
        }
    }
    return nullptr;
}

QString GetSiteFolder(const CProjDoc *doc, const CObj *site)
{
    if (!site)
        return QString();
    QString folder = site->GetAtrValueText(AtrId::SiteFolder);
    // A relative folder travels with the project: it lies below the folder
    // of the project file wherever that file was copied or unpacked.
    const bool drive = folder.size() >= 2 && folder.at(1) == QLatin1Char(':');
    if (folder.isEmpty() || !QDir::isRelativePath(folder) || drive || !doc
        || doc->GetPathName().isEmpty())
        return folder;
    // Projects made on Windows separate a relative folder's parts by "\".
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For /home/p/a.prj a folder "sites\A" becomes /home/p/sites/A; cleanPath also resolves ".."
    // parts.
    return QDir::cleanPath(QFileInfo(doc->GetPathName()).absoluteDir().filePath(folder));
}

QString GetSiteGenFolder(const CProjDoc *doc, const CObj *site, int kind)
{
    static const char *const names[] = {"html_gen", "xml_gen", "img_gen"};
    // Kinds count from 1 while the array counts from 0, so kind 2 gives "xml_gen".
    if (!site || kind < 1 || kind > 3)
        return QString();
    return JoinPath(GetSiteFolder(doc, site), QLatin1String(names[kind - 1]));
}
