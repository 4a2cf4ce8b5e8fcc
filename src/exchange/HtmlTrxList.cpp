/*
 * Turns a stretch of a document's undo units into one step by remembering where it began and the
 * id of its last unit.
 */
#include "HtmlTrxList.h"

#include "HtmlDocument.h"

int HtmlTrxList::StartTrxHtml(const HtmlDocument &doc) const
{
    return doc.undoUnitCount();
}

void HtmlTrxList::SaveTrxUndoInfo(const HtmlDocument &doc, int base)
{
    const int count = doc.undoUnitCount() - base;
    if (base < 0 || count <= 1)
        return;
    // With base 3 and five units on the stack, the record holds the id of unit 4, first unit 3 and
    // count 2.
    m_records.append({doc.undoUnitId(doc.undoUnitCount() - 1), base, count});
}

bool HtmlTrxList::RollbackTrx(HtmlDocument &doc, int base)
{
    if (base >= 0) {
        if (base < doc.undoUnitCount())
            doc.undoTo(base);
        return true;
    }
    const int count = doc.undoUnitCount();
    if (count <= 0 || m_records.isEmpty())
        return false;
    const HtmlTrxRecord &newest = m_records.last();
    // A different id on top means the stack has changed since the record was made, so undoing to
    // its first unit would take back other work.
    if (doc.undoUnitId(count - 1) != newest.lastUnitId)
        return false;
    // `newest` refers into the list, so the record may be dropped only after its use here.
    doc.undoTo(newest.firstUnit);
    m_records.removeLast();
    return true;
}
