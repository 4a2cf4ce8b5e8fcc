#pragma once

#include "Variant.h"

#include <cstdint>
#include <vector>

class CAtrType;

// What a descriptor needs of an object to compose its descriptive text: the
// value of an attribute and the id of its type. Model objects implement it.
class DescribedObject
{
public:
    virtual ~DescribedObject() = default;

    // The object's value of the attribute (empty when it has none).
    virtual Variant GetAtrValue(const CAtrType *atr) const = 0;
    // The id of the object's type.
    virtual int32_t objTypeId() const = 0;
};

// What the numbering descriptors need of a diagram: the place of an object in
// the diagram hierarchy. The diagram layer implements it.
class DescribedDiagram
{
public:
    virtual ~DescribedDiagram() = default;

    // The candidate parents of `object` one level up whose type id is
    // parentTypeId (none at the top; several when the object has more than
    // one candidate parent).
    virtual std::vector<const DescribedObject *> numberingParents(const DescribedObject &object,
                                                                  int32_t parentTypeId) const = 0;
    // The diagram's own number and the number of the object in it.
    virtual int32_t diagramNumber() const = 0;
    virtual int32_t objectNumber(const DescribedObject &object) const = 0;
};
