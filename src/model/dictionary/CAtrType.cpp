/*
 * Stores, loads, copies, compares and checks an attribute type with its list of values. m_values
 * is the ordered list that searches and comparisons walk, while m_ownValues holds just the values
 * this object must delete. A value may stand in the lists of several attribute types, but only one
 * may own it. Loading picks the record layout by the dictionary file's version. After an older
 * file, FixUpAtrTypesAfterLoad must run once the object types are there, because m_idDom then
 * holds a position in their list.
 */
#include "CAtrType.h"
#include "DictVersions.h"

#include "CAtrTypeVal.h"
#include "CObjType.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "VarConv.h"
#include "TextUtil.h"
#include "NumberedMessages.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "Variant.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL(CAtrType, SerialObject, 0)

// Dictionary files older than this have the first record layout, where an
// attribute type was stored with its object type.

CAtrType::CAtrType() = default;

// Defined here, where CAtrTypeVal is a complete type, as unique_ptr needs that to delete the owned
// values.
CAtrType::~CAtrType() = default;

// Both writing and reading ask this to know whether a value count follows the fields. A change to
// the kinds it names changes the file format.
bool CAtrType::persistsValueList(int32_t lovType)
{
    return lovType != LovNone && lovType != LovCustom && lovType != LovDialog;
}

// --- archive record -------------------------------------------------------------

void CAtrType::Serialize(Archive &ar)
{
    // The order of the fields is the format: readCurrent must take them in exactly this order.
    if (ar.isStoring()) {
        ar << m_code << m_codeTrg;
        ar << m_id << m_idDom << m_seqNr << m_dataType << m_length << m_prec << m_bin;
        ar << m_colHead << m_rowHead << m_prompt;
        ar << m_metaType << m_slotIndex << m_lovType;
        if (persistsValueList(m_lovType)) {
            ar << uint32_t(m_values.size());
            for (const CAtrTypeVal *value : m_values)
                ar.writeObject(value);
        }
        return;
    }

    // Without this, loading into an object already in use would append to its old values.
    clearValues();
    if (ModelState::dictFileVersion() < DictVersions::Flags)
        readOld(ar);
    else
        readCurrent(ar);
    ModelState::raiseHighestAtrId(m_id);
}

void CAtrType::readCurrent(Archive &ar)
{
    ar >> m_code >> m_codeTrg;
    ar >> m_id >> m_idDom >> m_seqNr >> m_dataType >> m_length >> m_prec >> m_bin;
    ar >> m_colHead >> m_rowHead >> m_prompt;
    ar >> m_metaType >> m_slotIndex >> m_lovType;
    readValueList(ar);
}

void CAtrType::readOld(Archive &ar)
{
    // This layout keeps each flag as a number of its own, scattered over the record. The index in
    // f is the flag's bit number in m_bin.
    uint32_t f[8] = {};
    // The dropped values are read only to move the archive on; leaving one of these reads out
    // would shift every field after it.
    uint32_t dropped = 0;
    QString droppedText;
    QString propertyMarker;

    ar >> m_code >> m_id >> m_seqNr >> m_dataType >> m_length >> m_prec;
    ar >> f[0] >> f[1];
    ar >> m_colHead >> m_rowHead >> m_prompt;
    ar >> dropped;
    ar >> droppedText >> droppedText;
    ar >> dropped >> dropped >> dropped;
    ar >> propertyMarker >> droppedText;
    ar >> f[2] >> f[3] >> f[4] >> f[5];
    ar >> m_idDom >> m_metaType >> m_slotIndex;
    ar >> f[6] >> f[7];
    ar >> m_lovType;
    readValueList(ar);

    m_codeTrg.clear();
    // A plain assignment, so bits from earlier use are gone before the flags are added. Every
    // attribute type of this layout gets FlagShowInLists.
    m_bin = FlagShowInLists;
    if (propertyMarker == QLatin1String("T"))
        m_bin |= FlagTypeProperty;
    // Any nonzero number sets its bit: with only f[0] and f[3] set, 1 + 8 = 9 is added to m_bin.
    for (int i = 0; i < 8; ++i) {
        if (f[i])
            m_bin |= 1u << i;
    }
}

