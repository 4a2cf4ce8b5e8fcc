#pragma once

#include "CDictObjAtObj.h"

// The process attribute of an object of type 1. Its check is the base's.
class CDictObjAtOpo : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtOpo)

public:
    FieldList fields() override;

    int32_t m_value = 0; // 1144

    // Working state for run-time use; never stored or copied.
    int32_t m_work = 0;
    std::vector<void *> m_workList; // not owned
};
