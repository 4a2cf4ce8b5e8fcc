#pragma once

#include "CObj.h"
#include "DescribedObject.h"

// The descriptor's view of a model object: its attribute values and type.
class DescribedObj : public DescribedObject
{
public:
    explicit DescribedObj(const CObj &obj) : m_obj(obj) {}
    Variant GetAtrValue(const CAtrType *atr) const override
    {
        Variant value;
        m_obj.GetAtrValue(atr, value);
        return value;
    }
    int32_t objTypeId() const override { return m_obj.typeId(); }

private:
    const CObj &m_obj;
};
