#pragma once

#include "CDictType.h"

#include <array>

class CDictObjType;

// A relation type: from its DORef object type to its DOIsRef object type,
// optionally through a DOSub (intermediate) object type.
class CDictRelType : public CDictType
{
    KALV_DECLARE_CLASS(CDictRelType)

public:
    void Serialize(Archive &ar) override;
    bool ResolveRefs(QString *errorMessage = nullptr) override;
    QString GetTypeName(int form) const override;
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;
    bool CanStore(QString *errorMessage) const override;

    // Clears the role words, the three ends and the further word; answers 0.
    virtual uint32_t ClearRoleFields();

    QString m_relName;                // S50_1: the text between the two type names
    QString m_name2;                  // S50_2
    std::array<int32_t, 4> m_roles{}; // N1 to N4, carried
    CDictObjType *m_ref = nullptr;    // ID_1, DORef
    CDictObjType *m_isRef = nullptr;  // ID_2, DOIsRef
    CDictObjType *m_sub = nullptr;    // ID_3, DOSub; may be none
    int32_t m_word4 = 0;              // not stored

private:
    std::array<int32_t, 3> m_endIds{}; // as read
};
