#pragma once

#include <QString>

#include <vector>

class CIEFileSpec;
class CObjType;
class CProjDoc;
class QWidget;

// Exchange formats of the export/import dialog.
enum ExchangeFormat : int {
    FormatDatabase = 2,
    FormatTextFile = 4,
    FormatHtml = 6,
    FormatXpdl = 12
};

// What an import reads and where its questions point.
struct ImportRequest
{
    CProjDoc *doc = nullptr;
    QWidget *dialog = nullptr; // the export/import dialog, or none (automation)
    int format = FormatTextFile;
    QString folder; // text file
    QString fileName;
    const CIEFileSpec *spec = nullptr; // text file: its layout and type
    std::vector<CObjType *> types;     // database tables: the types to read
    int *rejected = nullptr;           // text file: set to the records rejected
};

// Imports external data into the project as one undo step (see ImportRun).
// Answers 1 when the import ran (also when the user stopped it), 0 when it
// did not start: a read-only project, an empty or unreadable source, no file
// specification, a type that cannot be imported, a format this program does
// not read, or another busy function.
int ImportExternalData(const ImportRequest &request);
