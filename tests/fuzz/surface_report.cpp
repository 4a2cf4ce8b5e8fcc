// What the surface reports through the web channel, as the editor takes it
// into the page's tree: the part of the input before a NUL is the page, the
// rest a series of reports separated by 0x01, each an element id (by its
// place among the page's elements from the first byte, or written out up to
// 0x02 when that byte is 0xFF), its attributes as name=value pairs separated
// by 0x03 up to 0x02, then its content as HTML with the ids of its elements.
// Undo puts back what a report changed.

#include "FuzzSupport.h"

#include "HtmlSurfaceIds.h"
#include "HtmlSurfaceReading.h"

#include "HtmlDocument.h"

#include <QVariantList>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

namespace {

// The attributes as the bridge hands them over: a list of name-value lists.
QVariantList reportedAttributes(const QByteArray &text)
{
    QVariantList attributes;
    for (const QByteArray &pair : text.split('\x03')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        attributes.append(QVariant(QVariantList{QString::fromUtf8(pair.left(equals)),
                                                QString::fromUtf8(pair.mid(equals + 1))}));
    }
    return attributes;
}

// The state the view reads out of a report.
HtmlSurfaceIds::ElementState stateOfReport(const QVariantList &attributes, const QString &content)
{
    HtmlSurfaceIds::ElementState reported;
    for (const QVariant &pair : attributes) {
        const QVariantList nameValue = pair.toList();
        if (nameValue.size() == 2)
            reported.attributes.append({nameValue[0].toString(), nameValue[1].toString()});
    }
    reported.content = content;
    return reported;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const qsizetype cut = input.indexOf('\0');
    if (cut < 0)
        return 0;
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(input.left(cut));
    if (!page)
        return 0;
    page->setKeepsPageCopies(false);
    uint64_t nextId = 1;
    HtmlSurfaceIds::assign(*page, &nextId);
    int reports = 0;
    for (const QByteArray &report : input.mid(cut + 1).split('\x01')) {
        if (report.isEmpty() || ++reports > 16)
            continue;
        const qsizetype attributesEnd = report.indexOf('\x02', 1);
        if (attributesEnd < 0)
            continue;
        QString element;
        QByteArray rest = report.mid(1);
        if (uint8_t(report[0]) == 0xFF) {
            const qsizetype idEnd = rest.indexOf('\x02');
            element = QString::fromUtf8(rest.left(idEnd));
            rest = rest.mid(idEnd + 1);
        } else {
            const QList<HtmlElement> elements = page->all();
            if (elements.isEmpty())
                return 0;
            element = QString::number(HtmlSurfaceIds::idOf(
                elements[qsizetype(uint8_t(report[0])) % elements.size()].node()));
        }
        const qsizetype contentStart = rest.indexOf('\x02');
        if (contentStart < 0)
            continue;
        const HtmlSurfaceIds::ElementState reported =
            stateOfReport(reportedAttributes(rest.left(contentStart)),
                          QString::fromUtf8(rest.mid(contentStart + 1)));
        _xmlNode *node = HtmlSurfaceIds::find(*page, element.toULongLong());
        if (!node)
            continue;
        const std::optional<HtmlSurfaceReading::Taken> taken =
            HtmlSurfaceReading::take(*page, node, reported, &nextId);
        if (!taken)
            continue;
        HtmlSurfaceIds::surfaceBytes(*page);
        // Undo, then Redo, as the history applies the element's states.
        if (!(uint8_t(report[0]) & 0x40))
            continue;
        HtmlSurfaceIds::applyState(*page, taken->element, taken->before, &nextId);
        HtmlSurfaceIds::applyState(*page, taken->element, taken->after, &nextId);
    }
    page->toBytes();
    return 0;
}
