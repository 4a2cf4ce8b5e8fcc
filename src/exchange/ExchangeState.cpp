/*
 * Holds one borrowed pointer and one owned connection for the whole program, and checks the
 * borrowed one against the dictionary's list at each read.
 */
#include "ExchangeState.h"

#include <CIEFileSpec.h>
#include <TypeDictionary.h>

#include <OdbcDatabase.h>

namespace {
CIEFileSpec *g_current = nullptr; // compared with the list before it is followed
std::unique_ptr<OdbcDatabase> g_database;
} // namespace

CIEFileSpec *ExchangeState::currentFileSpec()
{
    for (const auto &spec : TypeDictionary::current().FileSpecList) {
        if (spec.get() == g_current)
            return g_current;
    }
    return nullptr;
}

void ExchangeState::setCurrentFileSpec(CIEFileSpec *spec)
{
    g_current = spec;
}

OdbcDatabase *ExchangeState::currentDatabase()
{
    return g_database.get();
}

void ExchangeState::setCurrentDatabase(std::unique_ptr<OdbcDatabase> db)
{
    // The previous connection is destroyed here, so pointers taken earlier from currentDatabase()
    // must not be used afterwards.
    g_database = std::move(db);
}

void ExchangeState::discardDatabase()
{
    g_database.reset();
}
