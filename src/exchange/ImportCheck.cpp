/*
 * Decides whether an imported object may be kept. The index walks the project once per type and
 * afterwards grows only by add(); the check looks the new object up in it, then lets each slot
 * attribute validate its value. Findings go through the pending message to the caller's log.
 */
#include "ImportCheck.h"

#include <CAtrType.h>
#include <CDictObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <NumberedMessages.h>

#include <Variant.h>

#include <cmath>
#include <limits>

namespace {
constexpr uint8_t ErrorType = 3;

// Shows nothing: the message is made pending and logged; true for an error.
bool report(const ExchangeLog &log, uint32_t number, const QString &p1 = QString(),
            const QString &p2 = QString())
{
    ResetMsg();
    // A null text becomes an empty Variant, while an empty but non-null text is still passed as a
    // string.
    ShowNumberedMessage(number, p1.isNull() ? Variant() : Variant::fromString(p1),
                        p2.isNull() ? Variant() : Variant::fromString(p2), Variant(), 0, false,
                        true);
    log(PendingMsgLine());
    return PendingMsgType() == ErrorType;
}
} // namespace

void ImportKeyIndex::prepare(const CObjType *type)
{
    if (!type || m_types.contains(type))
        return;
    // Creates the entry even when the project has no object of the type, which marks the type as
    // indexed and lets add() fill it.
    Keys &keys = m_types[type];
    for (const auto &obj : m_doc->GetObjList()) {
        if (obj->type() != type || !obj->isKindOf(CDictObj::staticClass()))
            continue;
        const auto *dict = static_cast<const CDictObj *>(obj.get());
        keys.numbers.insert(dict->m_number);
        keys.keys.insert(dict->key());
    }
}

bool ImportKeyIndex::hasNumber(const CObjType *type, int32_t number) const
{
    const auto it = m_types.find(type);
    return it != m_types.end() && it->numbers.contains(number);
}

bool ImportKeyIndex::hasKey(const CObjType *type, const QString &key) const
{
    const auto it = m_types.find(type);
    return it != m_types.end() && it->keys.contains(key);
}

void ImportKeyIndex::add(const CDictObj *obj)
{
    const auto it = m_types.find(obj->type());
    // A type not yet prepared gets no entry here: with one, prepare() would skip its walk and miss
    // the objects already in the project.
    if (it == m_types.end())
        return;
    it->numbers.insert(obj->m_number);
    it->keys.insert(obj->key());
}

int ImportCheck(CProjDoc *doc, CObj *obj, const ExchangeLog &log, ImportKeyIndex &index)
{
    auto *dictObj = dynamic_cast<CDictObj *>(obj);
    const CObjType *type = obj ? obj->type() : nullptr;
    if (!doc || !dictObj || !type)
        return 0;
    int errors = 0;
    const bool byNumber = type->testFlag(CObjType::FlagKeyNumber);
    const bool byKey = type->testFlag(CObjType::FlagKeyText);
    // Adds 1 for an error and 0 for a milder message. Number 0 means no number: it gives message
    // 35 here and is kept from the duplicate test below.
    if (byNumber && dictObj->m_number == 0)
        errors += report(log, 35, dictObj->m_name, type->m_name);
    if (byKey && dictObj->key().isEmpty())
        errors += report(log, 36, dictObj->m_name, type->m_name);
    if (byNumber && dictObj->m_number != 0 && index.hasNumber(type, dictObj->m_number))
        errors += report(log, 30, QString::number(dictObj->m_number), type->m_name);
    if (byKey && !dictObj->key().isEmpty() && index.hasKey(type, dictObj->key()))
        errors += report(log, 31, dictObj->key(), type->m_name);

    for (const CAtrType *atr : type->m_atrTypes) {
        if (!atr || atr->m_metaType != CAtrType::MetaSlot)
            continue;
        Variant value;
        obj->GetAtrValue(atr, value);
        // The result doubles as the message number, with 0 for a valid value.
        if (const int number = atr->ValidateValue(value, true))
            errors += report(log, uint32_t(number));
    }
    return errors;
}

bool FitsWholeNumber(double number)
{
    // 2147483647.0 passes; 2147483648.0 and 2.5 fail. NaN fails the first comparison, and infinity
    // equals its own trunc but fails the range.
    return number == std::trunc(number) && number >= std::numeric_limits<int32_t>::min()
           && number <= std::numeric_limits<int32_t>::max();
}

QString WholeNumberMisfitText()
{
    return QStringLiteral("does not fit the attribute (a whole number from %1 to %2)!")
        .arg(std::numeric_limits<int32_t>::min())
        .arg(std::numeric_limits<int32_t>::max());
}
