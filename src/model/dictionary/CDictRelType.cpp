/*
 * Connects object types by up to three ends and keeps the lists of those object types in step.
 * Serialize handles ids, and ResolveRefs turns them into pointers and registers the relation at
 * each end it finds. CanStore requires the first two ends, while the third may be absent.
 * CheckConsistency tests the registration from the relation's side.
 */
#include "CDictRelType.h"

#include "CDictObjType.h"
#include "DictVersions.h"
#include "ModelState.h"

#include "Archive.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL(CDictRelType, CDictType, 0)

void CDictRelType::Serialize(Archive &ar)
{
    CDictType::Serialize(ar);
    if (ar.isStoring()) {
        ar << storedRef(m_ref, m_endIds[0]) << storedRef(m_isRef, m_endIds[1])
           << storedRef(m_sub, m_endIds[2]);
        ar << m_relName << m_name2;
        for (const int32_t role : m_roles)
            ar << role;
        return;
    }
    const uint32_t version = ModelState::dictFileVersion();
    for (int32_t &id : m_endIds)
        ar >> id;
    ar >> m_relName >> m_name2;
    for (int32_t &role : m_roles)
        ar >> role;
    // Pointers from before the load no longer match the ids just read, so they are dropped until
    // ResolveRefs sets them again.
    m_ref = m_isRef = m_sub = nullptr;
    if (version < DictVersions::NoSymbolStrings)
        DictVersions::skipStrings(ar, 6);
    // The older layout ends with two words: the first is dropped, and the second sets
    // FlagOldRelation when it is not zero.
    if (version < DictVersions::Flags) {
        ar.read<uint32_t>();
        if (ar.read<uint32_t>() != 0)
            m_bin |= FlagOldRelation;
    }
}

bool CDictRelType::ResolveRefs(QString *errorMessage)
{
    const bool pending = m_refsPending;
    if (!CDictType::ResolveRefs(errorMessage))
        return false;
    // A second pass would push this relation into the lists again, and FindRelType and the check
    // rely on those lists.
    if (!pending)
        return true;
    // The order matches m_endIds, and the index also chooses the list below: 0 for DORef, 1 for
    // DOIsRef, 2 for DOSub.
    CDictObjType **ends[3] = {&m_ref, &m_isRef, &m_sub};
    for (int i = 0; i < 3; ++i) {
        CObjType *type = nullptr;
        // A failure leaves the ends handled before it set and registered, as nothing is rolled
        // back.
        if (!resolveTypeRef(m_endIds[size_t(i)], &type, errorMessage))
            return false;
        CDictObjType *end = dynamic_cast<CDictObjType *>(type);
        *ends[i] = end;
        if (!end)
            continue;
        auto &list = i == 0   ? end->m_refRelTypes
                     : i == 1 ? end->m_isRefRelTypes
                              : end->m_subRelTypes;
        list.push_back(this);
    }
    return true;
}

bool CDictRelType::CanStore(QString *errorMessage) const
{
    if (m_ref && m_isRef)
        return true;
    // Names one missing end only; when both are missing it is the DORef end.
    if (errorMessage) {
        *errorMessage =
            QStringLiteral("The relation type \"%1\" (id %2) lacks %3.")
                .arg(m_name)
                .arg(m_id)
                .arg(m_ref ? QStringLiteral("its DOIsRef end") : QStringLiteral("its DORef end"));
    }
    return false;
}

QString CDictRelType::GetTypeName(int form) const
{
    // Form 1 builds a phrase: ends named Person and Car with the text owns give "Person owns Car".
    // A missing end gives an empty name, but both spaces stay.
    if (form != 1)
        return m_code;
    const QString from = m_ref ? m_ref->m_name : QString();
    const QString to = m_isRef ? m_isRef->m_name : QString();
    return from + QLatin1Char(' ') + m_relName + QLatin1Char(' ') + to;
}

uint32_t CDictRelType::ClearRoleFields()
{
    m_roles.fill(0);
    // Only this side is cleared; the lists of the former ends are not touched here.
    m_ref = m_isRef = m_sub = nullptr;
    m_endIds.fill(0);
    m_word4 = 0;
    return 0;
}

CheckTally CDictRelType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDictType::CheckConsistency(addLine);
    const auto say = [&addLine](const QString &line) {
        if (addLine)
            addLine(line);
    };
    say(QStringLiteral("Checking DcRT %1-%2, id=%3").arg(m_relName, m_name2).arg(m_id));
    const auto holds = [this](const std::vector<CDictRelType *> &list) {
        return std::find(list.begin(), list.end(), this) != list.end();
    };
    // Each end that is set must list this relation in return. An end that is null is not counted
    // as an error, so one relation adds three errors at most.
    if (m_ref && !holds(m_ref->m_refRelTypes)) {
        say(QStringLiteral("Fout in DORef"));
        ++counts.modelErrors;
    }
    if (m_isRef && !holds(m_isRef->m_isRefRelTypes)) {
        say(QStringLiteral("Fout in DOIsRef"));
        ++counts.modelErrors;
    }
    if (m_sub && !holds(m_sub->m_subRelTypes)) {
        say(QStringLiteral("Fout in DOSub"));
        ++counts.modelErrors;
    }
    return counts;
}
