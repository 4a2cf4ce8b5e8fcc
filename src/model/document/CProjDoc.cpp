/*
 * Owns the objects of a project, finds them by id, hands out ids and type numbers and holds the
 * project's own attributes. AddObj and RemoveObj keep the object list, the id index and the undo
 * list in step; the index is built at the first lookup and kept up from then on. GetAtrValue and
 * SetAtrValue translate between attribute ids and members, with changes going through SetWithUndo.
 * DeleteContents brings everything back to an empty project, on which OnNewDocument then puts the
 * project type's defaults.
 */
#include "CProjDoc.h"

#include "EditService.h"

#include "UndoTransaction.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObjType.h"
#include "CObj.h"
#include "CObjType.h"
#include "ExchangeService.h"
#include "CProjDocLoadTables.h"
#include "CProjDocItem.h"
#include "CUndoInfo.h"
#include "ModelState.h"
#include "TypeDictionary.h"
#include "TypeId.h"

#include "CompoundFile.h"
#include "CProjLogFile.h"
#include "CompoundStorage.h"
#include "ObjectPoolPages.h"
#include "VarConv.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

KALV_IMPLEMENT_SERIAL(CProjDoc, SerialObject, 0)

namespace {

// Exchanges the lowest and the third byte and drops the top one: 0x112233 becomes 0x332211.
// Applied twice it gives the same 24 bits again, so it serves both reading and setting.
uint32_t swapRedBlue(uint32_t colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The default the project type gives an attribute, or empty.
Variant projectDefault(int32_t atrId)
{
    Variant value;
    CObjType *type = FindObjTypeById(TypeId::Project);
    CAtrType *atr = FindAtrTypeById(atrId, type);
    // The attribute is sought within the project type first and then without a type; if neither
    // finds it, the value stays empty.
    if (!atr)
        atr = FindAtrTypeById(atrId, nullptr);
    int32_t defType = 0;
    if (type && atr)
        GetObjTypeAtrDefault(type, atr, value, defType);
    return value;
}

bool isDictObjType(const CObjType *type)
{
    return type && type->isKindOf(CDictObjType::staticClass());
}
} // namespace

CProjDoc::CProjDoc() : m_version(ModelState::ProgramVersion)
{
    registerCommands();
}

CProjDoc::~CProjDoc()
{
    // Both services are told while the document's objects still exist; DeleteContents comes last.
    if (ExchangeService *service = ExchangeService::current())
        service->ForgetDocument(this);
    if (EditService *service = EditService::installed())
        service->forgetDocument(this);
    forgetShownProps();
    CloseJournal(); // a project closed normally leaves no journal behind
    DeleteContents();
}

void CProjDoc::resetProjectAttributes()
{
    m_version = ModelState::ProgramVersion;
    m_name.clear();
    m_description.clear();
    m_docDate = OleDate();
    m_savedDate = OleDate();
    m_shadowX = 0;
    m_shadowY = 0;
    m_projectSetting = 0;
    m_brush = LogBrush();
    m_noObjectText = QStringLiteral("<No Object specified>");
    m_projectText = QStringLiteral("...");
    m_projectNumber = 1;
    m_isNew = 0;
}

namespace {

bool g_spareRegionsReleaseScheduled = false;

// The pool's regions a project's objects leave empty are kept as they are
// for a project read soon after (this one again, or another), which writes
// into them without a trap per page; a while later the system may take back
// what is still unused.
void releaseSpareRegionsLater()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no event loop to run the timer. The flag is a plain bool, so
    // just the application's thread may touch it; the timer's function runs there too.
    if (g_spareRegionsReleaseScheduled || !app || QThread::currentThread() != app->thread())
        return;
    g_spareRegionsReleaseScheduled = true;
    QTimer::singleShot(std::chrono::seconds(30), app, [] {
        g_spareRegionsReleaseScheduled = false;
        ObjectPool::releaseSpareRegions();
    });
}

} // namespace

