#include "ExchangeState.h"

#include <CIEFileSpec.h>
#include <TypeDictionary.h>

namespace {
CIEFileSpec *g_current = nullptr; // compared with the list before it is followed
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
