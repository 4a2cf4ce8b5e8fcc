#pragma once

#include "CDictObjAtObj.h"

#include <QHash>

// The process attributes of an activity (object type 2).
class CDictObjAtAct : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtAct)

public:
    ~CDictObjAtAct() override { dropWorkingState<WorkingState>(); }

    // The texts (text()), by attribute.
    enum Text {
        Logic1, // 1131
        Logic2, // 1132
        Text1,  // 1142
        Text2,  // 1143
        Text3   // 1145
    };

    FieldList fields() override;
    CheckTally CheckConsistency(const BlockCheckContext &ctx) const override;

    int32_t m_priority = 0; // 1137 "Priority"
    int32_t m_deadline = 0; // 1138 "Deadline"
    int32_t m_waitTime = 0; // 1139 "WaitTime"
    int32_t m_workTime = 0; // 1140 "WorkTime"
    int32_t m_number5 = 0;  // 1141

    // Working state for run-time use; never stored or copied.
    struct WorkingState
    {
        int32_t counter = 0;
        QHash<int32_t, int32_t> map1;
        QHash<int32_t, int32_t> map2;
        QHash<int32_t, int32_t> map3;
    };
    WorkingState &working() { return workingState<WorkingState>(); }
};
