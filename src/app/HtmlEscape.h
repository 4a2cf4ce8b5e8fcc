#pragma once

#include <QString>

// The text with the ampersand, the less-than and greater-than signs, the
// apostrophe and the double quote written as "&amp;", "&lt;", "&gt;", "&#39;"
// and "&quot;" (the ampersand first, so the later entities stay as written),
// fit for HTML and XML text and for attribute values in either quote. A
// character that XML 1.0 cannot hold at all (control characters other than tab
// and line breaks, lone surrogates, U+FFFE and U+FFFF) becomes U+FFFD, so an
// escaped name never makes a document ill-formed.
QString HtmlEscape(const QString &text);
