#pragma once

#include <QByteArray>
#include <QString>

struct _xmlDoc;
struct _xmlNode;

// libxml2's HTML parser and serialiser as the HTML document uses them.

// Parses HTML bytes into a new tree (the caller frees it with xmlFreeDoc);
// null, with the reason in *error, when the page could not be read whole (a
// tree that lacks part of the page must never be written back). Own elements
// keep their prefixed name. `encoding` null: the page's meta charset, else
// UTF-8 for valid UTF-8 bytes, else Windows-1252.
_xmlDoc *ParseHtmlBytes(const QByteArray &bytes, const char *encoding = nullptr,
                        QString *error = nullptr);
// One node with its descendants, as UTF-8.
QByteArray SerializeHtmlNode(_xmlDoc *doc, _xmlNode *node);
// The whole document in `encoding` (UTF-8 when null or unknown).
QByteArray SerializeHtmlDocument(_xmlDoc *doc, const char *encoding);
