#pragma once

#include "Variant.h"

#include <QString>

class CAtrType;

// The cell filter of a matrix: a relation is shown when its value of the
// selection attribute equals the selection value.
//
// The selection value is kept in the attribute's own form when it is made
// from the wizard, but the property page stores the text as typed and older
// files may hold a boolean for a number; every form is compared as a value
// of the attribute's data type.

// The text the user typed, in the attribute's own form: the number of the
// value for a list of values (EMPTY when the text names none of them), a
// number for a number attribute, a boolean for a boolean one; the text as
// typed otherwise, or when it is not of the attribute's form.
Variant MatrixSelectionValue(const CAtrType *atr, const QString &text);

// Whether a held value equals the selection value as values of the
// attribute's data type: numbers by number (a float attribute at its own
// precision), booleans by truth, anything else by text. A selection that is
// no value of the type (a text that is no number) matches nothing.
bool MatrixSelectionMatches(const CAtrType *atr, const Variant &held, const Variant &selection);
