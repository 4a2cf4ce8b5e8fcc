#pragma once

#include "ImportExternalData.h"

#include <vector>

class CObj;
class CProjDoc;
class QWidget;

// What a database export writes and where its questions go.
struct DbExportRequest
{
    CProjDoc *doc = nullptr;
    QWidget *dialog = nullptr;    // the export/import dialog, or none
    int scope = 0;                // ExportScope
    CObj *selected = nullptr;     // scope 2
    std::vector<CObj *> listRows; // scope 1, in row order
};

// Writes the objects and relations in scope into the tables of the current
// database connection (one table per type, named by its code), as a busy
// function of the output bar; asks for a connection when none is open. When
// the tables hold rows already, the user chooses whether to empty them first,
// so that a second export does not write every row twice. Each table is one
// database transaction. Answers 1 when every table was written (also when the
// user stopped), 0 when the export did not start, a table did not open or the
// database failed (the log says which; the connection is then discarded).
int ExportToDbTables(const DbExportRequest &request);

// The database branch of ImportExternalData: the request's types, each from
// its table, one undo step in all; a database failure undoes the whole
// import. Answers as ImportExternalData does.
int ImportDatabaseTables(const ImportRequest &request);
