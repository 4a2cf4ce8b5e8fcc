#pragma once

#include <cstdint>
#include <memory>

class CAtrType;

// Program-wide state that the model reads while loading and that the
// application shows or changes. Plain data with static access, so a test can
// set it up without the application; reset() restores the start-up values.
class ModelState
{
public:
    // The data-format version of this program (3.5.0.0). Every dictionary,
    // message and project file is compared with it; only it is written.
    static constexpr uint32_t ProgramVersion = 30500000;

    // Version word of the dictionary-definition file being (or last) read.
    // The dictionary classes compare it with their thresholds while loading.
    static uint32_t dictFileVersion();
    static void setDictFileVersion(uint32_t version);

    // Version word of the project file being read (the model classes'
    // thresholds); ProgramVersion while nothing is being read.
    static uint32_t projectVersion();
    static void setProjectVersion(uint32_t version);

    // Set when the type dictionary was changed (converted user copy, dialogs
    // of the type model); cleared by Save Options.
    static bool optionsModified();
    static void setOptionsModified(bool modified);

    // The highest attribute id seen in the dictionary; new user-defined
    // attributes are numbered from it.
    static int32_t highestAtrId();
    static void setHighestAtrId(int32_t id);
    static void raiseHighestAtrId(int32_t id); // only when id is greater

    // The two built-in attribute types, held outside the dictionary lists:
    // 29 (the type of an object) and 1040 "TYPE" (the short code of an
    // object's type). Created on first use; never null.
    static CAtrType *typeAtr();     // id 29
    static CAtrType *typeCodeAtr(); // id 1040

    // Back to the start-up values (versions, flags, highest id); the built-in
    // attribute types stay, so pointers to them remain valid.
    static void reset();
};

// Sets the dictionary file version for a scope and restores the old value.
class DictFileVersionScope
{
public:
    explicit DictFileVersionScope(uint32_t version) : m_previous(ModelState::dictFileVersion())
    {
        ModelState::setDictFileVersion(version);
    }
    ~DictFileVersionScope() { ModelState::setDictFileVersion(m_previous); }
    DictFileVersionScope(const DictFileVersionScope &) = delete;
    DictFileVersionScope &operator=(const DictFileVersionScope &) = delete;

private:
    uint32_t m_previous;
};
