#pragma once

#include <cstdint>

struct DbVariant;

// A database field as a long: a short or long number as it is, NULL 0; a
// field of any other type is reported ("Undefined type for VarToX(long): %d")
// and gives 0.
void DbVarToLong(const DbVariant &field, int32_t &value);