void CProjDoc::DeleteContents()
{
    // The undo list is emptied before the objects are destroyed.
    m_undoList.Reset();
    // Objects may refer to one another: take them all out first, then destroy.
    ObjList doomed;
    doomed.swap(m_objects);
    doomed.clear();
    releaseSpareRegionsLater();
    m_pendingDeletions.clear();
    m_idIndex.clear();
    m_unnumbered.clear();
    // The next lookup builds the index afresh.
    m_idIndexValid = false;
    m_highestObjId = 0;
    m_freeIdProbe = 0;
    m_typeCounters.clear();
    m_siteId = 0;
    m_currentObjId = 0;
    m_items.clear();
    m_foreignTemplates.clear();
    m_fileIO.Release();
    resetProjectAttributes();
}

bool CProjDoc::OnNewDocument()
{
    // This has to come before the defaults below, since emptying the document resets the same
    // members.
    Document::OnNewDocument(); // empties the document and forgets the path
    m_name = VarToString(projectDefault(AtrName));
    m_description.clear();
    int32_t v = 0;
    VarToLong(projectDefault(AtrShadowX), v);
    m_shadowX = v;
    // Set back to 0 before each conversion, so that no attribute takes over the number of the one
    // before.
    v = 0;
    VarToLong(projectDefault(AtrShadowY), v);
    m_shadowY = v;
    v = 0;
    VarToLong(projectDefault(AtrSetting), v);
    m_projectSetting = v;
    const Variant colour = projectDefault(AtrBackColour);
    // From here on an empty default leaves what resetProjectAttributes set, such as project number
    // 1.
    if (!colour.isEmpty()) {
        uint32_t c = 0;
        VarToUInt(colour, c);
        m_brush.colour = swapRedBlue(c);
    }
    const Variant t1118 = projectDefault(AtrNoObjectText);
    if (!t1118.isEmpty())
        m_noObjectText = VarToString(t1118);
    const Variant t1119 = projectDefault(AtrText);
    if (!t1119.isEmpty())
        m_projectText = VarToString(t1119);
    const Variant i1120 = projectDefault(AtrNumber);
    if (!i1120.isEmpty())
        VarToLong(i1120, m_projectNumber);
    m_isNew = 1;
    m_docDate = OleDate::now();
    // Equal dates make a new project count as unchanged in IsChangedSinceSave.
    m_savedDate = m_docDate;
    return true;
}

bool CProjDoc::IsChangedSinceSave() const
{
    // The dates alone miss a change made within the second of the save: a
    // change recorded in the undo list (emptied by a save) or a replay not
    // saved yet counts as well.
    return !(m_docDate == m_savedDate) || m_journalFile.hasUnsavedReplay()
           || m_undoList.HoldsChanges();
}

bool CProjDoc::OnEditUndo()
{
    if (!CanUndo())
        return false;
    UndoTrx(GetUndoTrxId(), false);
    UpdateAllViews(nullptr);
    return true;
}

// ---- Object list -----------------------------------------------------------

void CProjDoc::AddObj(CObj *obj)
{
    if (!obj)
        return;
    // m_insertAt holds for one call: a position within the list, or its end, is used, while a
    // negative or too large one appends. It is set back to -1 afterwards.
    if (m_insertAt >= 0 && size_t(m_insertAt) <= m_objects.size())
        m_objects.emplace(m_objects.begin() + m_insertAt, obj);
    else
        m_objects.emplace_back(obj);
    m_insertAt = -1;
    if (m_idIndexValid) {
        if (obj->id() == 0)
            m_unnumbered.push_back(obj);
        else
            m_idIndex.insertFirst(obj->id(), obj);
    }
    // Objects may arrive with an id already; following the highest keeps NewObjId from giving it
    // out again.
    if (obj->id() > m_highestObjId)
        m_highestObjId = obj->id();
    m_undoList.SettlePending(obj);
}

