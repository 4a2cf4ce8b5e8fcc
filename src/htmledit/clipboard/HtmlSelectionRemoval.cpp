/*
 * Takes a selection out of one document in ordered transaction steps: first the selected content,
 * then the own element left around a picture, then each map that nothing uses any more. Both
 * places are measured on the untouched tree, because the picture is the way to its own element.
 * Afterwards the caret's place is settled by element id rather than by node.
 */
#include "HtmlSelectionRemoval.h"

#include "HtmlEditSelection.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"
#include "HtmlTreeTransaction.h"
#include "ImageMapLookup.h"

#include <HtmlDocument.h>
#include <HtmlModelLookup.h>

bool RemoveHtmlSelection(HtmlSubDoc &sub, const HtmlEditSelection &selection,
                         const HtmlFragment &selected, HtmlTreeTransaction &transaction,
                         HtmlCaretPlace *caret)
{
    HtmlDocument &tree = *sub.tree;
    const HtmlEditSelect::Span span = HtmlEditSelect::span(tree, selection);
    if (!span.container || span.start == span.end)
        return false;
    // A picture taken whole out of its own element leaves no own element
    // behind: the element is unwrapped, whatever else it holds stays.
    HtmlElement own;
    HtmlEditSelect::Span ownSpan;
    if (selection.type == HtmlEditSelection::Control && !selected.ownTag.isEmpty()) {
        own = GetParentElWithTag(
            HtmlElement(HtmlEditSelect::selectedElement(tree, selection)).parent(),
            QStringLiteral("atr"));
        const uint64_t ownId = HtmlSurfaceIds::idOf(own.node());
        ownSpan = HtmlEditSelect::span(
            tree, {selection.document, HtmlEditSelection::Control, ownId, 0, ownId, 0});
    }
    // The id is kept because the container's node may be gone after the steps, for instance when
    // it is the own element unwrapped below.
    const uint64_t containerId = HtmlSurfaceIds::idOf(span.container);
    // The transaction may already hold units of the larger operation, so only growth from here on
    // counts as a removal.
    const int unitsBefore = int(transaction.units().size());
    transaction.step(sub, span.container, [&] {
        return HtmlEditSelect::insertHtml(tree, span, QString(), &sub.nextId).element != nullptr;
    });
    if (!own.isNull() && ownSpan.container) {
        transaction.step(sub, ownSpan.container, [&] {
            HtmlEditSelect::unwrap(own.node());
            return true;
        });
    }
    // A map goes with the last picture that used it.
    for (const HtmlFragmentMap &map : selected.maps) {
        // Asked after the picture has left the tree, so any use found here belongs to another
        // picture and the map must stay.
        if (MapInUse(tree, map.name))
            continue;
        const QList<HtmlElement> maps = MapsNamed(tree, map.name);
        transaction.step(sub, HtmlTreeTransaction::parentsOf(maps), [&] {
            for (HtmlElement element : maps)
                element.setOuterHtml(QString());
            return true;
        });
    }
    if (int(transaction.units().size()) == unitsBefore)
        return false;
    // When the container went with the unwrapping, the caret falls back to where the own element
    // began in its parent.
    if (HtmlSurfaceIds::find(tree, containerId))
        *caret = {containerId, span.start};
    else if (ownSpan.container)
        *caret = {HtmlSurfaceIds::idOf(ownSpan.container), ownSpan.start};
    else
        *caret = {};
    return true;
}
