#pragma once

#include <QString>

class HtmlDocument;

// Stamps the document's GENERATOR meta tag with the program's name and
// version: the first one whose content begins with "Kal" or "MSHTML" (any
// case) becomes "Kalvenorium v" + the version; another tool's is left alone.
// With a site, style sheets (LINK rel=stylesheet) and scripts whose file is
// no longer where they point are pointed at a file of that name elsewhere in
// the site (RelinkFile). docDir is the document's folder, rootDir the site's.
void UpdateGenerator(HtmlDocument &doc, const QString &rootDir, const QString &docDir,
                     bool hasSite);

// Repairs a file reference of a document in docDir whose file is missing:
// the site below rootDir is searched breadth-first for a file of the same name
// and the reference becomes the shortest relative path to one ("%20" for
// blanks). False, leaving it, for an empty reference, one with a scheme other
// than "file", one whose file exists, or when no file of that name is found.
bool RelinkFile(const QString &rootDir, const QString &docDir, QString &ref);
