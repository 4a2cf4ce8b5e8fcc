#pragma once

#include "CDictObjAtObj.h"

#include <QHash>

// The process attributes of a flow (object type 34).
class CDictObjAtFla : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtFla)

public:
    FieldList fields() override;
    CheckTally CheckConsistency(const BlockCheckContext &ctx) const override;

    PackedText m_text1;        // 1124, starts empty
    int32_t m_probability = 0; // 1125 "Probability"
    PackedText m_text2;        // 1126, starts empty
    int32_t m_number1 = 0;     // 1128 (stored before Duration)
    int32_t m_duration = 0;    // 1127 "Duration"
    PackedText m_text3;        // 1129
    PackedText m_text4;        // 1130
    PackedText m_text5;        // 1146

    // Working state for run-time use; never stored or copied.
    int32_t m_work1 = 0;
    int32_t m_work2 = 0;
    QHash<int32_t, int32_t> m_map1;
    QHash<int32_t, int32_t> m_map2;
};
