/*
 * Maps an object to a number by walking a table of class names in order and answering with the
 * first class the object is a kind of.
 */
#include "ElementClassCode.h"

#include "ClassRegistry.h"
#include "SerialObject.h"

namespace {

struct ClassCode
{
    const char *className;
    int code;
};

// Subclasses before their bases.
constexpr ClassCode classCodes[] = {
    {"CProjDoc", 10},    {"CDiagObj", 2},     {"CMatObj", 11},
    {"CDiagRelRect", 7}, {"CDiagRelLine", 8}, {"CDiagRelOle", 9},
    {"CDiagRelCol", 12}, {"CDiagRelSim", 13}, {"CDiagRel", 3},
};

} // namespace

int GetElementClassCode(const SerialObject *object)
{
    if (!object)
        return 0;
    for (const ClassCode &entry : classCodes) {
        const RuntimeClass *cls = ClassRegistry::find(entry.className);
        // A name without a registered class is skipped, and the object may still match a later
        // entry.
        if (cls && object->isKindOf(cls))
            return entry.code;
    }
    return 0;
}