void CAtrType::readValueList(Archive &ar)
{
    if (!persistsValueList(m_lovType))
        return;
    // Set even when the count turns out to be 0, since an empty list and no list are different
    // things to IsEqual.
    m_hasValueList = true;
    uint32_t count = 0;
    ar >> count;
    // Each value takes at least a two-byte reference.
    const qint64 left = ar.remaining();
    // Stops a damaged count before the loop: 1000 values with 1500 bytes left would need at least
    // 2000, so it throws. The product is taken in 64 bits because twice a 32-bit count can
    // overflow. A negative remainder skips the test.
    if (left >= 0 && qint64(count) * 2 > left)
        throw ArchiveException(ArchiveException::EndOfFile, ar.fileName());
    for (uint32_t i = 0; i < count; ++i) {
        bool isNew = false;
        CAtrTypeVal *value = ar.readObjectAs<CAtrTypeVal>(&isNew);
        if (!value)
            continue; // a null reference holds no value
        // A value reported as new is owned by this attribute type. One that is not new is only
        // listed, as a second owner would delete it twice.
        if (isNew)
            appendOwnedValue(std::unique_ptr<CAtrTypeVal>(value));
        else
            appendValue(value);
    }
}

// --- value list -----------------------------------------------------------------

void CAtrType::appendValue(CAtrTypeVal *value)
{
    m_hasValueList = true;
    // Only listed, not owned: the value must live as long as it stands in the list.
    m_values.push_back(value);
}

void CAtrType::appendOwnedValue(std::unique_ptr<CAtrTypeVal> value)
{
    m_hasValueList = true;
    // The pointer is listed before the move, which leaves value null.
    m_values.push_back(value.get());
    m_ownValues.push_back(std::move(value));
}

bool CAtrType::ownsValue(const CAtrTypeVal *value) const
{
    return std::any_of(m_ownValues.begin(), m_ownValues.end(),
                       [value](const auto &own) { return own.get() == value; });
}

// Gives up ownership but leaves the pointer in m_values; the caller sees to that entry. Null when
// the value is not owned here.
std::unique_ptr<CAtrTypeVal> CAtrType::releaseValue(const CAtrTypeVal *value)
{
    auto it = std::find_if(m_ownValues.begin(), m_ownValues.end(),
                           [value](const auto &own) { return own.get() == value; });
    if (it == m_ownValues.end())
        return nullptr;
    // Moved out before the erase, which would otherwise delete the value.
    std::unique_ptr<CAtrTypeVal> released = std::move(*it);
    m_ownValues.erase(it);
    return released;
}

void CAtrType::removeValue(const CAtrTypeVal *value)
{
    // The list lets go of the value before it is deleted. m_hasValueList stays true even when the
    // last value goes.
    m_values.erase(std::remove(m_values.begin(), m_values.end(), value), m_values.end());
    releaseValue(value); // deletes it when it was ours
}

void CAtrType::clearValues()
{
    m_values.clear();
    m_ownValues.clear();
    m_hasValueList = false;
}

// Empties this list. With onlyUnshared, values that another attribute type lists stay alive;
// without it they also vanish from the other lists.
void CAtrType::DeleteValues(bool onlyUnshared)
{
    TypeDictionary &dict = TypeDictionary::current();
    const std::vector<CAtrTypeVal *> values = m_values;
    for (CAtrTypeVal *value : values) {
        // Another attribute type that holds the value, if any.
        CAtrType *holder = nullptr;
        for (const auto &atr : dict.AtrTypeList) {
            if (atr.get() != this
                && std::find(atr->m_values.begin(), atr->m_values.end(), value)
                       != atr->m_values.end()) {
                holder = atr.get();
                break;
            }
        }
        if (onlyUnshared && holder) {
            // Kept for the other holder; it takes the value over when we own it.
            if (std::unique_ptr<CAtrTypeVal> own = releaseValue(value)) {
                // The holder already lists the value, so only the ownership moves. If it was not
                // owned here, there is nothing to hand over.
                holder->m_ownValues.push_back(std::move(own));
            }
            continue;
        }
        // Deleted: no list of the dictionary may keep a pointer to it.
        for (const auto &atr : dict.AtrTypeList) {
            // The list of this object is left alone here, as clearValues empties it at the end.
            if (atr.get() != this) {
                auto &other = atr->m_values;
                other.erase(std::remove(other.begin(), other.end(), value), other.end());
            }
        }
        auto &global = dict.AtrTypeValList;
        auto it = std::find_if(global.begin(), global.end(),
                               [value](const auto &v) { return v.get() == value; });
        if (it != global.end())
            global.erase(it);
    }
    // Must follow the loop: values handed to another holder have left m_ownValues by now and
    // survive.
    clearValues(); // deletes the values owned here
}

