/*
 * Puts an HTML fragment in place of the active document's selection and drops the image maps it
 * supersedes. The insertion and the map removal are separate steps gathered in one transaction, so
 * that a caller can add steps of its own before recording them as a single undo operation. Caret
 * and message come last, once the operation is recorded, from the place that the steps filled in.
 */
#include "HtmlFragmentInsertion.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlSurfaceIds.h"
#include "HtmlTreeTransaction.h"
#include "ImageMapLookup.h"

#include <HtmlDocument.h>
#include <ObjectLinkTag.h>

#include <ExchangeLookups.h>

#include <NumberedMessages.h>

namespace {

// Whether the own element of the tag names an object of the project: a
// picture taken into another project's page stays a bare picture.
bool namesObjectOf(const CProjDoc *doc, const QString &ownTag)
{
    ObjectLink link;
    const CObjType *type = ParseObjectLinkTag(ownTag, link);
    int status = 0;
    // Without a project, or when the tag yields no type, the lookup is not reached and the picture
    // loses its own element.
    return doc && type && FindImportTarget(doc, type, QString(), link.number, link.key, &status);
}

} // namespace

bool InsertHtmlFragmentSteps(CHtmlEditViewZun2 &view, const HtmlFragment &fragment,
                             HtmlTreeTransaction &transaction, HtmlFragmentPlace *place)
{
    HtmlSubDoc *sub = view.subDocument(view.activeDocumentPath());
    if (!sub)
        return false;
    HtmlDocument &tree = *sub->tree;
    HtmlFragment fitting = fragment;
    if (!namesObjectOf(view.projDoc(), fitting.ownTag))
        fitting.ownTag.clear();
    const PreparedHtmlFragment prepared = PrepareHtmlFragment(fitting, sub->path, view.rootDir());
    const HtmlEditSelect::Span span =
        HtmlEditSelect::insertionSpan(HtmlEditSelect::span(tree, view.selection()), prepared.html);
    // Checked before the first step, so a refusal here leaves both the tree and the transaction
    // untouched.
    if (prepared.html.trimmed().isEmpty() || !span.container)
        return false;
    // The maps it brings take the place of those of the same names here;
    // they are found again by id after the insertion.
    QList<uint64_t> replaced;
    QList<_xmlNode *> parents;
    QList<HtmlElement> maps;
    for (const QString &name : prepared.mapNames) {
        for (const HtmlElement &map : MapsNamed(tree, name)) {
            if (!maps.contains(map))
                maps.append(map);
        }
    }
    // Ids are taken before the insertion, so the fragment's own maps of the same names are not
    // among those removed.
    for (const HtmlElement &map : std::as_const(maps)) {
        replaced.append(HtmlSurfaceIds::idOf(map.node()));
        parents.append(map.parent().node());
    }
    const uint64_t containerId = HtmlSurfaceIds::idOf(span.container);
    HtmlEditSelect::Insertion inserted;
    transaction.step(*sub, span.container, [&] {
        inserted = HtmlEditSelect::insertHtml(tree, span, prepared.html, &sub->nextId);
        return inserted.element != nullptr;
    });
    // The step has then put the container back and added no unit.
    if (!inserted.element)
        return false;
    if (!parents.isEmpty()) {
        transaction.step(*sub, parents, [&] {
            for (const uint64_t id : std::as_const(replaced)) {
                // A map that went with the replaced selection is no longer found and is skipped.
                if (_xmlNode *map = HtmlSurfaceIds::find(tree, id))
                    HtmlElement(map).setOuterHtml(QString());
            }
            // True even if no map was left to remove: a parent whose state is unchanged gives no
            // unit.
            return true;
        });
    }
    *place = {sub->path, containerId, inserted.caret, prepared.referencesOutside};
    return true;
}

void FollowInsertedFragment(CHtmlEditViewZun2 &view, const HtmlFragmentPlace &place)
{
    const HtmlDocument *doc = view.document(place.path);
    if (place.element && doc && HtmlSurfaceIds::find(*doc, place.element))
        view.placeCaret(place.path, place.element, place.offset);
    if (place.referencesOutside > 0)
        ShowMsg(111, 0, true, false);
}

bool InsertHtmlFragment(CHtmlEditViewZun2 &view, const HtmlFragment &fragment)
{
    HtmlTreeTransaction transaction;
    HtmlFragmentPlace place;
    if (!InsertHtmlFragmentSteps(view, fragment, transaction, &place))
        return false;
    view.recordOperation(transaction.take());
    FollowInsertedFragment(view, place);
    return true;
}
