#pragma once

#include <CDictObjAtDec.h>

#include <vector>

class SerialObject;

// The symbols of a decision on its diagrams, with the probability of each
// flow line leaving them: the line's relation carries a flow object, whose
// Probability counts. Diagrams whose flags word has bit 0x100 are left out,
// and so are lines whose relation has no flow object.
std::vector<DecisionSymbolFlows> CollectDecisionFlows(const SerialObject *decision);