CAtrTypeVal *CAtrType::FindValByNum(int32_t number) const
{
    for (CAtrTypeVal *value : m_values) {
        if (value->m_numValInt == number)
            return value;
    }
    return nullptr;
}

CAtrTypeVal *CAtrType::FindValByText(const QString &text) const
{
    for (CAtrTypeVal *value : m_values) {
        if (value->valueText() == text)
            return value;
    }
    return nullptr;
}

CAtrTypeVal *CAtrType::FindValByDescText(const QString &text) const
{
    for (CAtrTypeVal *value : m_values) {
        if (value->descText() == text)
            return value;
    }
    return nullptr;
}

// The text follows the list kind, but the data is the value's number for every kind. Kinds other
// than these three give no items.
QList<CAtrType::ComboItem> CAtrType::valueComboItems(int32_t currentNumber, int *selected) const
{
    QList<ComboItem> items;
    for (const CAtrTypeVal *value : m_values) {
        QString text;
        switch (m_lovType) {
        case LovNumbers:
            text = QString::number(value->m_numValInt);
            break;
        case LovValueTexts:
            text = value->valueText();
            break;
        case LovDescriptions:
            text = value->descText();
            break;
        default:
            continue; // the other kinds fill nothing
        }
        items.append({text, value->m_numValInt});
    }
    // Falls back to the first item when the number is not listed, and to -1 when there are no
    // items. With 10, 20 and 30, number 20 selects index 1 and number 99 index 0.
    if (selected) {
        *selected = items.isEmpty() ? -1 : 0;
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].data == currentNumber) {
                *selected = i;
                break;
            }
        }
    }
    return items;
}

// --- copy, compare, check ---------------------------------------------------------

CAtrType *CAtrType::CopyTo(CAtrType *target) const
{
    // An object made here belongs to the caller.
    if (!target)
        target = new CAtrType;
    // Copying onto itself must stop here, or the clearing below would drop the very values to be
    // copied.
    if (target == this)
        return target;
    target->m_id = m_id;
    target->m_idDom = m_idDom;
    target->m_code = m_code;
    target->m_codeTrg = m_codeTrg;
    target->m_seqNr = m_seqNr;
    target->m_dataType = m_dataType;
    target->m_length = m_length;
    target->m_prec = m_prec;
    target->m_bin = m_bin;
    target->m_colHead = m_colHead;
    target->m_rowHead = m_rowHead;
    target->m_prompt = m_prompt;
    target->m_lovType = m_lovType;
    target->m_metaType = m_metaType;
    target->m_slotIndex = m_slotIndex;
    if (target->m_hasValueList)
        target->DeleteValues(true);
    if (m_hasValueList) {
        target->createValueList();
        // Every value is copied and owned by the target, so the two lists have no value in common.
        for (const CAtrTypeVal *value : m_values)
            target->appendOwnedValue(std::unique_ptr<CAtrTypeVal>(value->CopyTo(nullptr)));
    }
    return target;
}

bool CAtrType::IsEqual(const CAtrType &other) const
{
    const bool fields = m_id == other.m_id && m_idDom == other.m_idDom && m_code == other.m_code
                        && m_codeTrg == other.m_codeTrg && m_seqNr == other.m_seqNr
                        && m_dataType == other.m_dataType && m_length == other.m_length
                        && m_prec == other.m_prec && m_bin == other.m_bin
                        && m_colHead == other.m_colHead && m_rowHead == other.m_rowHead
                        && m_prompt == other.m_prompt && m_lovType == other.m_lovType
                        && m_metaType == other.m_metaType && m_slotIndex == other.m_slotIndex;
    if (!fields || m_hasValueList != other.m_hasValueList)
        return false;
    if (m_values.size() != other.m_values.size())
        return false;
    // Compared position by position: the same values in another order are not equal.
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i]->sameFields(*other.m_values[i]))
            return false;
    }
    return true;
}

