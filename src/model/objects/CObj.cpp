/*
 * Implements the base of the model's objects: the root record (id, status, dates, type, flags),
 * the slot values laid out by the type, and attribute access with undo. The type must be known
 * before slot values can be sized, read or copied, so it is set first on each of these paths.
 * Attribute writes go from SetAtrValue through canStore and SetWithUndo to storeBaseValue, which
 * changes the field or slot. Dates live in compact words, with a shared side table for those that
 * do not fit. Delete decides between destroying the object, queueing it and leaving it to the undo
 * record.
 */
#include "CObj.h"

#include "AtrId.h"
#include "AtrTranslation.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DateWord.h"
#include "ViewHint.h"
#include "ModelState.h"
#include "ObjectSideTable.h"
#include "ProjectLoadContext.h"
#include "UndoTransaction.h"

#include "VarConv.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "Prompt.h"
#include "Variant.h"

#include <cstring>

KALV_IMPLEMENT_SERIAL(CObj, SerialObject, 0)

namespace {

// Project versions at which the root record changed.
constexpr uint32_t VersionRenumberedTypes = 20100000; // types 42 and 45 renumbered before it
// From this version on the root record ends with the flags word.
constexpr uint32_t VersionFlagsWord = 30100000;
// Older records also contain a status word, but its value is dropped on reading.
constexpr uint32_t VersionStatusKept = 30400001;

// Booleans share the number path: both take one 32-bit word in the archive.
bool holdsNumber(int32_t dataType)
{
    return dataType == CAtrType::DtNumber || dataType == CAtrType::DtBoolean;
}

// Attributes of other data types have no slot value here: they are neither stored nor given a
// default, and GetAtrValue answers false for them unless they are built in.
bool holdsValue(int32_t dataType)
{
    return dataType == CAtrType::DtString || holdsNumber(dataType);
}

bool isSlotAtr(const CAtrType *atr)
{
    return atr && atr->m_metaType == CAtrType::MetaSlot;
}

// A date the object does not have (null) goes out as VT_NULL, which pages,
// exports and searches read as no date, and comes back null when it is set
// again (an undo of a change that stamped the date).
Variant dateToVar(const OleDate &date)
{
    return date.status() == OleDate::Null ? Variant::null() : Variant::fromDate(date);
}

// The counterpart of dateToVar: VT_NULL becomes the null date again without passing through the
// conversion.
OleDate varToDate(const Variant &value)
{
    return value.type() == VT_NULL ? OleDate::null() : VarToDateTime(value);
}

// The dates no word of an object holds, by object and date.
ObjectSideTable<OleDate> &datesKeptBeside()
{
    static ObjectSideTable<OleDate> table;
    return table;
}

// The object's address plus the number of the date makes a distinct key for each date. It is only
// compared, never read through, and is valid only while the object stays at that address.
const void *dateKey(const CObj *obj, int which)
{
    return reinterpret_cast<const char *>(obj) + which;
}
} // namespace

CObj::CObj() = default;

CObj::CObj(CProjDoc *doc, CObjType *type) : m_type(type)
{
    // Without a document the object gets neither dates nor an undo record. No id is assigned here.
    if (doc) {
        setDate(Created, doc->GetTrxTime());
        setDate(Updated, doc->GetTrxTime());
        doc->AddUndoRec(this, 1, nullptr, Variant(), Variant());
    }
}

CObj::~CObj()
{
    // The side table is keyed by address. An entry left behind could be found again by a later
    // object placed at the same address.
    for (const WhichDate which : {Created, Updated}) {
        if (m_dateWords[which] == DateWord::Elsewhere)
            datesKeptBeside().erase(dateKey(this, which));
    }
}

OleDate CObj::date(WhichDate which) const
{
    const uint32_t word = m_dateWords[which];
    if (word != DateWord::Elsewhere)
        return DateWord::unpack(word);
    // A word that points to the table without an entry there reads as an invalid date, not as some
    // real one.
    OleDate invalid;
    invalid.setStatus(OleDate::Invalid);
    return datesKeptBeside().find(dateKey(this, which)).value_or(invalid);
}

