#pragma once

#include "HtmlEditUndo.h"

#include <QList>
#include <QSet>

#include <cstdint>

#include <functional>

class HtmlElement;
struct HtmlSubDoc;
struct _xmlNode;

// The changes of one program operation to the document trees, gathered as
// undo units. Each step names the elements within which it changes the tree
// (kept before and after); steps may follow one another on the same or
// overlapping elements, since Undo takes them back in reverse order. A step
// that changes nothing leaves no unit, so an operation that changes nothing
// records nothing.
class HtmlTreeTransaction
{
public:
    // Runs `change` (answering whether it changed anything, false also when
    // it failed) within `scope` of the document; false when it changed
    // nothing. A step whose change answers false leaves the scope as it was.
    bool step(HtmlSubDoc &sub, _xmlNode *scope, const std::function<bool()> &change);
    // The same within several elements: each scope must stay in its tree
    // (name the parent of what is replaced or removed). A scope within
    // another scope is in that one's unit.
    bool step(HtmlSubDoc &sub, const QList<_xmlNode *> &scopes,
              const std::function<bool()> &change);
    // The same for a change made only through the elements' own methods,
    // which announce each change: a scope is kept only when something within
    // it is about to change, so a step over many scopes of which few change
    // keeps only those.
    bool stepAsAnnounced(HtmlSubDoc &sub, const QList<_xmlNode *> &scopes,
                         const std::function<bool()> &change);
    // The scopes of a step that replaces or removes these elements: their
    // parents.
    static QList<_xmlNode *> parentsOf(const QList<HtmlElement> &elements);

    const QList<HtmlEditUndo::Unit> &units() const { return m_units; }
    bool isEmpty() const { return m_units.isEmpty(); }
    // Gives the documents back as they were before the first step.
    void rollback(const std::function<HtmlSubDoc *(const QString &path)> &subOf);
    // Hands the units over (the transaction is empty afterwards).
    QList<HtmlEditUndo::Unit> take();

private:
    struct Kept;
    class Watcher;
    // Ends a step: the kept scopes as they are now become its units, or
    // are given back their states when the change answered false.
    bool finish(HtmlSubDoc &sub, const QList<Kept> &kept, const QSet<uint64_t> &ids, bool changed);

    QList<HtmlEditUndo::Unit> m_units;
};
