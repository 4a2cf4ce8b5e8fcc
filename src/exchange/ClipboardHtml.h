#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

// The "HTML Format" clipboard block around the content of a page's BODY (an
// empty fragment when the page has none), in UTF-8: the header "Version:0.9"
// with StartHTML, EndHTML, StartFragment and EndFragment as eight-digit byte
// offsets, then "<html><body>", the start marker comment, the fragment, the end
// marker comment, "</body>" and "</html>", lines ended by CR LF. StartFragment
// points just after the start marker, EndFragment at the end marker. Empty when
// the block would be too long for eight digits.
QByteArray MakeClipboardHtml(const QString &page);

// The clipboard data of a copied page: "text/html" with the body's content
// (what programs on Linux read) and the block above under the Windows format's
// name. The caller owns the result.
QMimeData *MakeClipboardHtmlMime(const QString &page);

// The MIME type name under which the block above travels.
QString ClipboardHtmlFormatName();
