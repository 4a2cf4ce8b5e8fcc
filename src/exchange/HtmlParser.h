#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

struct _xmlDoc;
struct _xmlNode;

// libxml2's HTML parser and serialiser as the HTML document uses them.

// Parses HTML bytes into a new tree (the caller frees it with xmlFreeDoc);
// null, with the reason in *error, when the page could not be read whole (a
// tree that lacks part of the page must never be written back). Own elements
// keep their prefixed name. `encoding` null: as a browser finds it (see
// DecodeHtmlPage); a META of the page never changes the encoding given.
_xmlDoc *ParseHtmlBytes(const QByteArray &bytes, const char *encoding = nullptr,
                        QString *error = nullptr);
// The nodes of an HTML fragment read as the content of an element of
// `contextTag` (BODY when empty: loose text stays loose text; a row's cells
// stay cells; a HEAD's META and TITLE stay in it), copied into `doc`; the
// caller adds or frees them. Empty when nothing could be read.
QList<_xmlNode *> ParseHtmlFragment(const QByteArray &utf8, _xmlDoc *doc,
                                    const QString &contextTag = QString());
// Calls f for every element of `first`, its following siblings and all
// their descendants, in document order. A loop, not a recursion: a page may
// nest its elements deeper than the stack goes.
void ForEachHtmlElement(_xmlNode *first, const std::function<void(_xmlNode *)> &f);
// One node with its descendants, as UTF-8.
QByteArray SerializeHtmlNode(_xmlDoc *doc, _xmlNode *node);
// The node's children one after the other, written as one.
QByteArray SerializeHtmlContent(_xmlDoc *doc, _xmlNode *node);
// The whole document in `encoding` (UTF-8 when null or unknown).
QByteArray SerializeHtmlDocument(_xmlDoc *doc, const char *encoding);
