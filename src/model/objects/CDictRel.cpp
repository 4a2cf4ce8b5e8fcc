#include "CDictRel.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CProjDoc.h"
#include "ChangePropagation.h"
#include "DictRelValidation.h"
#include "RelCreatedActions.h"
#include "ObjectSideTable.h"
#include "ProjectLoadContext.h"
#include "ViewHint.h"

#include "VarConv.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "Variant.h"

#include <algorithm>
#include <array>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDictRel, CDict, 2)

namespace {

enum List {
    Outgoing,
    Incoming,
    Carried
};

CompactList<CDictRel *> &listOf(CDictObj *obj, int which)
{
    return which == Outgoing   ? obj->m_outgoing
           : which == Incoming ? obj->m_incoming
                               : obj->m_carried;
}

void enter(CDictObj *obj, int which, CDictRel *rel)
{
    if (!obj)
        return;
    auto &list = listOf(obj, which);
    if (std::find(list.begin(), list.end(), rel) == list.end())
        list.push_back(rel);
}

// A relation being made is in no list yet: no search (an object may have
// thousands of relations).
void enterNew(CDictObj *obj, int which, CDictRel *rel)
{
    listOf(obj, which).push_back(rel);
}

// The ends' ids a compact record read, until the relation is relinked: only
// relations restored by undo or copied have them, so they wait beside it.
using PendingEnds = std::array<int32_t, 3>;
ObjectSideTable<PendingEnds> &pendingEnds()
{
    static ObjectSideTable<PendingEnds> table;
    return table;
}

// An end of a relation as read from a project record: an object of the
// dictionary-object family, or none.
CDictObj *readEnd(Archive &ar)
{
    bool isNew = false;
    CDictObj *obj = ar.readObjectAs<CDictObj>(&isNew);
    if (obj && isNew)
        ProjectLoadContext::noteNestedObject(obj);
    return obj;
}

CDictObj *dictObjById(CProjDoc *doc, int32_t id)
{
    if (!doc || id == 0)
        return nullptr;
    CObj *obj = doc->FindObjInListById(id);
    return obj && obj->isKindOf(CDictObj::staticClass()) ? static_cast<CDictObj *>(obj) : nullptr;
}

int32_t idOf(const CObj *obj)
{
    return obj ? obj->m_id : 0;
}
} // namespace

CDictRel::CDictRel() = default;

CDictRel::~CDictRel()
{
    if (m_hasSideEntry)
        pendingEnds().erase(this);
}

CDictRel::CDictRel(CProjDoc *doc, CDictRelType *type, CObj *symbol, CDictObj *source,
                   CDictObj *target, CDictObj *intermediate, int viewHint)
    : CDict(doc, RelTypeToCreate(type))
{
    // A type that stands for a generic one between particular end types (it
    // lets lists and checks tell flows apart) makes a relation of the generic
    // type: that is what diagrams draw and what carries the flow object.
    type = RelTypeToCreate(type);
    if (doc) {
        m_id = doc->NewObjId();
        doc->AddObj(this);
    }
    m_source = source;
    m_target = target;
    if (m_source) {
        enterNew(m_source, Outgoing, this);
        m_source->StampModified(doc, nullptr, SetUndo);
    }
    if (m_target) {
        enterNew(m_target, Incoming, this);
        m_target->StampModified(doc, nullptr, SetUndo);
    }
    if (!intermediate && type && type->m_sub)
        intermediate = new CDictObj(doc, type->m_sub, QString(), nullptr, 0);
    m_intermediate = intermediate;
    if (m_intermediate) {
        enterNew(m_intermediate, Carried, this);
        m_intermediate->StampModified(doc, nullptr, SetUndo);
    }
    if (type) {
        RunRelCreatedAction(doc, this);
    }
    if (doc) {
        AddDiagRel(doc, symbol);
        doc->UpdateAllViews(nullptr, HintObjectAdded, this);
        PropagateChangeToDiagrams(doc, this);
    }
}

CDictRelType *CDictRel::relType() const
{
    return dynamic_cast<CDictRelType *>(m_type.get());
}

void CDictRel::enterInLists()
{
    enter(m_source, Outgoing, this);
    enter(m_target, Incoming, this);
    enter(m_intermediate, Carried, this);
}

