// HTML on its way into a page of the editor, pasted or dropped (the input's
// form: support/PasteInput.h): another program's clipboard, whose cleaning
// must leave nothing that acts, or a selection of a page of the site, copied
// with its maps and references into a page of another folder. What is made
// fit then goes into the receiving page at a selection, as a paste puts it
// there.

#include "ActiveMarkup.h"
#include "FuzzSupport.h"
#include "PasteInput.h"

#include "HtmlClipboard.h"
#include "HtmlEditSelection.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlSurfaceIds.h"

#include "HtmlDocument.h"

#include <QDir>
#include <QMimeData>

#include <libxml/tree.h>

#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    QDir().mkpath(Fuzz::scratchDir() + QStringLiteral("/site/sub"));
    QDir().mkpath(Fuzz::scratchDir() + QStringLiteral("/site/other"));
    return 0;
}

namespace {

const char *const PasteSamplePage =
    "<html><head><title>T</title></head><body><p>One <b>two</b> three</p>"
    "<table><tr><td>cell</td></tr></table><ul><li>item</li></ul></body></html>";

std::vector<uint64_t> elementIds(const HtmlDocument &doc)
{
    std::vector<uint64_t> ids;
    for (const HtmlElement &element : doc.all())
        ids.push_back(HtmlSurfaceIds::idOf(element.node()));
    return ids;
}

// A selection of the page, its ends and kind chosen by the bytes.
HtmlEditSelection selectionOf(const HtmlDocument &doc, const QString &path, const uint8_t *pick)
{
    const std::vector<uint64_t> ids = elementIds(doc);
    HtmlEditSelection selection;
    selection.document = path;
    if (ids.empty())
        return selection;
    selection.type = (pick[0] & 3) == 3 ? HtmlEditSelection::Control : HtmlEditSelection::Text;
    selection.anchor = ids[pick[1] % ids.size()];
    selection.focus = ids[pick[2] % ids.size()];
    selection.anchorOffset = pick[3] % 8;
    selection.focusOffset = (pick[0] >> 2) % 8;
    return selection;
}

// Puts the prepared fragment into the page at the selection, as Paste does.
void insertInto(HtmlDocument &page, const HtmlEditSelection &selection,
                const PreparedHtmlFragment &prepared, uint64_t *nextId)
{
    if (prepared.html.isEmpty())
        return;
    const HtmlEditSelect::Span span = HtmlEditSelect::span(page, selection);
    if (!span.container)
        return;
    HtmlEditSelect::insertHtml(page, HtmlEditSelect::insertionSpan(span, prepared.html),
                               prepared.html, nextId);
    page.toBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Fuzz::PasteInput> in = Fuzz::readPasteInput(Fuzz::bytes(data, size));
    if (!in)
        return 0;
    const QString site = Fuzz::scratchDir() + QStringLiteral("/site");
    const QString target = site + QStringLiteral("/other/page.htm");
    std::unique_ptr<HtmlDocument> page =
        HtmlDocument::fromBytes(in->page.isEmpty() ? QByteArray(PasteSamplePage) : in->page);
    if (!page)
        return 0;
    uint64_t nextId = 1;
    HtmlSurfaceIds::assign(*page, &nextId);

    HtmlFragment fragment;
    if (in->foreign()) {
        QMimeData mime;
        Fuzz::fillForeignClipboard(*in, &mime);
        fragment =
            in->plainText() ? HtmlClipboard::plainText(&mime) : HtmlClipboard::pasteable(&mime);
        if (fragment.fromPage())
            return 0;
    } else {
        // A selection of a page in another folder of the site.
        std::unique_ptr<HtmlDocument> source = HtmlDocument::fromBytes(in->copied);
        if (!source)
            return 0;
        uint64_t sourceNext = 1;
        HtmlSurfaceIds::assign(*source, &sourceNext);
        const QString sourcePath = site + QStringLiteral("/sub/source.htm");
        fragment = HtmlFragmentOfSelection(*source, sourcePath,
                                           selectionOf(*source, sourcePath, in->pick));
        if (in->way & 2)
            fragment.keep.append(QStringLiteral("http://example.org/kept.htm"));
    }
    const PreparedHtmlFragment prepared = PrepareHtmlFragment(fragment, target, site);
    if (!fragment.fromPage())
        Fuzz::requireInert(prepared.html, "the cleaning of another program's HTML");
    const uint8_t receiving[4] = {in->pick[1], in->pick[2], in->pick[3], in->way};
    insertInto(*page, selectionOf(*page, target, receiving), prepared, &nextId);
    return 0;
}
