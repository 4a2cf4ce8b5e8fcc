#pragma once

#include "ExportScope.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class CObj;
class CProjDoc;

struct XpdlExportRequest
{
    CProjDoc *doc = nullptr;
    QString path; // the target file
    int scope = ScopeProject;
    CObj *selected = nullptr;     // scope 2
    std::vector<CObj *> listRows; // scope 1, in row order
    // The time the package header gives as its creation.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// Writes the activity diagrams of the scope as one XPDL 1.0 package, as a
// busy function of the output bar. Nothing is made when the dictionary lacks a
// type the package needs; the package goes to a temporary file that replaces
// the target only when complete. Answers 1 when the export ran (also when the
// user stopped it: the package then holds the processes written so far), 0
// when it did not start or the file could not be written (*errorMessage says
// why; empty when another busy function runs).
int ExportXpdl(const XpdlExportRequest &request, QString *errorMessage);
