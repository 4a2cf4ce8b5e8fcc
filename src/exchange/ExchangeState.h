#pragma once

#include <memory>

class CIEFileSpec;
class OdbcDatabase;

// The program-wide state of the text exchange: the file specification that
// text imports and exports use, chosen in the list of specifications.
namespace ExchangeState {
// The current specification; null when none is chosen or it is no longer in
// the dictionary's list (deleted, or the dictionary was replaced).
CIEFileSpec *currentFileSpec();
void setCurrentFileSpec(CIEFileSpec *spec);

// The database connection that database exports and imports use: chosen in
// the export/import dialog, it stays open for later runs until a failure
// discards it. Null when none is chosen.
OdbcDatabase *currentDatabase();
void setCurrentDatabase(std::unique_ptr<OdbcDatabase> db);
// Closes, deletes and forgets the connection.
void discardDatabase();
} // namespace ExchangeState
