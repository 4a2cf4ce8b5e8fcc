/*
 * Makes an id in two steps: plainId derives it from the object alone, then idOf makes it unique
 * within its kind and remembers it. The two tables of a kind are filled together, so a later call
 * for the same object finds the same id.
 */
#include "XpdlIds.h"

#include <CDictObj.h>
#include <CObjType.h>

namespace {
bool numbered(const CObjType *type)
{
    return type && type->TestFlag20OrNot40();
}

// What an NMTOKEN may hold: letters, digits and ".-_:" (with the combining
// marks and extenders that XML allows as well).
bool isNameChar(QChar c)
{
    if (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-')
        || c == QLatin1Char('_') || c == QLatin1Char(':'))
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || c == QChar(0xB7);
}

// Replaces character for character, so the length stays: "Big order" becomes "Big_order".
// Different texts can end up equal here; idOf tells them apart.
QString nameToken(const QString &text)
{
    QString token;
    token.reserve(text.size());
    for (QChar c : text) {
        // A character beyond the basic plane becomes "_" for each of its halves.
        const bool half = c.isHighSurrogate() || c.isLowSurrogate();
        token.append(!half && isNameChar(c) ? c : QLatin1Char('_'));
    }
    return token;
}
} // namespace

XpdlIds::XpdlIds(const CObjType *application, const CObjType *participant, const CObjType *process,
                 const CObjType *transition)
{
    m_numbered[Application] = numbered(application);
    m_numbered[Participant] = numbered(participant);
    m_numbered[Process] = numbered(process);
    m_numbered[Transition] = numbered(transition);
}

// Activities may be of several types, so their own type is asked here; the other kinds use the
// answers stored by the constructor. With number 7 and short code "AC" an activity gets "AC7",
// while a numbered participant gets "7".
QString XpdlIds::plainId(const CDictObj *obj, Kind kind) const
{
    const CObjType *type = obj->type();
    const QString code = type ? type->m_codeShort : QString();
    const bool withCode = kind == Activity || kind == Transition;
    const bool byNumber = kind == Activity ? numbered(type) : m_numbered[kind];
    if (byNumber)
        return nameToken(withCode ? code + QString::number(obj->m_number)
                                  : QString::number(obj->m_number));
    QString id = nameToken(obj->key());
    if (id.isEmpty())
        id = nameToken(code.isEmpty() ? QStringLiteral("ID") : code) + QLatin1Char('_')
             + QString::number(obj->m_id);
    return id;
}

QString XpdlIds::idOf(const CDictObj *obj, Kind kind)
{
    auto &given = m_given[size_t(kind)];
    auto found = given.constFind(obj);
    if (found != given.constEnd())
        return found.value();
    auto &owners = m_owners[size_t(kind)];
    const QString plain = plainId(obj, kind);
    QString id = plain;
    // The second object with plain id "Order" gets "Order_2", the third "Order_3"; a suffixed id
    // that is already taken is passed over too.
    for (int n = 2; owners.contains(id); ++n)
        id = plain + QLatin1Char('_') + QString::number(n);
    owners.insert(id, obj);
    given.insert(obj, id);
    return id;
}
