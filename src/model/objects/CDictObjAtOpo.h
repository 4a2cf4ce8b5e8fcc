#pragma once

#include "CDictObjAtObj.h"

#include <vector>

// The process attribute of an object of type 1. Its check is the base's.
class CDictObjAtOpo : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtOpo)

public:
    ~CDictObjAtOpo() override { dropWorkingState<WorkingState>(); }

    FieldList fields() override;

    int32_t m_value = 0; // 1144

    // Working state for run-time use; never stored or copied.
    struct WorkingState
    {
        int32_t work = 0;
        std::vector<void *> workList; // not owned
    };
    WorkingState &working() { return workingState<WorkingState>(); }
};
