#pragma once

#include "HtmlSurfaceIds.h"

#include <QList>
#include <QString>

#include <cstdint>

// The undo history of one editor view over all of its documents. A unit
// holds one element of one document before and after a change: its
// attributes and its content, never a copy of the page. A transaction is the
// units of one user action (a burst of typing, one command), possibly in
// several documents of a frameset; one Undo takes it back whole, Redo makes
// it again. The history keeps at most `limit` transactions, dropping the
// oldest; a new change drops what could be redone.
class HtmlEditUndo
{
public:
    struct Unit
    {
        QString document; // the path of the document
        uint64_t element; // the element's id in it
        HtmlSurfaceIds::ElementState before;
        HtmlSurfaceIds::ElementState after;
    };
    struct Transaction
    {
        QList<Unit> units;
        // Typing into one element goes on in its newest transaction until
        // something else happens (closeBurst).
        bool openBurst = false;
    };

    explicit HtmlEditUndo(int limit = 100) : m_limit(limit) {}

    // A burst of input changed the element: merged into the open burst of
    // the same element, else a new transaction.
    void recordBurst(const Unit &unit);
    // The units of one operation as one transaction.
    void record(const QList<Unit> &units);
    // Ends the open burst: the next input starts a transaction of its own.
    void closeBurst();
    // Adds a unit to the newest transaction (one already there for the same
    // element takes the new after-state) and ends its burst.
    void extendTop(const Unit &unit);
    // Counts every change recorded, so that a caller can tell whether
    // something was recorded since it looked.
    quint64 serial() const { return m_serial; }

    bool canUndo() const { return m_done > 0; }
    // The steps Undo can take back.
    int undoCount() const { return m_done; }
    bool canRedo() const { return m_done < m_list.size(); }
    // The transaction to take back or make again, and the step done.
    const Transaction &undoTop() const { return m_list[m_done - 1]; }
    const Transaction &redoTop() const { return m_list[m_done]; }
    void undone() { --m_done; }
    void redone() { ++m_done; }

    // The documents were saved in the present state; they are modified
    // whenever the history stands elsewhere.
    void markSaved() { m_savedAt = m_done; }
    bool isClean() const { return m_savedAt == m_done; }

    void clear();
    int size() const { return int(m_list.size()); }
    int limit() const { return m_limit; }

private:
    void push(Transaction transaction);

    QList<Transaction> m_list;
    int m_done = 0; // transactions done, from the front
    int m_limit;
    int m_savedAt = 0; // -1: the saved state cannot be reached again
    quint64 m_serial = 0;
};