void CObj::setDate(WhichDate which, const OleDate &date)
{
    if (const std::optional<uint32_t> word = DateWord::pack(date)) {
        // The old table entry has to go before the word is overwritten, because the word is the
        // only sign that an entry exists.
        if (m_dateWords[which] == DateWord::Elsewhere)
            datesKeptBeside().erase(dateKey(this, which));
        m_dateWords[which] = *word;
    } else {
        datesKeptBeside().set(dateKey(this, which), date);
        m_dateWords[which] = DateWord::Elsewhere;
    }
}

int32_t CObj::typeId() const
{
    return m_type ? m_type->m_id : 0;
}

int CObj::slotCount(const CObjType *type)
{
    if (!type)
        return 0;
    // Added in 64 bits so the sum cannot overflow. 5 regular and 3 user slots give 8, and a
    // negative sum gives 0.
    const int64_t count = int64_t(type->m_regularSlots) + type->m_userSlots;
    return count > 0 ? int(count) : 0;
}

// --- records -----------------------------------------------------------------------

void CObj::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        // Always writes the current layout; the version checks below concern reading only. The
        // type goes out as its id, with 0 for none.
        ar << m_id << m_status << date(Created) << date(Updated) << typeId() << m_flags;
        return;
    }

    const uint32_t version = ModelState::projectVersion();
    ar >> m_id;
    ProjectLoadContext::raiseHighestObjId(m_id);
    if (CProjDoc *doc = ProjectLoadContext::document()) {
        // The highest id only rises: with 420 so far, an object with id 500 makes it 500, and a
        // later one with id 90 leaves it there.
        if (m_id > doc->highestObjId())
            doc->setHighestObjId(m_id);
    }
    ar >> m_status;
    // The word is read in every version to keep the archive in step, and only then discarded for
    // older projects.
    if (version < VersionStatusKept)
        m_status = 0;
    OleDate created;
    OleDate updated;
    ar >> created >> updated;
    setDate(Created, created);
    setDate(Updated, updated);
    int32_t storedType = 0;
    ar >> storedType;
    // Must come before the lookup, which knows the current numbers: in a project older than
    // 20100000, a stored 42 is looked up as 139 and a 45 as 141.
    if (version < VersionRenumberedTypes) {
        if (storedType == 42)
            storedType = 139;
        else if (storedType == 45)
            storedType = 141;
    }
    // A stored 0 is valid and means an object without a type; only an unknown number ends the
    // load.
    m_type = storedType ? FindObjTypeById(storedType) : nullptr;
    if (storedType && !m_type) {
        // The rest of the record is laid out by the type: reading on would
        // misread the whole remainder of the file.
        const QString text =
            QStringLiteral("The project refers to type %1, which the dictionary does not hold.")
                .arg(storedType);
        ProjectLoadContext::setErrorText(text);
        Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconError, 0);
        throw ArchiveException(ArchiveException::Generic, ar.fileName());
    }
    // Older records end before this word, so m_flags keeps the value it had.
    if (version >= VersionFlagsWord)
        ar >> m_flags;
}

void CObj::SerializeBody(Archive &ar)
{
    // The call is virtual: in a derived class that overrides Serialize, that version runs.
    Serialize(ar);
}

void CObj::LinkAfterLoad(CProjDoc *) {}

void CObj::RelinkOnRestore(CProjDoc *) {}

// Consumes the value by the data type it was stored with, then keeps it only if a current
// attribute can take it. Reading must happen even when the value is dropped, or the next slot
// would start at the wrong place.
void CObj::readSlot(Archive &ar, int32_t dataType, const CAtrType *atr, int slot)
{
    Variant value;
    if (dataType == CAtrType::DtString) {
        value = Variant::fromString(ar.readString());
    } else if (holdsNumber(dataType)) {
        uint32_t bits = 0;
        ar >> bits;
        // A number with a precision is a float whose bits travel in the 32-bit word: 0x3FC00000 is
        // read as 1.5. Without a precision the same word is a signed integer.
        if (atr && atr->m_prec != 0) {
            float f;
            std::memcpy(&f, &bits, sizeof f);
            value = Variant::fromFloat(f);
        } else {
            value = Variant::fromLong(int32_t(bits));
        }
    } else {
        return; // nothing stored for other data types
    }
    if (!atr || slot < 0 || !holdsValue(atr->m_dataType))
        return;
    // Passes the current data type, which may differ from the stored one, so a value saved as text
    // can meet a number attribute.
    VarToArrayItem(value, atr->m_dataType, atr->m_prec != 0, slot, m_values);
}

