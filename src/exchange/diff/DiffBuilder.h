#pragma once

#include "DiffEntry.h"

struct ImportParams;

// The differences of the source and the target project of the import
// parameters: one entry per object of a selected type that is new (only in
// the source), old (only in the target, flows and communications excepted)
// or modified in its attributes, relations or layout. Objects are matched by
// their key. Entries come in document order, the source's first.
DiffEntryList FindDifferences(const ImportParams &params);
