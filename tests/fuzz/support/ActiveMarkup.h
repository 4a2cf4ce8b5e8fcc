#pragma once

// What a browser would run in a page's HTML, found on the tree libxml2 reads
// from it: an event handler attribute, a script element, or an attribute
// whose value is a script address once a browser has taken away the control
// characters and white space it ignores. The fuzz targets that clean HTML
// from outside stop on what their cleaning lets through.

#include <QByteArray>
#include <QString>

namespace Fuzz {

// The first such thing in the HTML (read as the content of a page's body),
// described; empty when there is none.
QString activeMarkupIn(const QString &html);

// Ends the process (a finding) when the HTML holds something that acts.
void requireInert(const QString &html, const char *what);

} // namespace Fuzz
