#pragma once

#include "CDictObjAtObj.h"

#include <QHash>

// The process attributes of a flow (object type 34).
class CDictObjAtFla : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtFla)

public:
    ~CDictObjAtFla() override { dropWorkingState<WorkingState>(); }

    // The texts (text()), by attribute.
    enum Text {
        Text1, // 1124, starts empty
        Text2, // 1126, starts empty
        Text3, // 1129
        Text4, // 1130
        Text5  // 1146
    };

    FieldList fields() override;
    CheckTally CheckConsistency(const BlockCheckContext &ctx) const override;

    int32_t m_probability = 0; // 1125 "Probability"
    int32_t m_number1 = 0;     // 1128 (stored before Duration)
    int32_t m_duration = 0;    // 1127 "Duration"

    // Working state for run-time use; never stored or copied.
    struct WorkingState
    {
        int32_t work1 = 0;
        int32_t work2 = 0;
        QHash<int32_t, int32_t> map1;
        QHash<int32_t, int32_t> map2;
    };
    WorkingState &working() { return workingState<WorkingState>(); }
};
