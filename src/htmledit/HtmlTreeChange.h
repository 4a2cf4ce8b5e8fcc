#pragma once

#include "HtmlEditUndo.h"

#include <HtmlElement.h>

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

class CHtmlEditViewZun2;
struct HtmlSubDoc;
struct _xmlNode;

// One change the program makes to the trees of an editor view (over one or
// several of its documents): the elements the change happens within are
// watched before it, and what changed among them afterwards becomes one
// undo transaction, and is shown anew on the surface. A watched element must
// stay in its tree: watch the parent of what is replaced or removed.
class HtmlTreeChange
{
public:
    explicit HtmlTreeChange(CHtmlEditViewZun2 &view) : m_view(view) {}

    void watch(HtmlSubDoc &sub, const HtmlElement &element);
    // Watches the parent of each element.
    void watchParents(HtmlSubDoc &sub, const QList<HtmlElement> &elements);

    // Records the watched elements that changed as one transaction and shows
    // them; false when none changed.
    bool commit();
    // Puts the watched elements back as they were.
    void rollback();

private:
    struct Watched
    {
        HtmlSubDoc *sub;
        uint64_t element;
        HtmlSurfaceIds::ElementState before;
    };
    bool outermost(const Watched &watched, const _xmlNode *node) const;

    static QString keyOf(const HtmlSubDoc *sub, uint64_t element);

    CHtmlEditViewZun2 &m_view;
    QList<Watched> m_watched;
    QSet<QString> m_keys; // of the watched elements
};
