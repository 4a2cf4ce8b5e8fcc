/*
 * Holds the model's program-wide values in one State object, which every static accessor reaches
 * through state(). The version words, the options flag and the highest id are plain values that
 * callers set and reset() puts back. The two built-in attribute types are built by the make
 * functions on first request and then kept.
 */
#include "ModelState.h"

#include "CAtrType.h"

namespace {

// Defined where CAtrType is complete, since destroying the unique_ptr members needs its
// destructor.
struct State
{
    uint32_t dictFileVersion = 0;
    uint32_t projectVersion = ModelState::ProgramVersion;
    bool optionsModified = false;
    int32_t highestAtrId = 0;
    std::unique_ptr<CAtrType> typeAtr;
    std::unique_ptr<CAtrType> typeCodeAtr;
};

State &state()
{
    // Constructed on the first call, so code running during static initialisation already finds
    // the start-up values.
    static State s;
    return s;
}

std::unique_ptr<CAtrType> makeTypeAtr()
{
    auto atr = std::make_unique<CAtrType>();
    atr->m_id = 29;
    atr->m_dataType = CAtrType::DtPointer; // carries the type's id
    atr->m_lovType = CAtrType::LovNone;
    return atr;
}

std::unique_ptr<CAtrType> makeTypeCodeAtr()
{
    auto atr = std::make_unique<CAtrType>();
    atr->m_id = 1040;
    atr->m_code = QStringLiteral("TYPE");
    atr->m_rowHead = QStringLiteral("Type");
    atr->m_dataType = CAtrType::DtString;
    atr->m_length = 3;
    atr->m_lovType = CAtrType::LovNone;
    // Adds to the value the constructor left in m_bin instead of replacing it.
    atr->m_bin += 16;
    return atr;
}

} // namespace

uint32_t ModelState::dictFileVersion()
{
    return state().dictFileVersion;
}
void ModelState::setDictFileVersion(uint32_t version)
{
    state().dictFileVersion = version;
}
uint32_t ModelState::projectVersion()
{
    return state().projectVersion;
}
void ModelState::setProjectVersion(uint32_t version)
{
    state().projectVersion = version;
}
bool ModelState::optionsModified()
{
    return state().optionsModified;
}
void ModelState::setOptionsModified(bool modified)
{
    state().optionsModified = modified;
}
int32_t ModelState::highestAtrId()
{
    return state().highestAtrId;
}
void ModelState::setHighestAtrId(int32_t id)
{
    state().highestAtrId = id;
}

void ModelState::raiseHighestAtrId(int32_t id)
{
    // With 120 stored, 95 changes nothing and 130 becomes the new highest, so ids may arrive in
    // any order.
    if (id > state().highestAtrId)
        state().highestAtrId = id;
}

CAtrType *ModelState::typeAtr()
{
    if (!state().typeAtr)
        state().typeAtr = makeTypeAtr();
    return state().typeAtr.get();
}

CAtrType *ModelState::typeCodeAtr()
{
    if (!state().typeCodeAtr)
        state().typeCodeAtr = makeTypeCodeAtr();
    return state().typeCodeAtr.get();
}

void ModelState::reset()
{
    // The attribute types are left out on purpose: recreating them would leave dangling the
    // pointers already handed out.
    State &s = state();
    s.dictFileVersion = 0;
    s.projectVersion = ProgramVersion;
    s.optionsModified = false;
    s.highestAtrId = 0;
}