void CDictRel::leaveList(CDictObj *obj, int which)
{
    if (!obj)
        return;
    auto &list = listOf(obj, which);
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// --- records -----------------------------------------------------------------------

void CDictRel::Serialize(Archive &ar)
{
    // Ends read in full here may hold further objects: take the schema first.
    const uint32_t schema = ar.isLoading() ? ar.objectSchema() : 2;
    CDict::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeObject(m_source);
        ar.writeObject(m_target);
        ar.writeObject(m_intermediate);
        SerializeAtrValues(ar, 2);
        return;
    }
    m_source = readEnd(ar);
    m_target = readEnd(ar);
    m_intermediate = readEnd(ar);
    if (schema <= 1) {
        for (int i = 0; i < 3; ++i)
            ar.readString();
    }
    if (schema == 0)
        InitAtrValues();
    else
        SerializeAtrValues(ar, int(schema));
}

void CDictRel::SerializeBody(Archive &ar)
{
    CDict::Serialize(ar);
    if (ar.isStoring()) {
        ar << idOf(m_source) << idOf(m_target) << idOf(m_intermediate);
    } else {
        PendingEnds ids{};
        ar >> ids[0] >> ids[1] >> ids[2];
        pendingEnds().set(this, ids);
        m_hasSideEntry = true;
        m_source = m_target = m_intermediate = nullptr;
    }
    SerializeAtrValues(ar, 2);
}

void CDictRel::LinkAfterLoad(CProjDoc *)
{
    // The lists are built afresh as the file is read, each relation entering
    // once: no search of a hub's thousands of relations per relation.
    if (m_linkedAfterLoad)
        return;
    m_linkedAfterLoad = true;
    if (m_source)
        enterNew(m_source, Outgoing, this);
    if (m_target)
        enterNew(m_target, Incoming, this);
    if (m_intermediate)
        enterNew(m_intermediate, Carried, this);
}

void CDictRel::RelinkOnRestore(CProjDoc *doc)
{
    PendingEnds ids{};
    if (m_hasSideEntry)
        ids = pendingEnds().take(this).value_or(PendingEnds{});
    m_hasSideEntry = false;
    m_source = dictObjById(doc, ids[0]);
    m_target = dictObjById(doc, ids[1]);
    m_intermediate = dictObjById(doc, ids[2]);
    enterInLists();
}

// --- attributes --------------------------------------------------------------------

bool CDictRel::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    value = Variant();
    if (!atr)
        return false;
    switch (atr->m_id) {
    case AtrId::Source:
        value = Variant::fromLong(idOf(m_source));
        return true;
    case AtrId::Target:
        value = Variant::fromLong(idOf(m_target));
        return true;
    case AtrId::Intermediate:
        value = Variant::fromLong(idOf(m_intermediate));
        return true;
    default:
        return CDict::GetAtrValue(atr, value);
    }
}

int CDictRel::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (!atr || atr->m_id == AtrId::Intermediate)
        return 0;
    if (atr->m_id != AtrId::Source && atr->m_id != AtrId::Target)
        return CDict::SetAtrValue(mode, doc, atr, value);

    int32_t newId = 0;
    VarToLong(value, newId);
    CDictObj *newEnd = dictObjById(doc, newId);
    if (newId != 0 && !newEnd)
        return 0; // no such object in the project
    Variant current;
    GetAtrValue(atr, current);
    const bool isSource = atr->m_id == AtrId::Source;
    const auto store = [&] {
        NearPointer<CDictObj> &end = isSource ? m_source : m_target;
        const int which = isSource ? Outgoing : Incoming;
        if (end == newEnd)
            return;
        doc->UpdateAllViews(nullptr, HintObjectRemoved, this);
        if (end) {
            end->StampModified(doc, nullptr, SetUndo);
            leaveList(end, which);
        }
        end = newEnd;
        if (end)
            enter(end, which, this);
        doc->UpdateAllViews(nullptr, HintObjectAdded, this);
    };
    return SetWithUndo(mode, doc, atr, current, value, store, [&] {
        PropagateChangeToDiagrams(doc, this, atr, current, value);
        for (CDictObj *obj : {m_source.get(), m_target.get(), m_intermediate.get()}) {
            if (obj)
                obj->StampModified(doc, nullptr, SetUndo);
        }
    });
}

QString CDictRel::GetDisplayName(int style) const
{
    Q_UNUSED(style);
    const QString source = m_source ? m_source->GetDisplayName(3) : QStringLiteral("?");
    const QString target = m_target ? m_target->GetDisplayName(3) : QStringLiteral("?");
    QString middle = m_type ? m_type->GetTypeName(1) : QString();
    if (const CDictRelType *type = relType()) {
        middle = type->m_relName;
        if (type->m_sub && type->m_sub->m_id == 48 && m_intermediate)
            middle = m_intermediate->GetAtrValueText(AtrId::Role);
    }
    return source + QLatin1Char(' ') + middle + QLatin1Char(' ') + target;
}

// --- copy, ends, deletion ------------------------------------------------------------

