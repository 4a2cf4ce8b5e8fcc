#pragma once

#include "ExportScope.h"

#include <QString>

#include <vector>

class CIEFileSpec;
class CObj;
class CProjDoc;

struct TextExportRequest
{
    CProjDoc *doc = nullptr;
    const CIEFileSpec *spec = nullptr;
    QString path; // the target file
    int scope = ScopeProject;
    CObj *selected = nullptr;     // scope 2
    std::vector<CObj *> listRows; // scope 1, in row order
};

// Writes one record per object of the specification's type in the scope, as
// a busy function of the output bar. The records go to a temporary file that
// replaces the target only when complete, so the target is untouched when the
// export does not start or fails. Answers 1 when the export ran (also when
// the user stopped it), 0 when it did not start or the file could not be
// written (*errorMessage says why; empty when another busy function runs).
int ExportTextFile(const TextExportRequest &request, QString *errorMessage);