// Returns a message number, or 0 when the value passes. An empty string is not missing here; only
// VT_EMPTY and VT_NULL are.
int CAtrType::ValidateValue(const Variant &value, bool checkMandatory) const
{
    if (checkMandatory && isMandatory() && (value.type() == VT_EMPTY || value.type() == VT_NULL))
        return 40;
    // With m_length 5, "abcde" passes and "abcdef" gives 87.
    if (m_dataType == DtString && VarToString(value, false).size() > m_length)
        return 87;
    return 0;
}

bool CAtrType::CheckInput(const QString &text, bool checkRequired, QString &error) const
{
    // Here the typed text itself must not be empty; one of spaces alone counts as filled in.
    if (checkRequired && isMandatory() && text.isEmpty()) {
        error = QStringLiteral("Veld moet ingevuld worden!");
        return false;
    }
    if (m_dataType == DtCurrency && !CheckAmountDecimals(&error, text))
        return false;
    return true;
}

// --- after loading ----------------------------------------------------------------

bool CAtrType::ResolveRefs(QString *errorMessage)
{
    if (ModelState::dictFileVersion() >= DictVersions::Flags)
        return true;
    auto &types = TypeDictionary::current().ObjTypeList;
    // The sign is tested first, as a negative position cast to size_t would become a huge one.
    // With 3 types, positions 0 to 2 are valid.
    if (m_idDom < 0 || size_t(m_idDom) >= types.size()) {
        if (errorMessage) {
            *errorMessage = QStringLiteral("Attribute type %1 names type position %2, "
                                           "but the dictionary has %3 types")
                                .arg(m_id)
                                .arg(m_idDom)
                                .arg(types.size());
        }
        return false;
    }
    types[size_t(m_idDom)]->appendAtrType(this);
    // The position is used up. ResolveRefs must run once per load: a second run would take this 0
    // for the first type's position.
    m_idDom = 0;
    return true;
}

// --- free functions ---------------------------------------------------------------

int AtrCodeFault(const QString &code, QString *argument)
{
    for (const QChar c : code) {
        // Stops at the first character outside A to Z and underscore, digits included: "Size2"
        // gives 119 with "i" as the argument. An empty code passes.
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_'))) {
            if (argument)
                *argument = QString(c);
            return 119;
        }
    }
    if (code == QLatin1String("HREF")) {
        if (argument)
            *argument = code;
        return 120;
    }
    return 0;
}

bool CheckAtrCode(const QString &code)
{
    QString argument;
    const int fault = AtrCodeFault(code, &argument);
    if (fault == 0)
        return true;
    ShowMsg1(uint32_t(fault), Variant::fromString(argument));
    return false;
}

bool IsAtrTypeValShared(const CAtrType *atr, const CAtrTypeVal *value)
{
    for (const auto &other : TypeDictionary::current().AtrTypeList) {
        // The attribute type asked about does not count as another holder. With a null atr, any
        // holder makes the value shared.
        if (other.get() == atr)
            continue;
        const auto &values = other->values();
        if (std::find(values.begin(), values.end(), value) != values.end())
            return true;
    }
    return false;
}

QString GetAtrTypeValText(const CAtrType *atr, const CAtrTypeVal *value)
{
    if (!atr || !value)
        return QString();
    if (atr->m_lovType == CAtrType::LovValueTexts)
        return value->valueText();
    if (atr->m_lovType == CAtrType::LovDescriptions)
        return value->descText();
    // Values of the other list kinds, LovNumbers among them, have no text here.
    return QString();
}

bool FixUpAtrTypesAfterLoad(int /*fromDatabase*/, QString *errorMessage)
{
    bool ok = true;
    for (const auto &atr : TypeDictionary::current().AtrTypeList) {
        // Goes on after a failure so that the remaining attribute types still reach their object
        // types. The message left is that of the last failure.
        if (!atr->ResolveRefs(errorMessage))
            ok = false;
    }
    return ok;
}

void DeleteAtrTypeValList()
{
    // The m_values lists of the attribute types are not touched, so they must not be walked for
    // these values afterwards.
    TypeDictionary::current().AtrTypeValList.clear();
}

void DeleteAtrTypeList()
{
    // Each attribute type goes with the values it owns; the m_atrTypes lists of the object types
    // are not updated.
    TypeDictionary::current().AtrTypeList.clear();
}
