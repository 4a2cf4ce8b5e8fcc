#pragma once

#include <QList>

#include <cstdint>

class HtmlDocument;

// Groups the undo units that one editing operation adds to a document into
// one transaction, so that one Undo takes the whole operation back and a
// failed or cancelled operation can take back what it did. The units are the
// document's own; this list only says which stretch of them belongs to which
// operation. Transactions do not nest: only the newest record is consulted.
//
// Use: n = StartTrxHtml(doc); change the document; then SaveTrxUndoInfo(doc,
// n) on success or RollbackTrx(doc, n) on failure or cancel. The Undo command
// calls RollbackTrx(doc, -1) and, when that answers false, undoes one unit.
class HtmlTrxList
{
public:
    // One recorded transaction: the units from firstUnit on, unitCount of
    // them (always more than one), the newest of which is lastUnitId.
    struct HtmlTrxRecord
    {
        uint64_t lastUnitId;
        int firstUnit;
        int unitCount;
    };

    // The number of units on the document's stack: the transaction's base.
    int StartTrxHtml(const HtmlDocument &doc) const;
    // Records the units added since `base` as one transaction when there are
    // more than one; a single unit stays an ordinary undo step.
    void SaveTrxUndoInfo(const HtmlDocument &doc, int base);
    // base >= 0: undoes every unit added since base (nothing is recorded);
    // true. base -1: when the newest unit closes the newest recorded
    // transaction, undoes that transaction and drops its record, true; else
    // false (the caller undoes one unit as usual).
    bool RollbackTrx(HtmlDocument &doc, int base);

    // Drops every record (when the document's undo stack is emptied).
    void clear() { m_records.clear(); }
    const QList<HtmlTrxRecord> &records() const { return m_records; }

private:
    QList<HtmlTrxRecord> m_records; // oldest first
};
