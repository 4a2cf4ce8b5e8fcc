#pragma once

#include "HtmlEditUndo.h"
#include "HtmlSurfaceIds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

// The script that brings elements of the surface to the states the tree
// gave them, for one operation or one Undo: one call however many elements
// changed, so that the surface looks its elements up in one walk of each
// page and lays the page out once, not once per element.
class HtmlSurfacePatch
{
public:
    // Paths become the surface's: relative to the view's root folder.
    explicit HtmlSurfacePatch(const QString &rootDir) : m_rootDir(rootDir) {}

    // The element as the unit leaves it (undone: as it was before). When
    // only its attributes changed its content is left as it is: a
    // frameset's content set anew would load its frames again.
    void add(const HtmlEditUndo::Unit &unit, bool undone = false);
    // The element takes the state; without content only its attributes.
    void add(const QString &path, uint64_t element, const HtmlSurfaceIds::ElementState &state,
             bool withContent = true);

    bool isEmpty() const { return m_patches.isEmpty(); }
    // The elements patched, in order: each document's path and element id.
    const QList<QPair<QString, uint64_t>> &elements() const { return m_elements; }
    // The bridge's call; keepSelection: a selection within a patched element
    // stays where it was in the element's text. `reportsTaken` holds, by the
    // surface's path of each document, the number of its last report the
    // tree took: input reported after it (still on its way when the tree
    // changed) is reported again as the patch leaves it; a document not
    // named there reports nothing again.
    QString script(bool keepSelection = false, const QJsonObject &reportsTaken = {}) const;
    // The call that gives the surface the tree's reading of its report
    // `serial` of the document at `path` (the patches, all of it), the
    // selection kept, unless input came since; the elements of
    // `reportAgain` are reported whole either way. The surface answers
    // whether it gave the patches (HtmlEditBridge::settled).
    QString settleScript(const QString &path, int serial, const QList<uint64_t> &reportAgain) const;

private:
    QString m_rootDir;
    QJsonArray m_patches;
    QList<QPair<QString, uint64_t>> m_elements;
};
