#pragma once

#include "CDictObjAtObj.h"

// One diagram symbol of a decision with the flows that leave it: the
// probability of each outgoing line whose relation carries a flow object.
struct DecisionSymbolFlows
{
    int32_t diagramId = 0;
    QString diagramName;
    std::vector<int32_t> probabilities;
};

// The process attributes of a decision (object type 20).
class CDictObjAtDec : public CDictObjAtObj
{
    KALV_DECLARE_CLASS(CDictObjAtDec)

public:
    // The texts (text()), by attribute.
    enum Text {
        Logic, // 1135
        Text2  // 1136
    };

    FieldList fields() override;
    CheckTally CheckConsistency(const BlockCheckContext &ctx) const override;
};
