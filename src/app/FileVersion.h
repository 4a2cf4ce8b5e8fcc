#pragma once

#include <QString>

// Versions of the shared libraries that the program needs. A library's
// version is the one in its real file name after ".so." (the file a
// "libX.so.6" link resolves to, "libX.so.6.4.2" is 6,4,2,0), read as up to
// four numbers.

// Writes the file's version as "%d,%d,%d,%d" into version (empty when it has
// none) and answers whether it is at least a.b.c.d, compared field by field.
// A file without a version gives false.
bool IsFileVersionAtLeast(const QString &file, int a, int b, int c, int d, QString *version);

// The same test on a version text of up to four numbers separated by "." or
// ","; false when the text holds no number.
bool IsVersionTextAtLeast(const QString &versionText, int a, int b, int c, int d, QString *version);
