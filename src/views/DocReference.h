#pragma once

class CObj;
class CProjDoc;
class QString;

// Opens the file a document reference names (its folder and file
// attributes; a relative path lies below the project's folder) with the
// desktop's handler, after the user agreed. Programs and scripts are never
// started from a project's data: they are refused with a message. Missing
// files and folders are reported. Nothing happens without a file name.
void OpenDocReference(CProjDoc *doc, const CObj *reference);

// The path a document reference names, "" without a file name.
QString DocReferencePath(CProjDoc *doc, const CObj *reference);
