#pragma once

#include "HtmlEditUndo.h"

#include <QList>
#include <QString>

class HtmlDocument;
struct _xmlDoc;

// A document's tree as it was before the site's functions changed it, so
// that their change becomes one step of the editor's history made of the
// elements that changed, never a copy of the page. The snapshot itself
// lives only from the moment the site functions take the tree until they
// hand it back.
class HtmlTreeSnapshot
{
public:
    explicit HtmlTreeSnapshot(const HtmlDocument &doc);
    ~HtmlTreeSnapshot();
    HtmlTreeSnapshot(const HtmlTreeSnapshot &) = delete;
    HtmlTreeSnapshot &operator=(const HtmlTreeSnapshot &) = delete;

    // The innermost elements that hold every change since, each before and
    // after (the tree's new elements must have their ids). False when a
    // change reaches what an element's unit cannot restore: the root
    // element, the head's list of elements, or what lies outside the root.
    bool changes(const HtmlDocument &now, const QString &path,
                 QList<HtmlEditUndo::Unit> *units) const;

private:
    _xmlDoc *m_copy; // Owned; its elements carry the tree's ids.
};
