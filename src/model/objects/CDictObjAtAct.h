#pragma once

#include "CDictObjAtObj.h"

#include <QHash>

// The process attributes of an activity (object type 2).
class CDictObjAtAct : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtAct)

public:
    FieldList fields() override;
    CheckTally CheckConsistency(const BlockCheckContext &ctx) const override;

    PackedText m_logic1;    // 1131
    PackedText m_logic2;    // 1132
    int32_t m_priority = 0; // 1137 "Priority"
    int32_t m_deadline = 0; // 1138 "Deadline"
    int32_t m_waitTime = 0; // 1139 "WaitTime"
    int32_t m_workTime = 0; // 1140 "WorkTime"
    int32_t m_number5 = 0;  // 1141
    PackedText m_text1;     // 1142
    PackedText m_text2;     // 1143
    PackedText m_text3;     // 1145

    // Working state for run-time use; never stored or copied.
    int32_t m_counter = 0;
    QHash<int32_t, int32_t> m_map1;
    QHash<int32_t, int32_t> m_map2;
    QHash<int32_t, int32_t> m_map3;
};
