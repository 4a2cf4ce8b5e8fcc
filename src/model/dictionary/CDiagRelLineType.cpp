/*
 * Stores and resolves the three rectangle types a line type refers to, one for each role. Reading
 * leaves ids in m_rectTypeIds, and ResolveRefs later fills m_rectTypes and enters this line type
 * in the matching list of each rectangle type found.
 */
#include "CDiagRelLineType.h"

#include "CDiagRelRectType.h"
#include "DictVersions.h"
#include "ModelState.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDiagRelLineType, CDiagRelType, 0)

void CDiagRelLineType::Serialize(Archive &ar)
{
    CDiagRelType::Serialize(ar);
    if (ar.isStoring()) {
        for (size_t i = 0; i < m_rectTypes.size(); ++i)
            ar << storedRef(m_rectTypes[i], m_rectTypeIds[i]);
        ar << m_n2 << m_n3;
        return;
    }
    const uint32_t version = ModelState::dictFileVersion();
    for (int32_t &id : m_rectTypeIds)
        ar >> id;
    m_rectTypes.fill(nullptr);
    // The dropped word lies between the role ids and the two numbers, so this step has to stay in
    // this place.
    if (version < DictVersions::DrawTechs)
        DictVersions::skipDwords(ar, 1);
    if (version >= DictVersions::Flags)
        ar >> m_n2 >> m_n3;
}

bool CDiagRelLineType::ResolveRefs(QString *errorMessage)
{
    const bool pending = m_refsPending;
    if (!CDiagRelType::ResolveRefs(errorMessage))
        return false;
    // Stops here when nothing was pending, since another pass would append this line type to the
    // lists again.
    if (!pending)
        return true;
    for (size_t role = 0; role < m_rectTypes.size(); ++role) {
        CObjType *type = nullptr;
        if (!resolveTypeRef(m_rectTypeIds[role], &type, errorMessage))
            return false;
        // A type of another class becomes null here without an error, and that role stays empty.
        m_rectTypes[role] = dynamic_cast<CDiagRelRectType *>(type);
        // The role index is the same on both sides: m_rectTypes[1] enters this line in
        // m_lineTypes[1] of its target.
        if (m_rectTypes[role])
            m_rectTypes[role]->m_lineTypes[role].push_back(this);
    }
    return true;
}

CheckTally CDiagRelLineType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDiagRelType::CheckConsistency(addLine);
    writeCheckLine(addLine, "CDiagRelLineType");
    return counts;
}
