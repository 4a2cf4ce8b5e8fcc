#pragma once

#include "ObjectSideTable.h"

#include <cstdint>

// Keeps a value in a symbol's compact field when it fits, else beside the
// symbol in a side table; a bit of the symbol's own flags says which.
template <class T>
void keepWideValue(ObjectSideTable<T> &table, const void *holder, bool fits, const T &value,
                   uint8_t &wideBits, uint8_t bit)
{
    if (fits) {
        if (wideBits & bit)
            table.erase(holder);
        wideBits &= uint8_t(~bit);
    } else {
        table.set(holder, value);
        wideBits |= bit;
    }
}