CObj *CDictRel::CopyTo(CProjDoc *doc, CObj *target)
{
    CDictRel *copy = nullptr;
    if (!target) {
        copy = new CDictRel(doc, relType(), nullptr, nullptr, nullptr, nullptr, 0);
    } else if (target->isKindOf(CDictRel::staticClass())) {
        copy = static_cast<CDictRel *>(target);
    } else {
        return CObj::CopyTo(doc, target);
    }
    CObj::CopyTo(doc, copy);
    // The copy refers to the ends without entering their lists.
    copy->m_target = m_target;
    copy->m_source = m_source;
    if (m_intermediate && copy->m_intermediate)
        m_intermediate->CopyTo(doc, copy->m_intermediate);
    return copy;
}

int CDictRel::ChangeEnd(CProjDoc *doc, int end, CDictObj *newObj, CObj *keepDiagram)
{
    const CompactList<CObj *> symbols = m_symbols;
    for (CObj *symbol : symbols) {
        if (symbol->GetHoldingView() != keepDiagram
            && std::find(m_symbols.begin(), m_symbols.end(), symbol) != m_symbols.end()) {
            m_symbols.erase(std::find(m_symbols.begin(), m_symbols.end(), symbol));
            symbol->Delete(DeleteUndo, doc, true);
        }
    }
    const CAtrType *atr = ObjAtr(this, end == 1 ? AtrId::Target : AtrId::Source);
    return SetAtrValue(SetUndo, doc, atr, Variant::fromLong(idOf(newObj)));
}

void CDictRel::Delete(int mode, CProjDoc *doc, bool cascade)
{
    if (doc && mode != DeleteCleanUp && mode != DeleteQuiet) {
        if (mode == DeleteUndo)
            PropagateChangeToDiagrams(doc, this);
        doc->UpdateAllViews(nullptr, HintObjectRemoved, this);
    }

    deleteSymbols(mode, doc);

    // Symbols that the relation put on a root's tree or a flow's products go too.
    const int32_t type = typeId();
    if (m_target && m_source && (type == 7 || type == 5)
        && (m_target->typeId() == 2 || m_target->typeId() == 3)) {
        std::vector<CObj *> doomed;
        for (CObj *symbol : m_target->m_symbols) {
            CObj *view = symbol->GetHoldingView();
            const int32_t viewType = view ? view->typeId() : 0;
            if ((viewType == 12 || viewType == 13) && ViewRootObj(doc, view) == m_source)
                doomed.push_back(symbol);
        }
        for (CObj *symbol : doomed) {
            m_target->m_symbols.erase(
                std::remove(m_target->m_symbols.begin(), m_target->m_symbols.end(), symbol),
                m_target->m_symbols.end());
            symbol->Delete(mode, doc, false);
        }
    } else if (m_target && m_source && type == 39) {
        std::vector<CObj *> doomed;
        for (CObj *symbol : m_target->m_symbols) {
            CObj *view = symbol->GetHoldingView();
            if (!view || view->typeId() != 12)
                continue;
            std::vector<CObj *> attached;
            symbol->CollectAttachedSymbols(attached);
            for (CObj *other : attached) {
                CDict *shown = other->GetShownElement();
                if (shown && shown->isKindOf(CDictRel::staticClass())
                    && static_cast<CDictRel *>(shown)->m_intermediate == m_source
                    && std::find(doomed.begin(), doomed.end(), other) == doomed.end())
                    doomed.push_back(other);
            }
        }
        for (CObj *symbol : doomed)
            symbol->Delete(mode, doc, false);
    }

    // The ends lose the relation. With undo the references stay, so that
    // putting the relation back enters it again. Only a deletion with undo
    // stamps: the other modes run while undoing or cleaning up.
    const auto detach = [&](NearPointer<CDictObj> &obj, int which) {
        if (!obj)
            return;
        if (mode == DeleteUndo)
            obj->StampModified(doc, nullptr, SetUndo);
        leaveList(obj, which);
        if (mode != DeleteUndo)
            obj = nullptr;
    };
    detach(m_source, Outgoing);
    detach(m_target, Incoming);
    CDictObj *intermediate = m_intermediate;
    detach(m_intermediate, Carried);
    // An intermediate object already out of the document went on its own,
    // and its own undo record holds it: releasing this relation's record
    // must not delete it a second time.
    if (cascade && intermediate && (!doc || doc->ContainsObj(intermediate)))
        intermediate->Delete(mode, doc, false);

    CObj::Delete(mode, doc, cascade);
}

void CDictRel::AddToDoc(CProjDoc *doc)
{
    CObj::AddToDoc(doc);
    enterInLists();
}

void CDictRel::ResetValues()
{
    CDict::ResetValues();
    m_source = m_target = m_intermediate = nullptr;
}
