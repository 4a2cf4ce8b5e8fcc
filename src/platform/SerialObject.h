#pragma once

#include <cstdint>

class Archive;
class SerialObject;

// The run-time class record of a persistent class: its name as stored in
// archives, its schema, how to create an instance, and its base class.
struct RuntimeClass
{
    const char *className;
    uint32_t schema;           // stored with the class tag
    bool acceptsOlderSchemas;  // else a different stored schema fails the read
    SerialObject *(*create)(); // null for abstract or non-creatable classes
    const RuntimeClass *base;  // null for SerialObject itself

    bool isDerivedFrom(const RuntimeClass *other) const;
};

// Root of every class that is written to archives and created by class name.
class SerialObject
{
public:
    virtual ~SerialObject() = default;

    static const RuntimeClass *staticClass();
    virtual const RuntimeClass *runtimeClass() const { return staticClass(); }
    bool isKindOf(const RuntimeClass *cls) const { return runtimeClass()->isDerivedFrom(cls); }

    // Reads or writes the object's own fields (the framework's Serialize).
    virtual void Serialize(Archive &ar);
};

// Declares the run-time class record of a class, in its body.
#define KALV_DECLARE_CLASS(Class)                     \
public:                                               \
    static const RuntimeClass *staticClass();         \
    const RuntimeClass *runtimeClass() const override \
    {                                                 \
        return staticClass();                         \
    }                                                 \
                                                      \
private:

// Defines it in the .cpp. A creatable class needs a default constructor.
#define KALV_IMPLEMENT_CLASS_EX(Class, Base, schema, older, creator)                           \
    const RuntimeClass *Class::staticClass()                                                   \
    {                                                                                          \
        static const RuntimeClass record{#Class, schema, older, creator, Base::staticClass()}; \
        return &record;                                                                        \
    }

#define KALV_IMPLEMENT_SERIAL(Class, Base, schema)      \
    KALV_IMPLEMENT_CLASS_EX(Class, Base, schema, false, \
                            []() -> SerialObject * { return new Class; })
#define KALV_IMPLEMENT_SERIAL_VERSIONABLE(Class, Base, schema) \
    KALV_IMPLEMENT_CLASS_EX(Class, Base, schema, true, []() -> SerialObject * { return new Class; })
#define KALV_IMPLEMENT_DYNAMIC(Class, Base) \
    KALV_IMPLEMENT_CLASS_EX(Class, Base, 0xFFFF, false, nullptr)