void CObj::SerializeAtrValues(Archive &ar, int)
{
    if (ar.isStoring()) {
        ar << uint16_t(slotCount(m_type));
        // The count is 0 without a type and nothing follows it. Reading stops at the same place.
        if (!m_type)
            return;
        for (const CAtrType *atr : m_type->m_atrTypes) {
            if (!isSlotAtr(atr))
                continue;
            if (atr->m_dataType == CAtrType::DtString) {
                ar << m_values.textAt(atr->m_slotIndex);
            } else if (holdsNumber(atr->m_dataType)) {
                uint32_t bits = 0;
                // The kind of value in the slot decides how the word is filled. A float is copied
                // bit by bit, since a cast would cut off its fraction.
                if (m_values.kindAt(atr->m_slotIndex) == ValueArray::SlotKind::Float) {
                    const float f = m_values.floatAt(atr->m_slotIndex);
                    std::memcpy(&bits, &f, sizeof bits);
                } else {
                    bits = uint32_t(m_values.longAt(atr->m_slotIndex));
                }
                ar << bits;
            }
        }
        return;
    }

    uint16_t storedCount = 0;
    ar >> storedCount; // the type decides the layout
    // Starts from a fresh array sized for the current type, so no value from before the load
    // survives in a slot that the archive does not fill.
    m_values = ValueArray(slotCount(m_type));
    if (!m_type)
        return;

    const auto readThrough = [&](const AtrTranslationList &list) {
        for (const AtrTranslation &record : list) {
            CAtrType *current = record.current;
            // A stored type of 0 marks an attribute with nothing in the archive. Its slot is set
            // to empty text or zero, and no bytes are read.
            if (record.storedDataType == 0) {
                if (current && current->m_dataType == CAtrType::DtString)
                    m_values.setText(current->m_slotIndex, QString());
                else if (current && current->m_prec != 0)
                    m_values.setFloat(current->m_slotIndex, 0.0f);
                else if (current)
                    m_values.setLong(current->m_slotIndex, 0);
                continue;
            }
            // A record without a current attribute still has its value read. Slot -1 makes
            // readSlot throw it away.
            readSlot(ar, record.storedDataType, current, current ? current->m_slotIndex : -1);
        }
    };
    // Storing writes all slots in the order of the type's list, whereas this reads regular ones
    // first and user-defined ones second. The two agree only while the list has the regular slot
    // attributes first.
    const auto readInOrder = [&](bool userDefined) {
        for (CAtrType *atr : m_type->m_atrTypes) {
            if (isSlotAtr(atr) && atr->isUserDefined() == userDefined)
                readSlot(ar, atr->m_dataType, atr, atr->m_slotIndex);
        }
    };

    // A translation table, where there is one, describes the stored layout and takes precedence
    // over the type's current list. The regular and the user-defined part are decided separately.
    if (const AtrTranslationList *regular = AtrTranslationTables::regular(m_type))
        readThrough(*regular);
    else
        readInOrder(false);
    if (const AtrTranslationList *user = AtrTranslationTables::user(m_type))
        readThrough(*user);
    else
        readInOrder(true);
}

// Discards all slot values and fills them from the type's defaults, so the type must be set before
// the call. A number whose default is empty becomes 0.
void CObj::InitAtrValues()
{
    m_values = ValueArray(slotCount(m_type));
    if (!m_type)
        return;
    for (CAtrType *atr : m_type->m_atrTypes) {
        if (!isSlotAtr(atr) || !holdsValue(atr->m_dataType))
            continue;
        Variant def;
        int32_t defType = 0;
        GetObjTypeAtrDefault(m_type, atr, def, defType);
        if (atr->m_dataType == CAtrType::DtString) {
            m_values.setText(atr->m_slotIndex, VarToString(def));
        } else if (atr->m_prec != 0) {
            float f = 0.0f;
            if (!def.isEmpty())
                VarToFloat(def, f);
            m_values.setFloat(atr->m_slotIndex, f);
        } else {
            int32_t n = 0;
            if (!def.isEmpty())
                VarToLong(def, n);
            m_values.setLong(atr->m_slotIndex, n);
        }
    }
}

