#pragma once

#include <QString>

// Paths and URLs as the program passes them around: plain texts in which both
// "/" and "\" separate folders (projects made on Windows carry backslashes), with
// an optional scheme ("file:///...") and an optional query and anchor.

// Splits a path or URL into its folder and its name. The query (from the first
// "?") and then the anchor (from the last "#") are dropped; the cut is at the last
// "/" or "\". Without a separator the whole text is the name. The root folder of
// "/x.htm" is "/". Either out pointer may be null.
void SplitPath(const QString &path, QString *folder, QString *name);

// Whether c separates a path's parts: '/' or, in paths written on another
// system, '\\'.
bool IsPathSeparator(QChar c);

// Cuts a scheme prefix ("x:///", "x:\\\", "x://" or "x:\\", tried in that order)
// off the path and answers the scheme in lower case; without one the answer is
// empty and the path stays. "file:///c:/x" leaves "c:/x", "file:///home/x"
// leaves "/home/x".
QString CutUrlScheme(QString *path);

// True when the text is not empty, is at least as long as the prefix and begins
// with it.
bool StrStartsWith(const QString &text, const QString &prefix, bool caseSensitive);

// Joins two parts with the separator without doubling it: one separator at the
// end of the first part and one at the start of the second are dropped (for a
// "/" or "\" separator either slash counts); an empty part gives the other.
// The root "/" stays a root: JoinPath("/", "x") is "/x".
QString JoinPath(const QString &first, const QString &second,
                 const QString &separator = QStringLiteral("/"));

// Rewrites the path relative to the base folder: both get "/" separators and
// are compared without regard to case; the base is found in the path at folder
// boundaries, climbing one folder (and adding "../") while it is not. True when
// done, also for an empty path or base (then the path stays); false when the
// two share no folder (the path stays).
bool MakeRelativePath(QString *path, const QString &base);

// Resolves a relative path or URL against the base folder with "/" separators:
// a path with its own scheme stays as it is; leading "./" and "/" are dropped
// and each leading "../" climbs one folder of the base; an anchor keeps its
// place at the end. With filePrefix the result is a "file://" URL. Callers
// test whether a path is already absolute before they call this.
void MakeAbsolutePath(QString *path, const QString &base, bool filePrefix);
