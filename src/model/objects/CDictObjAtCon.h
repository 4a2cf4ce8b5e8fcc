#pragma once

#include "CDictObjAtObj.h"

// The process attributes of a connection (object type 30).
class CDictObjAtCon : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtCon)

public:
    // The text (text()).
    enum Text {
        Logic // 1133
    };

    FieldList fields() override;
    CheckTally CheckConsistency(const BlockCheckContext &ctx) const override;
};