// --- attributes --------------------------------------------------------------------

// A slot attribute of another type names another attribute's slot here.
bool CObj::ownsSlotOf(const CAtrType *atr) const
{
    return m_type && m_type->hasAtr(atr);
}

bool CObj::canStore(const CAtrType *atr) const
{
    // The built-in attributes have fields of their own and can be stored even without a type. Any
    // other needs a value data type and a slot in this object's type. The attribute itself must
    // not be null.
    const int32_t id = atr->m_id;
    if (id == AtrId::Status || id == AtrId::OwnSettings || id == AtrId::Created
        || id == AtrId::Updated || id == AtrId::ObjType)
        return true;
    return holdsValue(atr->m_dataType) && ownsSlotOf(atr);
}

bool CObj::getSlotValue(const CAtrType *atr, Variant &value) const
{
    if (!holdsValue(atr->m_dataType) || !ownsSlotOf(atr))
        return false;
    return ArrayItemToVar(atr->m_dataType, atr->m_prec != 0, atr->m_slotIndex, m_values, value);
}

void CObj::setSlotValue(const CAtrType *atr, const Variant &value)
{
    if (holdsValue(atr->m_dataType) && ownsSlotOf(atr))
        VarToArrayItem(value, atr->m_dataType, atr->m_prec != 0, atr->m_slotIndex, m_values);
}

bool CObj::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    // Cleared first, so a false answer leaves an empty value and not one from an earlier call.
    value = Variant();
    if (!atr)
        return false;
    switch (atr->m_id) {
    case AtrId::Status:
        value = Variant::fromLong(int32_t(m_status));
        return true;
    case AtrId::OwnSettings:
        value = Variant::fromLong(int32_t(m_flags));
        return true;
    case AtrId::Created:
        value = dateToVar(date(Created));
        return true;
    case AtrId::Updated:
        value = dateToVar(date(Updated));
        return true;
    case AtrId::ObjType:
        // References travel as ids.
        value = Variant::fromLong(typeId());
        return true;
    default:
        return getSlotValue(atr, value);
    }
}

QString CObj::GetAtrValueText(int32_t atrId) const
{
    Variant value;
    // The result is not checked: for an attribute that cannot be read, the text is that of an
    // empty variant.
    GetAtrValue(ObjAtr(this, atrId), value);
    return VarToString(value);
}

int CObj::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    return setAtrValueBase(mode, doc, atr, value);
}

int CObj::setAtrValueBase(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (!atr)
        return 0;
    if (!canStore(atr))
        return 0; // nowhere to keep it
    Variant current;
    // Fetched before the store step, since the undo record needs the value that step replaces.
    GetAtrValue(atr, current);
    return SetWithUndo(mode, doc, atr, current, value, [&] { storeBaseValue(atr, value); });
}

int CObj::SetWithUndo(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &oldValue,
                      const Variant &newValue, const std::function<void()> &store,
                      const std::function<void()> &recorded)
{
    return ::SetWithUndo(doc, this, mode, atr, oldValue, newValue, store, recorded);
}

void CObj::storeBaseValue(const CAtrType *atr, const Variant &value)
{
    // Expects an attribute that canStore has accepted, so whatever is not built in goes to a slot.
    switch (atr->m_id) {
    case AtrId::Status: {
        int32_t v = 0;
        VarToLong(value, v);
        m_status = uint32_t(v);
        break;
    }
    case AtrId::OwnSettings: {
        int32_t v = 0;
        VarToLong(value, v);
        m_flags = uint32_t(v);
        break;
    }
    case AtrId::Created:
        setDate(Created, varToDate(value));
        break;
    case AtrId::Updated:
        setDate(Updated, varToDate(value));
        break;
    case AtrId::ObjType: {
        int32_t id = 0;
        VarToLong(value, id);
        m_type = id ? FindObjTypeById(id) : nullptr;
        // A type with another slot layout keeps what fits.
        if (m_values.size() != slotCount(m_type))
            m_values.resize(slotCount(m_type));
        break;
    }
    default:
        setSlotValue(atr, value);
        break;
    }
}