// Hands ownership back to the caller, who must delete or keep the object. An object that is not in
// the list gives null and changes nothing.
CObj *CProjDoc::RemoveObj(CObj *obj)
{
    if (!obj)
        return nullptr;
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        if (it->get() == obj) {
            m_undoList.SettlePending(obj);
            m_lastRemoved = obj;
            // Turns the reverse position into a forward index: for the last of three objects the
            // distance is 3 and the index 2.
            m_lastRemovedIndex = int32_t(std::distance(it, m_objects.rend()) - 1);
            // Released before the erase, which would otherwise delete the object.
            it->release();
            m_objects.erase(std::next(it).base());
            if (m_idIndexValid) {
                m_idIndex.eraseIf(obj->id(), obj);
                // Done whatever the id is now, because the object may have been numbered since it
                // was put here.
                std::erase(m_unnumbered, obj);
            }
            return obj;
        }
    }
    return nullptr;
}

bool CProjDoc::ContainsObj(const CObj *obj) const
{
    // Compares addresses only: the object may be gone already.
    if (!obj)
        return false;
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [obj](const std::unique_ptr<CObj> &o) { return o.get() == obj; });
}

void CProjDoc::rebuildIdIndex() const
{
    m_idIndex.clear();
    m_unnumbered.clear();
    m_idIndex.reserve(m_objects.size(), m_highestObjId);
    for (const auto &obj : m_objects) {
        if (obj->id() == 0)
            m_unnumbered.push_back(obj.get());
        else
            m_idIndex.insertFirst(obj->id(), obj.get());
    }
    m_idIndexValid = true;
}

// Moves the objects that have received an id since they were added into the index; those still at
// 0 stay and wait.
void CProjDoc::indexNumbered() const
{
    std::erase_if(m_unnumbered, [this](CObj *obj) {
        if (obj->id() == 0)
            return false;
        m_idIndex.insertFirst(obj->id(), obj);
        return true;
    });
}

CObj *CProjDoc::FindObjInListById(int32_t id) const
{
    if (id == 0)
        return nullptr;
    if (!m_idIndexValid)
        rebuildIdIndex();
    CObj *obj = m_idIndex.value(id);
    // The index may be behind, so a hit counts only if the object still carries the id. If an
    // object indexed under 7 now has id 9, a search for 7 rebuilds the index instead of returning
    // it.
    if (obj && obj->id() == id)
        return obj;
    if (obj) {
        // An id changed after the object was indexed: look again.
        rebuildIdIndex();
        return m_idIndex.value(id);
    }
    // An object enters the list before its class numbers it.
    indexNumbered();
    return m_idIndex.value(id);
}

int32_t CProjDoc::NewObjId()
{
    constexpr int32_t highestPossible = std::numeric_limits<int32_t>::max();
    // Tested before the increment, because going past the highest int32_t would be signed
    // overflow.
    if (m_highestObjId < highestPossible)
        return ++m_highestObjId;
    // A project read from a file may already hold the highest id there is:
    // the ids below it that no listed object carries are given out, lowest
    // first, never a wrapped (negative) one.
    while (m_freeIdProbe < highestPossible) {
        // The probe keeps its place between calls. With ids 1 and 2 in use and 3 free, this call
        // gives 3 and the next starts at 4; an id freed below the probe is not offered again until
        // DeleteContents resets it.
        ++m_freeIdProbe;
        if (!FindObjInListById(m_freeIdProbe))
            return m_freeIdProbe;
    }
    throw std::overflow_error("every object id is in use");
}

int32_t CProjDoc::GetTypeCounter(const CObjType *type, bool increment)
{
    if (!isDictObjType(type))
        return 0;
    // A type met for the first time starts at 0, so its first incrementing call returns 1. Types
    // that are not a CDictObjType get no counter and always give 0.
    int32_t &counter = m_typeCounters[type->m_id];
    if (increment)
        ++counter;
    return counter;
}

void CProjDoc::RaiseTypeCounter(const CObjType *type, int32_t number, bool force)
{
    if (!isDictObjType(type))
        return;
    int32_t &counter = m_typeCounters[type->m_id];
    // Without force the counter never falls: at 5, the number 3 changes nothing, while with force
    // it becomes 3.
    if (force || number > counter)
        counter = number;
}

