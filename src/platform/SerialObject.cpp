/*
 * Answers kind-of questions by following the base pointers of class records up to the root record,
 * whose null base ends the walk.
 */
#include "SerialObject.h"

bool RuntimeClass::isDerivedFrom(const RuntimeClass *other) const
{
    if (!other)
        return true;
    for (const RuntimeClass *cls = this; cls; cls = cls->base) {
        if (cls == other)
            return true;
    }
    return false;
}

const RuntimeClass *SerialObject::staticClass()
{
    static const RuntimeClass record{"SerialObject", 0xFFFF, false, nullptr, nullptr};
    return &record;
}

void SerialObject::Serialize(Archive &) {}
