/*
 * Wraps the content of a page's BODY in the Windows HTML clipboard layout and offers it together
 * with plain HTML. MakeClipboardHtml first writes a header of zero-filled offsets, notes the
 * positions while it appends the parts and puts the numbers in at the end.
 */
#include "ClipboardHtml.h"

#include "HtmlTagScan.h"

#include <QMimeData>

namespace {

const char *const StartMarker = "<!--StartFragment -->";
const char *const EndMarker = "<!--EndFragment -->";

QString bodyContent(const QString &page)
{
    QString fragment;
    FindHtmlTag(page, QStringLiteral("BODY"), fragment, false);
    return fragment;
}

void putNumber(QByteArray &block, const char *field, qsizetype value)
{
    // The first match is the header's own field, since the header stands before the page's text.
    // Exactly eight characters are replaced, 97 becoming "00000097", so the positions already
    // noted stay right.
    const qsizetype at = block.indexOf(field) + qsizetype(qstrlen(field));
    const QByteArray digits = QByteArray::number(qulonglong(value)).rightJustified(8, '0');
    block.replace(at, 8, digits);
}

} // namespace

QByteArray MakeClipboardHtml(const QString &page)
{
    QByteArray block = "Version:0.9\r\n"
                       "StartHTML:00000000\r\n"
                       "EndHTML:00000000\r\n"
                       "StartFragment:00000000\r\n"
                       "EndFragment:00000000\r\n";
    const qsizetype startHtml = block.size();
    block += "<html><body>\r\n";
    block += StartMarker;
    const qsizetype startFragment = block.size();
    block += "\r\n";
    // Converted before the next position is taken, because the offsets count UTF-8 bytes and not
    // characters.
    block += bodyContent(page).toUtf8();
    block += "\r\n";
    const qsizetype endFragment = block.size();
    block += EndMarker;
    block += "\r\n</body>\r\n</html>";
    if (block.size() > 99999999)
        return QByteArray();
    putNumber(block, "StartHTML:", startHtml);
    putNumber(block, "EndHTML:", block.size());
    putNumber(block, "StartFragment:", startFragment);
    putNumber(block, "EndFragment:", endFragment);
    return block;
}

QString ClipboardHtmlFormatName()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\"");
}

QMimeData *MakeClipboardHtmlMime(const QString &page)
{
    auto *mime = new QMimeData;
    mime->setHtml(bodyContent(page));
    const QByteArray block = MakeClipboardHtml(page);
    // A page too long for the block still goes out as plain HTML.
    if (!block.isEmpty())
        mime->setData(ClipboardHtmlFormatName(), block);
    return mime;
}