CObj *CProjDoc::GetSite() const
{
    // The site is kept as an id, not a pointer, so once its object has left the list this gives
    // null instead of a dangling address. The current object works the same way.
    return FindObjInListById(m_siteId);
}

void CProjDoc::SetSite(CObj *site)
{
    // An object not numbered yet has id 0, which is stored as no site.
    m_siteId = site ? site->id() : 0;
}

CObj *CProjDoc::GetCurrentObj() const
{
    return FindObjInListById(m_currentObjId);
}

void CProjDoc::SetCurrentObj(CObj *obj)
{
    m_currentObjId = obj ? obj->id() : 0;
}

// Takes ownership; the object lives on until DeletePendingObjects or DeleteContents.
void CProjDoc::QueuePendingDeletion(CObj *obj)
{
    if (obj)
        m_pendingDeletions.emplace_back(obj);
}

void CProjDoc::DeletePendingObjects()
{
    std::vector<std::unique_ptr<CObj>> doomed;
    // Swapped out first, so that an object queued by a destructor lands in the member list and not
    // in the one being destroyed at the end of this function.
    doomed.swap(m_pendingDeletions);
}

// ---- Project attributes ----------------------------------------------------

bool CProjDoc::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    // Cleared first, so a false result comes with an empty value.
    value.clear();
    if (!atr)
        return false;
    switch (atr->m_id) {
    case AtrName:
        value = Variant::fromString(m_name);
        return true;
    case AtrDescription:
        value = Variant::fromString(m_description);
        return true;
    case AtrShadowX:
        value = Variant::fromLong(m_shadowX);
        return true;
    case AtrShadowY:
        value = Variant::fromLong(m_shadowY);
        return true;
    case AtrSetting:
        value = Variant::fromLong(m_projectSetting);
        return true;
    case AtrNumber:
        value = Variant::fromLong(m_projectNumber);
        return true;
    case AtrIsNew:
        value = Variant::fromLong(int32_t(m_isNew));
        return true;
    case AtrBackColour:
        value = Variant::fromLong(int32_t(swapRedBlue(m_brush.colour)));
        return true;
    case AtrNoObjectText:
        value = Variant::fromString(m_noObjectText);
        return true;
    case AtrText:
        value = Variant::fromString(m_projectText);
        return true;
    default:
        return false;
    }
}

int CProjDoc::SetAtrValue(int mode, CProjDoc *source, const CAtrType *atr, const Variant &value)
{
    (void)source;
    Variant old;
    // Fetches the old value for the undo record and at the same time refuses, with 0, an attribute
    // that is not one of the project's own.
    if (!GetAtrValue(atr, old))
        return 0;
    return ::SetWithUndo(this, nullptr, mode, atr, old, value, [&] {
        int32_t n = 0;
        uint32_t u = 0;
        // Needs the same cases as GetAtrValue: an attribute missing there is refused above, and
        // one missing here would store nothing.
        switch (atr->m_id) {
        case AtrName:
            m_name = VarToString(value);
            break;
        case AtrDescription:
            m_description = VarToString(value);
            break;
        case AtrNoObjectText:
            m_noObjectText = VarToString(value);
            break;
        case AtrText:
            m_projectText = VarToString(value);
            break;
        case AtrShadowX:
            VarToLong(value, n);
            m_shadowX = n;
            break;
        case AtrShadowY:
            VarToLong(value, n);
            m_shadowY = n;
            break;
        case AtrSetting:
            VarToLong(value, n);
            m_projectSetting = n;
            break;
        case AtrNumber:
            VarToLong(value, n);
            m_projectNumber = n;
            break;
        case AtrIsNew:
            VarToUInt(value, u);
            m_isNew = u;
            break;
        case AtrBackColour:
            VarToUInt(value, u);
            // The same swap as in GetAtrValue, so setting the colour just read leaves its three
            // colour bytes as they were.
            m_brush.colour = swapRedBlue(u);
            break;
        default:
            break;
        }
    });
}