void CObj::StampModified(CProjDoc *doc, const OleDate *date, int mode)
{
    // Undo and the journal's replay set recorded values, dates among them:
    // a change they make is no new change to stamp.
    if (!doc || !doc->StampsDates() || doc->IsUndoing())
        return;
    const CAtrType *atr = ObjAtr(this, AtrId::Updated);
    if (!atr)
        return;
    // The caller's date wins over the transaction time. The stamp is set through SetAtrValue with
    // the caller's mode, so it follows the same undo rules as any other change.
    const OleDate when = date ? *date : doc->GetTrxTime();
    SetAtrValue(mode, doc, atr, Variant::fromDate(when));
}

// --- lifecycle ---------------------------------------------------------------------

QString CObj::GetDisplayName(int) const
{
    return QString();
}

// Fills an existing target and returns it, or null without one. The status starts at 0 and the
// dates are not copied. Derived classes call this first and then add their own fields.
CObj *CObj::CopyTo(CProjDoc *doc, CObj *target)
{
    if (!target)
        return nullptr;
    target->m_status = 0;
    target->m_flags = m_flags;
    target->m_type = m_type;
    // A target that already has an id keeps it: one with id 7 stays 7, and only id 0 draws a new
    // one from the document.
    if (target->m_id == 0 && doc)
        target->m_id = doc->NewObjId();
    if (!m_type)
        return target;
    // The target's array only grows here, so a larger one keeps its extra slots.
    if (target->m_values.size() < slotCount(m_type))
        target->m_values.resize(slotCount(m_type));
    for (const CAtrType *atr : m_type->m_atrTypes) {
        if (!isSlotAtr(atr))
            continue;
        const int slot = atr->m_slotIndex;
        // Copies by the kind of value the source slot holds, without conversion. An empty source
        // slot clears the target's, so no old value shows through.
        switch (m_values.kindAt(slot)) {
        case ValueArray::SlotKind::Text:
            target->m_values.setText(slot, m_values.textAt(slot));
            break;
        case ValueArray::SlotKind::Long:
            target->m_values.setLong(slot, m_values.longAt(slot));
            break;
        case ValueArray::SlotKind::Float:
            target->m_values.setFloat(slot, m_values.floatAt(slot));
            break;
        case ValueArray::SlotKind::Empty:
            target->m_values.clearAt(slot);
            break;
        }
    }
    return target;
}

// May destroy the object, so it must have been created with new, and callers must not use the
// pointer afterwards unless the mode is DeleteUndo.
void CObj::Delete(int mode, CProjDoc *doc, bool)
{
    if (!doc) {
        // Without a document there is no undo record to take the object, so in DeleteUndo mode it
        // stays alive in the caller's hands.
        if (mode != DeleteUndo)
            delete this;
        return;
    }
    doc->RemoveObj(this); // ownership passes to this call
    if (mode == DeleteUndo) {
        // The undo record keeps the object from here on.
        doc->AddUndoRec(this, 3, nullptr, Variant(), Variant());
        return;
    }
    // Applies only to dictionary objects in clean-up mode while defersDeletions() is false. The
    // queue then holds the object; in all remaining cases it is destroyed below.
    if (mode == DeleteCleanUp && !doc->defersDeletions() && isKindOf(CDictObj::staticClass())) {
        doc->QueuePendingDeletion(this);
        return;
    }
    delete this;
}

void CObj::AddToDoc(CProjDoc *doc)
{
    if (!doc)
        return;
    // The object joins the document before the views are told, so a view reacting to the hint can
    // already find it there.
    doc->AddObj(this);
    doc->UpdateAllViews(nullptr, HintObjectAdded, this);
}

void CObj::ResetValues()
{
    // An id of 0 also means that a later CopyTo into this object assigns a new one.
    m_id = 0;
    m_type = nullptr;
    m_values = ValueArray();
    m_status = 0;
    m_flags = 0;
}

const CAtrType *ObjAtr(const CObj *obj, int32_t atrId)
{
    const CObjType *type = obj ? obj->m_type : nullptr;
    // The type's own attribute goes before a global one with the same id. Without a type this
    // lookup already covers the global list, so it is not repeated below.
    if (const CAtrType *atr = FindAtrTypeById(atrId, type))
        return atr;
    // Built-in attributes may stand only in the global list.
    return type ? FindAtrTypeById(atrId, nullptr) : nullptr;
}
